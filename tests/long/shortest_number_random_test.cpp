// The shortest fixed notation is the text std::to_chars gives on 10^7
// random floats and 10^7 random doubles: half of them any finite bit
// pattern, half within the magnitudes worked in integers.

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

#include "text/shortest_number.h"

namespace corvane {
namespace {

constexpr int count = 10'000'000;

// The first few values whose texts differ, and how many do.
template <class Real>
int differences(Real value, int& shown) {
  char expected[400], actual[400];
  const std::to_chars_result e =
      std::to_chars(expected, expected + sizeof expected, value, std::chars_format::fixed);
  const std::to_chars_result a = text::shortestFixed(actual, actual + sizeof actual, value);
  if (e.ptr - expected == a.ptr - actual &&
      std::memcmp(expected, actual, static_cast<std::size_t>(e.ptr - expected)) == 0) {
    return 0;
  }
  if (shown++ < 10) {
    ADD_FAILURE() << std::hexfloat << value << ": " << std::string(expected, e.ptr) << " against "
                  << std::string(actual, a.ptr);
  }
  return 1;
}

TEST(ShortestNumberRandom, FloatsReadAsTheLibraryWrites) {
  std::mt19937_64 random(20270104);
  int shown = 0, differing = 0;
  for (int i = 0; i < count; ++i) {
    std::uint32_t bits = static_cast<std::uint32_t>(random());
    if (i % 2 == 1) {
      // Exponents of 2^-21 to 2^24.
      bits = (bits & 0x807fffffu) | static_cast<std::uint32_t>(127 - 21 + random() % 46) << 23;
    }
    const float value = std::bit_cast<float>(bits);
    if (std::isfinite(value)) differing += differences(value, shown);
  }
  EXPECT_EQ(differing, 0);
}

TEST(ShortestNumberRandom, DoublesReadAsTheLibraryWrites) {
  std::mt19937_64 random(20270105);
  int shown = 0, differing = 0;
  for (int i = 0; i < count; ++i) {
    std::uint64_t bits = random();
    if (i % 2 == 1) {
      // Exponents of 2^-40 to 2^53.
      bits = (bits & 0x800fffffffffffffu) | (1023 - 40 + random() % 94) << 52;
    }
    const double value = std::bit_cast<double>(bits);
    if (std::isfinite(value)) differing += differences(value, shown);
  }
  EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace corvane
