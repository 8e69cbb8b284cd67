/*
 * Checks how field::interpolateCoefficients blends two coefficient sets by date, for equal and
 * unequal degrees, at the epochs, between them and past the second. Both inputs are straight lines
 * in the position, so results can be worked by hand. Where both models have a coefficient, the
 * result is the first value plus 20 times the elapsed fraction of the epoch gap. Beyond the
 * shorter model's degree, the longer model's value is scaled towards zero instead.
 */
#include <gtest/gtest.h>

#include "field/time_adjust.h"

namespace corvane {
namespace {

// Earlier model 10 * i, later model 10 * i + 20: the difference is 20 on
// every common position.
modelfile::CoefficientArray earlier() {
  modelfile::CoefficientArray a;
  for (int i = 1; i <= modelfile::coefficientCapacity; ++i) a.at(i) = 10.0f * static_cast<float>(i);
  return a;
}

modelfile::CoefficientArray later() {
  modelfile::CoefficientArray a;
  for (int i = 1; i <= modelfile::coefficientCapacity; ++i)
    a.at(i) = 10.0f * static_cast<float>(i) + 20.0f;
  return a;
}

// No expected coefficient is negative, so a position the call leaves unwritten cannot pass for a
// result.
constexpr float untouched = -7.0f;

struct InterpolationCase {
  const char* name;
  float date;
  int firstDegree;
  int secondDegree;
  int expectedDegree;
  // Equal to (date - 1945) / 5: 1947.5 gives 0.5, and 1950.5 gives 1.1, which extends the line
  // past the second model.
  float f;  // fraction of the way from the first epoch to the second
};

TEST(InterpolateCoefficients, DegreeSplits) {
  const InterpolationCase cases[] = {
      {"equal degrees, midway", 1947.5f, 10, 10, 10, 0.5f},
      {"longer first model fades out", 1947.5f, 10, 8, 10, 0.5f},
      {"longer second model fades in", 1947.5f, 8, 10, 10, 0.5f},
      {"at the first epoch, first tail", 1945.0f, 10, 8, 10, 0.0f},
      {"at the first epoch, second tail", 1945.0f, 8, 10, 10, 0.0f},
      {"at the second epoch, first tail", 1950.0f, 10, 8, 10, 1.0f},
      {"at the second epoch, second tail", 1950.0f, 8, 10, 10, 1.0f},
      {"beyond the second epoch", 1950.5f, 10, 10, 10, 1.1f},
  };
  const modelfile::CoefficientArray g1 = earlier();
  const modelfile::CoefficientArray g2 = later();
  for (const InterpolationCase& c : cases) {
    SCOPED_TRACE(c.name);
    modelfile::CoefficientArray g;
    g.values.fill(untouched);
    std::int32_t degree = -1;
    field::interpolateCoefficients(c.date, 1945.0f, c.firstDegree, g1, 1950.0f, c.secondDegree, g2,
                                   degree, g);
    EXPECT_EQ(degree, c.expectedDegree);
    // Degree n packs n * (n + 2) coefficients: 80 for degree 8, 120 for degree 10. Positions 81 to
    // 120 exist only in the longer model.
    const int common = 80;
    for (int i = 1; i <= 120; ++i) {
      float expected = 0;
      if (i <= common || c.firstDegree == c.secondDegree) {
        expected = g1.at(i) + c.f * 20.0f;
      } else if (c.firstDegree > c.secondDegree) {
        // At f = 0.5, position 100 fades here from 1000 to 500; in the other branch it has grown
        // from 0 to 510.
        expected = g1.at(i) * (1.0f - c.f);
      } else {
        expected = g2.at(i) * c.f;
      }
      ASSERT_NEAR(g.at(i), expected, 1e-3f) << "position " << i;
    }
    EXPECT_EQ(g.at(121), untouched);
  }
}

TEST(InterpolateCoefficients, EpochsGiveEitherModelExactly) {
  modelfile::CoefficientArray g;
  std::int32_t degree = 0;
  field::interpolateCoefficients(1945.0f, 1945.0f, 10, earlier(), 1950.0f, 8, later(), degree, g);
  EXPECT_EQ(g.at(1), 10.0f);
  EXPECT_EQ(g.at(120), 1200.0f);  // longer first tail kept at the first epoch
  field::interpolateCoefficients(1950.0f, 1945.0f, 10, earlier(), 1950.0f, 8, later(), degree, g);
  EXPECT_EQ(g.at(1), 30.0f);
  EXPECT_EQ(g.at(80), 820.0f);
  // The first call left 810 in this position, so the zero must really be written.
  EXPECT_EQ(g.at(81), 0.0f);  // faded out at the second epoch
  field::interpolateCoefficients(1950.0f, 1945.0f, 8, earlier(), 1950.0f, 10, later(), degree, g);
  EXPECT_EQ(g.at(120), 1220.0f);
  field::interpolateCoefficients(1945.0f, 1945.0f, 8, earlier(), 1950.0f, 10, later(), degree, g);
  EXPECT_EQ(g.at(81), 0.0f);
}

TEST(InterpolateCoefficients, OneYearStepIsAFifthOfTheDifferenceWhateverTheDate) {
  for (float date : {1945.0f, 1946.7f, 1949.5f}) {
    modelfile::CoefficientArray atDate;
    modelfile::CoefficientArray nextYear;
    std::int32_t degree = 0;
    field::interpolateCoefficients(date, 1945.0f, 10, earlier(), 1950.0f, 10, later(), degree,
                                   atDate);
    field::interpolateCoefficients(date + 1.0f, 1945.0f, 10, earlier(), 1950.0f, 10, later(),
                                   degree, nextYear);
    for (int i = 1; i <= 120; ++i) {
      // 20 over 5 years is 4 a year. The step from 1949.5 ends at 1950.5, so the rate must also
      // hold across the second epoch.
      ASSERT_NEAR(nextYear.at(i) - atDate.at(i), 4.0f, 1e-3f) << date << " position " << i;
    }
  }
}

}  // namespace
}  // namespace corvane
