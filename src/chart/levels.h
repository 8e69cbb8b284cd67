#pragma once

/// The contour levels of a chart: by default about 10 to 20 of them over
/// the range the element takes on the view, on a step of 1, 2 or 5 times
/// a power of ten (for the angles D and I: 1, 2, 5 or 10 degrees), and the
/// multiples of the step within that range.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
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

/// The ValueRange of an element's values, found in passes over them, so
/// that they need never be held: the lowest and highest value in one
/// pass; for a trimmed element the values at 2 % and 98 % of their sorted
/// order (the bulk), each found by narrowing its place among the values'
/// bit patterns, 16 bits a pass, until at most `collectLimit` values
/// share it, which the next pass keeps and sorts in part (at most three
/// passes more; two on a chart).
class LevelRange {
 public:
  static constexpr std::size_t defaultCollectLimit = std::size_t{1} << 20;

  explicit LevelRange(const ElementInfo& info, std::size_t collectLimit = defaultCollectLimit);

  /// Some of the pass's values, in any order.
  void add(std::span<const double> values);
  /// The pass has given every value: true when another pass over the same
  /// values is needed.
  bool endPass();

  /// Once endPass has given false.
  ValueRange range() const;
  /// Of every value but NaN: infinity and -infinity when there is none.
  double lowest() const { return lowest_; }
  double highest() const { return highest_; }

  /// The place of one order statistic among the values' bit patterns.
  struct Target {
    double fraction = 0;
    std::uint64_t rank = 0;    // among the values that share `prefix`
    std::uint64_t prefix = 0;  // the first `bits` of its pattern
    int bits = 0;
    std::uint64_t count = 0;  // the values that share them
    bool collecting = false;
    bool found = false;
    double value = 0;
    std::vector<std::uint64_t> histogram;  // of the next 16 bits
    std::vector<double> held;
  };

 private:
  void place(Target& target, const std::vector<std::uint64_t>& histogram);

  bool trimmed_;
  std::size_t collectLimit_;
  int pass_ = 0;
  std::uint64_t count_ = 0;
  double lowest_;
  double highest_;
  std::vector<std::uint64_t> firstHistogram_;
  std::array<Target, 2> targets_;
};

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
