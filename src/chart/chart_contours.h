#pragma once

/// The contour lines of a chart, the zero line heavier. Where the lines
/// converge on a pole (every line of the declination meets at the dip
/// poles, and at the geographic pole of a polar view), only every fifth
/// level is drawn within a small circle round it, so the place stays
/// readable; the pole itself is marked by the chart.

#include <vector>

#include "chart/chart_parts.h"
#include "chart/svg.h"

namespace corvane::chart {

/// Pixels round a pole within which the lines are thinned.
constexpr double thinningRadius = 45;

/// The places round which the lines are thinned: the dip poles shown, and
/// the geographic pole of a polar view, for the declination; none for the
/// other elements, whose lines do not meet.
std::vector<ChartPoint> convergencePoints(const ChartContext& chart);

/// Whether the level is drawn near a convergence point: every fifth, and
/// the line of 180.
bool keptNearPole(double level, double interval);

/// The pieces of a line drawn: the whole line, or for a level thinned
/// near a pole, the runs of it outside the circles.
std::vector<std::vector<ChartPoint>> drawnPieces(const std::vector<ChartPoint>& line,
                                                 const std::vector<ChartPoint>& poles);

void writeContours(SvgWriter& svg, const ChartContext& chart);

}  // namespace corvane::chart
