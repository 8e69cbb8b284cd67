#include "batch/shortest_float.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace corvane {

namespace {

/// Exponents e of value = m * 2^e (m of 24 bits) taken by the integer
/// path: from 2^-11 up to 2^23. Below, the sums would leave 64 bits; from
/// 2^23 on, an interval of one unit can hold two whole numbers and the
/// nearest would not always be the shortest.
constexpr int lowestExponent = -34;
constexpr int highestExponent = -1;
constexpr int mantissaBits = 23;
constexpr int exponentBias = 150;

constexpr std::array<std::uint64_t, 20> powersOfTen = [] {
  std::array<std::uint64_t, 20> p{};
  std::uint64_t x = 1;
  for (std::uint64_t& each : p) {
    each = x;
    x *= 10;
  }
  return p;
}();

/// The floats that read back to value are those of the interval
/// [low, high] / 2^shift (open when the mantissa is odd, since a number
/// halfway between two floats reads as the even one).
struct Interval {
  std::uint64_t low = 0;
  std::uint64_t centre = 0;
  std::uint64_t high = 0;
  int shift = 0;
  bool closed = false;
};

/// Whether the interval holds a multiple of 10^-decimals.
bool holdsDecimal(const Interval& v, int decimals) {
  const std::uint64_t scale = powersOfTen[static_cast<std::size_t>(decimals)];
  const std::uint64_t low = v.low * scale;
  const std::uint64_t high = v.high * scale;
  const std::uint64_t unit = std::uint64_t{1} << v.shift;
  std::uint64_t first = v.closed ? (low + unit - 1) >> v.shift : (low >> v.shift) + 1;
  std::uint64_t at = first << v.shift;
  return v.closed ? at <= high : at < high;
}

/// The multiple of 10^-decimals nearest the value, in units of 10^-decimals.
std::uint64_t nearestDecimal(const Interval& v, int decimals) {
  const std::uint64_t scaled = v.centre * powersOfTen[static_cast<std::size_t>(decimals)];
  std::uint64_t digits = scaled >> v.shift;
  const std::uint64_t rest = scaled & ((std::uint64_t{1} << v.shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (v.shift - 1);
  if (rest > half || (rest == half && (digits & 1) != 0)) ++digits;
  return digits;
}

/// The smallest d with 10^-d <= 3 / 2^shift, the width of the narrowest
/// interval of that shift: an interval at least 10^-d wide always holds a
/// multiple of 10^-d.
constexpr std::array<int, 2 - lowestExponent + 1> decimalBounds = [] {
  std::array<int, 2 - lowestExponent + 1> bounds{};
  for (std::size_t shift = 0; shift < bounds.size(); ++shift) {
    int d = 0;
    while (3 * powersOfTen[static_cast<std::size_t>(d)] < (std::uint64_t{1} << shift)) ++d;
    bounds[shift] = d;
  }
  return bounds;
}();

/// The fewest decimals for which the interval holds a decimal.
int fewestDecimals(const Interval& v) {
  const int bound = decimalBounds[static_cast<std::size_t>(v.shift)];
  int d = bound > 0 ? bound - 1 : 0;
  if (!holdsDecimal(v, d)) return d + 1;
  while (d > 0 && holdsDecimal(v, d - 1)) --d;
  return d;
}

constexpr char digitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

/// Writes n's digits, with zeros in front to at least `least` of them, so
/// that they end at `end`; gives their start.
char* writeDigits(char* end, std::uint64_t n, int least) {
  char* start = end;
  do {
    start -= 2;
    std::memcpy(start, digitPairs + 2 * (n % 100), 2);
    n /= 100;
  } while (n != 0 || end - start < least);
  if (*start == '0' && end - start > least) ++start;
  return start;
}

}  // namespace

char* shortestFixed(char* first, char* last, float value) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  const std::uint32_t fraction = bits & ((1u << mantissaBits) - 1);
  const int biased = static_cast<int>((bits >> mantissaBits) & 0xff);
  const int exponent = biased - exponentBias;
  if (biased == 0 || exponent < lowestExponent || exponent > highestExponent) {
    std::to_chars_result r = std::to_chars(first, last, value, std::chars_format::fixed);
    return r.ec == std::errc() ? r.ptr : nullptr;
  }
  const std::uint64_t m = fraction | (1u << mantissaBits);
  // value = 4m / 2^(2 - exponent); the neighbours lie one unit of m away,
  // except below a power of two, where the one beneath is half as far.
  Interval v;
  v.centre = 4 * m;
  v.low = v.centre - (fraction == 0 && biased > 1 ? 1 : 2);
  v.high = v.centre + 2;
  v.shift = 2 - exponent;
  v.closed = (m & 1) == 0;
  const int decimals = fewestDecimals(v);
  const std::uint64_t digits = nearestDecimal(v, decimals);

  // Laid out in a scratch buffer and copied in one piece: the digits, at
  // most 20, end at `end`, and the whole part is moved one place to the
  // front for the point.
  std::array<char, 48> scratch{};
  char* const end = scratch.data() + 40;
  char* text = writeDigits(end, digits, decimals + 1);
  if (decimals > 0) {
    char* point = end - decimals;
    char whole[16];
    std::memcpy(whole, point - 16, 16);
    std::memcpy(point - 17, whole, 16);
    point[-1] = '.';
    --text;
  }
  if (bits >> 31 != 0) *--text = '-';
  const std::size_t length = static_cast<std::size_t>(end - text);
  if (static_cast<std::size_t>(last - first) < length) return nullptr;
  std::memcpy(first, text, length);
  return first + length;
}

}  // namespace corvane
