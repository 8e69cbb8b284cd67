// corvane-map: charts of the main magnetic field as SVG, and the positions
// of the magnetic poles, computed with the same engine as the dialog.

#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "base/io.h"
#include "chart/chart.h"
#include "chart/coastline.h"
#include "chart/geojson.h"
#include "chart/pole_report.h"
#include "commands/map_options.h"
#include "engine/field_source.h"
#include "engine/grammar.h"
#include "modelfile/shipped_files.h"

namespace corvane::map {
namespace {

constexpr int exitDone = 0;
constexpr int exitFailed = 1;
// Also the status for a model file, date or height that cannot be used, not just for bad
// arguments.
constexpr int exitUsage = 2;

int usageError(const std::string& message) {
  std::cerr << "corvane-map: " << message << "\nTry 'corvane-map --help'.\n";
  return exitUsage;
}

int failure(const std::string& message, int status) {
  std::cerr << "corvane-map: " << message << "\n";
  return status;
}

// The usage or the version; output that cannot be written is a failure.
int showText(const std::string& text) {
  // The flush comes before the test of the stream: text still in the buffer would otherwise fail
  // to be written only after success was reported.
  std::cout << text << std::flush;
  if (!std::cout) return failure("cannot write the standard output", exitFailed);
  return exitDone;
}

double now() { return engine::decimalYearAt(std::chrono::system_clock::now()); }

/// The UTC day of `time`, as YYYY-MM-DD.
std::string calendarDay(std::chrono::system_clock::time_point time) {
  // Rounding down to whole days, rather than towards zero, keeps a time before 1970 on its own
  // day.
  std::chrono::year_month_day day{std::chrono::floor<std::chrono::days>(time)};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()),
                static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
  return text;
}

// For error messages only. Near the year 2026 neighbouring floats lie about 0.00012 apart, so
// three decimals are digits the float really holds.
std::string dateText(float date) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", static_cast<double>(date));
  return text;
}

/// The date and height of the options at `date`, a published model's in
/// double: as typed, or, for a date of a series or now, the float as it
/// is.
engine::Point dated(const commands::MapOptions& options, float date, double exactDate) {
  // The point is first built from the doubles; the two assignments below then set its
  // single-precision date and height to the floats passed in, so those are not derived again from
  // the doubles.
  engine::Point at =
      engine::Point::of(exactDate, field::CoordinateSystem::geodetic, 0, 0, options.exactHeight);
  at.single.date = date;
  at.single.height = options.height;
  return at;
}

/// The poles at each date; the error says why a date cannot be used.
base::Result<> polesOverDates(const engine::FieldSource& field,
                              const std::vector<engine::Point>& dates,
                              std::vector<chart::TrackPoint>& out,
                              std::vector<engine::DatedModel>& models) {
  // Stops at the first date that is refused, leaving the results of the earlier dates in both
  // vectors. Each accepted date adds one entry to each, so models[i] is the model that out[i] was
  // computed with; printPoles() pairs them by that index.
  for (const engine::Point& at : dates) {
    base::Result<engine::DatedModel> model = field.prepare(at);
    if (!model) return base::Error{model.error().message + " (" + dateText(at.single.date) + ")"};
    out.push_back({at.single.date, engine::findPoles(field, *model)});
    models.push_back(*model);
  }
  return {};
}

/// The dates of a series, each the float it is.
std::vector<engine::Point> seriesPoints(const commands::MapOptions& options,
                                        const commands::DateSeries& series) {
  std::vector<engine::Point> points;
  // The float goes in as the exact date too. A series date of 2020.1 is held as
  // 2020.0999755859375, and both precisions then compute at that same value.
  for (float date : seriesDates(series)) points.push_back(dated(options, date, date));
  return points;
}

/// The text on standard output (no name, or "-"), or as the file `path`,
/// replaced whole or left as it was.
base::Result<> writeOutput(const std::string& path, const std::string& text) {
  if (path.empty() || path == "-") return base::writeAll(STDOUT_FILENO, text);
  return base::writeNewFile(path, text, true);
}

// Prints the poles for the dates of the series, else the date given, else now; a series wins over
// a date. The text is built in full before it is written, so a refused date gives an error and no
// partial table. A pole that was not found still lets the text out, and only the exit status and a
// message tell of it.
int printPoles(const commands::MapOptions& options, const engine::FieldSource& field,
               const std::string& fileName) {
  std::vector<engine::Point> dates;
  if (options.series) {
    dates = seriesPoints(options, *options.series);
  } else if (options.date) {
    dates = {dated(options, *options.date, options.exactDate)};
  } else {
    // The clock is read once, so the float and the double below stand for the same instant.
    const double today = now();
    dates = {dated(options, static_cast<float>(today), today)};
  }
  std::vector<chart::TrackPoint> series;
  std::vector<engine::DatedModel> models;
  base::Result<> found = polesOverDates(field, dates, series, models);
  if (!found) return failure(found.error().message, exitUsage);
  std::string text;
  bool allFound = true;  // and every position a number
  for (size_t i = 0; i < series.size(); ++i) {
    const engine::Poles& p = series[i].poles;
    allFound = allFound && engine::complete(p);
    if (options.json) text += chart::poleJson(models[i], p);
  }
  if (!options.json) {
    // Index 0 is valid here: without a series exactly one date was put in the list, and a refusal
    // of it has already returned.
    text =
        options.series ? poleTable(series) : chart::poleBlock(models[0], fileName, series[0].poles);
  }
  // Written before allFound is looked at, so a failed write is what gets reported when both went
  // wrong.
  base::Result<> written = writeOutput(options.output, text);
  if (!written) return failure("cannot write the output: " + written.error().message, exitFailed);
  return allFound ? exitDone : failure("a dip pole was not found", exitFailed);
}

