/*
 * Turns the levels of a traced field into value ranges with colours, then paints them on the map.
 * The legend takes its ranges and colours from the same BandScale, so bar and map agree. Painting
 * runs from the lowest band upward, each region covering part of what lies beneath it.
 */
#include "chart/chart_bands.h"

#include <algorithm>

#include "chart/colour.h"

namespace corvane::chart {

namespace {

bool wrapsAtTop(const ElementInfo& info, const std::vector<double>& levels) {
  return info.angle && !levels.empty() && levels.back() >= 180;
}

}  // namespace

// Keeps references to both arguments, so they must outlive the scale.
BandScale::BandScale(const ElementInfo& info, const ChartField& field)
    : info_(info),
      field_(field),
      count_(field.levels.size() + (wrapsAtTop(info, field.levels) ? 0 : 1)) {
  low_ = field.lowest;
  high_ = field.highest;
  if (!field.levels.empty()) {
    // A trimmed element's values reach far beyond its levels.
    low_ = std::max(low_, field.levels.front() - field.interval);
    high_ = std::min(high_, field.levels.back() + field.interval);
  }
}

double BandScale::from(size_t i) const {
  return i == 0 ? std::min(field_.lowest,
                           field_.levels.empty() ? field_.lowest : field_.levels.front())
                : field_.levels[i - 1];
}

double BandScale::to(size_t i) const {
  return i < field_.levels.size() ? field_.levels[i] : field_.highest;
}

std::string BandScale::colour(size_t i) const {
  // Clamping keeps an open-ended band near its level: with levels 10, 20 and 30, interval 10 and
  // values from 3 to 500, the scale runs from 3 to 40, and the last band takes the colour of 35,
  // not 265.
  double a = std::clamp(from(i), low_, high_), b = std::clamp(to(i), low_, high_);
  return scaleColour(info_.scale, (a + b) / 2, low_, high_);
}

void writeBands(SvgWriter& svg, const ChartContext& chart, const BandScale& scale) {
  const View& view = chart.view;
  const ChartField& field = chart.field;
  svg.openGroup("bands", "stroke=\"none\" fill-rule=\"evenodd\"");
  svg.element("rect", "x=\"" + formatNumber(view.left(), 1) + "\" y=\"" +
                          formatNumber(view.top(), 1) + "\" width=\"" +
                          formatNumber(view.width(), 1) + "\" height=\"" +
                          formatNumber(view.height(), 1) + "\" fill=\"" + scale.colour(0) + "\"");
  // Stops one short of the band count, so a closing level of 180 gets no region, and a field
  // without levels is left as the plain rectangle.
  for (size_t i = 0; i + 1 < scale.count(); ++i) {
    auto rings =
        superlevelRings(field.shape, field.lines[i], field.hasWrap ? &field.wrap : nullptr);
    PathData d;
    for (const auto& ring : rings) d.polyline(toChart(view, ring), true);
    svg.path(d, "data-from=\"" + formatNumber(field.levels[i], 6) + "\" fill=\"" +
                    scale.colour(i + 1) + "\"");
  }
  svg.closeGroup();
}

}  // namespace corvane::chart
