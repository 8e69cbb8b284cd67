// Decimal numbers read once: the float and the double are each the nearest
// to the decimal, as the C library's strtof and strtod round it, never the
// float of the double; out of range and malformed text refused.

#include "text/decimal.h"

#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "engine/grammar.h"

namespace corvane {
namespace {

// What the C library makes of the whole text, each type on its own.
struct Library {
  float single;
  double exact;
};
Library library(const std::string& text) {
  return {std::strtof(text.c_str(), nullptr), std::strtod(text.c_str(), nullptr)};
}

void expectAsLibrary(const std::string& text) {
  float single = 0;
  double exact = 0;
  ASSERT_TRUE(text::readDecimal(text, single, exact)) << text;
  const Library l = library(text);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(single), std::bit_cast<std::uint32_t>(l.single)) << text;
  EXPECT_EQ(std::bit_cast<std::uint64_t>(exact), std::bit_cast<std::uint64_t>(l.exact)) << text;
}

TEST(Decimal, TheFloatIsRoundedFromTheDigitsNotFromTheDouble) {
  float single = 0;
  double exact = 0;
  ASSERT_TRUE(text::readDecimal("1.00000017881393426", single, exact));
  EXPECT_EQ(single, 1.0f + std::ldexp(1.0f, -23));
  EXPECT_EQ(static_cast<float>(exact), 1.0f + std::ldexp(1.0f, -22));
  // The grammar's numbers: a date, an angle's part, a height.
  base::Result<engine::Date> date = engine::readDate("1.00000017881393426");
  ASSERT_TRUE(date.ok());
  EXPECT_EQ(date->single, single);
  EXPECT_EQ(date->exact, exact);
  base::Result<engine::Angle> angle =
      engine::readAngle("1.00000017881393426", engine::AngleKind::latitude);
  ASSERT_TRUE(angle.ok());
  EXPECT_EQ(angle->degrees, single);
  base::Result<engine::Angle> seconds =
      engine::readAngle("10:20:1.00000017881393426", engine::AngleKind::latitude);
  ASSERT_TRUE(seconds.ok());
  EXPECT_EQ(seconds->seconds, single);
  base::Result<engine::Height> height =
      engine::readHeight("1.00000017881393426 km", engine::HeightUnit::metres);
  ASSERT_TRUE(height.ok());
  EXPECT_EQ(height->value, single);
  EXPECT_EQ(height->exact, exact);
}

// Numbers at and beside the halfway points of floats and doubles, past 19
// digits, at the ends of the ranges, and the quick way's limits.
TEST(Decimal, HardCasesAsTheLibraryRoundsThem) {
  const char* const cases[] = {
      "1.00000017881393426",
      "1.000000059604644775390625",  // 1 + 2^-24, halfway: to even, 1
      "1.000000059604644775390625000000000001",
      "1.000000059604644775390624999999999999",
      "1.0000000596046448",  // its double is the halfway point exactly
      "1.0000000596046447",
      "16777217",  // 2^24 + 1, halfway
      "16777217.000000000000000000001",
      "16777216",
      "16777219",
      "9007199254740993",  // 2^53 + 1, halfway
      "9007199254740993.00000000000000000001",
      "9007199254740992",
      "0.1",
      "2026.5",
      "-105.25",
      "1609.344",
      "6371.2",
      "-0",
      "0.000",
      "1e10",
      "1e11",
      "1e-10",
      "1e-11",
      "1e22",
      "1e23",
      "123456789012345678901234567890",
      "0.000000000000000000000000000000000001234567890123456789012345",
      "340282346638528859811704183484516925440",  // the largest float
      "3.4028235677973362e38",                    // below its halfway point to 2^128
      "1e-40",                                    // a subnormal float
      "1.401298464324817e-45",                    // the smallest
      "7.0064923216240862e-46",                   // above half of it
      ".5",
      "5.",
      "+7.25",
      "-.75e+2",
      "00000000000000000000000000012.5e-1",
      "1E5",
  };
  for (const char* text : cases) expectAsLibrary(text);
}

TEST(Decimal, OutOfRangeAndMalformedTextIsRefused) {
  const char* const refused[] = {
      "1e39",  // a float of infinity
      "3.4028236e38",
      "1e-46",  // a float of zero
      "1e400",        "1e-400", "",   "+",  "-",   ".",   "+-1",  "--1", "1e",  "1e+",
      "e5",           "1.2.3",  " 1", "1 ", "inf", "nan", "0x10", "1,5", "1d5",
  };
  for (const char* text : refused) {
    float single = 0;
    double exact = 0;
    EXPECT_FALSE(text::readDecimal(text, single, exact)) << text;
  }
}

// Random numbers of every length, and numbers just beside the halfway
// points of random floats, where a float taken from the double goes wrong.
TEST(Decimal, RandomNumbersAsTheLibraryRoundsThem) {
  std::mt19937_64 random(2027);
  auto pick = [&](int lowest, int highest) {
    return std::uniform_int_distribution<int>(lowest, highest)(random);
  };
  for (int n = 0; n < 200000; ++n) {
    std::string text = pick(0, 3) == 0 ? "-" : "";
    const int digits = pick(1, 25), point = pick(0, digits);
    for (int i = 0; i < digits; ++i) {
      if (i == point) text += '.';
      text += static_cast<char>('0' + pick(0, 9));
    }
    if (pick(0, 2) == 0) text.append(1, 'e').append(std::to_string(pick(-40, 38)));
    const Library l = library(text);
    const bool zeroDigits =
        text.substr(0, text.find('e')).find_first_of("123456789") == std::string::npos;
    const bool inRange =
        std::isfinite(l.single) && (l.single != 0 || zeroDigits) && (l.exact != 0 || zeroDigits);
    float single = 0;
    double exact = 0;
    ASSERT_EQ(text::readDecimal(text, single, exact), inRange) << text;
    if (inRange) expectAsLibrary(text);
  }
  for (int n = 0; n < 100000; ++n) {
    const float low = std::bit_cast<float>(
        std::uniform_int_distribution<std::uint32_t>(0x00800000u, 0x7f000000u)(random));
    const double halfway = (static_cast<double>(low) + std::nextafter(low, 1e30f)) / 2;
    char text[64];
    std::snprintf(text, sizeof text, "%.*g", pick(9, 40), halfway);
    expectAsLibrary(text);
  }
}

}  // namespace
}  // namespace corvane
