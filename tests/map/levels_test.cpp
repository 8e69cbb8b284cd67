#include "chart/levels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "chart/elements.h"

namespace corvane::chart {
namespace {

// 0 to 100 in a scrambled order (37 is prime to 101), with values missing.
std::vector<double> scrambledHundred() {
  std::vector<double> values;
  for (int i = 0; i < 101; ++i) {
    values.push_back((i * 37) % 101);
    if (i % 10 == 3) values.push_back(NAN);
  }
  return values;
}

TEST(LevelRange, TheWholeRangeOrTheBulkOfTheValues) {
  struct Case {
    chart::Element element;
    double low, high;
  };
  // A trimmed element spans 2 % to 98 % of the sorted values: of 0 to 100,
  // 2 and 98; the others every value.
  const Case cases[] = {{chart::Element::dD, 2, 98},
                        {chart::Element::dI, 2, 98},
                        {chart::Element::F, 0, 100},
                        {chart::Element::D, 0, 100}};
  for (const Case& k : cases) {
    SCOPED_TRACE(elementInfo(k.element).code);
    chart::ValueRange range = levelRange(elementInfo(k.element), scrambledHundred());
    EXPECT_EQ(range.low, k.low);
    EXPECT_EQ(range.high, k.high);
  }
}

TEST(LevelRange, NoValuesGiveAnEmptyRange) {
  EXPECT_TRUE(levelRange(elementInfo(chart::Element::dD), {NAN, NAN}).empty());
  chart::ValueRange one = levelRange(elementInfo(chart::Element::dD), {NAN, 7});
  EXPECT_EQ(one.low, 7);
  EXPECT_EQ(one.high, 7);
}

}  // namespace
}  // namespace corvane::chart
