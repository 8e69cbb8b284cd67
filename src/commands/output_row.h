#pragma once

/// The output of corvane-batch: one row per input point, as CSV with a
/// header line, TSV with a header line, or one JSON object per line, the
/// columns those of engine/columns.h. The numbers are the engine's floats
/// in their shortest form that reads back to the same float
/// (text/shortest_number.h), or rounded to a number of decimals when
/// asked.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/columns.h"

namespace corvane::commands {

/// text: a few lines a person reads for each point (commands/text_report.h);
/// asc: one element of a grid as an ESRI ASCII grid (commands/ascii_grid.h).
enum class OutputFormat { csv, tsv, json, text, asc };

struct OutputStyle {
  OutputFormat format = OutputFormat::csv;
  int decimals = -1;          // the field values rounded to this many; -1: shortest
  char separator = ',';       // of CSV: ',' or ';'
  bool decimalComma = false;  // numbers written with a decimal comma
  bool header = true;         // the header line of CSV and TSV
};

/// The header line of these columns (nothing for JSON), ended by a line
/// feed.
void appendHeader(const OutputStyle& style, std::span<const engine::Column> columns,
                  std::string& out);
/// The texts of the place columns (date, latitude, longitude, height, by
/// Column::index) as last laid out. The rows of a grid or a series share
/// most of their place: a value that comes again is copied, not laid out
/// again.
class PlaceTexts {
 public:
  /// The text of `value` in place column `column`, laid out as a double
  /// when `precise` and as a float otherwise, or empty when it is not
  /// kept.
  std::string_view find(std::size_t column, double value, bool precise) const;
  void keep(std::size_t column, double value, bool precise, std::string_view text);

 private:
  static constexpr std::size_t longestText = 48;
  struct Kept {
    std::uint64_t bits = 0;
    bool precise = false;
    std::uint8_t size = 0;  // 0: nothing kept
    std::array<char, longestText> text{};
  };
  std::array<Kept, 4> kept_{};
};

/// The layout of a row of these columns, compiled once per run: each
/// field's separator and JSON name laid out beforehand and what it reads
/// settled, so that a row is written in one pass over its fields, the
/// fourteen values read once, with no call per value.
class RowPlan {
 public:
  RowPlan() = default;
  RowPlan(const OutputStyle& style, std::span<const engine::Column> columns);

  /// One row, ended by a line feed, the place columns copied from
  /// `places` where they were laid out before.
  void append(const engine::Row& row, std::string& out, PlaceTexts& places) const;
  /// The same, laid out alone.
  void append(const engine::Row& row, std::string& out) const;

 private:
  enum class Read {
    file,
    line,
    carried,
    comment,
    place,
    model,
    quantity,
    gridVariation,
    uncertainty,
    flags,
    error
  };
  struct Step {
    Read read = Read::line;
    std::size_t index = 0;  // Column::index
    std::string lead;       // the separator before the field, and its JSON name
  };

  OutputStyle style_;
  std::vector<Step> steps_;
  bool uncertaintyColumns_ = false;
};

}  // namespace corvane::commands
