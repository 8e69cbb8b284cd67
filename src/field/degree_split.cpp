#include "field/degree_split.h"

#include "field/single_math.h"

namespace corvane::field {

namespace {

/// 32-bit product that wraps as the hardware does, so that the value given
/// by truncateToInt32 for a non-finite angle cannot overflow.
std::int32_t timesSixty(std::int32_t degrees) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(degrees) * 60u);
}

}  // namespace

DegreeSplit splitDegrees(float angle) {
  DegreeSplit split;
  split.degrees = truncateToInt32(angle);
  split.minutes = angle * 60.0f - static_cast<float>(timesSixty(split.degrees));
  return split;
}

}  // namespace corvane::field
