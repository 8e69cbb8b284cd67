#pragma once

/// The output of corvane-batch: one row per input point, as CSV with a
/// header line, TSV with a header line, or one JSON object per line, the
/// columns those of engine/columns.h. The numbers are the engine's floats
/// in their shortest form that reads back to the same float
/// (std::to_chars), or rounded to a number of decimals when asked.

#include <span>
#include <string>

#include "engine/columns.h"

namespace corvane {

enum class OutputFormat { csv, tsv, json };

struct OutputStyle {
  OutputFormat format = OutputFormat::csv;
  int decimals = -1;  // the field values rounded to this many; -1: shortest
};

/// The header line of these columns (nothing for JSON), ended by a line
/// feed.
void appendHeader(const OutputStyle& style, std::span<const engine::Column> columns,
                  std::string& out);
/// One row, ended by a line feed.
void appendRow(const OutputStyle& style, std::span<const engine::Column> columns,
               const engine::Row& row, std::string& out);

}  // namespace corvane
