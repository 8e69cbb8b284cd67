#include "field/decimal_year.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace corvane {
namespace {

struct CalendarCase {
  int year;
  int month;
  int day;
  const char* expected;  // to six decimals
};

std::string sixDecimals(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", static_cast<double>(value));
  return text;
}

TEST(ComputeDecimalYear, CalendarTable) {
  const CalendarCase cases[] = {
      {1990, 1, 1, "1990.002686"},    // day 1 of 365
      {1990, 7, 2, "1990.501343"},    // day 183
      {1993, 7, 15, "1993.536987"},   // day 196
      {1990, 12, 31, "1991.000000"},  // 365/365: same as the next year's start
      {1996, 12, 31, "1997.000000"},  // 366/366
      {1996, 2, 28, "1996.161621"},   // leap year, before March: 59/365
      {1996, 2, 29, "1996.164429"},   // 60/365
      {1996, 3, 1, "1996.166626"},    // 61/366
      {1900, 3, 1, "1900.164429"},    // 1900 is not a leap year
      {2000, 3, 1, "2000.166626"},    // 2000 is
      {1995, 2, 30, "1995.167114"},   // counts on into March
  };
  for (const CalendarCase& c : cases) {
    EXPECT_EQ(sixDecimals(field::computeDecimalYear(c.year, c.month, c.day)), c.expected)
        << c.day << "." << c.month << "." << c.year;
  }
}

TEST(ComputeDecimalYear, DayPastTheMonthEqualsTheNextMonth) {
  EXPECT_EQ(field::computeDecimalYear(1995, 2, 30), field::computeDecimalYear(1995, 3, 2));
  EXPECT_EQ(field::computeDecimalYear(1995, 4, 31), field::computeDecimalYear(1995, 5, 1));
}

// The calendar's month lengths: in a common year the day after the last
// of each month is the first of the next, and 31 December is the next
// year's start.
TEST(ComputeDecimalYear, EveryMonthStartsTheDayAfterTheLastOfTheMonthBefore) {
  const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30};
  for (int month = 1; month <= 11; ++month) {
    EXPECT_EQ(field::computeDecimalYear(1995, month, lengths[month - 1] + 1),
              field::computeDecimalYear(1995, month + 1, 1))
        << "month " << month;
  }
  EXPECT_EQ(field::computeDecimalYear(1995, 12, 31), 1996.0f);
}

}  // namespace
}  // namespace corvane
