// Without --date, corvane-map takes today's date (UTC) as a decimal year:
// the year plus the days gone by over the year's days, worked out here
// from the calendar. A chart's title then names the day as well.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "map/map_run.h"

namespace corvane::testing {
namespace {

double decimalYearToday() {
  using namespace std::chrono;
  const year_month_day today{floor<days>(system_clock::now())};
  const sys_days first{today.year() / January / 1};
  const sys_days next{(today.year() + years{1}) / January / 1};
  return static_cast<int>(today.year()) +
         static_cast<double>((sys_days{today} - first).count()) / (next - first).count();
}

TEST(MapDefaultDate, IsToday) {
  ProgramRun run = runMap({"--poles", "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  size_t at = run.out.find("\"date\":");
  ASSERT_NE(at, std::string::npos) << run.out;
  // Within two days: the dialog's decimal year counts from its own day one,
  // and the run may cross midnight.
  EXPECT_NEAR(std::stod(run.out.substr(at + 7)), decimalYearToday(), 2.0 / 365);
}

std::string calendarDay(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  const year_month_day day{floor<days>(time)};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()),
                static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
  return text;
}

TEST(MapDefaultDate, TitleNamesTheDayAsWellAsTheDecimalYear) {
  using namespace std::chrono;
  const system_clock::time_point before = system_clock::now();
  ProgramRun run = runMap({"--resolution", "10", "-o", "-"});
  const system_clock::time_point after = system_clock::now();
  ASSERT_EQ(run.status, 0) << run.err;
  size_t title = run.out.find("id=\"title\"");
  ASSERT_NE(title, std::string::npos);
  std::string text = run.out.substr(title, run.out.find("</text>", title) - title);
  // The run may cross midnight: either day, followed by its decimal year.
  bool named = text.find(" \u2014 " + calendarDay(before) + " (") != std::string::npos ||
               text.find(" \u2014 " + calendarDay(after) + " (") != std::string::npos;
  EXPECT_TRUE(named) << text;
  size_t open = text.find(" (", text.find(" \u2014 ", text.find(" \u2014 ") + 1));
  ASSERT_NE(open, std::string::npos) << text;
  EXPECT_NEAR(std::stod(text.substr(open + 2)), decimalYearToday(), 2.0 / 365) << text;
}

TEST(MapDefaultDate, TitleOfAGivenDateIsItsDecimalYear) {
  ProgramRun run = runMap({"--date", "2026-07-02", "--resolution", "10", "-o", "-"});
  ASSERT_EQ(run.status, 0) << run.err;
  size_t title = run.out.find("id=\"title\"");
  ASSERT_NE(title, std::string::npos);
  std::string text = run.out.substr(title, run.out.find("</text>", title) - title);
  // 2026-07-02 is day 183 of 365: 2026 + 182/365 = 2026.4986.
  EXPECT_NE(text.find(" \u2014 2026.499 \u2014 "), std::string::npos) << text;
}

}  // namespace
}  // namespace corvane::testing
