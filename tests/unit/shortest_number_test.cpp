// The shortest fixed notation of a float or a double is the text
// std::to_chars gives, at the edges of the range worked in integers and
// beyond them; tests/long holds the same on random values.

#include "text/shortest_number.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace corvane {
namespace {

// The reference text. The longest a double needs here is 327 characters, as for -5e-324: the sign,
// "0." and 324 decimals, so 400 always hold it and the error code is not looked at.
template <class Real>
std::string library(Real value) {
  char text[400];
  return {text, std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr};
}

// EXPECT rather than ASSERT, which cannot stand in a function that returns a value; after a
// failure the text is still returned and compared.
template <class Real>
std::string own(Real value) {
  char text[400];
  std::to_chars_result r = text::shortestFixed(text, text + sizeof text, value);
  EXPECT_EQ(r.ec, std::errc{});
  return {text, r.ptr};
}

// Each value, its neighbours and its negative.
template <class Real>
void expectAsLibrary(Real value) {
  // The second nextafter steps towards 1e30, not infinity: from a value above that, such as the
  // largest float, it steps down as well, so no neighbour overflows.
  for (Real v : {value, std::nextafter(value, Real{0}), std::nextafter(value, Real{1e30f})}) {
    EXPECT_EQ(own(v), library(v)) << std::hexfloat << v;
    EXPECT_EQ(own(-v), library(-v)) << std::hexfloat << -v;
  }
}

TEST(ShortestNumber, FieldValuesReadAsTheirDecimals) {
  EXPECT_EQ(own(-42091.168f), "-42091.168");
  EXPECT_EQ(own(0.1f), "0.1");
  EXPECT_EQ(own(2.2347012f), "2.2347012");
  EXPECT_EQ(own(0.3), "0.3");
  EXPECT_EQ(own(43676.27734375), "43676.27734375");
  EXPECT_EQ(own(1e-11), "0.00000000001");
  EXPECT_EQ(own(16777215.0f), "16777215");
  EXPECT_EQ(own(0.5f), "0.5");
}

// The interval that reads back to a float is uneven at a power of two, where the gap below is half
// the gap above. 8388607.5 and 4503599627370495.5 are the last float and double with a half; from
// 2^23 and 2^52 on, values are whole. 9007199254740993 is 2^53 + 1, which no double holds, so the
// literal itself becomes 9007199254740992.
TEST(ShortestNumber, EdgesOfTheRangeAreTheLibrarys) {
  for (float v : {1.0f,
                  0.5f,
                  0.75f,
                  9.5367431640625e-07f,
                  1.1920929e-07f,
                  8388607.5f,
                  8388608.0f,
                  1e-20f,
                  1e-21f,
                  9.999999e-21f,
                  0.001f,
                  0.01f,
                  100.0f,
                  1e7f,
                  9999999.0f,
                  65504.0f,
                  std::numeric_limits<float>::min(),
                  std::numeric_limits<float>::max(),
                  std::numeric_limits<float>::denorm_min(),
                  3.0517578e-05f}) {
    expectAsLibrary(v);
  }
  for (double v : {1.0, 0.5, 0.1, 0.2, 1e-11, 7e-12, 4503599627370495.5, 4503599627370496.0,
                   9007199254740993.0, 1e15, 123456.789, 0.000123, 2.2250738585072014e-308,
                   1.7976931348623157e308, 5e-324, 1e23, std::ldexp(1.0, -37), std::ldexp(1.0, -36),
                   std::ldexp(3.0, -38)}) {
    expectAsLibrary(v);
  }
}

// A value exactly halfway between two shortest candidates goes to the
// even one.
TEST(ShortestNumber, HalfwayTiesAreTheLibrarys) {
  for (int e = 1; e < 40; ++e) {
    // Odd m only: an even one repeats a value of a smaller e, as 2/4 is 1/2, or is a whole number.
    for (int m = 1; m < 64; m += 2) {
      expectAsLibrary(std::ldexp(static_cast<float>(m), -e));
      expectAsLibrary(std::ldexp(static_cast<double>(m), -e));
    }
  }
}

// Texts are compared, not values, since a NaN is unequal to itself and -0 equals 0.
TEST(ShortestNumber, ZeroInfinityAndNanAreTheLibrarys) {
  for (float v :
       {0.0f, -0.0f, std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
    EXPECT_EQ(own(v), library(v));
    EXPECT_EQ(own(static_cast<double>(v)), library(static_cast<double>(v)));
  }
}

// In 8 characters 123.456 (7) and 0.0001 (6) fit, while 1234567.125 (11) does not. The text is
// compared only on success, as a failed to_chars leaves the buffer unspecified.
TEST(ShortestNumber, TooLittleRoomIsRefusedAsByTheLibrary) {
  char text[8];
  for (double v : {123.456, 1234567.125, 0.0001}) {
    std::to_chars_result mine = text::shortestFixed(text, text + sizeof text, v);
    char other[8];
    std::to_chars_result theirs =
        std::to_chars(other, other + sizeof other, v, std::chars_format::fixed);
    EXPECT_EQ(mine.ec, theirs.ec) << v;
    if (mine.ec == std::errc{}) {
      EXPECT_EQ(std::string(text, mine.ptr), std::string(other, theirs.ptr));
    }
  }
}

}  // namespace
}  // namespace corvane
