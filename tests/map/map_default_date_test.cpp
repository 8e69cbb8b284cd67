// Without --date, corvane-map takes today's date (UTC) as a decimal year:
// the year plus the days gone by over the year's days, worked out here
// from the calendar.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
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

}  // namespace
}  // namespace corvane::testing
