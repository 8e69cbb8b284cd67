/*
 * Checks text::parseRealField and text::parseIntegerField on tables of short fields, each giving
 * the text, whether it must be accepted and the value expected. One parameterized test body per
 * parser runs once for every row of its table. An exponent far out of range has its own test,
 * because it must succeed with an infinite result.
 */
#include "text/field_parse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace corvane {
namespace {

// The value matters only when ok is true; rows to be refused carry 0 as a filler.
struct RealCase {
  std::string field;
  int impliedDecimals;
  bool ok;
  float value;
};

// GoogleTest finds this overload through the namespace of RealCase, so it has to stay beside the
// type. The quotes make blank and empty fields visible in the output.
void PrintTo(const RealCase& c, std::ostream* out) { *out << '"' << c.field << '"'; }

class RealFieldTest : public ::testing::TestWithParam<RealCase> {};

TEST_P(RealFieldTest, ParsesAsTheConventionsSay) {
  const RealCase& c = GetParam();
  // No accepted row expects this number. An empty field must therefore store 0 itself, not just
  // report success.
  float value = -12345.0f;
  ASSERT_EQ(text::parseRealField(c.field, c.impliedDecimals, value), c.ok) << c.field;
  if (c.ok) {
    EXPECT_EQ(value, c.value) << c.field;
  }
}

// Implied decimals shift the digits only when the field has no point: "199000" with 2 is 1990, and
// "1E2" with 2 is 0.01 * 100 = 1, while "1.5E2" with 2 stays 150.
INSTANTIATE_TEST_SUITE_P(
    Cases, RealFieldTest,
    ::testing::Values(RealCase{"199000", 2, true, 1990.0f},  // implied decimals
                      RealCase{"1990.0", 2, true, 1990.0f},  // a point overrides them
                      RealCase{"  1990.0", 2, true, 1990.0f},
                      RealCase{"19 90", 0, true, 1990.0f},       // blanks inside are dropped
                      RealCase{"1\t9\t9\t0", 0, true, 1990.0f},  // and tabs
                      RealCase{"", 0, true, 0.0f},               // empty is zero
                      RealCase{"      ", 2, true, 0.0f}, RealCase{"-29556.8", 1, true, -29556.8f},
                      RealCase{"-295568", 1, true, -29556.8f}, RealCase{"+12.5", 0, true, 12.5f},
                      RealCase{".5", 0, true, 0.5f}, RealCase{"5.", 0, true, 5.0f},
                      RealCase{"1E2", 2, true, 1.0f},  // implied decimals act before the exponent
                      RealCase{"1.5E2", 2, true, 150.0f}, RealCase{"1.5e-1", 0, true, 0.15f},
                      RealCase{"25D1", 0, true, 250.0f}, RealCase{"2.5d+1", 0, true, 25.0f},
                      RealCase{"ten", 0, false, 0.0f},
                      RealCase{"-", 0, false, 0.0f},   // only a sign
                      RealCase{".", 0, false, 0.0f},   // only a point
                      RealCase{"1E", 0, false, 0.0f},  // exponent without digits
                      RealCase{"1E+", 0, false, 0.0f}, RealCase{"1.2.3", 0, false, 0.0f},
                      RealCase{"--1", 0, false, 0.0f}, RealCase{"12x", 0, false, 0.0f},
                      RealCase{"E5", 0, false, 0.0f}));

TEST(RealField, HugeExponentGivesInfinityWithoutFailing) {
  float value = 0;
  // The exponent itself is too large for a 32-bit integer, so it must neither wrap round to a
  // small power nor cause a refusal.
  ASSERT_TRUE(text::parseRealField("1E99999999999", 0, value));
  EXPECT_TRUE(std::isinf(value));
}

struct IntegerCase {
  std::string field;
  bool ok;
  std::int32_t value;
};

void PrintTo(const IntegerCase& c, std::ostream* out) { *out << '"' << c.field << '"'; }

class IntegerFieldTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerFieldTest, ParsesAsTheConventionsSay) {
  const IntegerCase& c = GetParam();
  // Differs from each accepted value in the table, so a blank field passes only if the parser
  // writes the 0.
  std::int32_t value = -7;
  ASSERT_EQ(text::parseIntegerField(c.field, value), c.ok) << c.field;
  if (c.ok) {
    EXPECT_EQ(value, c.value) << c.field;
  }
}

// Both ends of the 32-bit range are accepted, and 2147483648, one past the top, is refused instead
// of wrapping. A point is refused even with no digits after it, unlike in a real field.
INSTANTIATE_TEST_SUITE_P(Cases, IntegerFieldTest,
                         ::testing::Values(IntegerCase{" 0", true, 0}, IntegerCase{"  ", true, 0},
                                           IntegerCase{" 1", true, 1}, IntegerCase{"12", true, 12},
                                           IntegerCase{"-3", true, -3}, IntegerCase{"+3", true, 3},
                                           IntegerCase{"2147483647", true, 2147483647},
                                           IntegerCase{"-2147483648", true, INT32_MIN},
                                           IntegerCase{"2147483648", false, 0},
                                           IntegerCase{"1.", false, 0}, IntegerCase{"-", false, 0},
                                           IntegerCase{"1a", false, 0}));

}  // namespace
}  // namespace corvane
