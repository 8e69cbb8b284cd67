#include "console/field_parse.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace corvane {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }

/// The characters of a field other than its blanks and tabs, which may
/// stand anywhere in it, one at a time; nothing is copied.
class FieldCursor {
 public:
  explicit FieldCursor(std::string_view field) : field_(field) { skipBlanks(); }
  bool atEnd() const { return next_ == field_.size(); }
  char peek() const { return field_[next_]; }
  void advance() {
    ++next_;
    skipBlanks();
  }

 private:
  void skipBlanks() {
    while (next_ < field_.size() && isBlank(field_[next_])) ++next_;
  }

  std::string_view field_;
  size_t next_ = 0;
};

/// A real field taken apart: value = sign * digits * 10^(exponent - fractionDigits).
struct RealParts {
  bool negative = false;
  int digitCount = 0;
  int fractionDigits = 0;
  bool point = false;
  long exponent = 0;
  std::uint64_t digits = 0;  // the digits as a whole number, while at most 2^24
  bool digitsExact = true;   // false once they exceed 2^24
};

constexpr std::uint64_t exactFloatLimit = std::uint64_t{1} << 24;
/// 10^k is a float exactly up to k = 10 (5^10 < 2^24).
constexpr float exactPowersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                      1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
constexpr long exactPowerLimit = 10;

void addDigit(char c, RealParts& parts) {
  ++parts.digitCount;
  if (parts.point) ++parts.fractionDigits;
  if (!parts.digitsExact) return;
  parts.digits = parts.digits * 10 + static_cast<std::uint64_t>(c - '0');
  if (parts.digits > exactFloatLimit) parts.digitsExact = false;
}

// An optionally signed run of digits; the magnitude is clamped so that
// huge exponents give infinity or zero without overflow.
bool readExponent(FieldCursor& cursor, long& exponent) {
  bool negative = false;
  if (!cursor.atEnd() && (cursor.peek() == '+' || cursor.peek() == '-')) {
    negative = cursor.peek() == '-';
    cursor.advance();
  }
  if (cursor.atEnd()) return false;
  long magnitude = 0;
  for (; !cursor.atEnd(); cursor.advance()) {
    char c = cursor.peek();
    if (!isDigit(c)) return false;
    if (magnitude < 100000) magnitude = magnitude * 10 + (c - '0');
  }
  exponent = negative ? -magnitude : magnitude;
  return true;
}

// Takes a non-empty field apart; false when it is not a real.
bool scanReal(FieldCursor& cursor, RealParts& parts) {
  if (cursor.peek() == '+' || cursor.peek() == '-') {
    parts.negative = cursor.peek() == '-';
    cursor.advance();
  }
  for (; !cursor.atEnd(); cursor.advance()) {
    char c = cursor.peek();
    if (isDigit(c)) {
      addDigit(c, parts);
    } else if (c == '.' && !parts.point) {
      parts.point = true;
    } else {
      break;
    }
  }
  if (parts.digitCount == 0) return false;
  if (cursor.atEnd()) return true;
  char letter = cursor.peek();
  if (letter != 'E' && letter != 'e' && letter != 'D' && letter != 'd') return false;
  cursor.advance();
  return readExponent(cursor, parts.exponent);
}

// The sign, digits and point of a well-formed field, without its blanks.
std::string mantissaText(std::string_view field) {
  std::string text;
  for (char c : field) {
    if (isBlank(c)) continue;
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd') break;
    text.push_back(c);
  }
  return text;
}

// One correctly rounded conversion from the decimal digits to float. When
// the digits and the power of ten are both floats exactly, one
// multiplication or division rounds once and gives that same float;
// otherwise the digits go through the library's conversion.
float toFloat(std::string_view field, const RealParts& parts, long powerOfTen) {
  if (parts.digitsExact && powerOfTen >= -exactPowerLimit && powerOfTen <= exactPowerLimit) {
    float digits = static_cast<float>(parts.digits);
    float value = powerOfTen >= 0 ? digits * exactPowersOfTen[powerOfTen]
                                  : digits / exactPowersOfTen[-powerOfTen];
    return parts.negative ? -value : value;
  }
  std::string canonical = mantissaText(field) + "e" + std::to_string(parts.exponent);
  return std::strtof(canonical.c_str(), nullptr);
}

}  // namespace

bool parseRealField(std::string_view field, int impliedDecimals, float& value) {
  FieldCursor cursor(field);
  if (cursor.atEnd()) {
    value = 0.0f;
    return true;
  }
  RealParts parts;
  if (!scanReal(cursor, parts)) return false;
  if (!parts.point) parts.exponent -= impliedDecimals;
  value = toFloat(field, parts, parts.exponent - parts.fractionDigits);
  return true;
}

bool parseIntegerField(std::string_view field, std::int32_t& value) {
  FieldCursor cursor(field);
  if (cursor.atEnd()) {
    value = 0;
    return true;
  }
  bool negative = false;
  if (cursor.peek() == '+' || cursor.peek() == '-') {
    negative = cursor.peek() == '-';
    cursor.advance();
  }
  if (cursor.atEnd()) return false;
  long long magnitude = 0;
  for (; !cursor.atEnd(); cursor.advance()) {
    char c = cursor.peek();
    if (!isDigit(c)) return false;
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > 2147483648LL) return false;
  }
  long long signedValue = negative ? -magnitude : magnitude;
  if (signedValue > 2147483647LL) return false;
  value = static_cast<std::int32_t>(signedValue);
  return true;
}

}  // namespace corvane
