#include "batch/shortest_float.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <string>

namespace corvane {
namespace {

std::string shortest(float value) {
  std::array<char, 64> text;
  char* end = shortestFixed(text.data(), text.data() + text.size(), value);
  return end == nullptr ? "(none)" : std::string(text.data(), end);
}

std::string standard(float value) {
  std::array<char, 64> text;
  std::to_chars_result r =
      std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  return std::string(text.data(), r.ptr);
}

// Each text worked out from the float's exact binary value and the width
// of the interval that reads back to it.
TEST(ShortestFixed, FewestDigitsThatReadBack) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {0.1f, "0.1"},                // 0.100000001490116...
      {1.0f / 3.0f, "0.33333334"},  // 0.333333343267..., one unit is 3e-8
      {0.5f, "0.5"},
      {2.0f, "2"},
      {1024.0f, "1024"},
      {-1.5f, "-1.5"},
      {123456.789f, "123456.79"},   // 123456.7890625, one unit is 1/128
      {8388607.5f, "8388607.5"},    // the largest with half units
      {16777215.0f, "16777215"},    // whole units
      {0x1p-11f, "0.00048828125"},  // a power of two: the float below is half as near
      {1e-5f, "0.00001"},           // 9.99999974737875e-06
      {0.0f, "0"},
      {-0.0f, "-0"},
  };
  for (const auto& c : cases) EXPECT_EQ(shortest(c.value), c.text) << c.text;
}

TEST(ShortestFixed, NothingWhenTheSpaceIsTooShort) {
  std::array<char, 4> text;
  EXPECT_EQ(shortestFixed(text.data(), text.data() + text.size(), 123.25f), nullptr);
  EXPECT_NE(shortestFixed(text.data(), text.data() + text.size(), 2.25f), nullptr);
}

// The standard library's conversion gives the same text by its own
// method: for a spread of floats over the whole range, and for every float
// at the edges of the integer path (around 2^-11 and 2^23) and near 1.
TEST(ShortestFixed, AsTheStandardConversion) {
  auto same = [](std::uint32_t bits) {
    float value = std::bit_cast<float>(bits);
    return shortest(value) == standard(value);
  };
  int different = 0;
  for (std::uint64_t bits = 0; bits < 0x7f800000; bits += 9973) {
    different += same(static_cast<std::uint32_t>(bits)) ? 0 : 1;
    different += same(static_cast<std::uint32_t>(bits) | 0x80000000u) ? 0 : 1;
  }
  for (float edge : {0x1p-11f, 0x1p23f, 1.0f}) {
    const std::uint32_t middle = std::bit_cast<std::uint32_t>(edge);
    for (std::uint32_t bits = middle - (1u << 18); bits < middle + (1u << 18); ++bits) {
      different += same(bits) ? 0 : 1;
    }
  }
  EXPECT_EQ(different, 0);
}

}  // namespace
}  // namespace corvane
