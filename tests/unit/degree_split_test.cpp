/*
 * Checks that an angle is split into whole degrees cut toward zero and the signed minutes that
 * remain: -10.5 gives -10 and -30, while -0.5 keeps its sign in the minutes alone.
 */
#include "field/degree_split.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(SplitDegrees, WholeDegreesTowardZeroAndSignedMinutes) {
  const struct {
    float angle;
    std::int32_t degrees;
    float minutes;
  } cases[] = {
      {-0.5f, 0, -30.0f},
      {-10.5f, -10, -30.0f},
      {10.25f, 10, 15.0f},
      {999.0f, 999, 0.0f},
  };
  for (const auto& c : cases) {
    field::DegreeSplit split = field::splitDegrees(c.angle);
    EXPECT_EQ(split.degrees, c.degrees) << c.angle;
    EXPECT_EQ(split.minutes, c.minutes) << c.angle;
  }
}

}  // namespace
}  // namespace corvane
