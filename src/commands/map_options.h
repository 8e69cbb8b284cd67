#pragma once

/// The command line of corvane-map: the chart to draw, or the poles to
/// print, and the usage text that names every option.

#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "chart/elements.h"
#include "chart/geojson.h"
#include "chart/view.h"

namespace corvane::commands {

/// The years between the dates of the track when no series is given.
constexpr double defaultTrackStep = 5;

/// The most dates a series may hold (each takes a search for the poles).
constexpr long maxSeriesDates = 10000;

struct DateSeries {
  double from = 0;
  double to = 0;
  double step = 0;
};

struct MapOptions {
  bool help = false;
  bool version = false;
  bool poles = false;
  bool json = false;
  bool track = false;
  bool geojson = false;                  // --format geojson: the chart's features, not its picture
  std::optional<chart::GeoLayer> layer;  // --layer: one GIS layer of the GeoJSON
  bool fineLand = false;                 // --detail 50m: the 1:50m land outlines
  bool borders = false;                  // country borders on the chart
  std::string modelFile;                 // "" for the shipped igrf14.dat
  chart::Element element = chart::Element::D;
  std::optional<float> date;  // none: now
  float height = 0;           // km
  /// The same as typed, in double, which a published model takes.
  double exactDate = 0;
  double exactHeight = 0;
  chart::ViewBox view;
  double interval = 0;
  double resolution = 0;
  std::optional<DateSeries> series;
  unsigned threads = 0;
  std::string output;  // "" for standard output
};

/// Reads the arguments after the program's name, dates and heights in the
/// grammar of engine/grammar.h, or says what is wrong with them.
base::Result<> parseOptions(const std::vector<std::string>& arguments, MapOptions& options);

/// Whether the series holds at most maxSeriesDates dates.
bool seriesFits(const DateSeries& series);

/// The dates FROM, FROM + STEP, ... up to TO.
std::vector<float> seriesDates(const DateSeries& series);

std::string usageText();

}  // namespace corvane::commands
