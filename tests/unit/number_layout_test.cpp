#include "report/number_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace corvane {
namespace {

// The layout as a string, laid out in place as the report lines take it.
std::string laidFixed(float value, int width, int decimals) {
  std::string text(static_cast<std::size_t>(width), '?');
  report::layFixed(value, width, decimals, text.data());
  return text;
}

// One row of the fixed-decimal table; expected is as long as width, leading blanks included, so
// wrong padding fails as well as a wrong digit.
struct FixedCase {
  float value;
  int width;
  int decimals;
  const char* expected;
};

TEST(FormatFixed, LaysOutRoundedValuesRightAligned) {
  const float inf = std::numeric_limits<float>::infinity();
  const FixedCase cases[] = {
      {1993.5f, 8, 3, "1993.500"},
      {-105.25f, 8, 3, "-105.250"},
      {100.5f, 15, 2, "         100.50"},
      {0.0f, 15, 2, "            .00"},
      // No digit before the point below 1.
      {0.5f, 8, 3, "    .500"},
      {-0.5f, 8, 3, "   -.500"},
      {-0.3f, 6, 1, "   -.3"},
      {0.0f, 6, 1, "    .0"},
      {0.06f, 6, 1, "    .1"},
      // The sign stays down to one tenth of the last decimal place.
      {-0.04f, 6, 1, "   -.0"},
      {-0.004f, 6, 1, "    .0"},
      {-0.0f, 6, 1, "    .0"},
      {-0.05f, 6, 1, "   -.1"},
      // Halves go away from zero.
      {0.25f, 6, 1, "    .3"},
      {-0.25f, 6, 1, "   -.3"},
      {0.125f, 6, 2, "   .13"},
      {-0.125f, 6, 2, "  -.13"},
      // Rounding is judged on the exact digits of the single-precision value:
      // 2.675 is stored as 2.67499995..., 1.45 as 1.45000004..., 0.005 as
      // 0.00499999988..., 0.0005 as 0.000500000023...
      {2.675f, 6, 2, "  2.67"},
      {1.45f, 6, 1, "   1.5"},
      {0.005f, 6, 2, "   .00"},
      {0.0005f, 6, 3, "  .001"},
      // Carries reach the integer part.
      {0.96f, 6, 1, "   1.0"},
      {-0.96f, 6, 1, "  -1.0"},
      {9.96f, 6, 1, "  10.0"},
      {999.0f, 8, 1, "   999.0"},
      {-1234.5f, 7, 1, "-1234.5"},
      // Too wide, also only after rounding, and not finite.
      {-1234.5f, 6, 1, "******"},
      {12345.6f, 6, 1, "******"},
      {9999.96f, 6, 1, "******"},
      {1.0e30f, 15, 2, "***************"},
      {inf, 6, 1, "******"},
      {-inf, 8, 3, "********"},
      {std::numeric_limits<float>::quiet_NaN(), 5, 1, "*****"},
  };
  for (const FixedCase& c : cases) {
    EXPECT_EQ(laidFixed(c.value, c.width, c.decimals), c.expected)
        << c.value << " in " << c.width << " with " << c.decimals << " decimals";
  }
}

TEST(FormatInteger, RightAlignsOrFillsWithAsterisks) {
  struct Case {
    std::int32_t value;
    int width;
    const char* expected;
  } cases[] = {
      {7, 2, " 7"},       {15, 2, "15"},
      {1947, 5, " 1947"}, {-12, 4, " -12"},
      {999, 4, " 999"},   {-4302, 6, " -4302"},
      {0, 4, "   0"},     {100, 2, "**"},
      {-10, 2, "**"},     {std::numeric_limits<std::int32_t>::min(), 11, "-2147483648"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(report::formatInteger(c.value, c.width), c.expected) << c.value;
}

TEST(FormatTruncated, TruncatesTowardZero) {
  struct Case {
    float value;
    int width;
    const char* expected;
  } cases[] = {
      {19650.9f, 6, " 19650"},
      {-4302.9f, 6, " -4302"},
      {20123.7f, 6, " 20123"},
      {-0.5f, 6, "     0"},
      {123456.0f, 5, "*****"},
      {-2147483648.0f, 11, "-2147483648"},
      {2147483648.0f, 11, "***********"},
      {std::numeric_limits<float>::infinity(), 6, "******"},
      {std::numeric_limits<float>::quiet_NaN(), 6, "******"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(report::formatTruncated(c.value, c.width), c.expected) << c.value;
  }
}

TEST(RightAligned, PadsOnTheLeftAndNeverCuts) {
  EXPECT_EQ(report::rightAligned("k", 2), " k");
  EXPECT_EQ(report::rightAligned("EXAMPLE1", 20), "            EXAMPLE1");
  EXPECT_EQ(report::rightAligned("abc", 2), "abc");
}

}  // namespace
}  // namespace corvane
