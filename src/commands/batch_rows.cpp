#include "commands/batch_rows.h"

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <vector>

#include "commands/ascii_grid.h"
#include "commands/text_report.h"
#include "engine/provenance.h"
#include "field/typed_values.h"

namespace corvane::commands {

base::Result<std::vector<engine::Column>> outputColumns(const BatchOptions& options,
                                                        std::span<const std::string> carried) {
  const bool file = options.inputs.size() > 1;
  if (options.columnNames.empty()) return engine::runColumns(file, carried, options.uncertainty);
  // Any column may be chosen, the uncertainty ones without --uncertainty.
  const std::vector<engine::Column> all = engine::runColumns(file, carried, true);
  std::vector<engine::Column> chosen;
  for (const std::string& name : options.columnNames) {
    auto found = std::find_if(all.begin(), all.end(),
                              [&name](const engine::Column& c) { return c.name == name; });
    if (found == all.end()) {
      return base::Error{"--columns: no column " + name +
                         (options.source == PointSource::input
                              ? " in the output or the input's header"
                              : " in the output")};
    }
    chosen.push_back(*found);
  }
  return chosen;
}

std::string metaLine(const RunContext& c) {
  const std::vector<engine::ModelInfo>& models = c.model.models();
  std::string names;
  if (c.modelRow > 0) {
    names = models[static_cast<size_t>(c.modelRow - 1)].name;
  } else {
    for (const engine::ModelInfo& info : models) names += (names.empty() ? "" : ", ") + info.name;
  }
  std::string provenance = engine::provenanceJson({names, c.model.sha256()});
  if (c.options.style.format == OutputFormat::json) return "{\"corvane\":" + provenance + "}\n";
  return "# corvane " + provenance + "\n";
}

base::Result<> prepare(RunContext& c, const std::string& modelFile) {
  const BatchOptions& o = c.options;
  if (!o.modelName.empty()) {
    c.modelRow = c.model.find(o.modelName);
    if (c.modelRow == 0) return base::Error{modelFile + ": no model named " + o.modelName};
  }
  for (const engine::DamagedModel& d : c.model.damaged()) {
    c.damageReport += modelFile + ":" + std::to_string(d.line) + ": the coefficients of model " +
                      c.model.models()[static_cast<size_t>(d.model - 1)].name +
                      " cannot be read; its points are refused\n";
  }
  c.generatorName = o.source == PointSource::series  ? "series"
                    : o.source == PointSource::point ? "point"
                                                     : "grid";
  if (o.source == PointSource::series || o.source == PointSource::point) {
    engine::Date date;
    date.single = static_cast<float>(o.dates.first);
    base::Result<engine::Point> base =
        makePoint(date, o.atLatitude, o.atLongitude, o.height, o.conventions);
    if (!base) return base::Error{"--at: " + base.error().message};
    c.base = *base;
    // A series none of whose dates is within the file's years is refused
    // once, not at each date.
    const std::array<double, 2> years = c.model.years();
    const engine::GridAxis& dates =
        c.model.kind() == engine::ModelKind::published ? o.exactDates : o.dates;
    const double first = std::min(dates.first, dates.last);
    const double last = std::max(dates.first, dates.last);
    if (last < years[0] || first > years[1]) {
      engine::Point probe = c.base;
      probe.single.date = static_cast<float>(o.dates.first);
      probe.date = o.exactDates.first;
      engine::Evaluation e = c.model.evaluate(probe);
      return base::Error{(o.source == PointSource::point ? "--date: " : "--series: ") +
                         c.model.statusText(e, probe)};
    }
    // So is one whose height is outside the file's heights at any date.
    engine::Point probe = c.base;
    probe.date = std::clamp(dates.first, years[0], years[1]);
    probe.single.date = static_cast<float>(probe.date);
    engine::Evaluation e = c.model.evaluate(probe);
    if (e.status == engine::PointStatus::elevationOutsideFile) {
      return base::Error{(o.source == PointSource::point ? "--at: " : "--series: ") +
                         c.model.statusText(e, probe)};
    }
  } else if (o.source == PointSource::grid) {
    base::Result<engine::Point> base =
        makePoint(o.gridDate, engine::Angle{}, engine::Angle{}, o.height, o.conventions);
    if (!base) return base::Error{"--date: " + base.error().message};
    c.base = *base;
    // Every node has the grid's date and height: one that the model file
    // cannot take refuses the grid once, not at each node.
    engine::Point probe = c.base;
    probe.model = c.modelRow;
    engine::Evaluation e = c.model.evaluate(probe);
    if (e.status != engine::PointStatus::computed && e.status != engine::PointStatus::unreadable) {
      return base::Error{"--grid: " + c.model.statusText(e, probe)};
    }
    c.grid.emplace(c.model, o.grid, probe);
  }
  return {};
}

namespace {

/// The row of a point evaluated as `e`, or of a line that could not be
/// read (point null, the reason in row.error).
void addRow(const RunContext& c, Chunk& chunk, engine::Row& row, const engine::Point* point,
            const engine::Evaluation& e) {
  std::string error;
  if (point != nullptr) {
    row.point = point;
    if (e.model > 0) row.model = c.model.models()[static_cast<size_t>(e.model - 1)].name;
    if (e.status == engine::PointStatus::computed) {
      row.evaluation = &e;
    } else {
      error = c.model.statusText(e, *point);
      row.error = error;
    }
  }
  if (c.options.style.format == OutputFormat::asc) {
    const std::size_t columns = c.options.grid.columns();
    appendAsciiGridValue(c.options.style, c.columns.front(), row,
                         static_cast<std::size_t>(row.line) % columns == 0, chunk.out);
  } else if (c.options.style.format == OutputFormat::text) {
    const engine::ModelInfo* model = point != nullptr && e.model > 0
                                         ? &c.model.models()[static_cast<size_t>(e.model - 1)]
                                         : nullptr;
    appendTextReport(c.options.style, c.options.uncertainty, row, model, chunk.out);
  } else {
    c.plan.append(row, chunk.out, chunk.places);
  }
  ++chunk.points;
  // A value too large to hold is left empty and flagged, and the point
  // counts as one that failed (H, no angle, has no value only then).
  std::string_view failure = row.error;
  if (row.evaluation != nullptr && !e.value(engine::Quantity::H))
    failure = "a value is not finite (the model's coefficients are too large); it is left empty";
  else if (row.evaluation != nullptr)
    return;
  ++chunk.failed;
  // Told once, at the start.
  if (point != nullptr && e.status == engine::PointStatus::unreadable) return;
  chunk.err +=
      *chunk.sourceName + ":" + std::to_string(row.line) + ": " + std::string(failure) + "\n";
}

/// A published model's place values are shown as it took them, in
/// double; a fixed-format file's as the dialog's floats.
std::array<bool, 4> shownExact(const RunContext& c) {
  const bool published = c.model.kind() == engine::ModelKind::published;
  return {published, published, published, published};
}

void addRefusedRow(const RunContext& c, Chunk& chunk, std::int64_t line, std::string_view error) {
  engine::Row row;
  row.line = line;
  row.error = error;
  addRow(c, chunk, row, nullptr, engine::Evaluation{});
}

/// The lines of a chunk read before their points are evaluated: enough
/// for a published model's groups of points at the same date interval to
/// be full, few enough for a chunk's readers to stay small.
constexpr std::size_t linesAtOnce = 256;

/// The rows of the lines read, in input order.
void addInputRows(const RunContext& c, Chunk& chunk) {
  chunk.evaluations.resize(chunk.linePoints.size());
  c.model.evaluate(chunk.linePoints, chunk.evaluations);
  const std::string_view file =
      c.options.inputs.size() > 1 ? std::string_view(*chunk.sourceName) : std::string_view();
  std::size_t p = 0;
  for (const Chunk::ReadLine& read : chunk.readLines) {
    const LineFields& fields = *read.fields;
    engine::Row row;
    row.file = file;
    row.line = read.line;
    row.carried = fields.carried;
    row.comment = fields.comment;
    row.typed = {fields.date, fields.latitude, fields.longitude, fields.height};
    row.error = fields.error;
    if (fields.kind == LineKind::point) {
      row.exact = shownExact(c);
      addRow(c, chunk, row, &chunk.linePoints[p], chunk.evaluations[p]);
      ++p;
    } else {
      addRow(c, chunk, row, nullptr, engine::Evaluation{});
    }
  }
}

/// The chunk's lines are read linesAtOnce at a time and their points
/// evaluated in one call, which a published model works several points
/// at a time.
void workInputChunk(const RunContext& c, Chunk& chunk) {
  std::string_view text = chunk.text;
  std::int64_t line = chunk.firstLine;
  // Every reader is in place before a line is read: one moved when the
  // readers grow would leave its fields pointing at nothing.
  if (chunk.readers.size() < linesAtOnce) chunk.readers.resize(linesAtOnce);
  while (!text.empty()) {
    chunk.readLines.clear();
    chunk.linePoints.clear();
    for (std::size_t read = 0; read < linesAtOnce && !text.empty(); ++read, ++line) {
      size_t end = text.find('\n');
      std::string_view lineText = text.substr(0, end);
      text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
      if (line == chunk.headerLine) continue;
      const LineFields& fields = chunk.readers[chunk.readLines.size()].read(lineText, *chunk.layout,
                                                                            c.options.conventions);
      if (fields.kind == LineKind::skipped) continue;
      chunk.readLines.push_back({line, &fields});
      if (fields.kind == LineKind::point) {
        chunk.linePoints.push_back(fields.point);
        chunk.linePoints.back().model = c.modelRow;
      }
    }
    addInputRows(c, chunk);
  }
}

/// A point of the series or the grid as its row shows it.
void addGeneratedRow(const RunContext& c, Chunk& chunk, const GeneratedPoint& p) {
  const std::int64_t line = static_cast<std::int64_t>(p.index) + 1;
  if (p.point == nullptr) {
    addRefusedRow(c, chunk, line, p.refusal);
    return;
  }
  engine::Row row;
  row.line = line;
  row.exact = p.exact;
  addRow(c, chunk, row, p.point, *p.evaluation);
}

/// The dates of a stretch of the series, evaluated at its place at once.
void seriesPoints(const RunContext& c, std::size_t first, std::size_t count,
                  const std::function<void(const GeneratedPoint&)>& take) {
  std::vector<float> dates(count);
  std::vector<double> exactDates(count);
  for (std::size_t i = 0; i < count; ++i) {
    dates[i] = c.options.dates.at(first + i);
    exactDates[i] = c.options.exactDates.exactAt(first + i);
  }
  std::vector<engine::Evaluation> evaluations(count);
  engine::Point point = c.base;
  point.model = c.modelRow;
  c.model.series(point, exactDates, evaluations, dates);
  for (std::size_t i = 0; i < count; ++i) {
    point.date = exactDates[i];
    point.single.date = dates[i];
    take({first + i, &point, shownExact(c), &evaluations[i], {}});
  }
}

/// The points of a stretch of the grid, each row's part along its circle
/// of latitude; a latitude or longitude outside the dialog's ranges is
/// refused.
void gridPoints(const RunContext& c, std::size_t first, std::size_t count,
                const std::function<void(const GeneratedPoint&)>& take) {
  const engine::GridWalk& grid = *c.grid;
  const std::size_t columns = grid.grid().columns();
  const std::size_t end = first + count;
  const std::string latitudeRange =
      rangeText("latitude", field::lowestLatitude, field::highestLatitude);
  const std::string longitudeRange =
      rangeText("longitude", field::lowestLongitude, field::highestLongitude);
  // The nodes are the grid's floats, which a published model takes as
  // they are; the date and height as typed.
  std::array<bool, 4> exact = shownExact(c);
  exact[1] = exact[2] = false;
  std::vector<engine::Evaluation> evaluations;
  for (std::size_t i = first; i < end;) {
    const std::size_t r = i / columns, column = i % columns;
    const std::size_t stretch = std::min(end - i, columns - column);
    if (grid.latitudeRefused(r)) {
      for (const std::size_t rowEnd = i + stretch; i < rowEnd; ++i) {
        take({i, nullptr, {}, nullptr, latitudeRange});
      }
      continue;
    }
    evaluations.resize(stretch);
    grid.compute(r, column, evaluations);
    for (std::size_t k = 0; k < stretch; ++k, ++i) {
      if (grid.longitudeRefused(column + k)) {
        take({i, nullptr, {}, nullptr, longitudeRange});
        continue;
      }
      const engine::Point point = grid.node(i);
      take({i, &point, exact, &evaluations[k], {}});
    }
  }
}

}  // namespace

base::Result<> readFirstLineOf(Chunk& chunk, InputLayout& layout, bool& settled,
                               const PointConventions& conventions) {
  std::string_view text = chunk.text;
  for (std::int64_t line = chunk.firstLine; !settled && !text.empty(); ++line) {
    size_t end = text.find('\n');
    base::Result<FirstLine> first = readFirstLine(text.substr(0, end), conventions);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (first && first->kind == FirstLine::Kind::skipped) continue;
    settled = true;
    if (!first) {
      return base::Error{*chunk.sourceName + ":" + std::to_string(line) + ": " +
                         first.error().message};
    }
    if (first->kind == FirstLine::Kind::header) chunk.headerLine = line;
    layout = std::move(first->layout);
  }
  return {};
}

void generatedPoints(const RunContext& c, std::size_t first, std::size_t count,
                     const std::function<void(const GeneratedPoint&)>& take) {
  if (c.options.source == PointSource::grid) {
    gridPoints(c, first, count, take);
  } else {
    seriesPoints(c, first, count, take);
  }
}

void workChunk(const RunContext& c, Chunk& chunk) {
  if (c.options.source == PointSource::input) {
    workInputChunk(c, chunk);
    return;
  }
  chunk.sourceName = &c.generatorName;
  generatedPoints(c, chunk.first, chunk.count,
                  [&](const GeneratedPoint& p) { addGeneratedRow(c, chunk, p); });
}

}  // namespace corvane::commands
