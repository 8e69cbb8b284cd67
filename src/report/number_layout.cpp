#include "report/number_layout.h"

#include <cmath>
#include <cstdio>

namespace corvane {

namespace {

// Enough fraction digits to hold the exact decimal expansion of any float
// (the smallest has 149), so rounding is judged on exact digits.
constexpr int exactFractionDigits = 150;

std::string asterisks(int width) { return std::string(static_cast<size_t>(width), '*'); }

// The exact decimal expansion of |value| as integer digits and fraction digits.
void exactDigits(double magnitude, std::string& integerDigits, std::string& fractionDigits) {
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.*f", exactFractionDigits, magnitude);
  std::string text(buffer);
  size_t point = text.find('.');
  integerDigits = text.substr(0, point);
  fractionDigits = text.substr(point + 1);
}

// Adds one to a string of decimal digits, growing it on a carry out.
void incrementDigits(std::string& digits) {
  for (size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
}

bool allZeros(std::string_view digits) {
  return digits.find_first_not_of('0') == std::string_view::npos;
}

}  // namespace

std::string formatFixed(float value, int width, int decimals) {
  if (!std::isfinite(value)) return asterisks(width);
  std::string integerDigits, fractionDigits;
  exactDigits(std::fabs(static_cast<double>(value)), integerDigits, fractionDigits);
  const size_t d = static_cast<size_t>(decimals);

  // The sign is dropped only below one tenth of the last decimal place.
  bool showMinus = std::signbit(value) &&
                   !(allZeros(integerDigits) && allZeros(fractionDigits.substr(0, d + 1)));

  std::string digits = integerDigits + fractionDigits.substr(0, d);
  if (fractionDigits[d] >= '5') incrementDigits(digits);
  std::string wholePart = digits.substr(0, digits.size() - d);
  size_t firstNonZero = wholePart.find_first_not_of('0');
  wholePart = firstNonZero == std::string::npos ? "" : wholePart.substr(firstNonZero);

  std::string text = showMinus ? "-" : "";
  text.append(wholePart).append(".").append(digits.substr(digits.size() - d));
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
