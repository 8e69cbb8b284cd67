#include "chart/levels.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace corvane::chart {

namespace {

// Trimmed elements: the levels span these fractions of the sorted values.
constexpr double trimmedLow = 0.02;
constexpr double trimmedHigh = 0.98;

constexpr long fewestLevels = 10;

double levelCount(double interval, const ValueRange& range) {
  return std::floor(range.high / interval) - std::ceil(range.low / interval) + 1;
}

}  // namespace

ValueRange levelRange(const ElementInfo& info, const std::vector<double>& values) {
  std::vector<double> sorted;  // in part
  sorted.reserve(values.size());
  for (double v : values) {
    if (!std::isnan(v)) sorted.push_back(v);
  }
  if (sorted.empty()) return {};
  if (!info.trimmed) {
    auto [low, high] = std::minmax_element(sorted.begin(), sorted.end());
    return {*low, *high};
  }
  // The two values of the sorted order, without sorting the rest.
  auto at = [&](double fraction) {
    return sorted.begin() + static_cast<long>(fraction * static_cast<double>(sorted.size() - 1));
  };
  auto low = at(trimmedLow), high = at(trimmedHigh);
  std::nth_element(sorted.begin(), low, sorted.end());
  if (high > low) std::nth_element(low + 1, high, sorted.end());
  return {*low, *high};
}

double defaultInterval(const ElementInfo& info, const ValueRange& range) {
  static const double angleSteps[] = {10, 5, 2, 1};
  if (info.degrees) {
    for (double step : angleSteps) {
      if (range.empty() || levelCount(step, range) >= fewestLevels) return step;
    }
    return angleSteps[std::size(angleSteps) - 1];
  }
  double span = range.empty() ? 0 : range.high - range.low;
  if (!(span > 0) || !std::isfinite(span)) return 1;
  // From a power of ten above the span down, the first step giving enough.
  double power = std::pow(10.0, std::ceil(std::log10(span)));
  for (;;) {
    for (double factor : {5.0, 2.0, 1.0}) {
      double step = factor * power / 10;
      if (levelCount(step, range) >= fewestLevels) return step;
    }
    power /= 10;
  }
}

base::Result<std::vector<double>> contourLevels(const ElementInfo& info, double interval,
                                                const ValueRange& range) {
  std::vector<double> levels;
  if (range.empty()) return levels;
  ValueRange covered = range;
  if (info.angle) {
    // -180 is the line of 180.
    covered.low = std::max(range.low, std::nextafter(-180.0, 0.0));
    covered.high = std::min(range.high, 180.0);
  }
  double first = std::ceil(covered.low / interval);
  // Written so that a count that overflows (inf - inf) is refused too.
  double count = levelCount(interval, covered);
  if (!(count <= maxLevels)) {
    char shortest[32];
    auto end = std::to_chars(shortest, shortest + sizeof shortest, interval).ptr;
    return base::Error{"--interval " + std::string(shortest, end) + " gives more than " +
                       std::to_string(maxLevels) + " contour levels"};
  }
  // Counted, not stepped: beyond 2^53 a step of one leaves k as it was.
  for (long k = 0; k < static_cast<long>(count); ++k) {
    levels.push_back((first + static_cast<double>(k)) * interval);
  }
  return levels;
}

}  // namespace corvane::chart
