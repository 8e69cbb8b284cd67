#include "report/point_lines.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "console/console.h"

namespace corvane {
namespace {

field::PointOfInterest calendarDmsPoint() {
  field::PointOfInterest point;
  point.dateEnteredDecimal = false;
  point.dateYear = 1947;
  point.dateMonth = 4;
  point.dateDay = 20;
  point.locationEnteredDms = true;
  point.latitudeDegrees = 40;
  point.latitudeMinutes = 30;
  point.latitudeSeconds = 15;
  point.longitudeDegrees = -105;
  point.longitudeMinutes = 15;
  point.longitudeSeconds = 0;
  return point;
}

modelfile::ModelEntry entry(const char* name, float firstYear, float lastYear, float minAltitude,
                            float maxAltitude) {
  modelfile::ModelEntry row;
  row.name = name;
  row.firstYear = firstYear;
  row.lastYear = lastYear;
  row.minAltitude = minAltitude;
  row.maxAltitude = maxAltitude;
  return row;
}

TEST(PointLines, ModelLinePutsTwelveBlanksBeforeTheName) {
  EXPECT_EQ(report::modelLine("EXAMPLE1"), " Model:             EXAMPLE1");
  EXPECT_EQ(report::modelLine("ABC     "), " Model:             ABC     ");
}

TEST(PointLines, DateLineFollowsHowTheDateWasTyped) {
  field::PointOfInterest point = calendarDmsPoint();
  EXPECT_EQ(report::dateLine(point), " Year:  1947 Month:  4 Day: 20");
  point.dateMonth = 7;
  point.dateDay = 15;
  EXPECT_EQ(report::dateLine(point), " Year:  1947 Month:  7 Day: 15");
  point.dateEnteredDecimal = true;
  point.decimalDate = 1993.5f;
  EXPECT_EQ(report::dateLine(point), " Date: 1993.500");
}

TEST(PointLines, ElevationLineKeepsTheDesignatorAsTyped) {
  field::PointOfInterest point;
  point.elevationEntered = 100.5f;
  point.elevationUnits = 'k';
  EXPECT_EQ(report::elevationLine(point), " Elevation:          100.50 k");
  point.elevationEntered = 0;
  point.elevationUnits = 'F';
  EXPECT_EQ(report::elevationLine(point), " Elevation:             .00 F");
}

TEST(PointLines, DecimalLocationLines) {
  field::PointOfInterest point;
  point.latitude = 0.5f;
  point.longitude = -105.25f;
  EXPECT_EQ(report::latitudeLine(point, "\xF8"), " Latitude:      .500");
  EXPECT_EQ(report::longitudeLine(point, "\xF8"), " Longitude: -105.250");
  point.latitude = -0.5f;
  EXPECT_EQ(report::latitudeLine(point, "\xF8"), " Latitude:     -.500");
}

TEST(PointLines, DmsLocationLinesUseTheGivenDegreeMark) {
  field::PointOfInterest point = calendarDmsPoint();
  EXPECT_EQ(report::latitudeLine(point, "\xF8"), " Latitude:    40\xF8  30'  15\"");
  EXPECT_EQ(report::longitudeLine(point, "\xA7"), " Longitude: -105\xA7  15'   0\"");
}

TEST(PointLines, RuleIsABlankAndSeventyTwoHyphens) {
  EXPECT_EQ(report::ruleLine, " " + std::string(72, '-'));
}

TEST(PointLines, ModelTableRows) {
  EXPECT_EQ(report::modelTableHead, " Model     Applicable years       Altitude");
  EXPECT_EQ(report::modelTableRow(2, entry("EXAMPLE2", 1945, 1950, -1, 600)),
            "  2:EXAMPLE2      1945.00 - 1950.00        -1.0 -  600.0");
  EXPECT_EQ(report::modelTableRow(12, entry("LOW     ", 1900, 2000, 0, 0.5f)),
            " 12:LOW           1900.00 - 2000.00          .0 -     .5");
}

// The model table as the model choice shows it after its second match.
TEST(PointLines, ModelTableOnTheConsole) {
  std::istringstream in;
  std::ostringstream out, err;
  console::Console console(in, out, err, {});
  console.showRecord(report::dateLine(calendarDmsPoint()).view());
  console.showBlankLine();
  console.showRecord(report::modelTableHead);
  console.showRecord(report::ruleLine);
  console.showRecord(report::modelTableRow(2, entry("EXAMPLE2", 1945, 1950, -1, 600)).view());
  console.showRecord(report::modelTableRow(3, entry("EXAMPLE3", 1945, 1950, -1, 600)).view());
  console.flush();
  EXPECT_EQ(out.str(),
            "Year:  1947 Month:  4 Day: 20\r\n"
            " \r\n"
            "Model     Applicable years       Altitude\r\n"
            "------------------------------------------------------------------------\r\n"
            " 2:EXAMPLE2      1945.00 - 1950.00        -1.0 -  600.0\r\n"
            " 3:EXAMPLE3      1945.00 - 1950.00        -1.0 -  600.0");
}

}  // namespace
}  // namespace corvane
