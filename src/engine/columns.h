#pragma once

/// The output columns, stated once: their names, units and what each is
/// read from. The CSV and TSV headers, the rows, the JSON keys and the
/// usage text are all made from this table, and a test holds the manual
/// page and the README to it.
///
/// A row is one point asked for: its line (or its number in a generated
/// set), the place when it could be read, the model used, the values when
/// they were computed, and otherwise the reason they were not.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/evaluation.h"
#include "field/point_of_interest.h"

namespace corvane::engine {

enum class ColumnKind {
  line,   // a whole number
  place,  // a number of the point asked for, in its shortest form
  model,  // the model's name
  value,  // one of the fourteen values
  flags,  // words
  error,  // the reason the point was not computed
};

struct Row {
  std::int64_t line = 0;
  const PointOfInterest* place = nullptr;  // null when the line could not be read
  const Evaluation* evaluation = nullptr;  // null when not computed
  std::string_view model;                  // the model's name; empty when none
  std::string_view error;                  // empty when computed
};

struct Column {
  std::string_view name;
  std::string_view unit;  // "" for a name, a count or words
  ColumnKind kind;
  /// The number of a place or value column, or nothing where it is empty.
  std::optional<double> (*number)(const Row&);
};

namespace column {

template <Quantity q>
std::optional<double> value(const Row& row) {
  if (row.evaluation == nullptr) return std::nullopt;
  return row.evaluation->value(q);
}

template <float PointOfInterest::*field>
std::optional<double> place(const Row& row) {
  if (row.place == nullptr) return std::nullopt;
  return row.place->*field;
}

}  // namespace column

inline constexpr std::array<Column, 22> columns = {{
    {"line", "", ColumnKind::line, nullptr},
    {"date", "year", ColumnKind::place, column::place<&PointOfInterest::decimalDate>},
    {"lat", "degrees", ColumnKind::place, column::place<&PointOfInterest::latitude>},
    {"lon", "degrees", ColumnKind::place, column::place<&PointOfInterest::longitude>},
    {"height_km", "km", ColumnKind::place, column::place<&PointOfInterest::elevationKm>},
    {"model", "", ColumnKind::model, nullptr},
    {"D", "degrees", ColumnKind::value, column::value<Quantity::D>},
    {"I", "degrees", ColumnKind::value, column::value<Quantity::I>},
    {"H", "nT", ColumnKind::value, column::value<Quantity::H>},
    {"X", "nT", ColumnKind::value, column::value<Quantity::X>},
    {"Y", "nT", ColumnKind::value, column::value<Quantity::Y>},
    {"Z", "nT", ColumnKind::value, column::value<Quantity::Z>},
    {"F", "nT", ColumnKind::value, column::value<Quantity::F>},
    {"dD", "minutes of arc a year", ColumnKind::value, column::value<Quantity::dD>},
    {"dI", "minutes of arc a year", ColumnKind::value, column::value<Quantity::dI>},
    {"dH", "nT a year", ColumnKind::value, column::value<Quantity::dH>},
    {"dX", "nT a year", ColumnKind::value, column::value<Quantity::dX>},
    {"dY", "nT a year", ColumnKind::value, column::value<Quantity::dY>},
    {"dZ", "nT a year", ColumnKind::value, column::value<Quantity::dZ>},
    {"dF", "nT a year", ColumnKind::value, column::value<Quantity::dF>},
    {"flags", "", ColumnKind::flags, nullptr},
    {"error", "", ColumnKind::error, nullptr},
}};

/// The columns in a sentence, the unit of each run of values after it in
/// parentheses, cut into lines of at most `width` characters:
/// "Columns: line date ... D I (degrees) H X Y Z F (nT) ... error."
std::string columnsSentence(std::size_t width);

}  // namespace corvane::engine
