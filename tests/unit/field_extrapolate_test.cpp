#include <gtest/gtest.h>

#include <vector>

#include "field/time_adjust.h"

namespace corvane {
namespace {

// Main coefficients 100 + i and rates i / 4: every product and sum below is
// exact in single precision, so the expected values are exact.
modelfile::CoefficientArray mainField() {
  modelfile::CoefficientArray a;
  for (int i = 1; i <= modelfile::coefficientCapacity; ++i)
    a.at(i) = 100.0f + static_cast<float>(i);
  return a;
}

modelfile::CoefficientArray rates() {
  modelfile::CoefficientArray a;
  for (int i = 1; i <= modelfile::coefficientCapacity; ++i) a.at(i) = static_cast<float>(i) / 4.0f;
  return a;
}

constexpr float untouched = -7.0f;

// The value expected at one packed position, worked out by hand from
// 100 + i and i / 4.
struct Expected {
  int position;
  float value;
};

struct ExtrapolationCase {
  const char* name;
  float date;
  int mainDegree;
  int rateDegree;
  int expectedDegree;
  std::vector<Expected> values;
};

TEST(ExtrapolateCoefficients, DegreeSplits) {
  const float epoch = 2000.0f;
  // Degree 8 fills 80 positions, degree 10 fills 120. Up to the lower
  // degree each value is main + t * rate; past it a longer main field is
  // copied and longer rates start from a main field of zero.
  const ExtrapolationCase cases[] = {
      {"equal degrees", 2002.0f, 10, 10, 10, {{1, 101.5f}, {80, 220.0f}, {120, 280.0f}}},
      {"longer main field copied",
       2002.0f,
       10,
       8,
       10,
       {{1, 101.5f}, {80, 220.0f}, {81, 181.0f}, {120, 220.0f}}},
      {"longer rates from zero",
       2002.0f,
       8,
       10,
       10,
       {{1, 101.5f}, {80, 220.0f}, {81, 40.5f}, {120, 60.0f}}},
      {"no rates at all", 2002.0f, 10, 0, 10, {{1, 101.0f}, {120, 220.0f}}},
      {"date before the epoch",
       1998.5f,
       8,
       10,
       10,
       {{1, 100.625f}, {80, 150.0f}, {81, -30.375f}, {120, -45.0f}}},
      {"date at the epoch, main tail",
       2000.0f,
       10,
       8,
       10,
       {{1, 101.0f}, {80, 180.0f}, {81, 181.0f}, {120, 220.0f}}},
      {"date at the epoch, rate tail",
       2000.0f,
       8,
       10,
       10,
       {{1, 101.0f}, {80, 180.0f}, {81, 0.0f}, {120, 0.0f}}},
  };
  const modelfile::CoefficientArray g1 = mainField();
  const modelfile::CoefficientArray g2 = rates();
  for (const ExtrapolationCase& c : cases) {
    SCOPED_TRACE(c.name);
    modelfile::CoefficientArray g;
    g.values.fill(untouched);
    std::int32_t degree = -1;
    field::extrapolateCoefficients(c.date, epoch, c.mainDegree, g1, c.rateDegree, g2, degree, g);
    EXPECT_EQ(degree, c.expectedDegree);
    for (const Expected& e : c.values) EXPECT_EQ(g.at(e.position), e.value) << e.position;
    EXPECT_EQ(g.at(c.expectedDegree * (c.expectedDegree + 2) + 1), untouched);
  }
}

TEST(ExtrapolateCoefficients, AtTheEpochGivesTheMainFieldAndZeroRateTail) {
  modelfile::CoefficientArray g;
  std::int32_t degree = 0;
  field::extrapolateCoefficients(2000.0f, 2000.0f, 8, mainField(), 10, rates(), degree, g);
  EXPECT_EQ(g.at(1), 101.0f);
  EXPECT_EQ(g.at(80), 180.0f);
  EXPECT_EQ(g.at(81), 0.0f);
  EXPECT_EQ(g.at(120), 0.0f);
}

TEST(ExtrapolateCoefficients, OneYearLaterAddsTheRatesButNotToACopiedTail) {
  modelfile::CoefficientArray atDate;
  modelfile::CoefficientArray nextYear;
  std::int32_t degree = 0;
  field::extrapolateCoefficients(2001.25f, 2000.0f, 10, mainField(), 8, rates(), degree, atDate);
  field::extrapolateCoefficients(2002.25f, 2000.0f, 10, mainField(), 8, rates(), degree, nextYear);
  for (int i = 1; i <= 80; ++i) EXPECT_EQ(nextYear.at(i) - atDate.at(i), rates().at(i)) << i;
  for (int i = 81; i <= 120; ++i) EXPECT_EQ(nextYear.at(i), atDate.at(i)) << i;
}

}  // namespace
}  // namespace corvane
