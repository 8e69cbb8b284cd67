#include <gtest/gtest.h>

#include "field/time_adjust.h"

namespace corvane {
namespace {

// Main coefficients 100 + i and rates i / 4: every product and sum below is
// exact in single precision, so the expected values are exact.
CoefficientArray mainField() {
  CoefficientArray a;
  for (int i = 1; i <= coefficientCapacity; ++i) a.at(i) = 100.0f + static_cast<float>(i);
  return a;
}

CoefficientArray rates() {
  CoefficientArray a;
  for (int i = 1; i <= coefficientCapacity; ++i) a.at(i) = static_cast<float>(i) / 4.0f;
  return a;
}

constexpr float untouched = -7.0f;

struct ExtrapolationCase {
  const char* name;
  float date;
  int mainDegree;
  int rateDegree;
  int expectedDegree;
  int lastCommon;  // positions 1 .. lastCommon: main + t * rate
  int tailKind;    // 0 none, 1 main copied, 2 t * rate
};

TEST(ExtrapolateCoefficients, DegreeSplits) {
  const float epoch = 2000.0f;
  const ExtrapolationCase cases[] = {
      {"equal degrees", 2002.0f, 10, 10, 10, 120, 0},
      {"longer main field copied", 2002.0f, 10, 8, 10, 80, 1},
      {"longer rates from zero", 2002.0f, 8, 10, 10, 80, 2},
      {"no rates at all", 2002.0f, 10, 0, 10, 0, 1},
      {"date before the epoch", 1998.5f, 8, 10, 10, 80, 2},
      {"date at the epoch, main tail", 2000.0f, 10, 8, 10, 80, 1},
      {"date at the epoch, rate tail", 2000.0f, 8, 10, 10, 80, 2},
  };
  const CoefficientArray g1 = mainField();
  const CoefficientArray g2 = rates();
  for (const ExtrapolationCase& c : cases) {
    SCOPED_TRACE(c.name);
    CoefficientArray g;
    g.values.fill(untouched);
    std::int32_t degree = -1;
    extrapolateCoefficients(c.date, epoch, c.mainDegree, g1, c.rateDegree, g2, degree, g);
    EXPECT_EQ(degree, c.expectedDegree);
    const float t = c.date - epoch;
    const int length = c.expectedDegree * (c.expectedDegree + 2);
    for (int i = 1; i <= length; ++i) {
      float expected = i <= c.lastCommon ? g1.at(i) + t * g2.at(i)
                       : c.tailKind == 1 ? g1.at(i)
                                         : t * g2.at(i);
      ASSERT_EQ(g.at(i), expected) << "position " << i;
    }
    EXPECT_EQ(g.at(length + 1), untouched);
  }
}

TEST(ExtrapolateCoefficients, AtTheEpochGivesTheMainFieldAndZeroRateTail) {
  CoefficientArray g;
  std::int32_t degree = 0;
  extrapolateCoefficients(2000.0f, 2000.0f, 8, mainField(), 10, rates(), degree, g);
  EXPECT_EQ(g.at(1), 101.0f);
  EXPECT_EQ(g.at(80), 180.0f);
  EXPECT_EQ(g.at(81), 0.0f);
  EXPECT_EQ(g.at(120), 0.0f);
}

TEST(ExtrapolateCoefficients, OneYearLaterAddsTheRatesButNotToACopiedTail) {
  CoefficientArray atDate;
  CoefficientArray nextYear;
  std::int32_t degree = 0;
  extrapolateCoefficients(2001.25f, 2000.0f, 10, mainField(), 8, rates(), degree, atDate);
  extrapolateCoefficients(2002.25f, 2000.0f, 10, mainField(), 8, rates(), degree, nextYear);
  for (int i = 1; i <= 80; ++i) EXPECT_EQ(nextYear.at(i) - atDate.at(i), rates().at(i)) << i;
  for (int i = 81; i <= 120; ++i) EXPECT_EQ(nextYear.at(i), atDate.at(i)) << i;
}

}  // namespace
}  // namespace corvane
