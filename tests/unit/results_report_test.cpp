/*
 * Renders hand-made results through report::reportResults and compares the text with what is
 * expected, on the console and in an output file. ConsoleRun collects the console text, and
 * splitRows cuts it at CR LF so that a test can look at one row by its index. exampleRows is the
 * shared expectation: the console test joins its rows as they stand, while the file test derives
 * the file's rows from them through fileRow. The last test lowers a process-wide file-size limit,
 * so it has to put the limit and the signal handler back.
 */
#include "report/results_report.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "console/run_end.h"
#include "support/program_run.h"

namespace corvane {
namespace {

using testing::makeTempDirectory;
using testing::readFile;

// An angle with its whole degrees and remaining minutes, split by hand.
struct Angle {
  float value;
  std::int32_t degrees;
  // Carries the sign of the value: -12.345 splits into -12 degrees and -20.7 minutes.
  float minutes;
};

// The point of the example report: decimal date, decimal degrees.
field::PointOfInterest examplePoint() {
  field::PointOfInterest point;
  point.decimalDate = 1993.5f;
  point.dateEnteredDecimal = true;
  point.elevationEntered = 100.5f;
  point.elevationUnits = 'k';
  point.latitude = 40.0f;
  point.longitude = -105.25f;
  point.locationEnteredDms = false;
  return point;
}

// Takes the two angles from the caller and fixes the other fields, so tests that vary the angles
// can expect the same intensities and changes.
field::PointResult resultWithAngles(Angle declination, Angle inclination) {
  field::PointResult result;
  result.declination = declination.value;
  result.declinationDegrees = declination.degrees;
  result.declinationMinutes = declination.minutes;
  result.inclination = inclination.value;
  result.inclinationDegrees = inclination.degrees;
  result.inclinationMinutes = inclination.minutes;
  // The fractions tell cutting from rounding: 20123.7 is expected as 20123, not 20124, and the
  // eastern -4302.9 as -4302, so the digits are dropped towards zero.
  result.horizontalIntensity = 20123.7f;
  result.northComponent = 19650.2f;
  result.eastComponent = -4302.9f;
  result.verticalComponent = 44216.3f;
  result.totalIntensity = 48580.8f;
  result.declinationChange = -6.3f;
  result.inclinationChange = 1.2f;
  result.horizontalChange = -15.4f;
  result.northChange = -20.1f;
  result.eastChange = -36.7f;
  result.verticalChange = 30.2f;
  result.totalChange = 21.1f;
  return result;
}

field::PointResult exampleResult() {
  return resultWithAngles({-12.345f, -12, -20.7f}, {65.5f, 65, 30.0f});
}

// The example report as it shows on the console, one entry per row.
const std::vector<std::string> exampleRows = {
    "Model:             EXAMPLE1",
    "Date: 1993.500",
    "Elevation:          100.50 k",
    "Latitude:    40.000",
    "Longitude: -105.250",
    " ",
    "------------------------------------------------------------------------",
    "       D          I           H        X        Y        Z        F",
    "     (deg)      (deg)        (nT)     (nT)     (nT)     (nT)     (nT)",
    " -12\xF8  20.7'   65\xF8  30.0'   20123    19650    -4302    44216    48580",
    " ",
    "      dD         dI          dH       dX       dY       dZ       dF",
    "   (min/yr)   (min/yr)     (nT/yr)  (nT/yr)  (nT/yr)  (nT/yr)  (nT/yr)",
    "    -6.3        1.2       -15.4    -20.1    -36.7     30.2     21.1",
    "------------------------------------------------------------------------",
    " ",
};

// The piece after the last separator counts as a row too, so text ending in CR LF gives a final
// empty row.
std::vector<std::string> splitRows(const std::string& text) {
  std::vector<std::string> rows;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    rows.push_back(text.substr(start, end - start));
  }
  rows.push_back(text.substr(start));
  return rows;
}

// The streams are declared before the console because members are built in order of declaration
// and destroyed in reverse: the console is given streams that exist and outlast it.
struct ConsoleRun {
  std::istringstream in;
  std::ostringstream out, err;
  console::Console console{in, out, err, {}};

