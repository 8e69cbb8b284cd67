#include "report/number_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace corvane {

namespace {

// From 2^24 up every float is a whole number.
constexpr double wholeFloats = 16777216.0;
// Right shifts beyond this change no outcome below: with at most 9
// decimals every scaled significand stays below 2^58.
constexpr int shiftLimit = 60;

std::string asterisks(int width) { return std::string(static_cast<size_t>(width), '*'); }

std::uint64_t powerOfTen(int exponent) {
  std::uint64_t power = 1;
  for (int i = 0; i < exponent; ++i) power *= 10;
  return power;
}

/// A magnitude rounded to d decimals, halves up, judged on its exact value.
struct RoundedMagnitude {
  std::string wholeDigits;     // the integer part, no digits when it is 0
  std::uint64_t fraction = 0;  // the d decimals as a whole number
  bool belowTenthOfLastPlace = false;
};

// Below 2^24 a float is exactly significand / 2^shift with a 24-bit
// significand, so the rounding is done on whole numbers: no digit of the
// exact decimal expansion is lost.
RoundedMagnitude roundMagnitude(double magnitude, int decimals) {
  RoundedMagnitude rounded;
  if (magnitude >= wholeFloats) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.0f", magnitude);  // exact for whole values
    rounded.wholeDigits = buffer;
    return rounded;
  }
  int exponent = 0;
  double normalized = std::frexp(magnitude, &exponent);
  auto significand = static_cast<std::uint64_t>(std::ldexp(normalized, 24));
  int shift = std::min(24 - exponent, shiftLimit);
  std::uint64_t scale = powerOfTen(decimals);
  std::uint64_t scaled = significand * scale;
  std::uint64_t units = scaled >> shift;
  std::uint64_t rest = scaled - (units << shift);
  if (shift > 0 && rest >= std::uint64_t{1} << (shift - 1)) ++units;
  if (units >= scale) rounded.wholeDigits = std::to_string(units / scale);
  rounded.fraction = units % scale;
  rounded.belowTenthOfLastPlace = scaled * 10 < std::uint64_t{1} << shift;
  return rounded;
}

// The d decimals of a fraction, leading zeros included.
std::string decimalDigits(std::uint64_t fraction, int decimals) {
  std::string digits(static_cast<size_t>(decimals), '0');
  for (int i = decimals; i-- > 0; fraction /= 10) {
    digits[static_cast<size_t>(i)] = static_cast<char>('0' + fraction % 10);
  }
  return digits;
}

}  // namespace

std::string formatFixed(float value, int width, int decimals) {
  if (!std::isfinite(value)) return asterisks(width);
  RoundedMagnitude rounded = roundMagnitude(std::fabs(static_cast<double>(value)), decimals);
  // The sign is dropped only below one tenth of the last decimal place.
  bool showMinus = std::signbit(value) && !rounded.belowTenthOfLastPlace;
  std::string text = showMinus ? "-" : "";
  text.append(rounded.wholeDigits).append(".");
  text.append(decimalDigits(rounded.fraction, decimals));
  if (static_cast<int>(text.size()) > width) return asterisks(width);
  return rightAligned(text, width);
}

std::string formatInteger(std::int32_t value, int width) {
  std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) > width) return asterisks(width);
  return rightAligned(text, width);
}

std::string formatTruncated(float value, int width) {
  // Finite floats in [-2^31, 2^31) are exactly those with a 32-bit truncation.
  if (!std::isfinite(value) || value < -2147483648.0f || value >= 2147483648.0f) {
    return asterisks(width);
  }
  return formatInteger(static_cast<std::int32_t>(value), width);
}

std::string rightAligned(std::string_view text, int width) {
  std::string aligned;
  if (static_cast<int>(text.size()) < width) {
    aligned.assign(static_cast<size_t>(width) - text.size(), ' ');
  }
  aligned.append(text);
  return aligned;
}

}  // namespace corvane
