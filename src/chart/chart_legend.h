#pragma once

/// The legend under the map: the element and its unit, a colour bar of
/// the chart's own bands with a tick at every level and as many of the
/// levels' values as fit without running together, and an entry for each
/// other thing the chart shows (and for nothing it does not show).

#include <string>

#include "chart/chart_bands.h"
#include "chart/chart_parts.h"
#include "chart/svg.h"

namespace corvane::chart {

struct LegendEntries {
  bool blackout = false;  // H below 2000 nT somewhere on the map
  bool caution = false;   // H from 2000 to 6000 nT somewhere
  bool zeroLine = false;  // the zero level drawn, on a diverging scale
  bool dipPole = false;   // a dip pole marked
  std::string track;      // the dates of the pole track drawn ("1945 to 2030"), or ""
};

class Legend {
 public:
  /// The legend `width` pixels wide at `left`.
  Legend(const ChartContext& chart, const BandScale& scale, const LegendEntries& entries,
         double left, double width);

  double height() const;
  void write(SvgWriter& svg, double top) const;

 private:
  struct Entry {
    std::string kind;  // "blackout", "caution", "zero", "pole", "track"
    std::string text;
    double x = 0;
    int row = 0;
  };

  /// Every how many levels a value is written under the bar.
  size_t tickLabelEvery() const;

  const ChartContext& chart_;
  const BandScale& scale_;
  double left_, width_;
  std::vector<Entry> entries_;
  int rows_ = 0;
};

}  // namespace corvane::chart
