#pragma once

/// What the parts of a chart's SVG share as they are drawn: the request,
/// the view, the field traced on its grid, the dated model, and the
/// texts of levels and places.

#include <string>
#include <vector>

#include "chart/chart.h"

namespace corvane::chart {

struct ChartContext {
  const ChartRequest& request;
  const View& view;
  const ChartField& field;
  const engine::DatedModel& model;
  const ElementInfo& info;
};

std::vector<ChartPoint> toChart(const View& view, const std::vector<GridPoint>& points);

/// A level as a chart shows it: as many decimals as the interval needs,
/// the digits of five or more grouped by threes ("24 000").
std::string levelText(double level, double interval);

std::string latitudeText(double latitude);
std::string longitudeText(double longitude);
/// A pole's place with two decimals kept on both angles ("85.30°N 132.58°E"),
/// so that the labels of the two poles read alike.
std::string poleText(double latitude, double longitude);

/// The geographic pole at the middle of a polar view, if it has one.
bool geographicPole(const View& view, ChartPoint& where);

/// Where the dip poles found lie within the view.
std::vector<ChartPoint> dipPolesShown(const View& view, const engine::Poles& poles);

}  // namespace corvane::chart
