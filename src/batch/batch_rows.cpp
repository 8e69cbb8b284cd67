/*
 * Turns the chunks of a batch run into output rows, error lines and counts. prepare runs first and
 * fills the RunContext with the model row, the generator's name and, for generated points, a base
 * point; workChunk then takes that context as const and writes its results to the chunk it is
 * given. Typed lines and generated points both end in addRow, which evaluates the point and
 * appends its row.
 */
#include "batch/batch_rows.h"

#include "field/typed_values.h"

namespace corvane {

Result<> prepare(RunContext& c, const std::string& modelFile) {
  const BatchOptions& o = c.options;
  if (!o.modelName.empty()) {
    c.modelRow = c.model.find(o.modelName);
    if (c.modelRow == 0) return Error{modelFile + ": no model named " + o.modelName};
  }
  c.generatorName = o.source == PointSource::series ? "series" : "grid";
  if (o.source == PointSource::series) {
    engine::Date date;
    // generatedPoint puts each point's own date over this one; the base is wanted for the place
    // and the height.
    date.single = static_cast<float>(o.dates.first);
    Result<PointOfInterest> base =
        makePoint(date, o.atLatitude, o.atLongitude, o.height, o.conventions);
    if (!base) return Error{"--at: " + base.error().message};
    c.base = *base;
  } else if (o.source == PointSource::grid) {
    // The angles are fillers: grid.pointAt later makes each point of the grid from this base.
    Result<PointOfInterest> base =
        makePoint(o.gridDate, engine::Angle{}, engine::Angle{}, o.height, o.conventions);
    if (!base) return Error{"--date: " + base.error().message};
    c.base = *base;
  }
  return {};
}

namespace {

/// Computes the row's point, when there is one, and adds the row.
void addRow(const RunContext& c, Chunk& chunk, engine::Row& row, const PointOfInterest* point) {
  std::string error;
  // row.evaluation will point at this local, so the row has to be written before addRow returns.
  engine::Evaluation e;
  if (point != nullptr) {
    row.place = point;
    e = c.model.evaluate({*point, c.modelRow});
    // Models are numbered from 1 and the list from 0; when no model was chosen the name is left
    // unset.
    if (e.model > 0) row.model = c.model.models()[static_cast<size_t>(e.model - 1)].name;
    if (e.status == engine::PointStatus::computed) {
      row.evaluation = &e;
    } else {
      error = c.model.statusText(e, *point);
      row.error = error;
    }
  }
  appendRow(c.options.style, c.columns, row, chunk.out);
  ++chunk.points;
  // Also true of a row that came without a point, so an unreadable line is counted and reported
  // like a point the model cannot compute.
  if (row.evaluation == nullptr) {
    ++chunk.failed;
    chunk.err +=
        *chunk.sourceName + ":" + std::to_string(row.line) + ": " + std::string(row.error) + "\n";
  }
}

void workInputChunk(const RunContext& c, Chunk& chunk) {
  LineReader reader;
  std::string_view text = chunk.text;
  std::int64_t line = chunk.firstLine;
  const std::string_view file =
      c.options.inputs.size() > 1 ? std::string_view(*chunk.sourceName) : std::string_view();
  for (; !text.empty(); ++line) {
    size_t end = text.find('\n');
    std::string_view lineText = text.substr(0, end);
    // A last line without a newline takes the rest of the text, and a final newline starts no
    // further line.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    engine::Row row;
    row.file = file;
    row.line = line;
    if (line == chunk.headerLine) {
      if (chunk.headerError.empty()) continue;
      row.error = chunk.headerError;
      addRow(c, chunk, row, nullptr);
      continue;
    }
    const LineFields& fields = reader.read(lineText, *chunk.layout, c.options.conventions);
    if (fields.kind == LineKind::skipped) continue;
    row.carried = fields.carried;
    row.comment = fields.comment;
    row.typed = {fields.date, fields.latitude, fields.longitude, fields.height};
    row.error = fields.error;
    addRow(c, chunk, row, fields.kind == LineKind::point ? &fields.point : nullptr);
  }
}

/// Point i of the series or the grid, or the reason it lies outside the
/// dialog's ranges.
Result<PointOfInterest> generatedPoint(const RunContext& c, std::size_t i) {
  if (c.options.source == PointSource::series) {
    PointOfInterest point = c.base;
    point.decimalDate = c.options.dates.at(i);
    return point;
  }
  const engine::Grid& grid = c.options.grid;
  // Points run along the rows: with 5 columns, i = 12 is row 2, column 2, both counted from 0.
  float latitude = grid.latitudeOfRow(i / grid.columns());
  float longitude = grid.longitudeOfColumn(i % grid.columns());
  if (latitude > highestLatitude || latitude < lowestLatitude) {
    return Error{rangeText("latitude", lowestLatitude, highestLatitude)};
  }
  if (longitude > highestLongitude || longitude < lowestLongitude) {
    return Error{rangeText("longitude", lowestLongitude, highestLongitude)};
  }
  return grid.pointAt(c.base, i);
}

void workGeneratedChunk(const RunContext& c, Chunk& chunk) {
  chunk.sourceName = &c.generatorName;
  for (std::size_t i = chunk.first; i < chunk.first + chunk.count; ++i) {
    Result<PointOfInterest> point = generatedPoint(c, i);
    engine::Row row;
    // i counts over the whole run and not within the chunk, so row numbers start at 1 and carry on
    // from chunk to chunk.
    row.line = static_cast<std::int64_t>(i) + 1;
    if (!point) row.error = point.error().message;
    addRow(c, chunk, row, point ? &*point : nullptr);
  }
}

}  // namespace

void workChunk(const RunContext& c, Chunk& chunk) {
  if (c.options.source == PointSource::input) {
    workInputChunk(c, chunk);
  } else {
    workGeneratedChunk(c, chunk);
  }
}

}  // namespace corvane
