/*
 * Narrows a stream of values down to the range worth contouring, then turns that range into a step
 * and a list of levels. Within a pass, add takes the values in as many pieces as the caller likes
 * and endPass closes it; while endPass returns true, the same values must be fed again, since
 * ranks and prefixes carry over to the next pass. The choice of step and the list of levels count
 * with one formula, levelCount, and so agree on how many levels a step gives.
 */
#include "chart/levels.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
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

namespace {

constexpr int bucketBits = 16;
constexpr std::size_t buckets = std::size_t{1} << bucketBits;

/// The bit pattern of a value, made to sort as the values do.
std::uint64_t orderKey(double v) {
  // Setting the sign bit puts positives above negatives, and flipping every bit of a negative
  // makes the larger magnitude sort lower: -2 comes before -1, and -1 before 1.
  const auto bits = std::bit_cast<std::uint64_t>(v);
  return bits >> 63 ? ~bits : bits | (std::uint64_t{1} << 63);
}

double fromOrderKey(std::uint64_t key) {
  return std::bit_cast<double>(key >> 63 ? key & ~(std::uint64_t{1} << 63) : ~key);
}

}  // namespace

LevelRange::LevelRange(const ElementInfo& info, std::size_t collectLimit)
    : trimmed_(info.trimmed),
      collectLimit_(collectLimit),
      lowest_(std::numeric_limits<double>::infinity()),
      highest_(-std::numeric_limits<double>::infinity()) {
  targets_[0].fraction = trimmedLow;
  targets_[1].fraction = trimmedHigh;
  if (trimmed_) firstHistogram_.assign(buckets, 0);
}

void LevelRange::add(std::span<const double> values) {
  for (double v : values) {
    if (std::isnan(v)) continue;
    if (pass_ == 0) {
      ++count_;
      lowest_ = std::min(lowest_, v);
      highest_ = std::max(highest_, v);
      if (trimmed_) ++firstHistogram_[orderKey(v) >> (64 - bucketBits)];
      continue;
    }
    const std::uint64_t key = orderKey(v);
    for (Target& t : targets_) {
      // When endPass has asked for another pass, both targets have been placed once, so bits is at
      // least 16 and the shift stays below 64.
      if (t.found || key >> (64 - t.bits) != t.prefix) continue;
      if (t.collecting) {
        t.held.push_back(v);
      } else {
        ++t.histogram[(key >> (64 - t.bits - bucketBits)) & (buckets - 1)];
      }
    }
  }
}

void LevelRange::place(Target& t, const std::vector<std::uint64_t>& histogram) {
  // Skipped buckets are taken off the rank, which ends as a place inside bucket b: counts 3, 0, 5
  // and rank 4 give bucket 2, rank 1. The rank must start below the sum of the counts, or the loop
  // runs past the end.
  std::size_t b = 0;
  while (t.rank >= histogram[b]) t.rank -= histogram[b++];
  t.count = histogram[b];
  t.prefix = t.prefix << bucketBits | b;
  t.bits += bucketBits;
  if (t.bits == 64) {
    // Every value there has this pattern.
    t.value = fromOrderKey(t.prefix);
    t.found = true;
    return;
  }
  t.collecting = t.count <= collectLimit_;
  if (!t.collecting) t.histogram.assign(buckets, 0);
}

bool LevelRange::endPass() {
  if (pass_++ == 0) {
    if (!trimmed_ || count_ == 0) return false;
    for (Target& t : targets_) {
      // Rounds down, so 1000 values give ranks 19 (0.02 * 999 = 19.98) and 979.
      t.rank = static_cast<std::uint64_t>(t.fraction * static_cast<double>(count_ - 1));
      place(t, firstHistogram_);
    }
    firstHistogram_ = {};
  } else {
    for (Target& t : targets_) {
      if (t.found) continue;
      if (t.collecting) {
        // The rank now counts within the held values, so this holds only if the pass repeated the
        // values of the one before.
        auto at = t.held.begin() + static_cast<long>(t.rank);
        std::nth_element(t.held.begin(), at, t.held.end());
        t.value = *at;
        t.found = true;
        t.held = {};
      } else {
        // place reads these counts and may reset t.histogram, so the two are kept apart; a target
        // that turns to collecting also gives up its counters here.
        std::vector<std::uint64_t> histogram = std::move(t.histogram);
        place(t, histogram);
      }
    }
  }
  return !targets_[0].found || !targets_[1].found;
}

ValueRange LevelRange::range() const {
  if (count_ == 0) return {};
  if (!trimmed_) return {lowest_, highest_};
  return {targets_[0].value, targets_[1].value};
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
  // Equal values or an infinite span leave no usable logarithm to start from.
  if (!(span > 0) || !std::isfinite(span)) return 1;
  // From a power of ten above the span down, the first step giving enough.
  double power = std::pow(10.0, std::ceil(std::log10(span)));
  for (;;) {
    // For 0 to 37 the power starts at 100: steps 50, 20, 10 and 5 give 1, 2, 4 and 8 levels, and 2
    // gives 19, so 2 is returned.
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
    // Multiplying afresh keeps rounding from building up along the list. A range of 1 to 2 at a
    // step of 10 counts 0 levels and leaves it empty.
    levels.push_back((first + static_cast<double>(k)) * interval);
  }
  return levels;
}

}  // namespace corvane::chart
