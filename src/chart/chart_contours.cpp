/*
 * Draws the contour lines, one path per level, and thins them where they crowd together round a
 * pole. A level is first judged by its value; a level that is not kept has its lines cut into the
 * pieces outside the circles. The contour labels use the same convergence points, with a slightly
 * wider radius, to stay clear of those places.
 */
#include "chart/chart_contours.h"

#include <cmath>

namespace corvane::chart {

namespace {

const char* const contourColour = "#202020";

// The lines kept near a pole: every fifth level.
constexpr double keptEvery = 5;

// Both sides are in chart pixels, so lines must go through toChart before they are tested.
bool nearAny(const ChartPoint& p, const std::vector<ChartPoint>& poles) {
  for (const ChartPoint& q : poles) {
    if (std::hypot(p.x - q.x, p.y - q.y) < thinningRadius) return true;
  }
  return false;
}

}  // namespace

std::vector<ChartPoint> convergencePoints(const ChartContext& chart) {
  if (!chart.info.angle) return {};
  std::vector<ChartPoint> points = dipPolesShown(chart.view, chart.field.poles);
  ChartPoint pole;
  if (geographicPole(chart.view, pole)) points.push_back(pole);
  return points;
}

// Rounding absorbs the error of the division. At interval 10, level 50 gives 5 and is kept, while
// 20 gives 2 and is cut; 180 gives 18 and is kept by the second test alone. The interval must not
// be zero.
bool keptNearPole(double level, double interval) {
  // The line of 180, where the declination wraps, is kept like the zero.
  double k = std::round(level / interval);
  return std::fmod(k, keptEvery) == 0 || std::abs(level) == 180;
}

std::vector<std::vector<ChartPoint>> drawnPieces(const std::vector<ChartPoint>& line,
                                                 const std::vector<ChartPoint>& poles) {
  std::vector<std::vector<ChartPoint>> pieces(1);
  for (const ChartPoint& p : line) {
    if (nearAny(p, poles)) {
      // A run of points inside a circle opens one new piece, not one per point.
      if (!pieces.back().empty()) pieces.emplace_back();
      continue;
    }
    pieces.back().push_back(p);
  }
  // Drops the empty piece left when a line ends inside a circle, and a lone last point, so the
  // result can be empty.
  if (pieces.back().size() < 2) pieces.pop_back();
  return pieces;
}

void writeContours(SvgWriter& svg, const ChartContext& chart) {
  const ChartField& field = chart.field;
  std::vector<ChartPoint> poles = convergencePoints(chart);
  svg.openGroup("contours", std::string("fill=\"none\" stroke=\"") + contourColour +
                                "\" stroke-width=\"0.6\" stroke-linejoin=\"round\"");
  for (size_t i = 0; i < field.levels.size(); ++i) {
    double level = field.levels[i];
    bool thinned = !keptNearPole(level, field.interval);
    PathData d;
    for (const ContourLine& line : field.lines[i].lines) {
      std::vector<ChartPoint> points = toChart(chart.view, line.points);
      if (!thinned) {
        d.polyline(points, false);
        continue;
      }
      for (const auto& piece : drawnPieces(points, poles)) d.polyline(piece, false);
    }
    std::string attributes = "data-level=\"" + formatNumber(level, 6) + "\"";
    if (level == 0) attributes += " stroke-width=\"1.8\"";
    svg.path(d, attributes);
  }
  svg.closeGroup();
}

}  // namespace corvane::chart
