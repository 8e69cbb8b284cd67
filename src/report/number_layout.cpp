#include "report/number_layout.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace corvane::report {

namespace {

// Right shifts beyond this change no outcome below: with at most 9
// decimals every scaled significand stays below 2^58.
constexpr int shiftLimit = 60;
// Room for the digits of any float's whole part (below 2^128: 39 digits).
constexpr int wholeDigitRoom = 40;

constexpr std::uint64_t powersOfTen[] = {1,
                                         10,
                                         100,
                                         1000,
                                         10000,
                                         100000,
                                         1000000,
                                         10000000,
                                         100000000,
                                         1000000000,
                                         10000000000,
                                         100000000000,
                                         1000000000000,
                                         10000000000000,
                                         100000000000000,
                                         1000000000000000,
                                         10000000000000000,
                                         100000000000000000,
                                         1000000000000000000,
                                         10000000000000000000u};
constexpr int largestPower = 19;

/// "00" to "99": digits taken two at a time halve the divisions.
constexpr auto digitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

void fill(char* out, int count, char c) { std::memset(out, c, static_cast<size_t>(count)); }

/// Blanks from `out` up to `start`: a few at most, for which a loop costs
/// less than a call of memset.
void padBlanks(char* out, char* start) {
  while (start != out) *--start = ' ';
}

/// The number of decimal digits of `value` (1 for 0).
int digitCount(std::uint64_t value) {
  int count = 1;
  while (count <= largestPower && value >= powersOfTen[count]) ++count;
  return count;
}

/// Writes `count` decimal digits of `value`, its last ones with leading
/// zeros, so that they end just before `end`; gives what is left of it.
std::uint64_t lastDigitsBefore(char* end, std::uint64_t value, int count) {
  if (value > UINT32_MAX) {
    for (; count > 0; --count, value /= 10) *--end = static_cast<char>('0' + value % 10);
    return value;
  }
  std::uint32_t rest = static_cast<std::uint32_t>(value);
  for (; count >= 2; count -= 2, rest /= 100) {
    end -= 2;
    std::memcpy(end, &digitPairs[2 * (rest % 100)], 2);
  }
  if (count == 1) {
    *--end = static_cast<char>('0' + rest % 10);
    rest /= 10;
  }
  return rest;
}

/// Writes the decimal digits of `value` so that they end just before `end`;
/// gives where they start. The digits below 2^32 take 32-bit divisions,
/// two digits at a time, which cost less.
char* digitsBefore(char* end, std::uint64_t value) {
  for (; value > UINT32_MAX; value /= 10) *--end = static_cast<char>('0' + value % 10);
  std::uint32_t rest = static_cast<std::uint32_t>(value);
  for (; rest >= 100; rest /= 100) {
    end -= 2;
    std::memcpy(end, &digitPairs[2 * (rest % 100)], 2);
  }
  if (rest >= 10) {
    end -= 2;
    std::memcpy(end, &digitPairs[2 * rest], 2);
  } else {
    *--end = static_cast<char>('0' + rest);
  }
  return end;
}

/// The digits of significand * 2^exponent, a whole number of up to 39
/// digits, ending before `end`: doubled in base 10^9 parts.
char* wholeDigitsBefore(char* end, std::uint64_t significand, int exponent) {
  constexpr std::uint32_t base = 1000000000;
  std::uint32_t parts[5] = {static_cast<std::uint32_t>(significand % base),
                            static_cast<std::uint32_t>(significand / base), 0, 0, 0};
  for (int i = 0; i < exponent; ++i) {
    std::uint32_t carry = 0;
    for (std::uint32_t& part : parts) {
      std::uint32_t doubled = part * 2 + carry;
      carry = doubled >= base ? 1 : 0;
      part = doubled - carry * base;
    }
  }
  int top = 4;
  while (top > 0 && parts[top] == 0) --top;
  // The lowest part last; each below the top one is nine digits wide.
  char* start = end;
  for (int i = 0; i < top; ++i) {
    char* partEnd = start;
    start = digitsBefore(partEnd, parts[i]);
    while (partEnd - start < 9) *--start = '0';
  }
  return digitsBefore(start, parts[top]);
}

/// Right-aligns `text` in `width` columns at `out`, or fills them with
/// asterisks when it is wider.
void alignOrFill(const char* text, int length, int width, char* out) {
  if (length > width) {
    fill(out, width, '*');
    return;
  }
  fill(out, width - length, ' ');
  std::memcpy(out + width - length, text, static_cast<size_t>(length));
}

}  // namespace

