#include "text/field_parse.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include "text/decimal.h"

namespace corvane::text {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isExponentLetter(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

/// A real field taken apart: value = sign * digits * 10^(exponent - fractionDigits).
struct RealParts {
  bool negative = false;
  bool point = false;
  int digitCount = 0;
  int fractionDigits = 0;
  long exponent = 0;
  std::uint64_t digits = 0;  // the digits as a whole number, when at most 19
};

/// Up to 19 digits fit 64 bits.
constexpr int accumulatedDigits = 19;

// The exponent after its letter: an optionally signed run of digits, blanks
// anywhere. The magnitude is clamped so that huge exponents give infinity
// or zero without overflow.
bool scanExponent(std::string_view rest, long& exponent) {
  bool negative = false;
  bool signAllowed = true;
  int digitCount = 0;
  long magnitude = 0;
  for (char c : rest) {
    if (isBlank(c)) continue;
    if (signAllowed && (c == '+' || c == '-')) {
      negative = c == '-';
    } else if (isDigit(c)) {
      ++digitCount;
      if (magnitude < 100000) magnitude = magnitude * 10 + (c - '0');
    } else {
      return false;
    }
    signAllowed = false;
  }
  if (digitCount == 0) return false;
  exponent = negative ? -magnitude : magnitude;
  return true;
}

size_t skipBlanks(std::string_view field, size_t i) {
  while (i < field.size() && isBlank(field[i])) ++i;
  return i;
}

// Takes a field apart; false when it is not a real. `blank` tells a field of
// blanks only, which is zero.
bool scanReal(std::string_view field, RealParts& parts, bool& blank) {
  size_t i = skipBlanks(field, 0);
  blank = i == field.size();
  if (blank) return true;
  if (field[i] == '+' || field[i] == '-') {
    parts.negative = field[i] == '-';
    i = skipBlanks(field, i + 1);
  }
  for (; i < field.size(); ++i) {
    char c = field[i];
    if (isDigit(c)) {
      parts.digits = parts.digits * 10 + static_cast<std::uint64_t>(c - '0');
      ++parts.digitCount;
      parts.fractionDigits += parts.point ? 1 : 0;
    } else if (c == '.' && !parts.point) {
      parts.point = true;
    } else if (!isBlank(c)) {
      break;
    }
  }
  if (parts.digitCount == 0) return false;
  if (i == field.size()) return true;
  if (!isExponentLetter(field[i])) return false;
  return scanExponent(field.substr(i + 1), parts.exponent);
}

// The sign, digits and point of a well-formed field, without its blanks.
std::string mantissaText(std::string_view field) {
  std::string text;
  for (char c : field) {
    if (isBlank(c)) continue;
    if (isExponentLetter(c)) break;
    text.push_back(c);
  }
  return text;
}

// One correctly rounded conversion from the decimal digits to float: the
// quick way where it can (text/decimal.h), else the digits go through the
// library's conversion.
float toFloat(std::string_view field, const RealParts& parts, long powerOfTen) {
  const DecimalDigits number{parts.negative, parts.digits, powerOfTen,
                             parts.digitCount <= accumulatedDigits};
  float value = 0;
  if (roundQuickly(number, value)) return value;
  std::string canonical = mantissaText(field) + "e" + std::to_string(parts.exponent);
  return std::strtof(canonical.c_str(), nullptr);
}

}  // namespace

bool parseRealField(std::string_view field, int impliedDecimals, float& value) {
  RealParts parts;
  bool blank = false;
  if (!scanReal(field, parts, blank)) return false;
  if (blank) {
    value = 0.0f;
    return true;
  }
  if (!parts.point) parts.exponent -= impliedDecimals;
  value = toFloat(field, parts, parts.exponent - parts.fractionDigits);
  return true;
}

bool parseIntegerField(std::string_view field, std::int32_t& value) {
  // The order and degree of every coefficient line, read twice for every
  // point: two characters, a blank or a digit, then a digit.
  if (field.size() == 2 && isDigit(field[1]) && (field[0] == ' ' || isDigit(field[0]))) {
    value = (field[0] == ' ' ? 0 : (field[0] - '0') * 10) + (field[1] - '0');
    return true;
  }
  bool started = false;
  bool negative = false;
  int digitCount = 0;
  long long magnitude = 0;
  for (char c : field) {
    if (isDigit(c)) {
      ++digitCount;
      magnitude = magnitude * 10 + (c - '0');
      if (magnitude > 2147483648LL) return false;
    } else if (isBlank(c)) {
      continue;
    } else if ((c == '+' || c == '-') && !started) {
      negative = c == '-';
    } else {
      return false;
    }
    started = true;
  }
  if (started && digitCount == 0) return false;
  long long signedValue = negative ? -magnitude : magnitude;
  if (signedValue > 2147483647LL) return false;
  value = static_cast<std::int32_t>(signedValue);
  return true;
}

}  // namespace corvane::text
