#pragma once

/// splitDegrees: an angle in degrees as whole degrees, truncated toward
/// zero, and the remaining minutes with the sign of the angle, as the
/// report shows them. 999.0 gives 999 degrees and 0.0 minutes.

#include <cstdint>

namespace corvane::field {

struct DegreeSplit {
  std::int32_t degrees = 0;
  float minutes = 0;
};

DegreeSplit splitDegrees(float angle);

}  // namespace corvane::field
