#include "batch/batch_rows.h"

#include <algorithm>
#include <vector>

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
    for (std::size_t column = 0; column < o.grid.columns(); ++column) {
      c.columnLongitudes.push_back(o.grid.longitudeOfColumn(column));
      c.pointLongitudes.push_back(o.grid.pointAt(c.base, column).longitude);
    }
  }
  return {};
}

namespace {

/// The row of a point evaluated as `e`, of a point not computed, or of a
/// line that could not be read (point null, the reason in fieldError).
void addRow(const RunContext& c, Chunk& chunk, std::int64_t line, const PointOfInterest* point,
            const engine::Evaluation& e, std::string_view fieldError) {
  engine::Row row;
  row.line = line;
  row.error = fieldError;
  std::string error;
  if (point != nullptr) {
    row.place = point;
    if (e.model > 0) row.model = c.model.models()[static_cast<size_t>(e.model - 1)].name;
    if (e.status == engine::PointStatus::computed) {
      row.evaluation = &e;
    } else {
      error = c.model.statusText(e, *point);
      row.error = error;
    }
  }
  appendRow(c.options.style, row, chunk.out, chunk.places);
  ++chunk.points;
  // A value too large to hold is left empty and flagged, and the point
  // counts as one that failed.
  std::string_view failure = row.error;
  if (row.evaluation != nullptr && e.flags().notFinite)
    failure = "a value is not finite (the model's coefficients are too large); it is left empty";
  else if (row.evaluation != nullptr)
    return;
  ++chunk.failed;
  chunk.err += *chunk.sourceName + ":" + std::to_string(line) + ": " + std::string(failure) + "\n";
}

/// `date`: the date as typed, which a published model takes in double.
void addRow(const RunContext& c, Chunk& chunk, std::int64_t line, const PointOfInterest& point,
            double date) {
  addRow(c, chunk, line, &point, c.model.evaluate({point, c.modelRow, date}), "");
}

void addRefusedRow(const RunContext& c, Chunk& chunk, std::int64_t line,
                   std::string_view fieldError) {
  addRow(c, chunk, line, nullptr, engine::Evaluation{}, fieldError);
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
        addRow(c, chunk, line, fields.point, fields.date);
      } else if (fields.kind == LineKind::refused) {
        addRefusedRow(c, chunk, line, fieldErrorText(fields.error));
      }
    }
    ++line;
  }
}

/// The dates of a stretch of the series, evaluated at its place at once.
void workSeriesChunk(const RunContext& c, Chunk& chunk) {
  std::vector<float> dates(chunk.count);
  std::vector<double> exactDates(chunk.count);
  for (std::size_t i = 0; i < chunk.count; ++i) {
    dates[i] = c.options.dates.at(chunk.first + i);
    exactDates[i] = c.options.exactDates.exactAt(chunk.first + i);
  }
  std::vector<engine::Evaluation> evaluations(chunk.count);
  c.model.series(c.base, c.modelRow, dates, evaluations, exactDates);
  PointOfInterest point = c.base;
  for (std::size_t i = 0; i < chunk.count; ++i) {
    point.decimalDate = dates[i];
    addRow(c, chunk, static_cast<std::int64_t>(chunk.first + i) + 1, &point, evaluations[i], "");
  }
}

/// The points of a stretch of the grid, each row's part along its circle
/// of latitude; a latitude or longitude outside the dialog's ranges gives
/// a refused row.
void workGridChunk(const RunContext& c, Chunk& chunk) {
  const engine::Grid& grid = c.options.grid;
  const std::size_t columns = c.columnLongitudes.size();
  const std::size_t end = chunk.first + chunk.count;
  std::vector<engine::Evaluation> evaluations;
  for (std::size_t i = chunk.first; i < end;) {
    const std::size_t first = i % columns;
    const std::size_t count = std::min(end - i, columns - first);
    const float latitude = grid.latitudeOfRow(i / columns);
    if (latitude > highestLatitude || latitude < lowestLatitude) {
      for (const std::size_t rowEnd = i + count; i < rowEnd; ++i) {
        addRefusedRow(c, chunk, static_cast<std::int64_t>(i) + 1,
                      fieldErrorText(FieldError::latitudeRange));
      }
      continue;
    }
    evaluations.resize(count);
    PointOfInterest point = grid.pointAt(c.base, i);
    c.model.circle(point, c.modelRow, std::span(c.pointLongitudes).subspan(first, count),
                   evaluations, exactYearOf(c.options.gridDate));
    for (std::size_t k = 0; k < count; ++k, ++i) {
      const std::int64_t line = static_cast<std::int64_t>(i) + 1;
      const float longitude = c.columnLongitudes[first + k];
      if (longitude > highestLongitude || longitude < lowestLongitude) {
        addRefusedRow(c, chunk, line, fieldErrorText(FieldError::longitudeRange));
        continue;
      }
      point.longitude = c.pointLongitudes[first + k];
      addRow(c, chunk, line, &point, evaluations[k], "");
    }
  }
}

}  // namespace

void workChunk(const RunContext& c, Chunk& chunk) {
  if (c.options.source == PointSource::input) {
    workInputChunk(c, chunk);
    return;
  }
  chunk.sourceName = &c.generatorName;
  if (c.options.source == PointSource::series) {
    workSeriesChunk(c, chunk);
  } else {
    workGridChunk(c, chunk);
  }
}

}  // namespace corvane
