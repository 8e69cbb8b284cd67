#pragma once

/// The filled bands of a chart: band 0 below the first level, band i
/// between levels i - 1 and i, and a last band above the last level
/// (none above the declination's 180, where the bands wrap round). Their
/// colours span the chart's own range of values, symmetric about zero on
/// a diverging scale, so a region is coloured as fully as the world.

#include <string>

#include "chart/chart_parts.h"
#include "chart/svg.h"

namespace corvane::chart {

class BandScale {
 public:
  BandScale(const ElementInfo& info, const ChartField& field);

  size_t count() const { return count_; }
  /// The values band i holds: from `from(i)` up to, not including, `to(i)`.
  double from(size_t i) const;
  double to(size_t i) const;
  std::string colour(size_t i) const;

 private:
  const ElementInfo& info_;
  const ChartField& field_;
  size_t count_;
  double low_ = 0, high_ = 0;  // the colour scale's ends
};

/// The bands, each filled with its colour: the first as the map's
/// rectangle, the others as the rings of the values at or above their
/// level, drawn in order.
void writeBands(SvgWriter& svg, const ChartContext& chart, const BandScale& scale);

}  // namespace corvane::chart
