// corvane-map: charts of the main magnetic field as SVG, and the positions
// of the magnetic poles, computed with the same engine as the dialog.

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "engine/grammar.h"
#include "map/chart.h"
#include "map/coastline.h"
#include "map/field_source.h"
#include "map/options.h"
#include "map/pole_report.h"
#include "modelfile/shipped_files.h"

namespace {

using namespace corvane::map;

constexpr int exitDone = 0;
constexpr int exitFailed = 1;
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
  std::cout << text << std::flush;
  if (!std::cout) return failure("cannot write the standard output", exitFailed);
  return exitDone;
}

float now() {
  return static_cast<float>(corvane::engine::decimalYearAt(std::chrono::system_clock::now()));
}

std::string dateText(float date) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", static_cast<double>(date));
  return text;
}

/// The poles at each date; "" or why a date cannot be used.
std::string polesOverDates(const FieldSource& field, const std::vector<float>& dates, float height,
                           std::vector<TrackPoint>& out, std::vector<DatedModel>& models) {
  for (float date : dates) {
    DatedModel model;
    std::string error = field.prepare(date, height, model);
    if (!error.empty()) return error + " (" + dateText(date) + ")";
    out.push_back({date, findPoles(field, model)});
    models.push_back(model);
  }
  return "";
}

bool writeOutput(const std::string& path, const std::string& text) {
  if (path.empty()) {
    std::cout << text;
    std::cout.flush();
    return static_cast<bool>(std::cout);
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  return static_cast<bool>(out);
}

int printPoles(const MapOptions& options, const FieldSource& field, const std::string& fileName) {
  std::vector<float> dates = options.series ? seriesDates(*options.series)
                                            : std::vector<float>{options.date.value_or(now())};
  std::vector<TrackPoint> series;
  std::vector<DatedModel> models;
  std::string error = polesOverDates(field, dates, options.height, series, models);
  if (!error.empty()) return failure(error, exitUsage);
  std::string text;
  bool allFound = true;
  for (size_t i = 0; i < series.size(); ++i) {
    const Poles& p = series[i].poles;
    allFound = allFound && p.northDip.found && p.southDip.found;
    if (options.json) text += poleJson(models[i], p);
  }
  if (!options.json) {
    text = options.series ? poleTable(series) : poleBlock(models[0], fileName, series[0].poles);
  }
  if (!writeOutput(options.output, text)) return failure("cannot write the output", exitFailed);
  return allFound ? exitDone : failure("a dip pole was not found", exitFailed);
}

int drawChartCommand(const MapOptions& options, const FieldSource& field,
                     const std::string& fileName) {
  DatedModel model;
  float date = options.date.value_or(now());
  std::string error = field.prepare(date, options.height, model);
  if (!error.empty()) return failure(error + " (" + dateText(date) + ")", exitUsage);

  std::vector<Ring> coastline;
  std::string coastFile = corvane::shippedModelFile("coastline.txt");
  if (!readCoastline(coastFile, coastline)) {
    return failure("cannot read the coastline file " + coastFile, exitFailed);
  }

  std::vector<TrackPoint> track;
  if (options.track) {
    const corvane::ModelCatalogue& catalogue = field.catalogue();
    DateSeries whole{catalogue.earliestYear, catalogue.latestYear, defaultTrackStep};
    std::vector<DatedModel> models;
    error = polesOverDates(field, seriesDates(options.series.value_or(whole)), options.height,
                           track, models);
    if (!error.empty()) return failure(error, exitUsage);
  }

  ChartRequest request;
  request.element = options.element;
  request.view = options.view;
  request.interval = options.interval;
  request.resolution = options.resolution;
  request.threads = options.threads;
  request.modelFileName = fileName;
  std::string svg;
  error = drawChart(request, field, model, coastline, track, svg);
  if (!error.empty()) return failure(error, exitUsage);
  if (!writeOutput(options.output, svg)) return failure("cannot write the chart", exitFailed);
  return exitDone;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  MapOptions options;
  std::string error = parseOptions(arguments, options);
  if (!error.empty()) return usageError(error);
  if (options.help) return showText(usageText());
  if (options.version) return showText("corvane-map " CORVANE_VERSION "\n");
  std::string fileName =
      options.modelFile.empty() ? corvane::shippedModelFile("igrf14.dat") : options.modelFile;
  FieldSource field;
  error = field.load(fileName);
  if (!error.empty()) return failure(fileName + ": " + error, exitUsage);
  return options.poles ? printPoles(options, field, fileName)
                       : drawChartCommand(options, field, fileName);
}
