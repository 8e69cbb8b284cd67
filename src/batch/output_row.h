#pragma once

/// The output of corvane-batch: one row per input point, as CSV with a
/// header line, TSV with a header line, or one JSON object per line. The
/// numbers are the engine's floats in their shortest form that reads back
/// to the same float, or rounded to a number of decimals when asked.

#include <cstdint>
#include <string>
#include <string_view>

#include "field/compass_zones.h"
#include "field/loaded_model_file.h"

namespace corvane {

enum class OutputFormat { csv, tsv, json };

struct OutputStyle {
  OutputFormat format = OutputFormat::csv;
  int decimals = -1;  // the field values rounded to this many; -1: shortest
};

/// What one row shows: the line number, the point when it was read, and
/// the evaluation or the reason it failed.
struct OutputRow {
  std::int64_t line = 0;
  bool hasPoint = false;  // the date, place and height were read
  PointOfInterest point;
  const PointEvaluation* evaluation = nullptr;  // null when not computed
  std::string_view model;                       // the row's name, trimmed
  std::string_view error;                       // empty when computed
};

/// The header line (nothing for JSON), ended by a line feed.
void appendHeader(const OutputStyle& style, std::string& out);
/// One row, ended by a line feed.
void appendRow(const OutputStyle& style, const OutputRow& row, std::string& out);

/// The flags of a computed point: blackout, caution, predicted, undefined,
/// separated by blanks.
std::string pointFlags(const PointEvaluation& evaluation);

}  // namespace corvane
