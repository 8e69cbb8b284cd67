#pragma once

/// The output columns, stated once: their names, units and what each is
/// read from. The CSV and TSV headers, the rows, the JSON keys and the
/// usage text are all made from this table, and a test holds the manual
/// page and doc/corvane-batch.md to it.
///
/// A row is one point asked for: its line (or its number in a generated
/// set), the comment typed with it, the place when it could be read (and
/// otherwise the fields as typed), the model used, the values when they
/// were computed, and otherwise the reason they were not. A run may add
/// columns of its own before the comment (runColumns): the input file's
/// name, and columns carried through from the input unchanged.

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/evaluation.h"
#include "engine/grid_variation.h"
#include "engine/uncertainty.h"
#include "field/field_point.h"

namespace corvane::engine {

enum class ColumnKind {
  file,     // the name of the input
  line,     // a whole number
  carried,  // a field of the input, carried through
  comment,  // the text typed after '#'
  place,    // a number of the point asked for, in its shortest form
  model,    // the model's name
  value,    // one of the fourteen values
  flags,    // words
  error,    // the reason the point was not computed
};

struct Row {
  std::string_view file;
  std::int64_t line = 0;
  std::span<const std::string_view> carried;  // by Column::index
  std::string_view comment;
  const Point* point = nullptr;  // null when the line could not be read
  /// Which of its place values (date, latitude, longitude, height) are
  /// shown in double, the values a published model computed from; the
  /// others are shown as its floats (Point::single), those of a
  /// fixed-format file.
  std::array<bool, 4> exact{};
  /// Date, latitude, longitude and height as typed, shown when the place
  /// could not be read.
  std::array<std::string_view, 4> typed;
  const Evaluation* evaluation = nullptr;  // null when not computed
  std::string_view model;                  // the model's name; empty when none
  std::string_view error;                  // empty when computed
};

/// standard: in every output; uncertainty: only where asked for.
enum class ColumnSet { standard, uncertainty };

/// What a value column holds: the value Column::index names (a Quantity),
/// the grid variation, or the uncertainty of the value Column::index
/// names. A row's layout compiled once per run reads it in place of
/// Column::number.
enum class ValueSource { quantity, gridVariation, uncertainty };

struct Column {
  std::string_view name;
  std::string_view unit;  // "" for a name, a count or words
  ColumnKind kind;
  /// The number of a place or value column, or nothing where it is empty.
  std::optional<double> (*number)(const Row&);
  /// A place column's field in Row::typed, a carried column's in
  /// Row::carried, a value column's Quantity.
  std::size_t index = 0;
  ColumnSet set = ColumnSet::standard;
  ValueSource source = ValueSource::quantity;
};

namespace column {

template <Quantity q>
std::optional<double> value(const Row& row) {
  if (row.evaluation == nullptr) return std::nullopt;
  return row.evaluation->value(q);
}

/// Place column `index` (date, latitude, longitude, height) of a row
/// whose point could be read, as Row::exact says to show it.
inline double placeValue(const Row& row, std::size_t index) {
  const Point& p = *row.point;
  const double exact[] = {p.date, p.latitude, p.longitude, p.height};
  const float single[] = {p.single.date, p.single.latitude, p.single.longitude, p.single.height};
  return row.exact[index] ? exact[index] : single[index];
}

template <std::size_t index>
std::optional<double> place(const Row& row) {
  if (row.point == nullptr) return std::nullopt;
  return placeValue(row, index);
}

/// The grid variation (engine/grid_variation.h) at the point asked for:
/// empty outside the polar caps or where D has no value.
inline std::optional<double> gridVariationOf(const Row& row) {
  if (row.evaluation == nullptr || row.point == nullptr) return std::nullopt;
  std::optional<double> d = row.evaluation->value(Quantity::D);
  if (!d) return std::nullopt;
  return gridVariation(*d, placeValue(row, 1), placeValue(row, 2));
}

/// The uncertainty of element q its model's makers publish
/// (engine/uncertainty.h): empty where they publish none, where the
/// point was not computed, and for D where it is undefined.
template <Quantity q>
std::optional<double> uncertainty(const Row& row) {
  if (row.evaluation == nullptr || row.evaluation->errors == nullptr) return std::nullopt;
  std::optional<double> h = row.evaluation->value(Quantity::H);
  if (!h) return std::nullopt;
  if (q == Quantity::D && !row.evaluation->value(Quantity::D)) return std::nullopt;
  return errorOf(*row.evaluation->errors, q, *h);
}

template <Quantity q>
constexpr Column valueColumn(std::string_view name, std::string_view unit) {
  return {name, unit, ColumnKind::value, value<q>, static_cast<std::size_t>(q)};
}

template <Quantity q>
constexpr Column uncertaintyColumn(std::string_view name, std::string_view unit) {
  return {name,
          unit,
          ColumnKind::value,
          uncertainty<q>,
          static_cast<std::size_t>(q),
          ColumnSet::uncertainty,
          ValueSource::uncertainty};
}

}  // namespace column

inline constexpr std::array<Column, 31> columns = {{
    {"line", "", ColumnKind::line, nullptr},
    {"comment", "", ColumnKind::comment, nullptr},
    {"date", "year", ColumnKind::place, column::place<0>, 0},
    {"lat", "degrees", ColumnKind::place, column::place<1>, 1},
    {"lon", "degrees", ColumnKind::place, column::place<2>, 2},
    {"height_km", "km", ColumnKind::place, column::place<3>, 3},
    {"model", "", ColumnKind::model, nullptr},
    column::valueColumn<Quantity::D>("D", "degrees"),
    column::valueColumn<Quantity::I>("I", "degrees"),
    column::valueColumn<Quantity::H>("H", "nT"),
    column::valueColumn<Quantity::X>("X", "nT"),
    column::valueColumn<Quantity::Y>("Y", "nT"),
    column::valueColumn<Quantity::Z>("Z", "nT"),
    column::valueColumn<Quantity::F>("F", "nT"),
    column::valueColumn<Quantity::dD>("dD", "minutes of arc a year"),
    column::valueColumn<Quantity::dI>("dI", "minutes of arc a year"),
    column::valueColumn<Quantity::dH>("dH", "nT a year"),
    column::valueColumn<Quantity::dX>("dX", "nT a year"),
    column::valueColumn<Quantity::dY>("dY", "nT a year"),
    column::valueColumn<Quantity::dZ>("dZ", "nT a year"),
    column::valueColumn<Quantity::dF>("dF", "nT a year"),
    {"flags", "", ColumnKind::flags, nullptr},
    {"error", "", ColumnKind::error, nullptr},
    // Last, so that the columns before it keep their places.
    {"gv", "degrees", ColumnKind::value, column::gridVariationOf, 0, ColumnSet::standard,
     ValueSource::gridVariation},
    column::uncertaintyColumn<Quantity::D>("D_unc", "degrees"),
    column::uncertaintyColumn<Quantity::I>("I_unc", "degrees"),
    column::uncertaintyColumn<Quantity::H>("H_unc", "nT"),
    column::uncertaintyColumn<Quantity::X>("X_unc", "nT"),
    column::uncertaintyColumn<Quantity::Y>("Y_unc", "nT"),
    column::uncertaintyColumn<Quantity::Z>("Z_unc", "nT"),
    column::uncertaintyColumn<Quantity::F>("F_unc", "nT"),
}};

/// The columns of a run: a file column first when `file`, then the table's
/// standard ones with the columns named `carried` after the line, and the
/// uncertainty columns last when `uncertainty`.
std::vector<Column> runColumns(bool file, std::span<const std::string> carried,
                               bool uncertainty = false);

/// The columns of one set in a sentence after `opening`, the unit of each
/// run of values after it in parentheses, cut into lines of at most
/// `width` characters: "Columns: line date ... D I (degrees) H X Y Z F
/// (nT) ... error."
std::string columnsSentence(std::size_t width, std::string_view opening = "Columns:",
                            ColumnSet set = ColumnSet::standard);

}  // namespace corvane::engine
