// Every refusal of the date, coordinate, elevation and location dialogs:
// each case answers one value wrongly (or at an edge), then goes on with a
// valid answer, and the output must hold the message and the question
// asked again exactly as laid out on the console.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/session_fixtures.h"

namespace corvane::testing {
namespace {

// Drives the program through whole console sessions and compares what it writes. A table supplies
// the answers for the date, elevation and location blocks, with valid defaults so that a case
// replaces just the block it is about. The first suite joins these blocks between fixed opening
// and closing answers, then looks for the expected fragments in the output and wants a normal
// exit. The second suite gives answers that cannot be read as numbers, or input that stops too
// early, and wants the error report and exit status 1. Answers are consumed strictly in order, so
// a case must supply exactly as many lines as its dialog path asks for.
struct RetryCase {
  const char* name;
  // A replacement must hold the whole block, starting with the answer to the form question: "y" is
  // followed by one decimal date, "n" by year, month and day on lines of their own.
  std::string date = "y\n1990.5\n";
  // The first line picks the coordinate system (1 geodetic, 2 geocentric), the next is a unit
  // letter with its number. The letter is taken in either case, as K600, M3958.6 and F1968503
  // show.
  std::string elevation = "2\nk6371.2\n";
  // After "n" the block normally needs six lines, three for each angle. Degrees that already stand
  // at a limit (-90 for latitude, 360 or -180 for longitude) skip the minutes and seconds, so such
  // cases carry fewer answers.
  std::string location = "y\n0\n0\n";
  // Fragments are searched for independently, so their order in the output is not checked. Text
  // that must be adjacent has to stand in one fragment.
  std::vector<std::string> expected;
};

// Opens the summary. Placed at the end of a fragment, it proves that the last longitude answer was
// accepted and nothing further was asked.
const std::string summaryBox(43, '-');
const std::string locationRule(72, '-');

// The two blanks after the first prompt are the prompt's own last blank and the blank record shown
// next. No line break stands between them because the typed answer ended the row. The fragment
// stops at the repeated prompt, so it fits whatever the next answer leads to.
const std::string refusedElevation =
    "Enter elevation:  \r\nElevation out of range, please re-enter.\r\n \r\nEnter elevation: ";
// Same layout as a refused range, but caused by the first character not being a unit letter. A
// leading blank counts as that character, so " 6371.2" lands here too.
const std::string wrongDesignator =
    "Enter elevation:  \r\nInvalid input, try again.\r\n \r\nEnter elevation: ";
// Runs without a gap from the example line of the geocentric notice to the location question, so a
// refusal in between would break the match.
const std::string geocentricAcceptedAtOnce =
    "Example: k6370.2\r\n \r\nEnter elevation:  \r\n \r\nLatitude & longitude";
// The geodetic counterpart has one more blank record before the prompt, so the two fragments
// cannot be exchanged.
const std::string geodeticAcceptedAtOnce =
    "Example: k100.5 for 100.5 kilometers\r\n \r\n \r\nEnter elevation:  \r\n \r\nLatitude & "
    "longitude";
// Begins at the refusal and reaches the location question, so it matches only if the very next
// answer is accepted. Used with refusedElevation, it pins both sides of a bound.
const std::string acceptedAfterRefusal =
    "Elevation out of range, please re-enter.\r\n \r\nEnter elevation:  \r\n \r\nLatitude & "
    "longitude";

std::vector<RetryCase> retryCases() {
  return {
      {.name = "DateFormAnswerBeginningWithBlank",
       .date = " y\ny\n1990.5\n",
       .expected = {"  is 1945 to 1995\r\n \r\nInvalid input, try again.\r\n \r\n"
                    "Date of interest in decimal years (y/n): "}},
      {.name = "DecimalDateAboveLatestYear",
       .date = "y\n1995.01\n1995\n",
       .expected = {"Enter the date in decimal years: Date out of range, please re-enter.\r\n \r\n"
                    "Enter the date in decimal years:  \r\nSelect Coordinate"}},
      {.name = "DecimalDateBelowEarliestYear",
       .date = "y\n1944.99\n1945\n",
       .expected = {"Enter the date in decimal years: Date out of range, please re-enter.\r\n \r\n"
                    "Enter the date in decimal years:  \r\nSelect Coordinate"}},
      {.name = "YearNotWholeInsideRange",
       .date = "n\n1985.5\n1990\n7\n15\n",
       .expected = {"Enter year (integer): Integer expected, please re-enter.\r\n"
                    "Enter year (integer): Enter month"}},
      {.name = "YearNotWholeBelowRange",
       .date = "n\n1800.5\n1990\n7\n15\n",
       .expected = {"Enter year (integer): Year out of range, please re-enter.\r\n"
                    "Enter year (integer): Enter month"}},
      {.name = "YearFieldIsSixCharacters",
       .date = "n\n1990.25\n1990\n7\n15\n",
       .expected = {"Enter year (integer): Integer expected, please re-enter.\r\n"
                    "Enter year (integer): Enter month"}},
      {.name = "MonthNotWhole",
       .date = "n\n1990\n2.5\n7\n15\n",
       .expected = {"Enter month (integer): Integer expected, please re-enter.\r\n"
                    "Enter month (integer): Enter day"}},
      {.name = "MonthThirteen",
       .date = "n\n1990\n13\n7\n15\n",
       .expected = {"Enter month (integer): Invalid month, please re-enter.\r\n"
                    "Enter month (integer): Enter day"}},
      {.name = "DayThirtyTwo",
       .date = "n\n1990\n7\n32\n15\n",
       .expected = {"Enter day (integer): Invalid day, please re-enter.\r\n"
                    "Enter day (integer):  \r\nSelect Coordinate"}},
      {.name = "DayNotWhole",
       .date = "n\n1990\n7\n0.5\n15\n",
       .expected = {"Enter day (integer): Integer expected, please re-enter.\r\n"
                    "Enter day (integer):  \r\nSelect Coordinate"}},
      {.name = "CoordinatePreferenceThree",
       .elevation = "3\n2\nk6371.2\n",
       .expected =
           {"Enter coordinate preference:  \r\nInvalid selection, please re-select.\r\n \r\n"
            "Select Coordinate Preference:\r\n"}},
      {.name = "GeocentricLowestBound",
       .elevation = "2\nk6370.2\n",
       .expected = {geocentricAcceptedAtOnce}},
      {.name = "GeocentricHighestBound",
       .elevation = "2\nk6971.2\n",
       .expected = {geocentricAcceptedAtOnce}},
      {.name = "GeocentricFeetBelowLowestBound",
       .elevation = "2\nf20899606.30\nf20899608\n",
       .expected = {refusedElevation, acceptedAfterRefusal}},
      {.name = "GeocentricFeetHighestBound",
       .elevation = "2\nf22871391.08\n",
       .expected = {geocentricAcceptedAtOnce}},
      {.name = "GeocentricMiles",
       .elevation = "2\nm100\nM3958.6\n",
       .expected = {refusedElevation, acceptedAfterRefusal}},
      {.name = "GeocentricDesignatorAlone",
       .elevation = "2\nk\nk6371.2\n",
       .expected = {refusedElevation}},
      {.name = "ElevationWithoutDesignator",
       .elevation = "2\n100\nk6371.2\n",
       .expected = {wrongDesignator}},
      {.name = "ElevationBeginningWithBlank",
       .elevation = "2\n 6371.2\nk6371.2\n",
       .expected = {wrongDesignator}},
      {.name = "GeodeticTruncatedUpperBound",
       .elevation = "1\nk600.5\nK600\n",
       .expected = {refusedElevation, acceptedAfterRefusal}},
      // 372.822 miles are 600.001 km, 372.821 miles 599.9995 km.
      {.name = "GeodeticMilesJustAboveUpperBound",
       .elevation = "1\nm372.822\nm372.821\n",
       .expected = {refusedElevation, acceptedAfterRefusal}},
      {.name = "GeodeticTruncatedLowerBound",
       .elevation = "1\nk-1.2\nk-1\n",
       .expected = {refusedElevation, acceptedAfterRefusal}},
      {.name = "GeodeticDesignatorAlone",
       .elevation = "1\nk\n",
       .expected = {geodeticAcceptedAtOnce}},
      {.name = "GeodeticFeet", .elevation = "1\nF1968503\n", .expected = {geodeticAcceptedAtOnce}},
      {.name = "LocationFormAnswerX",
       .location = "x\ny\n0\n0\n",
       .expected = {locationRule + "\r\n \r\nInvalid input, try again.\r\n"
                                   "Latitude & longitude in decimal degrees? (y/n):"}},
      {.name = "DecimalLatitudeAboveNinety",
       .location = "y\n95.5\n90\n0\n",
       .expected = {"Enter decimal latitude: Invalid latitude, please re-enter.\r\n"
                    "Enter decimal latitude:  \r\n",
                    "Latitude:    90.000\r\n"}},
      {.name = "DecimalLatitudeJustBelowMinusNinety",
       .location = "y\n-90.001\n-90\n0\n",
       .expected = {"Enter decimal latitude: Invalid latitude, please re-enter.\r\n",
                    "Latitude:   -90.000\r\n"}},
      {.name = "DecimalLongitude360BecomesZero",
       .location = "y\n0\n360\n",
       .expected = {"Enter decimal longitude:  \r\n" + summaryBox,
                    "Longitude:     .000\r\n" + summaryBox}},
      {.name = "DecimalLongitudeAbove360",
       .location = "y\n0\n360.5\n180.5\n",
       .expected = {"Enter decimal longitude: Invalid longitude, please re-enter.\r\n"
                    "Enter decimal longitude:  \r\n",
                    "Longitude: -179.500\r\n"}},
      {.name = "DecimalLongitudeBelowMinus180",
       .location = "y\n0\n-180.5\n180\n",
       .expected = {"Enter decimal longitude: Invalid longitude, please re-enter.\r\n",
                    "Longitude:  180.000\r\n"}},
      {.name = "DmsLatitudeDegreesNotWholeAboveNinety",
       .location = "n\n95.5\n0\n0\n0\n0\n0\n0\n",
       .expected = {"Degrees (integer): Integer expected, please re-enter.\r\n"
                    "Degrees (integer): Minutes"}},
      {.name = "DmsLatitudeDegreesAboveNinety",
       .location = "n\n95\n0\n0\n0\n0\n0\n0\n",
       .expected = {"Degrees (integer): Invalid latitude, please re-enter.\r\n"
                    "Degrees (integer): Minutes"}},
      {.name = "DmsLatitudeNinetyAsksNoMinutes",
       .location = "n\n-90\n0\n0\n0\n",
       .expected = {"Degrees (integer):  \r\nLongitude (DEGREES, MINUTES, SECONDS)",
                    "Latitude:   -90\xF8   0'   0\"\r\n"}},
      {.name = "DmsLatitudeMinutesSixty",
       .location = "n\n0\n60\n59\n0\n0\n0\n0\n",
       .expected = {"Minutes (integer): Invalid minutes, please re-enter.\r\n"
                    "Minutes (integer): Seconds (integer): "}},
      {.name = "DmsLatitudeSecondsSixty",
       .location = "n\n0\n0\n60\n-59\n0\n0\n0\n",
       .expected = {"Seconds (integer): Invalid seconds, please re-enter.\r\n"
                    "Seconds (integer):  \r\n \r\nLongitude",
                    "Latitude:     0\xF8   0' -59\"\r\n"}},
      {.name = "DmsLatitudeSecondsNotWholeHasNoFullStop",
       .location = "n\n0\n0\n0.5\n0\n0\n0\n0\n",
       .expected = {"Seconds (integer): Integer expected, please re-enter\r\n"
                    "Seconds (integer):  \r\n"}},
      {.name = "DmsLongitudeDegreesAbove360",
       .location = "n\n0\n0\n0\n361\n-181\n-180\n",
       .expected = {"Degrees (integer):Invalid longitude, please re-enter.\r\n"
                    "Degrees (integer):Invalid longitude, please re-enter.\r\n"
                    "Degrees (integer): \r\n" +
                        summaryBox,
                    "Longitude: -180\xF8   0'   0\"\r\n"}},
      {.name = "DmsLongitude360AsksNoMinutes",
       .location = "n\n0\n0\n0\n360\n",
       .expected = {"Degrees (integer): \r\n" + summaryBox, "Longitude:  360\xF8   0'   0\"\r\n"}},
      {.name = "DmsLongitudeDegreesNotWhole",
       .location = "n\n0\n0\n0\n45.5\n45\n0\n0\n",
       .expected = {"Degrees (integer):Integer expected, please re-enter.\r\n"
                    "Degrees (integer):Minutes (integer):"}},
      {.name = "DmsLongitudeMinutesMinusSixty",
       .location = "n\n0\n0\n0\n10\n-60\n-59\n0\n",
       .expected = {"Minutes (integer):Invalid minutes, please re-enter.\r\n"
                    "Minutes (integer):Seconds (integer):"}},
      {.name = "DmsLongitudeSecondsNotWhole",
       .location = "n\n0\n0\n0\n10\n0\n0.5\n60\n0\n",
       .expected = {"Seconds (integer):Integer expected, please re-enter.\r\n"
                    "Seconds (integer):Invalid seconds, please re-enter.\r\n"
                    "Seconds (integer): \r\n \r\n" +
                    summaryBox}},
      {.name = "DmsLongitudeAbove180KeepsTypedValues",
       .location = "n\n0\n0\n0\n270\n30\n0\n",
       .expected = {"Longitude:  270\xF8  30'   0\"\r\n"}},
  };
}

class DialogRetry : public ::testing::TestWithParam<RetryCase> {};

// The fixed answers are a blank line for the welcome, the model file name and "n" for no output
// file. At the end "y" confirms the summary and "0" leaves the menu.
TEST_P(DialogRetry, ShowsMessageAndAsksAgain) {
  const RetryCase& c = GetParam();
  std::string directory = directoryWith({"dipole.dat"});
  ProgramRun run =
      runBinary({}, "\ndipole.dat\nn\n" + c.date + c.elevation + c.location + "y\n0\n", directory);
  // A missing fragment does not stop the loop, so one run reports all that are absent.
  for (const std::string& fragment : c.expected)
    EXPECT_NE(run.out.find(fragment), std::string::npos) << "missing: " << fragment;
  // Also guards the script itself: with an answer too few, the input would run out at a later
  // prompt, and that ends in a report here and status 1.
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
}

// Cases are named by caseName; printing their bytes would only add noise.
void PrintTo(const RetryCase& tested, std::ostream* out) { *out << tested.name; }

// The result becomes part of the test's name, so GoogleTest requires it to be unique within the
// suite and made of letters, digits and underscores.
std::string caseName(const ::testing::TestParamInfo<RetryCase>& tested) {
  return tested.param.name;
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogRetry, ::testing::ValuesIn(retryCases()), caseName);

}  // namespace
}  // namespace corvane::testing

