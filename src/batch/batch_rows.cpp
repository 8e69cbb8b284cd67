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
    TypedDate date;
    date.decimalYear = static_cast<float>(o.dates.first);
    FieldError error =
        makePoint(date, o.atLatitude, o.atLongitude, o.height, o.conventions, c.base);
    if (error != FieldError::none) return Error{std::string("--at: ") + fieldErrorText(error)};
  } else if (o.source == PointSource::grid) {
    FieldError error =
        makePoint(o.gridDate, TypedAngle{}, TypedAngle{}, o.height, o.conventions, c.base);
    if (error != FieldError::none) return Error{std::string("--date: ") + fieldErrorText(error)};
  }
  return {};
}

namespace {

void addRow(const RunContext& c, Chunk& chunk, std::int64_t line, const PointOfInterest* point,
            std::string_view fieldError) {
  engine::Row row;
  row.line = line;
  row.error = fieldError;
  std::string error;
  engine::Evaluation e;
  if (point != nullptr) {
    row.place = point;
    e = c.model.evaluate({*point, c.modelRow});
    if (e.model > 0) row.model = c.model.models()[static_cast<size_t>(e.model - 1)].name;
    if (e.status == engine::PointStatus::computed) {
      row.evaluation = &e;
    } else {
      error = c.model.statusText(e, *point);
      row.error = error;
    }
  }
  appendRow(c.options.style, row, chunk.out);
  ++chunk.points;
  if (row.evaluation == nullptr) {
    ++chunk.failed;
    chunk.err +=
        *chunk.sourceName + ":" + std::to_string(line) + ": " + std::string(row.error) + "\n";
  }
}

void workInputChunk(const RunContext& c, Chunk& chunk) {
  std::string_view text = chunk.text;
  std::int64_t line = chunk.firstLine;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view lineText = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line != chunk.headerLine) {
      LineFields fields = readPointLine(lineText, c.options.conventions);
      if (fields.kind == LineKind::point) {
        addRow(c, chunk, line, &fields.point, "");
      } else if (fields.kind == LineKind::refused) {
        addRow(c, chunk, line, nullptr, fieldErrorText(fields.error));
      }
    }
    ++line;
  }
}

/// Point i of the series or the grid, or the reason it lies outside the
/// dialog's ranges.
FieldError generatedPoint(const RunContext& c, std::size_t i, PointOfInterest& point) {
  if (c.options.source == PointSource::series) {
    point = c.base;
    point.decimalDate = c.options.dates.at(i);
    return FieldError::none;
  }
  const engine::Grid& grid = c.options.grid;
  float latitude = grid.latitudeOfRow(i / grid.columns());
  float longitude = grid.longitudeOfColumn(i % grid.columns());
  if (latitude > highestLatitude || latitude < lowestLatitude) return FieldError::latitudeRange;
  if (longitude > highestLongitude || longitude < lowestLongitude) {
    return FieldError::longitudeRange;
  }
  point = grid.pointAt(c.base, i);
  return FieldError::none;
}

void workGeneratedChunk(const RunContext& c, Chunk& chunk) {
  chunk.sourceName = &c.generatorName;
  for (std::size_t i = chunk.first; i < chunk.first + chunk.count; ++i) {
    PointOfInterest point;
    FieldError error = generatedPoint(c, i, point);
    std::int64_t line = static_cast<std::int64_t>(i) + 1;
    if (error == FieldError::none) {
      addRow(c, chunk, line, &point, "");
    } else {
      addRow(c, chunk, line, nullptr, fieldErrorText(error));
    }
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
