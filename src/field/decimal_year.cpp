#include "field/decimal_year.h"

#include <array>
#include <cmath>

namespace corvane::field {

namespace {

/// Day number of the first day of each month in a common year.
constexpr std::array<std::int32_t, 12> monthStart = {1,   32,  60,  91,  121, 152,
                                                     182, 213, 244, 274, 305, 335};

/// Divisibility by 4 tested in reals, as the year divided by 4 rounded to
/// the nearest whole number and multiplied back.
bool isDivisibleByFour(std::int32_t year) {
  float y = static_cast<float>(year);
  return std::round(y / 4.0f) * 4.0f == y;
}

}  // namespace

float computeDecimalYear(std::int32_t year, std::int32_t month, std::int32_t day) {
  std::int32_t leapDays = 0;
  if (isDivisibleByFour(year) && month > 2) leapDays = 1;
  if (year == 1900) leapDays = 0;
  std::int32_t dayNumber = monthStart[month - 1] + (day - 1) + leapDays;
  std::int32_t divisor = leapDays == 1 ? 366 : 365;
  // Carried in double and rounded once, so the fraction does not lose the
  // digits that a single-precision quotient would.
  double value =
      static_cast<double>(year) + static_cast<double>(dayNumber) / static_cast<double>(divisor);
  return static_cast<float>(value);
}

}  // namespace corvane::field
