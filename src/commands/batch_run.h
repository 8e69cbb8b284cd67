#pragma once

/// runBatch: the whole run of corvane-batch once its command line is read.
/// The points come from the input files (or standard input), or from the
/// series or grid generator; they are read, computed and written a chunk
/// at a time, on one thread or on several, and the output comes in input
/// order whatever the number of threads. Memory stays bounded by the
/// chunks in flight, whatever the input's length.

#include <string>
#include <vector>

#include "commands/input_fields.h"
#include "commands/output_row.h"
#include "engine/point_sets.h"

namespace corvane::commands {

/// point: --at with --date, computed as a series of that one date.
enum class PointSource { input, series, grid, point };

struct BatchOptions {
  std::string modelFile;
  std::string modelName;            // empty: the row offered for each date
  std::vector<std::string> inputs;  // empty: standard input
  PointConventions conventions;
  OutputStyle style;
  bool uncertainty = false;  // the uncertainty columns after the others
  /// --meta: the output opens with the provenance line (batch_rows.h).
  bool meta = false;
  /// --columns: the output's columns by name, in order; empty: all of them.
  /// --element E of --format asc is its one column.
  std::vector<std::string> columnNames;
  unsigned jobs = 0;  // 0: every core when there are more than a few thousand points
  PointSource source = PointSource::input;
  engine::GridAxis dates;       // series: decimal years
  engine::GridAxis exactDates;  // the same from the dates as typed, for a published model
  engine::Angle atLatitude;
  engine::Angle atLongitude;
  engine::Date gridDate;
  engine::Height height;  // series and grid
  engine::Grid grid;
};

/// Exit status: 0 every point computed, 1 some were not, 2 the model file
/// or an input file cannot be used or the output cannot be written (with
/// a message on standard error).
int runBatch(const BatchOptions& options);

}  // namespace corvane::commands
