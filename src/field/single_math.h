#pragma once

/// Single-precision arithmetic helpers. Every stored value is a float; the
/// mathematical functions are evaluated in double precision on the float
/// arguments and rounded once to float, so results are the same on every
/// run and at every optimisation level.

#include <cmath>
#include <cstdint>

namespace corvane::field {

inline float singleSin(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }
inline float singleCos(float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }
inline float singleSqrt(float x) { return static_cast<float>(std::sqrt(static_cast<double>(x))); }
inline float singleAtan2(float y, float x) {
  return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}
inline float singlePow(float x, float y) {
  return static_cast<float>(std::pow(static_cast<double>(x), static_cast<double>(y)));
}

/// Truncation toward zero to a 32-bit integer. Values outside the 32-bit
/// range and NaN give -2147483648, as the hardware conversion does.
inline std::int32_t truncateToInt32(float x) {
  if (!(x > -2147483904.0f && x < 2147483648.0f)) return INT32_MIN;
  return static_cast<std::int32_t>(x);
}

}  // namespace corvane::field
