#include "text/shortest_number.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace corvane::text {

namespace {

__extension__ typedef unsigned __int128 Wide;

// 5^0 to 5^27, the powers that fit in 64 bits.
constexpr std::array<std::uint64_t, 28> powersOfFive = [] {
  std::array<std::uint64_t, 28> p{};
  p[0] = 1;
  for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 5;
  return p;
}();

constexpr std::array<std::uint64_t, 20> powersOfTen = [] {
  std::array<std::uint64_t, 20> p{};
  p[0] = 1;
  for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
  return p;
}();

constexpr char digitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

int digitCount(std::uint64_t v) {
  // bit_width * log10(2), at most one too many.
  const int guess = static_cast<int>((std::bit_width(v | 1) * 1233) >> 12) + 1;
  return guess - (v < powersOfTen[static_cast<std::size_t>(guess - 1)]);
}

/// `digits` (at most 2 * pairs digits) times 10^-decimals in fixed
/// notation at `out`, which has room for 64 characters; the end. The
/// digits are laid out in a row of fixed length after leading zeros and
/// copied in blocks of fixed size, so that no branch depends on how many
/// there are.
template <int pairs>
char* writeFixed(char* out, std::uint64_t digits, int decimals) {
  constexpr int zeros = 32;
  constexpr int end = zeros + 2 * pairs;
  char text[end + 32];
  std::memset(text, '0', zeros);
  std::memset(text + end, 0, 32);
  const int length = digitCount(digits);
  // A float's digits (below 10 2^24) in 32 bits, where a division is
  // cheaper.
  std::conditional_t<pairs <= 5, std::uint32_t, std::uint64_t> rest =
      static_cast<decltype(rest)>(digits);
  char* p = text + end;
  for (int i = 0; i < pairs; ++i) {
    p -= 2;
    std::memcpy(p, digitPairs + 2 * (rest % 100), 2);
    rest /= 100;
  }
  const int whole = length > decimals ? length - decimals : 1;
  std::memcpy(out, text + end - decimals - whole, 24);
  out += whole;
  if (decimals == 0) return out;
  *out++ = '.';
  std::memcpy(out, text + end - decimals, 32);
  return out + decimals;
}

/// Wide: an unsigned integer that holds the significand times 4 times
/// 5^(powers - 1).
template <class Real, class Bits, int significandBits, int exponentBias, class Wide, int powers,
          int pairs>
std::to_chars_result shortest(char* first, char* last, Real value) {
  constexpr int exponentAll = (1 << (8 * sizeof(Bits) - 1 - significandBits)) - 1;
  // Room for writeFixed, and a sign.
  constexpr std::ptrdiff_t longest = 65;
  const Bits bits = std::bit_cast<Bits>(value);
  const Bits fraction = bits & ((Bits{1} << significandBits) - 1);
  const int biased = static_cast<int>(bits >> significandBits) & exponentAll;
  // value = c 2^q
  const std::uint64_t c = static_cast<std::uint64_t>(fraction) | std::uint64_t{1}
                                                                     << significandBits;
  const int q = biased - exponentBias - significandBits;
  // The width of the interval, 2^q, or 3/4 of it below a power of two;
  // k = floor(log10(width)).
  const bool lowerCloser = fraction == 0 && biased > 1;
  const int k = lowerCloser ? (q * 1262611 - 524031) >> 22 : (q * 1262611) >> 22;
  if (biased == 0 || biased == exponentAll || q >= 0 || -k >= powers || last - first < longest) {
    return std::to_chars(first, last, value, std::chars_format::fixed);
  }
  // The value and the interval's ends times 10^-k, in units of 2^-shift.
  const std::uint64_t five = powersOfFive[static_cast<std::size_t>(-k)];
  const int shift = k - q + 2;
  const Wide mask = (Wide{1} << shift) - 1;
  const Wide scaled = static_cast<Wide>(4 * c) * five;
  const Wide lower = static_cast<Wide>(4 * c - (lowerCloser ? 1 : 2)) * five;
  const Wide upper = static_cast<Wide>(4 * c + 2) * five;
  // The ends, odd multiples of 2^(q-1) (or 2^(q-2)) with q < 0, are
  // never multiples of 10^k: whether they belong to the interval does not
  // matter here.
  const auto high = static_cast<std::uint64_t>(upper >> shift);
  const auto low = static_cast<std::uint64_t>(lower >> shift) + 1;

  // The nearest multiple of 10^k, unless a multiple of 10^(k+1) is in
  // the interval; chosen without a branch, which random digits would
  // mispredict half the time.
  const std::uint64_t below = static_cast<std::uint64_t>(scaled >> shift);
  const Wide rest = scaled & mask;
  const Wide half = Wide{1} << (shift - 1);
  std::uint64_t nearest = below + (rest > half || (rest == half && below % 2 == 1));
  nearest = nearest < low ? low : nearest > high ? high : nearest;
  const std::uint64_t tens = high - high % 10;
  const bool coarser = tens >= low;
  std::uint64_t digits = coarser ? tens / 10 : nearest;
  int decimals = -k - coarser;
  while (decimals > 0 && digits % 10 == 0) {
    digits /= 10;
    --decimals;
  }
  char* out = first;
  if (bits >> (8 * sizeof(Bits) - 1)) *out++ = '-';
  return {writeFixed<pairs>(out, digits, decimals), std::errc{}};
}

}  // namespace

std::to_chars_result shortestFixed(char* first, char* last, float value) {
  // 4 c 5^13 < 2^57: all in 64 bits, down to 2^-20.
  return shortest<float, std::uint32_t, 23, 127, std::uint64_t, 14, 5>(first, last, value);
}

std::to_chars_result shortestFixed(char* first, char* last, double value) {
  return shortest<double, std::uint64_t, 52, 1023, Wide, 28, 9>(first, last, value);
}

}  // namespace corvane::text
