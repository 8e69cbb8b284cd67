#include "engine/point_sets.h"

#include <cmath>

namespace corvane::engine {

namespace {

/// Steps that land within this fraction of a step of `last` reach it, so
/// that a step such as 0.1 does not lose the last value to rounding.
constexpr double stepTolerance = 1e-9;
/// More values than any grid can have; an axis of more counts this many.
constexpr double mostSteps = 1e18;

}  // namespace

std::size_t GridAxis::count() const {
  double size = std::fabs(step);
  if (!(size > 0.0) || !std::isfinite(first) || !std::isfinite(last)) return 0;
  double steps = std::floor(std::fabs(last - first) / size + stepTolerance);
  return steps < mostSteps ? static_cast<std::size_t>(steps) + 1
                           : static_cast<std::size_t>(mostSteps);
}

float GridAxis::at(std::size_t i) const { return static_cast<float>(exactAt(i)); }

double GridAxis::exactAt(std::size_t i) const {
  double size = last < first ? -std::fabs(step) : std::fabs(step);
  return first + static_cast<double>(i) * size;
}

float Grid::latitudeOfRow(std::size_t r) const {
  bool northward = latitudes.last > latitudes.first;
  return latitudes.at(northward ? rows() - 1 - r : r);
}

}  // namespace corvane::engine
