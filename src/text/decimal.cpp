#include "text/decimal.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace corvane::text {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

constexpr int keptDigits = 19;
/// Exponents beyond this give infinity or zero in any type; clamping them
/// keeps the sum of exponents from overflowing.
constexpr long largestExponent = 100000;

/// The powers of ten a float (to 10^10) or a double (to 10^22) holds
/// exactly.
template <typename Real>
constexpr int exactPowers = sizeof(Real) == sizeof(float) ? 10 : 22;

template <typename Real>
bool quickly(const DecimalDigits& number, Real& value) {
  constexpr std::uint64_t largest = std::uint64_t{1} << std::numeric_limits<Real>::digits;
  if (!number.exact || number.digits > largest) return false;
  if (number.exponent < -exactPowers<Real> || number.exponent > exactPowers<Real>) return false;
  Real power = 1;
  for (long k = 0; k < (number.exponent < 0 ? -number.exponent : number.exponent); ++k) power *= 10;
  const Real whole = static_cast<Real>(number.digits);
  value = number.exponent < 0 ? whole / power : whole * power;
  if (number.negative) value = -value;
  return true;
}

/// Whether `wide` lies halfway between two floats, one of them `narrow`
/// (its rounding to float): the float of the decimal number it was
/// rounded from is then not known from it.
bool halfway(double wide, float narrow) {
  const double near = narrow;
  if (near == wide) return false;
  const float beyond =
      std::nextafter(narrow, wide > near ? std::numeric_limits<float>::infinity()
                                         : -std::numeric_limits<float>::infinity());
  return (near + static_cast<double>(beyond)) / 2 == wide;
}

template <typename Real>
bool convert(std::string_view text, Real& value) {
  const char* end = text.data() + text.size();
  std::from_chars_result r = std::from_chars(text.data(), end, value);
  return r.ec == std::errc() && r.ptr == end;
}

}  // namespace

std::size_t scanDecimal(std::string_view text, DecimalDigits& number) {
  number = DecimalDigits{};
  std::size_t i = 0;
  if (i < text.size() && text[i] == '-') {
    number.negative = true;
    ++i;
  }
  bool point = false, digit = false;
  int kept = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (!isDigit(c)) break;
    digit = true;
    if (kept == 0 && c == '0') {
      if (point) --number.exponent;
      continue;
    }
    if (kept < keptDigits) {
      number.digits = number.digits * 10 + static_cast<std::uint64_t>(c - '0');
      ++kept;
      if (point) --number.exponent;
    } else {
      if (c != '0') number.exact = false;
      if (!point) ++number.exponent;
    }
  }
  if (!digit) return 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    const bool negative = j < text.size() && text[j] == '-';
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    const std::size_t first = j;
    long exponent = 0;
    for (; j < text.size() && isDigit(text[j]); ++j)
      if (exponent < largestExponent) exponent = exponent * 10 + (text[j] - '0');
    if (j > first) {
      number.exponent += negative ? -exponent : exponent;
      i = j;
    }
  }
  return i;
}

bool roundQuickly(const DecimalDigits& number, float& value) { return quickly(number, value); }
bool roundQuickly(const DecimalDigits& number, double& value) { return quickly(number, value); }

bool readDecimal(std::string_view text, float& single, double& exact) {
  if (!text.empty() && text[0] == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text[0] == '-') return false;
  }
  DecimalDigits number;
  if (scanDecimal(text, number) != text.size() || text.empty()) return false;
  if (!roundQuickly(number, exact) && !convert(text, exact)) return false;
  if (roundQuickly(number, single)) return true;
  single = static_cast<float>(exact);
  // Rounded once more, the double gives the float of the decimal unless
  // it lies halfway between two floats (the decimal may lie on either
  // side), or the float is out of range.
  const bool outOfRange = std::isinf(single) || (single == 0 && number.digits != 0);
  if (outOfRange || halfway(exact, single)) return convert(text, single);
  return true;
}

}  // namespace corvane::text
