/*
 * Does exact decimal arithmetic on whole numbers of units, where the value is units divided by ten
 * to the power of decimals. Parsing, sums and fifths all end in normalized, and numbers with
 * different decimals are brought to a common count before they are combined. Rounding happens only
 * in fitDecimalNumber, when a text is too wide for its columns.
 */
#include "model_tool/decimal_number.h"

#include <cstdlib>

namespace corvane::model_tool {

namespace {

// With 12 digits and 6 decimals, units stay below 10^12 and scaling multiplies by at most 10^6.
// Two parsed numbers can therefore be added, or their difference doubled, within 64 bits.
constexpr int maxDigits = 12;
constexpr int maxDecimals = 6;

std::int64_t powerOfTen(int exponent) {
  std::int64_t power = 1;
  for (int i = 0; i < exponent; ++i) power *= 10;
  return power;
}

// Drops trailing zero decimals, so equal numbers have equal forms.
DecimalNumber normalized(DecimalNumber number) {
  // 25.00 goes from 2500 at 2 decimals to 25 at 0. Zeros before the point stay, and zero itself
  // ends at 0 decimals.
  while (number.decimals > 0 && number.units % 10 == 0) {
    number.units /= 10;
    --number.decimals;
  }
  return number;
}

// Needs decimals no smaller than the number's own, as powerOfTen gives 1 for a negative exponent.
// roundedUnits needs the reverse.
std::int64_t unitsAt(const DecimalNumber& number, int decimals) {
  return number.units * powerOfTen(decimals - number.decimals);
}

// Units at fewer decimals, rounded half away from zero.
std::int64_t roundedUnits(const DecimalNumber& number, int decimals) {
  std::int64_t divisor = powerOfTen(number.decimals - decimals);
  std::int64_t magnitude = std::llabs(number.units);
  // -0.25 to 1 decimal: (25 + 5) / 10 is 3, and the sign makes it -3 units.
  std::int64_t rounded = (magnitude + divisor / 2) / divisor;
  return number.units < 0 ? -rounded : rounded;
}

std::string withDecimalPoint(std::int64_t units, int decimals) {
  std::string digits = std::to_string(std::llabs(units));
  size_t width = static_cast<size_t>(decimals) + 1;
  // Guarantees a digit before the point: 5 units at 2 decimals become "005", then "0.05". With 0
  // decimals the point stays, as in "850.".
  if (digits.size() < width) digits = std::string(width - digits.size(), '0') + digits;
  size_t point = digits.size() - static_cast<size_t>(decimals);
  std::string text = digits.substr(0, point) + "." + digits.substr(point);
  return units < 0 ? "-" + text : text;
}

}  // namespace

bool parseDecimalNumber(std::string_view text, DecimalNumber& number) {
  // A sign, the digits and a point: anything longer cannot be a number
  // read here, and is refused before any arithmetic.
  if (text.size() > maxDigits + 2) return false;
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::int64_t units = 0;
  int digits = 0, decimals = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      units = units * 10 + (c - '0');
      ++digits;
      if (point) ++decimals;
    } else {
      return false;
    }
  }
  // Counts digits as written, so 1.0000000 is refused for its 7 decimals, while "5." and ".5"
  // pass.
  if (digits == 0 || digits > maxDigits || decimals > maxDecimals) return false;
  number = normalized({negative ? -units : units, decimals});
  return true;
}

DecimalNumber wholeNumber(std::int64_t value) { return {value, 0}; }

bool isZero(const DecimalNumber& number) { return number.units == 0; }

DecimalNumber sumOf(const DecimalNumber& a, const DecimalNumber& b) {
  int decimals = a.decimals > b.decimals ? a.decimals : b.decimals;
  return normalized({unitsAt(a, decimals) + unitsAt(b, decimals), decimals});
}

DecimalNumber fifthOfDifference(const DecimalNumber& later, const DecimalNumber& earlier) {
  int decimals = later.decimals > earlier.decimals ? later.decimals : earlier.decimals;
  std::int64_t difference = unitsAt(later, decimals) - unitsAt(earlier, decimals);
  // x / 5 = 2x / 10: one more decimal, no remainder.
  return normalized({difference * 2, decimals + 1});
}

std::string decimalText(const DecimalNumber& number, int minDecimals) {
  int decimals = number.decimals > minDecimals ? number.decimals : minDecimals;
  return withDecimalPoint(unitsAt(number, decimals), decimals);
}

bool fitDecimalNumber(const DecimalNumber& number, int width, int minDecimals,
                      FittedNumber& fitted) {
  int own = number.decimals > minDecimals ? number.decimals : minDecimals;
  // Each try starts from the original number, so roundings never add up. At width 8, -29404.85
  // becomes "-29404.9". Dropping zeros that minDecimals added does not count as rounding.
  for (int decimals = own; decimals >= 0; --decimals) {
    bool rounded = decimals < number.decimals;
    std::int64_t units = rounded ? roundedUnits(number, decimals) : unitsAt(number, decimals);
    std::string text = withDecimalPoint(units, decimals);
    if (static_cast<int>(text.size()) <= width) {
      fitted.text = std::string(static_cast<size_t>(width) - text.size(), ' ') + text;
      fitted.rounded = rounded;
      return true;
    }
  }
  return false;
}

}  // namespace corvane::model_tool
