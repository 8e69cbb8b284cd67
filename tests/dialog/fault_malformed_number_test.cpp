// Numbers that are not numbers: in a console answer or in a header line of
// the model data file they end the run with the run-time error report (exit
// status 1) right after the read, with nothing shown after it; in a
// coefficient line they make the coefficients unreadable, and the run ends
// with the stop (exit status 2) in place of the report. Each case puts a
// different kind of malformed field in its place: letters, a sign or a
// point alone, two points, a sign inside the digits, an exponent without
// digits, a decimal point in a whole-number field.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog/dialog_transcript.h"
#include "support/model_lines.h"
#include "support/session_fixtures.h"

namespace corvane::testing {
namespace {

const std::string namePrompt = "Enter name of model data file (20 chars max):";

std::string tail(const std::string& text) {
  return text.substr(text.size() > 300 ? text.size() - 300 : 0);
}

struct AnswerCase {
  const char* name;
  const char* fixture;
  std::string answers;  // after the welcome, the file name and "n" to saving
  const char* prompt;   // the prompt whose answer is malformed
};

void PrintTo(const AnswerCase& tested, std::ostream* out) { *out << tested.name; }

class FaultMalformedAnswer : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(FaultMalformedAnswer, EndsTheRunRightAfterTheRead) {
  const AnswerCase& c = GetParam();
  ProgramRun run = runBinary({}, std::string("\n") + c.fixture + "\nn\n" + c.answers + "0\n",
                             directoryWith({c.fixture}));
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(isOneRunTimeErrorReport(run.err)) << run.err;
  EXPECT_TRUE(endsWith(run.out, c.prompt)) << tail(run.out);
}

const std::string geocentric = "y\n1990\n2\nk6371.2\n";
const std::string dmsLatitude = geocentric + "n\n45\n30\n0\n";

// The year, a decimal latitude and an elevation with a wrong designator are
// in the dialogs' own session tests.
INSTANTIATE_TEST_SUITE_P(
    EveryNumericAnswer, FaultMalformedAnswer,
    ::testing::Values(AnswerCase{"DecimalDateLetters", "dipole.dat", "y\n19x0\n",
                                 "Enter the date in decimal years: "},
                      AnswerCase{"DecimalDateSignAlone", "dipole.dat", "y\n  -  \n",
                                 "Enter the date in decimal years: "},
                      AnswerCase{"MonthTwoPoints", "dipole.dat", "n\n1990\n1.2.\n",
                                 "Enter month (integer): "},
                      AnswerCase{"DayExponentWithoutDigits", "dipole.dat", "n\n1990\n7\n1e\n",
                                 "Enter day (integer): "},
                      AnswerCase{"ElevationSignInsideDigits", "dipole.dat", "y\n1990\n2\nk63-71\n",
                                 "Enter elevation: "},
                      AnswerCase{"DecimalLongitudePointAlone", "dipole.dat",
                                 geocentric + "y\n0\n.\n", "Enter decimal longitude: "},
                      AnswerCase{"LatitudeDegreesLetterO", "dipole.dat", geocentric + "n\n4O\n",
                                 "Degrees (integer): "},
                      AnswerCase{"LatitudeMinutesSignInside", "dipole.dat",
                                 geocentric + "n\n45\n3-0\n", "Minutes (integer): "},
                      AnswerCase{"LatitudeSecondsSignAlone", "dipole.dat",
                                 geocentric + "n\n45\n30\n+\n", "Seconds (integer): "},
                      AnswerCase{"LongitudeDegreesExponentLetterAlone", "dipole.dat",
                                 dmsLatitude + "1D\n", "Degrees (integer):"},
                      AnswerCase{"LongitudeMinutesLetter", "dipole.dat", dmsLatitude + "-100\nx\n",
                                 "Minutes (integer):"},
                      AnswerCase{"LongitudeSecondsExponentSignAlone", "dipole.dat",
                                 dmsLatitude + "-100\n15\n1E+\n", "Seconds (integer):"},
                      AnswerCase{"ModelNumberWithDecimalPoint", "several.dat",
                                 "y\n1947\n2\nk6371.2\ny\n0\n0\ny\n2.\n", "Select a number: "}),
    [](const ::testing::TestParamInfo<AnswerCase>& tested) { return tested.param.name; });

struct HeaderCase {
  const char* name;
  std::string epoch = "1990.00";
  std::string mainDegree = "1";
  std::string secularDegree = "1";
  std::string reserved = "0";
  std::string firstYear = "1945.00";
  std::string lastYear = "1995.00";
  std::string minAltitude = "-1.0";
  std::string maxAltitude = "600.0";
};

std::vector<std::string> dipoleModel(const HeaderCase& h) {
  return {headerLine("FAULT", h.epoch, h.mainDegree, h.secularDegree, h.firstYear, h.lastYear,
                     h.minAltitude, h.maxAltitude, h.reserved),
          coefficientLine(0, 1, "-30000.0", "0.0", "0.0", "0.0"),
          coefficientLine(1, 1, "0.0", "0.0", "0.0", "0.0")};
}

void PrintTo(const HeaderCase& tested, std::ostream* out) { *out << tested.name; }

class FaultMalformedHeader : public ::testing::TestWithParam<HeaderCase> {};

// The file is refused neither by a code nor by a question: the scan right
// after the name is read ends the run.
TEST_P(FaultMalformedHeader, EndsTheRunRightAfterTheFileName) {
  std::vector<std::string> lines = dipoleModel(HeaderCase{"Good"});
  for (const std::string& line : dipoleModel(GetParam())) lines.push_back(line);
  std::string directory = makeTempDirectory();
  writeFile(directory + "/fault.dat", modelFileBytes(lines));
  ProgramRun run = runBinary({}, "\nfault.dat\nn\n", directory);
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(isOneRunTimeErrorReport(run.err)) << run.err;
  EXPECT_TRUE(endsWith(run.out, namePrompt)) << tail(run.out);
}

// The first year is in the opening session tests. Each bad header is the
// second model's, so a good first row does not save the file.
INSTANTIATE_TEST_SUITE_P(
    EveryNumericHeaderField, FaultMalformedHeader,
    ::testing::Values(
        HeaderCase{.name = "EpochLetters", .epoch = "19x0.00"},
        HeaderCase{.name = "MainDegreeWithDecimalPoint", .mainDegree = "1.0"},
        HeaderCase{.name = "SecularDegreeSignAlone", .secularDegree = " -"},
        HeaderCase{.name = "ReservedFieldLetter", .reserved = "0x1"},
        HeaderCase{.name = "ReservedFieldFirstColumn", .reserved = "x  "},
        HeaderCase{.name = "LastYearTwoPoints", .lastYear = "1995..0"},
        HeaderCase{.name = "MinimumAltitudeExponentWithoutDigits", .minAltitude = "1E"},
        HeaderCase{.name = "MaximumAltitudeExponentSignAlone", .maxAltitude = "6.0E+"}),
    [](const ::testing::TestParamInfo<HeaderCase>& tested) { return tested.param.name; });

TEST(FaultMalformedHeader, PastTheTwentiethHeaderIsNotReadAndTheFileIsRefused) {
  std::vector<std::string> lines;
  for (int i = 0; i < 20; ++i)
    for (const std::string& line : dipoleModel(HeaderCase{"Good"})) lines.push_back(line);
  for (const std::string& line : dipoleModel(HeaderCase{.name = "Bad", .epoch = "19x0.00"}))
    lines.push_back(line);
  std::string directory = directoryWith({"dipole.dat"});
  writeFile(directory + "/many.dat", modelFileBytes(lines));
  ProgramRun run = runBinary({}, "\nmany.dat\ndipole.dat\n", directory);
  EXPECT_NE(run.out.find(namePrompt + "Error opening file: " + name20("many.dat") +
                         "error #:6420\r\n \r\n" + namePrompt + "Save output to disk? (y/n): "),
            std::string::npos)
      << tail(run.out);
}

struct CoefficientCase {
  const char* name;
  std::vector<std::string> lines;  // the coefficient lines of a model of degree 1 with rates
};

void PrintTo(const CoefficientCase& tested, std::ostream* out) { *out << tested.name; }

class FaultMalformedCoefficient : public ::testing::TestWithParam<CoefficientCase> {};

TEST_P(FaultMalformedCoefficient, StopsInPlaceOfTheReport) {
  std::vector<std::string> lines = {
      headerLine("FAULT", "1990.00", "1", "1", "1945.00", "1995.00", "-1.0", "600.0")};
  for (const std::string& line : GetParam().lines) lines.push_back(line);
  std::string directory = makeTempDirectory();
  writeFile(directory + "/fault.dat", modelFileBytes(lines));
  ProgramRun run = runBinary({}, "\nfault.dat\nn\ny\n1990\n2\nk6371.2\ny\n0\n0\ny\n0\n", directory);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(endsWith(run.out, "Is this correct? (y/n):  \r\nStop - Program terminated.\r\n"))
      << tail(run.out);
}

const std::string secondLine = coefficientLine("1", "1", "0.0", "0.0", "0.0", "0.0");

INSTANTIATE_TEST_SUITE_P(
    EveryCoefficientField, FaultMalformedCoefficient,
    ::testing::Values(
        CoefficientCase{"OrderLetter",
                        {coefficientLine("x", "1", "-30000.0", "0.0", "0.0", "0.0"), secondLine}},
        CoefficientCase{"DegreeWithDecimalPoint",
                        {coefficientLine("0", "1.", "-30000.0", "0.0", "0.0", "0.0"), secondLine}},
        CoefficientCase{"MainFieldG",
                        {coefficientLine("0", "1", "-3OOOO.0", "0.0", "0.0", "0.0"), secondLine}},
        CoefficientCase{"MainFieldHNotKeptForOrderZero",
                        {coefficientLine("0", "1", "-30000.0", "0..0", "0.0", "0.0"), secondLine}},
        CoefficientCase{"RateOfG",
                        {coefficientLine("0", "1", "-30000.0", "0.0", "1e", "0.0"), secondLine}},
        CoefficientCase{"RateOfHNotKeptForOrderZero",
                        {coefficientLine("0", "1", "-30000.0", "0.0", "0.0", "-"), secondLine}},
        CoefficientCase{"SecondLine",
                        {coefficientLine("0", "1", "-30000.0", "0.0", "0.0", "0.0"),
                         coefficientLine("1", "1", "0.0", "+.", "0.0", "0.0")}}),
    [](const ::testing::TestParamInfo<CoefficientCase>& tested) { return tested.param.name; });

// Rates are read only up to the secular degree: malformed rate columns on
// the lines of a higher degree are never parsed, and the point is computed.
TEST(FaultMalformedCoefficient, RatesPastTheSecularDegreeAreNotRead) {
  std::string directory = makeTempDirectory();
  writeFile(directory + "/fault.dat",
            modelFileBytes(
                {headerLine("FAULT", "1990.00", "2", "1", "1945.00", "1995.00", "-1.0", "600.0"),
                 coefficientLine("0", "1", "-30000.0", "0.0", "0.0", "0.0"),
                 coefficientLine("1", "1", "0.0", "0.0", "0.0", "0.0"),
                 coefficientLine("0", "2", "0.0", "0.0", "bad", "bad"),
                 coefficientLine("1", "2", "0.0", "0.0", "bad", "bad"),
                 coefficientLine("2", "2", "0.0", "0.0", "bad", "bad")}));
  ProgramRun run = runBinary({}, "\nfault.dat\nn\ny\n1990\n2\nk6371.2\ny\n0\n0\ny\n0\n", directory);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find("Is this correct? (y/n):  \r\nModel:             FAULT   \r\n"),
            std::string::npos)
      << tail(run.out);
  EXPECT_EQ(run.out.find("Stop"), std::string::npos);
}

}  // namespace
}  // namespace corvane::testing
