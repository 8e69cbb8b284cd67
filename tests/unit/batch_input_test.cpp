#include <gtest/gtest.h>

#include <string>

#include "batch/input_fields.h"

namespace corvane {
namespace {

// The point a line gives, or the error it is refused with. Expected values
// follow the conversions as described for the dialog: minutes / 60 and
// seconds / 3600 each rounded to single precision before they are added,
// miles times 1.60935 and feet times 0.0003048 in single precision, a
// calendar date as year + day number / days of the year.
struct LineCase {
  const char* line;
  FieldError error;
  double date;  // expected decimalDate
  float latitude;
  float longitude;
  float km;
};

float minutes(float m) { return m / 60.0f; }
float seconds(float s) { return s / 3600.0f; }

TEST(BatchInput, LinesAndTheirValues) {
  const LineCase cases[] = {
      {"2027 40 -105.25 0.5", FieldError::none, 2027.0, 40.0f, -105.25f, 0.5f},
      {"2026.5,52.5,13.4,0", FieldError::none, 2026.5, 52.5f, 13.4f, 0.0f},
      {"2026.5 , 52.5,\t13.4 ,0", FieldError::none, 2026.5, 52.5f, 13.4f, 0.0f},
      {"  2026.5\t52.5\t13.4\t0\r", FieldError::none, 2026.5, 52.5f, 13.4f, 0.0f},
      {"+2026.5 +52.5 +13.4 +7", FieldError::none, 2026.5, 52.5f, 13.4f, 7.0f},
      // Calendar dates: 2 July 1990 is day 183 of 365; 1 March 1996 day 61
      // of 366; 30 February 1995 counts on to 2 March (day 61 of 365).
      {"1990-07-02 0 0 0", FieldError::none, 1990.0 + 183.0 / 365.0, 0, 0, 0},
      {"1996-03-01 0 0 0", FieldError::none, 1996.0 + 61.0 / 366.0, 0, 0, 0},
      {"1995-02-30 0 0 0", FieldError::none, 1995.0 + 61.0 / 365.0, 0, 0, 0},
      {"1995-2-3 0 0 0", FieldError::none, 1995.0 + 34.0 / 365.0, 0, 0, 0},
      // Hemisphere letters, either case.
      {"2026 33.9S 151.2W 0", FieldError::none, 2026.0, -33.9f, -151.2f, 0},
      {"2026 52.5n 13.4e 0", FieldError::none, 2026.0, 52.5f, 13.4f, 0},
      {"2026 52.5N 13.4E 0", FieldError::none, 2026.0, 52.5f, 13.4f, 0},
      // Degrees, minutes and seconds.
      {"2026 52:31:00N 13:24E 0", FieldError::none, 2026.0, 52.0f + minutes(31),
       13.0f + minutes(24), 0},
      {"2026 -45:30 0 0", FieldError::none, 2026.0, -45.5f, 0, 0},
      {"2026 45:30S 0 0", FieldError::none, 2026.0, -45.5f, 0, 0},
      {"2026 0:30:00S 0:15W 0", FieldError::none, 2026.0, -0.5f, -0.25f, 0},
      {"2026 -0:30 0 0", FieldError::none, 2026.0, -0.5f, 0, 0},
      {"2026 89:59:59 0 0", FieldError::none, 2026.0, (89.0f + minutes(59)) + seconds(59), 0, 0},
      {"2026 90:00:00 0 0", FieldError::none, 2026.0, 90.0f, 0, 0},
      {"2026 0 270:30:00 0", FieldError::none, 2026.0, 0, -89.5f, 0},
      {"2026 0 359:59:59 0", FieldError::none, 2026.0, 0,
       ((359.0f + minutes(59)) + seconds(59)) - 360.0f, 0},
      {"2026 0 360:00 0", FieldError::none, 2026.0, 0, 360.0f, 0},
      // Decimal longitudes above 180 count west.
      {"2026 0 360 0", FieldError::none, 2026.0, 0, 0.0f, 0},
      {"2026 0 180 0", FieldError::none, 2026.0, 0, 180.0f, 0},
      {"2026 0 180.5 0", FieldError::none, 2026.0, 0, -179.5f, 0},
      {"2026 0 -180 0", FieldError::none, 2026.0, 0, -180.0f, 0},
      // Heights and their units.
      {"2026 0 0 34m", FieldError::none, 2026.0, 0, 0, 0.034f},
      {"2026 0 0 1.5km", FieldError::none, 2026.0, 0, 0, 1.5f},
      {"2026 0 0 1200ft", FieldError::none, 2026.0, 0, 0, 1200.0f * 0.0003048f},
      {"2026 0 0 100mi", FieldError::none, 2026.0, 0, 0, 100.0f * 1.60935f},
      {"2026 0 0 100MI", FieldError::none, 2026.0, 0, 0, 100.0f * 1.60935f},
      {"2026 0 0 -0.5", FieldError::none, 2026.0, 0, 0, -0.5f},
      // Refusals.
      {"2026 0 0", FieldError::fieldCount, 0, 0, 0, 0},
      {"2026 0 0 0 0", FieldError::fieldCount, 0, 0, 0, 0},
      {"2026,,0,0", FieldError::fieldCount, 0, 0, 0, 0},
      {"2026,0,0,0,", FieldError::fieldCount, 0, 0, 0, 0},
      {"soon 0 0 0", FieldError::date, 0, 0, 0, 0},
      {"inf 0 0 0", FieldError::date, 0, 0, 0, 0},
      {"2026-07 0 0 0", FieldError::date, 0, 0, 0, 0},
      {"2026-07-01x 0 0 0", FieldError::date, 0, 0, 0, 0},
      {"2026-13-01 0 0 0", FieldError::month, 0, 0, 0, 0},
      {"2026-00-01 0 0 0", FieldError::month, 0, 0, 0, 0},
      {"2026-02-32 0 0 0", FieldError::day, 0, 0, 0, 0},
      {"2026-02-00 0 0 0", FieldError::day, 0, 0, 0, 0},
      {"2026 nan 0 0", FieldError::latitude, 0, 0, 0, 0},
      {"2026 -12N 0 0", FieldError::latitude, 0, 0, 0, 0},
      {"2026 12E 0 0", FieldError::latitude, 0, 0, 0, 0},
      {"2026 12:3.5 0 0", FieldError::latitude, 0, 0, 0, 0},
      {"2026 12:30:15:01 0 0", FieldError::latitude, 0, 0, 0, 0},
      {"2026 0 12N 0", FieldError::longitude, 0, 0, 0, 0},
      {"2026 90.001 0 0", FieldError::latitudeRange, 0, 0, 0, 0},
      {"2026 90:30 0 0", FieldError::latitudeRange, 0, 0, 0, 0},
      {"2026 91:00S 0 0", FieldError::latitudeRange, 0, 0, 0, 0},
      {"2026 10:60 0 0", FieldError::minutesRange, 0, 0, 0, 0},
      {"2026 10:59:60 0 0", FieldError::minutesRange, 0, 0, 0, 0},
      {"2026 0 360.5 0", FieldError::longitudeRange, 0, 0, 0, 0},
      {"2026 0 180.5W 0", FieldError::longitudeRange, 0, 0, 0, 0},
      {"2026 0 180:30W 0", FieldError::longitudeRange, 0, 0, 0, 0},
      {"2026 0 0 5furlongs", FieldError::height, 0, 0, 0, 0},
      {"2026 0 0 km", FieldError::height, 0, 0, 0, 0},
  };
  for (const LineCase& c : cases) {
    LineFields fields = readPointLine(c.line, PointConventions{});
    EXPECT_EQ(fields.error, c.error) << c.line;
    if (c.error != FieldError::none) {
      EXPECT_EQ(fields.kind, LineKind::refused) << c.line;
      continue;
    }
    ASSERT_EQ(fields.kind, LineKind::point) << c.line;
    EXPECT_EQ(fields.point.decimalDate, static_cast<float>(c.date)) << c.line;
    EXPECT_EQ(fields.point.latitude, c.latitude) << c.line;
    EXPECT_EQ(fields.point.longitude, c.longitude) << c.line;
    EXPECT_EQ(fields.point.elevationKm, c.km) << c.line;
    EXPECT_EQ(fields.point.coordinateSystem, CoordinateSystem::geodetic) << c.line;
  }
}

TEST(BatchInput, BlankAndCommentLinesAreSkipped) {
  for (const char* line : {"", "   ", "\t", "\r", "# a comment", "   # indented", "#2026 0 0 0"}) {
    EXPECT_EQ(readPointLine(line, PointConventions{}).kind, LineKind::skipped) << line;
    EXPECT_FALSE(isHeaderLine(line)) << line;
  }
}

TEST(BatchInput, HeaderLines) {
  EXPECT_TRUE(isHeaderLine("date,lat,lon,height"));
  EXPECT_TRUE(isHeaderLine("DATE LAT LON HEIGHT\r"));
  EXPECT_TRUE(isHeaderLine("when,where"));
  EXPECT_FALSE(isHeaderLine("2026.5,1,2,3"));
  EXPECT_FALSE(isHeaderLine("2026-07-01 1 2 3"));
  EXPECT_FALSE(isHeaderLine("  2026 x"));
}

TEST(BatchInput, LongLinesAreRefused) {
  std::string line = "2026 0 0 0" + std::string(longestLine, ' ');
  EXPECT_EQ(readPointLine(line, PointConventions{}).error, FieldError::lineLength);
  line.resize(longestLine);
  EXPECT_EQ(readPointLine(line, PointConventions{}).kind, LineKind::point);
}

TEST(BatchInput, BareHeightsTakeTheDefaultUnit) {
  struct Case {
    HeightUnit unit;
    float km;
  };
  for (const Case& c : {Case{HeightUnit::kilometres, 1200.0f}, Case{HeightUnit::metres, 1.2f},
                        Case{HeightUnit::feet, 1200.0f * 0.0003048f},
                        Case{HeightUnit::miles, 1200.0f * 1.60935f}}) {
    PointConventions conventions;
    conventions.defaultUnit = c.unit;
    EXPECT_EQ(readPointLine("2026 0 0 1200", conventions).point.elevationKm, c.km);
    // A unit given wins over the default.
    EXPECT_EQ(readPointLine("2026 0 0 1200km", conventions).point.elevationKm, 1200.0f);
  }
}

TEST(BatchInput, GeocentricPointsTakeTheDistanceFromTheCentre) {
  PointConventions conventions;
  conventions.geocentric = true;
  LineFields fields = readPointLine("2026 45 90 6371.2", conventions);
  EXPECT_EQ(fields.point.coordinateSystem, CoordinateSystem::geocentric);
  EXPECT_EQ(fields.point.elevationKm, 6371.2f);
}

}  // namespace
}  // namespace corvane
