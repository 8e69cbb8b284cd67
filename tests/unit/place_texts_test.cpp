// The place columns kept from row to row: each row's bytes are those of the
// row laid out alone, whatever came before it.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "commands/output_row.h"

namespace corvane {
namespace {

TEST(PlaceTexts, RowsReadTheSameAsRowsLaidOutAlone) {
  // Places that repeat, change in one column, and differ only in the sign
  // of zero or in the last bit.
  const float zero = 0.0f;
  const float nextToHalf = std::nextafter(0.5f, 1.0f);
  const float places[][4] = {{2027.5f, 12.25f, -75.5f, 0.0f},
                             {2027.5f, 12.25f, -75.5f, 0.0f},
                             {2027.5f, 12.25f, -75.25f, 0.0f},
                             {2027.5f, -zero, -75.25f, -zero},
                             {2027.5f, zero, 0.5f, 0.0f},
                             {2027.5f, zero, nextToHalf, 0.0f},
                             {1900.0f, 12.25f, -75.5f, 350.0f},
                             {2027.5f, 12.25f, -75.5f, 0.0f},
                             {2027.5f, std::numeric_limits<float>::infinity(), 0.5f, 0.0f},
                             {2027.5f, 1e30f, 0.5f, 0.0f}};
  for (commands::OutputFormat format :
       {commands::OutputFormat::csv, commands::OutputFormat::tsv, commands::OutputFormat::json}) {
    const commands::OutputStyle style{format, -1};
    const std::vector<engine::Column> columns = engine::runColumns(false, {});
    const commands::RowPlan plan(style, columns);
    commands::PlaceTexts kept;
    std::string together, alone;
    for (const auto& place : places) {
      engine::Point point;
      point.single = {place[0], place[1], place[2], place[3]};
      engine::Row row;
      row.line = 1;
      row.point = &point;
      row.error = "refused";
      std::string one, fresh;
      plan.append(row, one, kept);
      plan.append(row, fresh);
      EXPECT_EQ(one, fresh);
      together += one;
      alone += fresh;
    }
    EXPECT_EQ(together, alone);
  }
}

// A published model's places in double: a text too long to keep (a
// height of 10^60 km, 61 characters) between two rows of the same value
// leaves nothing kept, so the row after it is laid out afresh.
TEST(PlaceTexts, ATextTooLongToKeepLeavesNothingKept) {
  const double heights[] = {350.25, 1e60, 350.25, 350.25, 1e60, 1e60, 0.1};
  for (commands::OutputFormat format :
       {commands::OutputFormat::csv, commands::OutputFormat::json}) {
    const commands::RowPlan plan(commands::OutputStyle{format, -1}, engine::runColumns(false, {}));
    commands::PlaceTexts kept;
    for (double height : heights) {
      const engine::Point point =
          engine::Point::of(2027.5, field::CoordinateSystem::geodetic, 12.25, -75.5, height);
      engine::Row row;
      row.line = 1;
      row.point = &point;
      row.exact = {true, true, true, true};
      row.error = "refused";
      std::string one, fresh;
      plan.append(row, one, kept);
      plan.append(row, fresh);
      EXPECT_EQ(one, fresh) << height;
    }
  }
}

}  // namespace
}  // namespace corvane