// The layout of a value of 2^63 or more, whose whole part has more digits
// than 64 bits hold: built apart and then aligned.
void layWideFixed(bool negative, std::uint64_t significand, int exponent, int width, int decimals,
                  char* out) {
  char text[wholeDigitRoom + 16];
  char* end = text + sizeof text;
  char* start = end - decimals;
  fill(start, decimals, '0');
  *--start = '.';
  start = wholeDigitsBefore(start, significand, exponent);
  if (negative) *--start = '-';
  alignOrFill(start, static_cast<int>(end - start), width, out);
}

// A finite float is exactly significand * 2^exponent with a 24-bit
// significand, so the rounding is done on whole numbers: no digit of the
// exact decimal expansion is lost. The length is known before any digit
// is written, so the digits go straight to their columns.
void layFixed(float value, int width, int decimals, char* out) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  const bool negative = (bits >> 31) != 0;
  const int biased = static_cast<int>((bits >> 23) & 0xFF);
  if (biased == 0xFF) {  // infinite or not a number
    fill(out, width, '*');
    return;
  }
  std::uint64_t significand = bits & 0x7FFFFF;
  int exponent = -149;
  if (biased != 0) {
    significand |= 0x800000;
    exponent = biased - 150;
  }
  if (exponent > 39) {
    layWideFixed(negative, significand, exponent, width, decimals, out);
    return;
  }

  // A whole value (2^23 or more) has decimals of zeros; any other is
  // rounded to units of its last decimal place.
  const bool whole = exponent >= 0;
  std::uint64_t units = 0;
  bool signShown = negative;
  if (whole) {
    units = significand << exponent;
  } else {
    const int shift = std::min(-exponent, shiftLimit);
    const std::uint64_t scaled = significand * powersOfTen[decimals];
    units = scaled >> shift;
    const std::uint64_t rest = scaled - (units << shift);
    if (rest >= std::uint64_t{1} << (shift - 1)) ++units;
    // The sign is dropped only below one tenth of the last decimal place.
    signShown = negative && scaled * 10 >= std::uint64_t{1} << shift;
  }
  // No digit before the point when the rounded magnitude is below 1.
  const int wholeDigits = whole                            ? digitCount(units)
                          : units >= powersOfTen[decimals] ? digitCount(units) - decimals
                                                           : 0;
  const int length = (signShown ? 1 : 0) + wholeDigits + 1 + decimals;
  if (length > width) {
    fill(out, width, '*');
    return;
  }
  // Built from its end: decimals, point, whole digits, sign, blanks.
  char* start = out + width - decimals;
  if (whole) {
    fill(start, decimals, '0');
  } else {
    units = lastDigitsBefore(out + width, units, decimals);
  }
  *--start = '.';
  if (units != 0) start = digitsBefore(start, units);
  if (signShown) *--start = '-';
  padBlanks(out, start);
}

void layInteger(std::int32_t value, int width, char* out) {
  const std::uint32_t magnitude =
      value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  const int length = (value < 0 ? 1 : 0) + digitCount(magnitude);
  if (length > width) {
    fill(out, width, '*');
    return;
  }
  char* start = digitsBefore(out + width, magnitude);
  if (value < 0) *--start = '-';
  padBlanks(out, start);
}

void layTruncated(float value, int width, char* out) {
  // Finite floats in [-2^31, 2^31) are exactly those with a 32-bit truncation.
  if (!(value >= -2147483648.0f && value < 2147483648.0f)) {
    fill(out, width, '*');
    return;
  }
  layInteger(static_cast<std::int32_t>(value), width, out);
}

std::string formatInteger(std::int32_t value, int width) {
  std::string text(static_cast<size_t>(width), ' ');
  layInteger(value, width, text.data());
  return text;
}

std::string formatTruncated(float value, int width) {
  std::string text(static_cast<size_t>(width), ' ');
  layTruncated(value, width, text.data());
  return text;
}

std::string rightAligned(std::string_view text, int width) {
  std::string aligned;
  if (static_cast<int>(text.size()) < width) {
    aligned.assign(static_cast<size_t>(width) - text.size(), ' ');
  }
  aligned.append(text);
  return aligned;
}

}  // namespace corvane::report
