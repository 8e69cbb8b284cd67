#include "chart/levels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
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

// The range over as many passes as it asks for, each giving the values
// in two pieces; the passes counted.
ValueRange rangeOf(Element element, const std::vector<double>& values, int& passes,
                   std::size_t collectLimit = LevelRange::defaultCollectLimit) {
  LevelRange range(elementInfo(element), collectLimit);
  passes = 0;
  const std::size_t half = values.size() / 2;
  do {
    ++passes;
    range.add(std::span(values).first(half));
    range.add(std::span(values).subspan(half));
  } while (range.endPass() && passes < 10);
  return range.range();
}

TEST(LevelRange, TheWholeRangeOrTheBulkOfTheValues) {
  struct Case {
    Element element;
    double low, high;
  };
  // A trimmed element spans 2 % to 98 % of the sorted values: of 0 to 100,
  // 2 and 98; the others every value.
  const Case cases[] = {
      {Element::dD, 2, 98}, {Element::dI, 2, 98}, {Element::F, 0, 100}, {Element::D, 0, 100}};
  for (const Case& k : cases) {
    SCOPED_TRACE(elementInfo(k.element).code);
    // However few values are held at once: 96 to 99 share their first 16
    // bits, so that with at most one held the search narrows once more.
    for (std::size_t limit : {LevelRange::defaultCollectLimit, std::size_t{1}}) {
      int passes = 0;
      ValueRange range = rangeOf(k.element, scrambledHundred(), passes, limit);
      EXPECT_EQ(range.low, k.low);
      EXPECT_EQ(range.high, k.high);
      const int fewest = elementInfo(k.element).trimmed ? 2 : 1;
      EXPECT_EQ(passes, limit == 1 && fewest == 2 ? 3 : fewest) << limit;
    }
  }
}

// Negative values and repeats, checked against a sort; values that share
// every bit are found without holding them.
TEST(LevelRange, TheBulkIsTheSortedOrdersValues) {
  std::vector<double> values;
  for (int i = 0; i < 1000; ++i) values.push_back(std::ldexp((i * 389) % 1000 - 500.0, -3));
  for (int i = 0; i < 300; ++i) values.push_back(-0.375);
  std::vector<double> sorted = values;
  std::sort(sorted.begin(), sorted.end());
  const double size = static_cast<double>(sorted.size() - 1);
  for (std::size_t limit : {LevelRange::defaultCollectLimit, std::size_t{2}}) {
    int passes = 0;
    ValueRange range = rangeOf(Element::dD, values, passes, limit);
    EXPECT_EQ(range.low, sorted[static_cast<std::size_t>(0.02 * size)]) << limit;
    EXPECT_EQ(range.high, sorted[static_cast<std::size_t>(0.98 * size)]) << limit;
  }
  // Negative beyond 2 and within, positive: every sign and top bit of
  // the exponent.
  for (double value : {-7.25, -0.375, 3.5}) {
    int passes = 0;
    ValueRange same = rangeOf(Element::dI, std::vector<double>(50, value), passes, 4);
    EXPECT_EQ(same.low, value);
    EXPECT_EQ(same.high, value);
    EXPECT_EQ(passes, 4);
  }
}

TEST(LevelRange, NoValuesGiveAnEmptyRange) {
  int passes = 0;
  EXPECT_TRUE(rangeOf(Element::dD, {NAN, NAN}, passes).empty());
  EXPECT_EQ(passes, 1);
  ValueRange one = rangeOf(Element::dD, {NAN, 7}, passes);
  EXPECT_EQ(one.low, 7);
  EXPECT_EQ(one.high, 7);
  LevelRange range(elementInfo(Element::F));
  range.add(std::vector<double>{3, NAN, -2});
  EXPECT_FALSE(range.endPass());
  EXPECT_EQ(range.lowest(), -2);
  EXPECT_EQ(range.highest(), 3);
}

}  // namespace
}  // namespace corvane::chart
