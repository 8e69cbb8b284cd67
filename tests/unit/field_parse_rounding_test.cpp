// A real field gives the float nearest to its decimal value (ties to even),
// whether its digits and power of ten are floats exactly or not.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

#include "text/field_parse.h"

namespace corvane {
namespace {

float parsed(const std::string& field, int impliedDecimals) {
  float value = 0;
  EXPECT_TRUE(text::parseRealField(field, impliedDecimals, value)) << field;
  return value;
}

TEST(RealFieldRounding, GivesTheNearestFloat) {
  // 2^24 + 1 and 2^24 + 3 lie halfway between floats 2 apart: ties to even.
  EXPECT_EQ(parsed("16777217", 0), 16777216.0f);
  EXPECT_EQ(parsed("16777219", 0), 16777220.0f);
  // Just above a tie goes up.
  EXPECT_EQ(parsed("16777217.0001", 0), 16777218.0f);
  // A tenth is not a float: the nearest one, the same as the literal.
  EXPECT_EQ(parsed("1", 1), 0.1f);
  EXPECT_EQ(parsed("-295568", 1), -29556.8f);
  EXPECT_EQ(parsed("1e-45", 0), 1e-45f);
  // More digits than 64 bits hold: 2^64 + 1 is not the 1 its low bits make.
  EXPECT_EQ(parsed("18446744073709551617", 0), 18446744073709551617.0f);
  EXPECT_EQ(parsed("00000000000000000000000000012.5", 0), 12.5f);
  // Minus zero keeps its sign.
  EXPECT_TRUE(std::signbit(parsed("-0.0", 0)));
}

TEST(RealFieldRounding, AgreesWithTheLibraryConversionOfTheSameDigits) {
  std::mt19937 random(2025);
  std::uniform_int_distribution<int> digitCount(1, 12);
  std::uniform_int_distribution<int> digit(0, 9);
  std::uniform_int_distribution<int> exponent(-14, 14);
  std::uniform_int_distribution<int> implied(0, 3);
  for (int i = 0; i < 200000; ++i) {
    std::string digits;
    for (int k = digitCount(random); k > 0; --k)
      digits.push_back(static_cast<char>('0' + digit(random)));
    int power = exponent(random);
    int decimals = implied(random);
    std::string field = (i % 2 ? "-" : "") + digits + "E" + std::to_string(power);
    std::string plain = (i % 2 ? "-" : "") + digits + "e" + std::to_string(power - decimals);
    EXPECT_EQ(parsed(field, decimals), std::strtof(plain.c_str(), nullptr)) << field;
  }
}

}  // namespace
}  // namespace corvane