// Draws one chart, as SVG or GeoJSON. The model is prepared first, so an unusable date or height
// is reported before outlines are read or a track is computed. Output comes last, after each step
// that can fail, so an error there leaves an existing output file untouched.
int drawChartCommand(const commands::MapOptions& options, const engine::FieldSource& field,
                     const std::string& fileName) {
  // "Now" is read once: the title names its day, which a decimal year
  // alone does not show a reader.
  std::chrono::system_clock::time_point clock = std::chrono::system_clock::now();
  const double today = engine::decimalYearAt(clock);
  float date = options.date.value_or(static_cast<float>(today));
  // A typed date goes in with its own double; otherwise the double comes from the same clock
  // reading as the float.
  base::Result<engine::DatedModel> model =
      field.prepare(dated(options, date, options.date ? options.exactDate : today));
  if (!model) return failure(model.error().message + " (" + dateText(date) + ")", exitUsage);

  std::vector<chart::Ring> coastline, borders;
  // The two kinds of outline name their coarse set differently. With fineLand the files are
  // coastline-50m.txt and borders-50m.txt; without it they are coastline.txt and borders-110m.txt.
  std::string detail = options.fineLand ? "-50m" : "";
  std::string coastFile = modelfile::shippedModelFile("coastline" + detail + ".txt");
  // GeoJSON output takes no outlines, so they are not read for it and a missing outline file
  // cannot stop it.
  if (!options.geojson) {
    base::Result<std::vector<chart::Ring>> read = chart::readCoastline(coastFile);
    if (!read) return failure(coastFile + ": " + read.error().message, exitFailed);
    coastline = std::move(*read);
  }
  std::string borderFile =
      modelfile::shippedModelFile("borders" + (options.fineLand ? detail : "-110m") + ".txt");
  if (options.borders && !options.geojson) {
    base::Result<std::vector<chart::Ring>> read = chart::readCoastline(borderFile);
    if (!read) return failure(borderFile + ": " + read.error().message, exitFailed);
    borders = std::move(*read);
  }

  std::vector<chart::TrackPoint> track;
  if (options.track) {
    // Without a series the track runs over the years of the model file itself, at the default
    // step.
    std::array<double, 2> years = field.model().years();
    commands::DateSeries series = options.series.value_or(commands::DateSeries{
        static_cast<float>(years[0]), static_cast<float>(years[1]), commands::defaultTrackStep});
    // Tested before the dates are expanded, because each of them costs a model and a pole search.
    if (!seriesFits(series)) {
      return failure("the model file's years give the track more than " +
                         std::to_string(commands::maxSeriesDates) +
                         " dates: name them with --series",
                     exitUsage);
    }
    // Filled by polesOverDates() but not used further: the track needs only the dates and the
    // poles.
    std::vector<engine::DatedModel> models;
    base::Result<> found = polesOverDates(field, seriesPoints(options, series), track, models);
    if (!found) return failure(found.error().message, exitUsage);
  }

  chart::ChartRequest request;
  request.element = options.element;
  request.view = options.view;
  request.interval = options.interval;
  request.resolution = options.resolution;
  request.threads = options.threads;
  request.modelFileName = fileName;
  // Set only when the date is today's; for a typed date the field keeps its initial value.
  if (!options.date) request.calendarDay = calendarDay(clock);
  // The field is computed on this view and the writers get the same one, so grid positions in the
  // result convert back to the right places. The request must be complete before this point.
  chart::View view(request.view, request.resolution);
  base::Result<chart::ChartField> chart = computeChart(request, view, field, *model);
  if (!chart) return failure(chart.error().message, exitUsage);
  std::string text = options.geojson
                         ? chartGeoJson(request, view, *chart, *model,
                                        options.layer.value_or(chart::GeoLayer::all))
                         : chartSvg(request, view, *chart, *model, {coastline, borders, track});
  base::Result<> written = writeOutput(options.output, text);
  if (!written) return failure("cannot write the chart: " + written.error().message, exitFailed);
  return exitDone;
}

int run(int argc, char** argv) {
  // A file-size limit shows as a write that fails, reported.
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> arguments(argv + 1, argv + argc);
  commands::MapOptions options;
  base::Result<> read = parseOptions(arguments, options);
  if (!read) return usageError(read.error().message);
  // Help and version are answered before the model file is opened, so they work without one.
  if (options.help) return showText(commands::usageText());
  if (options.version) return showText("corvane-map " CORVANE_VERSION "\n");
  std::string fileName = modelfile::modelFileArgument(options.modelFile);
  base::Result<engine::Model> model = engine::Model::open(fileName);
  if (!model) return failure(fileName + ": " + model.error().message, exitUsage);
  // The opened model moves into the field source, which both commands share by reference; `model`
  // must not be used after this.
  engine::FieldSource field(std::move(*model));
  return options.poles ? printPoles(options, field, fileName)
                       : drawChartCommand(options, field, fileName);
}

}  // namespace
}  // namespace corvane::map

int main(int argc, char** argv) { return corvane::map::run(argc, argv); }