  std::string shown() {
    // Flushed first, so that output the console still holds is in the stream before it is read.
    console.flush();
    return out.str();
  }
};

TEST(ResultsReport, ConsoleReportOfTheExample) {
  ConsoleRun run;
  report::reportResults(run.console, nullptr, "EXAMPLE1", examplePoint(), exampleResult());
  std::string expected;
  for (const std::string& row : exampleRows) {
    // Puts the separator between rows and none after the last. An empty string marks the first
    // row, which works because that row has text.
    if (!expected.empty()) expected += "\r\n";
    expected += row;
  }
  EXPECT_EQ(run.shown(), expected);
  // Its last row is open: the next one breaks it.
  run.console.showLine("next");
  EXPECT_EQ(run.shown(), expected + "\r\nnext");
}

TEST(ResultsReport, ConsoleReportWithCalendarDateAndDms) {
  field::PointOfInterest point = examplePoint();
  point.dateEnteredDecimal = false;
  point.dateYear = 1993;
  point.dateMonth = 7;
  point.dateDay = 15;
  point.locationEnteredDms = true;
  // The decimal latitude stays 40.0 from examplePoint, so the 30 seconds expected below can come
  // only from these fields.
  point.latitudeDegrees = 40;
  point.latitudeMinutes = 0;
  point.latitudeSeconds = 30;
  // The minus stands on the degrees alone; minutes and seconds are entered positive.
  point.longitudeDegrees = -105;
  point.longitudeMinutes = 15;
  point.longitudeSeconds = 0;
  ConsoleRun run;
  report::reportResults(run.console, nullptr, "EXAMPLE1", point, exampleResult());
  std::vector<std::string> rows = splitRows(run.shown());
  // Ends the test on a wrong count, since the checks below index into the rows.
  ASSERT_EQ(rows.size(), 16u);
  EXPECT_EQ(rows[1], "Year:  1993 Month:  7 Day: 15");
  EXPECT_EQ(rows[3], "Latitude:    40\xF8   0'  30\"");
  EXPECT_EQ(rows[4], "Longitude: -105\xF8  15'   0\"");
}

// The shown minutes carry their own sign only when the whole degrees are 0;
// they are never carried into the degrees.
TEST(ResultsReport, ShownMinutesOfTheElementValues) {
  const std::string intensities = "   20123    19650    -4302    44216    48580";
  struct Case {
    Angle declination;
    Angle inclination;
    std::string angles;
  } cases[] = {
      {{-0.5f, 0, -30.0f}, {-0.25f, 0, -15.0f}, "   0\xF8 -30.0'    0\xF8 -15.0'"},
      {{0.5f, 0, 30.0f}, {-65.25f, -65, -15.0f}, "   0\xF8  30.0'  -65\xF8  15.0'"},
      {{-12.345f, -12, -20.7f}, {65.5f, 65, 30.0f}, " -12\xF8  20.7'   65\xF8  30.0'"},
      {{10.99999f, 10, 59.9994f}, {999.0f, 999, 0.0f}, "  10\xF8  60.0'  999\xF8    .0'"},
      {{999.0f, 999, 0.0f}, {0.25f, 0, 15.0f}, " 999\xF8    .0'    0\xF8  15.0'"},
  };
  for (const Case& c : cases) {
    ConsoleRun run;
    report::reportResults(run.console, nullptr, "EXAMPLE1", examplePoint(),
                          resultWithAngles(c.declination, c.inclination));
    // Row 9 holds the element values. For -65.25 the minus shows on the degrees and the minutes
    // read 15.0; 59.9994 minutes round to 60.0 beside an unchanged 10; zero minutes print as .0
    // with no leading digit.
    EXPECT_EQ(splitRows(run.shown())[9], c.angles + intensities)
        << c.declination.value << " " << c.inclination.value;
  }
}

TEST(ResultsReport, ChangeValuesOfUndefinedAnglesAndNearZero) {
  field::PointResult result = exampleResult();
  result.declinationChange = 999.0f;
  result.inclinationChange = 999.0f;
  result.horizontalChange = 0.0f;
  // Small values differ in their sign: -0.04 keeps its minus and shows as -.0, while -0.004 shows
  // as plain .0.
  result.northChange = -0.04f;
  result.eastChange = -0.004f;
  result.verticalChange = 0.06f;
  // Needs seven characters, one more than the six asterisks that take its place.
  result.totalChange = -1234.5f;
  ConsoleRun run;
  report::reportResults(run.console, nullptr, "EXAMPLE1", examplePoint(), result);
  EXPECT_EQ(splitRows(run.shown())[13],
            "   999.0      999.0          .0      -.0       .0       .1   ******");
}

// The file form of a console row: the carriage-control blank kept, the
// file's degree mark, and empty lines for the blank ones.
std::string fileRow(const std::string& consoleRow) {
  if (consoleRow == " ") return "";
  std::string row = " " + consoleRow;
  for (char& c : row) {
    if (c == '\xF8') c = '\xA7';
  }
  return row;
}

TEST(ResultsReport, FileHoldingTwoReports) {
  std::string path = makeTempDirectory() + "/report.txt";
  report::OutputFile file;
  ASSERT_EQ(file.create(path), 0);
  std::string opening;
  // An empty record is the bare CR LF that the expected bytes begin with.
  report::OutputFile::appendRecord(opening, "");
  ASSERT_TRUE(file.writeRecords(opening));

  ConsoleRun run;
  report::reportResults(run.console, &file, "EXAMPLE1", examplePoint(), exampleResult());
  field::PointResult second = resultWithAngles({-0.5f, 0, -30.0f}, {-0.25f, 0, -15.0f});
  report::reportResults(run.console, &file, "EXAMPLE1", examplePoint(), second);
  file.close();

  // One report: an empty line, the console rows without the blank line
  // before the first rule, and a final empty line.
  std::vector<std::string> report = {""};
  for (size_t i = 0; i < exampleRows.size(); ++i) {
    // Leaving out row 5 makes up for the empty line put in front, so from row 6 on a row has the
    // same index in both lists, and secondReport[9] is again the row of element values.
    if (i != 5) report.push_back(fileRow(exampleRows[i]));
  }
  ASSERT_EQ(report.size(), 16u);
  std::vector<std::string> secondReport = report;
  secondReport[9] = "    0\xA7 -30.0'    0\xA7 -15.0'   20123    19650    -4302    44216    48580";

  std::string expected = "\r\n";
  for (const std::string& row : report) expected += row + "\r\n";
  for (const std::string& row : secondReport) expected += row + "\r\n";
  std::string bytes = readFile(path);
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(splitRows(bytes).size(), 1u + 16u + 16u + 1u);  // the last piece follows the last CR LF
  EXPECT_EQ(bytes.find('\xF8'), std::string::npos);
}

// A file-size limit makes the second report's write fail part-way: the
// file is cut back to the first report.
TEST(ResultsReport, FailedFileWriteIsTheRunTimeErrorReport) {
  std::string path = makeTempDirectory() + "/limited.txt";
  report::OutputFile file;
  ASSERT_EQ(file.create(path), 0);
  ConsoleRun run;
  report::reportResults(run.console, &file, "EXAMPLE1", examplePoint(), exampleResult());
  // Read while the file is still open, so the report must have reached it by the time
  // reportResults returns.
  std::string firstReport = readFile(path);

  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Copied so that the hard limit stays as it is; lowering the soft limit alone can be undone
  // without privileges.
  struct rlimit limited = saved;
  // Leaves room for ten bytes of the second report, so its write starts within the limit and then
  // runs into it.
  limited.rlim_cur = firstReport.size() + 10;
  // By default this signal ends the process. Ignored, it lets the write fail with EFBIG, whose
  // text is expected below.
  auto savedHandler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  // Differs from the expected 1, so a call that returns without throwing fails the check.
  int status = -1;
  try {
    report::reportResults(run.console, &file, "EXAMPLE1", examplePoint(), exampleResult());
  } catch (const console::RunEnd& end) {
    status = end.exitStatus;
  }
  // Restored before the checks and before the file is read again, as the limit holds for the whole
  // test process.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, savedHandler);

  EXPECT_EQ(status, 1);
  // Searching backwards from position 0 can match only at the start, so this checks that the error
  // text begins with the message.
  EXPECT_EQ(run.err.str().rfind("\r\nrun-time error ", 0), 0u);
  EXPECT_NE(run.err.str().find("writing the output file " + path + ": " + std::strerror(EFBIG)),
            std::string::npos);
  EXPECT_EQ(readFile(path), firstReport);
}

}  // namespace
}  // namespace corvane
