#pragma once

/// The rows of corvane-batch, worked a chunk at a time: the points of a
/// chunk of input lines, or of a stretch of the series or the grid,
/// computed and written as output rows (and a message for each point not
/// computed) into the chunk. No threads and no files here: runBatch
/// reads, spreads and writes the chunks, and other front ends can work
/// chunks of their own the same way, so every row is corvane-batch's.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "commands/batch_run.h"
#include "commands/output_row.h"
#include "engine/grid_walk.h"
#include "engine/model.h"

namespace corvane::commands {

/// Work and result of one chunk.
struct Chunk {
  // Input lines: whole lines of one file from line firstLine on.
  std::string text;
  std::int64_t firstLine = 0;
  std::int64_t headerLine = 0;  // the file's header line, when it has one
  const std::string* sourceName = nullptr;
  const InputLayout* layout = nullptr;
  // Generated points: indices first to first + count - 1.
  std::size_t first = 0;
  std::size_t count = 0;
  // Results.
  std::string out;
  std::string err;
  std::size_t points = 0;
  std::size_t failed = 0;
  double progress = -1;  // fraction of the whole input done at this chunk's end, or -1
  // The place columns' texts, kept from row to row and from chunk to chunk.
  PlaceTexts places;
  // An input chunk's lines read before their points are evaluated in one
  // call: a reader for each line that makes a row (its fields, which may
  // point into the reader, stay valid until the rows are laid out), and
  // the points with their evaluations. Kept from chunk to chunk, so that
  // a long run allocates no more once its first chunks are done.
  struct ReadLine {
    std::int64_t line = 0;
    const LineFields* fields = nullptr;
  };
  std::vector<LineReader> readers;
  std::vector<ReadLine> readLines;
  std::vector<engine::Point> linePoints;
  std::vector<engine::Evaluation> evaluations;

  /// Empty again, keeping the memory of its texts for the next chunk, so
  /// that a long run allocates no more once its first chunks are done.
  void reset() {
    text.clear();
    firstLine = 0;
    headerLine = 0;
    sourceName = nullptr;
    layout = nullptr;
    first = 0;
    count = 0;
    out.clear();
    err.clear();
    points = 0;
    failed = 0;
    progress = -1;
  }
};

/// The columns of the output: those of engine/columns.h (a file column
/// first for several inputs, the input's columns named `carried` after
/// the line) as the options ask for them.
/// those named by --columns, in their order; the error names one that is
/// none of them.
base::Result<std::vector<engine::Column>> outputColumns(const BatchOptions& options,
                                                        std::span<const std::string> carried);

/// What every chunk needs to be worked: the model file, the options and
/// the generators' fixed parts.
struct RunContext {
  const BatchOptions& options;
  engine::Model model;
  std::int32_t modelRow = 0;
  engine::Point base;  // series and grid: all but what varies, model 0
  std::string generatorName;
  /// The models that cannot be read, one message a line, told once at the
  /// start; their points are refused without a message of their own.
  std::string damageReport;
  /// The output's columns, fixed before the first row is worked
  /// (setColumns), and the layout of a row of them.
  std::vector<engine::Column> columns;
  RowPlan plan;
  /// Grid: its nodes, set by prepare.
  std::optional<engine::GridWalk> grid;

  RunContext(const BatchOptions& o, engine::Model m) : options(o), model(std::move(m)) {
    // Checked on the command line for generated points; a file's are
    // settled by its header.
    base::Result<std::vector<engine::Column>> chosen = outputColumns(o, {});
    if (chosen) setColumns(std::move(*chosen));
  }
  void setColumns(std::vector<engine::Column> chosen) {
    columns = std::move(chosen);
    plan = RowPlan(options.style, columns);
  }
};

/// Fixes what every point shares; the error is the message of the usage
/// or model file error.
base::Result<> prepare(RunContext& c, const std::string& modelFile);
/// The line --meta opens the output with, before any header:
/// {"corvane":PROVENANCE} in JSON, "# corvane PROVENANCE" in CSV and TSV
/// (a comment, which corvane-batch reads back as one), PROVENANCE
/// (engine/provenance.h) naming the model --model names or else the
/// file's models separated by ", ".
std::string metaLine(const RunContext& c);

/// Finds the first line of the file in the chunk that is not skipped, when
/// `settled` is false: sets the chunk's header line and the file's
/// `layout`, and `settled` once it is found. A header that cannot be read
/// refuses the file: the error says where and why.
[[nodiscard]] base::Result<> readFirstLineOf(Chunk& chunk, InputLayout& layout, bool& settled,
                                             const PointConventions& conventions);

/// The chunk's rows into chunk.out, the messages into chunk.err.
void workChunk(const RunContext& c, Chunk& chunk);

/// A point of the series or the grid, as its row shows it: the point, or
/// null where the node is refused (`refusal` says why); which of its
/// place values the row shows in double (engine::Row::exact); its
/// evaluation.
struct GeneratedPoint {
  std::size_t index = 0;  // from 0, in the order of the rows
  const engine::Point* point = nullptr;
  std::array<bool, 4> exact{};
  const engine::Evaluation* evaluation = nullptr;
  std::string_view refusal;
};

/// The points first to first + count - 1 of the series or the grid that
/// `c` was prepared for, computed and given to `take` in order: the rows
/// of workChunk, for a front end that wants the numbers and no text.
void generatedPoints(const RunContext& c, std::size_t first, std::size_t count,
                     const std::function<void(const GeneratedPoint&)>& take);

}  // namespace corvane::commands
