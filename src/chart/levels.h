#pragma once

/// The contour levels of a chart: by default about 10 to 20 of them over
/// the range the element takes on the view, on a step of 1, 2 or 5 times
/// a power of ten (for the angles D and I: 1, 2, 5 or 10 degrees), and the
/// multiples of the step within that range.

#include <vector>

#include "base/result.h"
#include "chart/elements.h"

namespace corvane::chart {

/// The most levels a chart may hold: a mistyped --interval is refused
/// rather than run out of memory or time.
constexpr long maxLevels = 1000;

/// The range of the values the levels cover: every value, or the bulk of
/// them for an element whose values grow without bound near the dip
/// poles. NaN values (undefined) are left out; an empty range has low
/// above high.
struct ValueRange {
  double low = 0;
  double high = -1;
  bool empty() const { return !(low <= high); }
};
ValueRange levelRange(const ElementInfo& info, const std::vector<double>& values);

/// The default step for the range: the largest step of the element's
/// series that still gives at least 10 levels (fewer only where the
/// smallest step allowed gives fewer).
double defaultInterval(const ElementInfo& info, const ValueRange& range);

/// The multiples of `interval` within the range; for the declination
/// every multiple in -180 (left out: it is the line of 180) to 180 that
/// the range reaches. An error when they would be more than maxLevels.
base::Result<std::vector<double>> contourLevels(const ElementInfo& info, double interval,
                                                const ValueRange& range);

}  // namespace corvane::chart
