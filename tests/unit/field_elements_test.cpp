/*
 * Checks how a field's X, Y and Z become declination, inclination, horizontal and total strength,
 * in single precision with angles in radians. A table runs ordinary directions, fields that lack
 * one or both angles, and values around the 200 nT switch in the declination's formula through
 * computeFieldElements. The other tests pin the undefined-angle marker bit for bit, and a strength
 * of exactly 0.0001, which still has a direction.
 */
#include "field/field_elements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace corvane {
namespace {

constexpr float pi = 3.1415927f;
const float halfPi = static_cast<float>(std::atan2(1.0, 0.0));

struct ElementsCase {
  const char* name;
  float x, y, z;
  float declination, inclination, horizontal, total;
};

TEST(ComputeFieldElements, Cases) {
  // 20000 north and 40000 down give F = sqrt(4e8 + 16e8) = sqrt(2e9), about 44721 nT, and an
  // inclination of about 1.107.
  const float f2e9 = static_cast<float>(std::sqrt(2.0e9));
  const float incl = static_cast<float>(std::atan2(40000.0, 20000.0));
  const ElementsCase cases[] = {
      {"no field", 0, 0, 0, field::undefinedAngle, field::undefinedAngle, 0, 0},
      {"vertical field", 0, 0, 50000, field::undefinedAngle, halfPi, 0, 50000},
      {"north and down", 20000, 0, 40000, 0, incl, 20000, f2e9},
      {"east", 0, 20000, 0, halfPi, 0, 20000, 20000},
      {"west", 0, -20000, 0, -halfPi, 0, 20000, 20000},
      // H + X below 200 nT: the direction from atan2(Y, X) itself.
      {"nearly south", -30000, 100, 0, static_cast<float>(std::atan2(100.0, -30000.0)), 0,
       static_cast<float>(std::sqrt(9.0e8 + 1.0e4)), static_cast<float>(std::sqrt(9.0e8 + 1.0e4))},
      {"weak north", 50, 0, 0, 0, 0, 50, 50},
      {"weak south", -50, 0, 0, pi, 0, 50, 50},
      {"weak west", 0, -50, 0, -halfPi, 0, 50, 50},
      // H + X exactly 200 is not below the threshold.
      {"at the 200 nT threshold", 100, 0, 0, 0, 0, 100, 100},
  };
  for (const ElementsCase& c : cases) {
    SCOPED_TRACE(c.name);
    field::FieldElements e = field::computeFieldElements(c.x, c.y, c.z);
    EXPECT_FLOAT_EQ(e.declination, c.declination);
    EXPECT_FLOAT_EQ(e.inclination, c.inclination);
    EXPECT_FLOAT_EQ(e.horizontal, c.horizontal);
    EXPECT_FLOAT_EQ(e.total, c.total);
  }
}

TEST(ComputeFieldElements, UndefinedMarkerIsStoredExactly) {
  field::FieldElements e = field::computeFieldElements(0, 0, 0);
  EXPECT_EQ(e.declination, field::undefinedAngle);
  EXPECT_EQ(e.inclination, field::undefinedAngle);
  float marker = field::undefinedAngle;
  std::uint32_t bits = 0;
  // Copying the bytes into an integer compares the stored pattern itself, not a decimal that was
  // rounded to it.
  std::memcpy(&bits, &marker, sizeof bits);
  EXPECT_EQ(bits, 0x475F967Cu);
}

TEST(ComputeFieldElements, FExactlyAtTheZeroThresholdIsADirection) {
  // Only Z: F = 0.0001 passes, I is computed, H = 0 leaves D undefined.
  field::FieldElements vertical = field::computeFieldElements(0, 0, 0.0001f);
  // The strength must come out exactly at the threshold, or the checks below would test a value
  // beside it.
  ASSERT_EQ(vertical.total, 0.0001f);
  EXPECT_FLOAT_EQ(vertical.inclination, halfPi);
  EXPECT_EQ(vertical.declination, field::undefinedAngle);

  // Only X: F and H both 0.0001 pass; H + X is far below 200, and the
  // field points north.
  field::FieldElements north = field::computeFieldElements(0.0001f, 0, 0);
  ASSERT_EQ(north.total, 0.0001f);
  ASSERT_EQ(north.horizontal, 0.0001f);
  EXPECT_EQ(north.inclination, 0.0f);
  EXPECT_EQ(north.declination, 0.0f);
}

}  // namespace
}  // namespace corvane