namespace corvane::testing {
namespace {

// A number field that is not a number ends the run, also where the
// dialog would have refused the answer for another reason.
struct MalformedCase {
  const char* name;
  // Starts at the date question, since the test itself answers the prompts before it.
  std::string answers;
};

// GoogleTest finds this overload through the namespace of its argument, so it must stay in the
// same namespace as MalformedCase.
void PrintTo(const MalformedCase& tested, std::ostream* out) { *out << tested.name; }

// A separate fixture is needed because a parameterized fixture is bound to one parameter type.
class MalformedAnswer : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedAnswer, EndsTheRunWithTheRunTimeErrorReport) {
  ProgramRun run =
      runBinary({}, "\ndipole.dat\nn\n" + GetParam().answers, directoryWith({"dipole.dat"}));
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test. The rest of the report is left open and is printed on failure.
  EXPECT_EQ(run.err.rfind("\r\nrun-time error ", 0), 0u) << run.err;
  EXPECT_EQ(run.status, 1);
}

std::string malformedName(const ::testing::TestParamInfo<MalformedCase>& tested) {
  return tested.param.name;
}

// In "q12x" both parts are wrong, and the unreadable "12x" decides. Compare "100" in the table
// above: its first character is no unit letter either, but the rest reads as a number, so the
// question is merely asked again. The last case has valid numbers throughout and runs out of input
// at the summary question, which ends the run in the same way.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, MalformedAnswer,
    ::testing::Values(MalformedCase{"Year", "n\nten\n"},
                      MalformedCase{"ElevationWithWrongDesignator", "y\n1990\n2\nq12x\n"},
                      MalformedCase{"Latitude", "y\n1990\n2\nk6371.2\ny\nnorth\n"},
                      MalformedCase{"InputEndsInTheSummary", "y\n1990\n2\nk6371.2\ny\n0\n0\n"}),
    malformedName);

}  // namespace
}  // namespace corvane::testing
