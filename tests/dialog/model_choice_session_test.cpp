// The model choice in a file of several models (several.dat: EXAMPLE1
// 1940-1944, EXAMPLE2 and EXAMPLE3 1945-1950 for -1 to 600 km, EXAMPLE4
// 1955-1960), and the two ways back: the elevation refusal into the
// elevation entry and the date refusal into the date dialog.

#include <gtest/gtest.h>

#include <string>

#include "support/model_lines.h"
#include "support/session_fixtures.h"

namespace corvane::testing {
namespace {

// Scripts sessions up to and past the model choice and searches the output for the passages that
// matter instead of comparing all of it. The choice comes after the summary is confirmed: a date
// covered by one row takes that model at once, several covering rows bring up a list, and none
// sends the user back to the date dialog. Expected passages join the end of one prompt to the
// start of what follows, so anything printed in between makes the search fail. Answers are read in
// sequence, so after a refusal the script must supply the re-entered values.
const std::string rule72(72, '-');

// Moves on by one character after a match, so overlapping matches count too: "aa" occurs twice in
// "aaa".
std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// Answers the welcome screen, the file name and the output file question, so the answers passed in
// begin at the question about decimal years.
ProgramRun runSeveral(const std::string& answers) {
  return runBinary({}, "\nseveral.dat\nn\n" + answers, directoryWith({"several.dat"}));
}

// Ends with the date question and no line break, so finding it shows that the refusal leads
// straight back into the date dialog.
const std::string dateRefusal =
    "-----------------------------\r\n"
    "Date out of range, try again.\r\n"
    "-----------------------------\r\n"
    " \r\n"
    "Date of interest in decimal years (y/n): ";

TEST(ModelChoice, ListsTheCoveringRowsAndTakesTheSelection) {
  ProgramRun run = runSeveral("n\n1947\n4\n20\n2\nk6371.2\ny\n0\n0\ny\n3\n0\n");
  // Rows keep their numbers from the file, so the list starts at 2 and answering 3 takes EXAMPLE3.
  // Typed answers are not part of the captured output, which is why "Model:" follows the prompt on
  // the same row.
  const std::string expected =
      "Is this correct? (y/n):  \r\n"
      "Year:  1947 Month:  4 Day: 20\r\n"
      " \r\n"
      "Model     Applicable years       Altitude\r\n" +
      rule72 +
      "\r\n"
      " 2:EXAMPLE2      1945.00 - 1950.00        -1.0 -  600.0\r\n"
      " 3:EXAMPLE3      1945.00 - 1950.00        -1.0 -  600.0\r\n" +
      rule72 +
      "\r\n"
      "There may be multiple models for the date specified\r\n"
      "Select a number for the model of interest.\r\n"
      " \r\n"
      "Select a number: Model:             EXAMPLE3\r\n";
  EXPECT_NE(run.out.find(expected), std::string::npos) << run.out;
  EXPECT_EQ(run.status, 0);
}

TEST(ModelChoice, NumberOutsideTheFileIsAskedAgain) {
  // An empty answer reads as 0; only the first two characters count, so
  // 123 is 12.
  ProgramRun run = runSeveral("y\n1947.3\n2\nk6371.2\ny\n0\n0\ny\n0\n5\n\n123\n2\n0\n");
  // Expected four times in a row, for 0, 5, the empty answer and 123; the file has four models, so
  // 5 is just past the end. The 2 then ends the asking.
  const std::string again = "Select a number: Invalid input, try again.\r\n";
  EXPECT_NE(
      run.out.find(again + again + again + again + "Select a number: Model:             EXAMPLE2"),
      std::string::npos);
  EXPECT_EQ(run.status, 0);
}

TEST(ModelChoice, SingleCoveringRowIsTakenWithoutAWord) {
  ProgramRun run = runSeveral("y\n1942\n2\nk6371.2\ny\n0\n0\ny\n0\n");
  // 1942 falls within EXAMPLE1's years alone. A list would stand between the confirmation and the
  // model line and break the match.
  EXPECT_NE(run.out.find("Is this correct? (y/n):  \r\nModel:             EXAMPLE1\r\n"),
            std::string::npos);
  EXPECT_EQ(run.status, 0);
}

TEST(ModelChoice, ElevationOutsideTheChosenModelReturnsToTheElevationEntry) {
  // 700 km lies in the file-wide range -1 to 1000 but above EXAMPLE2's 600.
  ProgramRun run = runSeveral(
      "y\n1947.3\n1\nk700\ny\n0\n0\ny\n2\n"
      "k100\ny\n0\n0\ny\n2\n0\n");
  const std::string expected =
      "Select a number: ----------------------------------\r\n"
      "Elevation out of range, try again.\r\n"
      "----------------------------------\r\n"
      " \r\n"
      "GEODETIC COORDINATE SYSTEM\r\n"
      "--------------------------\r\n"
      "Enter elevation above sea level.\r\n"
      "The elevation range for model data file several.dat         \r\n"
      "   is   -1km to 1000km\r\n";
  EXPECT_NE(run.out.find(expected), std::string::npos) << run.out;
  // The script gives the coordinate system and the date once, but the elevation, location,
  // confirmation and model number twice. One coordinate question and two selections show where the
  // dialog resumes.
  EXPECT_EQ(occurrences(run.out, "Select Coordinate Preference:"), 1u);
  EXPECT_EQ(occurrences(run.out, "Select a number: "), 2u);
  EXPECT_NE(run.out.find("Model:             EXAMPLE2\r\nDate: 1947.300\r\n"
                         "Elevation:          100.00 k\r\n"),
            std::string::npos);
  EXPECT_EQ(run.status, 0);
}

TEST(ModelChoice, GeocentricElevationIsNotCheckedAgainstTheModel) {
  // As a bare number 6971.2 is far above EXAMPLE2's limit of 600, yet the selection is accepted
  // because coordinate choice 2 was made.
  ProgramRun run = runSeveral("y\n1947.3\n2\nk6971.2\ny\n0\n0\ny\n2\n0\n");
  EXPECT_NE(run.out.find("Select a number: Model:             EXAMPLE2\r\n"), std::string::npos);
  EXPECT_EQ(run.status, 0);
}

// The first and the last row of the file, neither of them listed.
TEST(ModelChoice, ListedRowNotCoveringTheDateReturnsToTheDateDialog) {
  // Both numbers exist in the file and so pass the number check, but 1947.3 is outside 1940-1944
  // and 1955-1960. The result is the date refusal, not another "Select a number".
  for (std::string selection : {"1", "4"}) {
    SCOPED_TRACE("row " + selection);
    ProgramRun run = runSeveral("y\n1947.3\n2\nk6371.2\ny\n0\n0\ny\n" + selection +
                                "\n"
                                "y\n1942\n2\nk6371.2\ny\n0\n0\ny\n0\n");
    EXPECT_NE(run.out.find("Select a number: " + dateRefusal), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Model:             EXAMPLE1\r\nDate: 1942.000\r\n"), std::string::npos);
    EXPECT_EQ(run.status, 0);
  }
}

TEST(ModelChoice, DateInAGapBetweenModelsReturnsToTheDateDialog) {
  // 1952 lies between the rows ending in 1950 and the one starting in 1955, so the refusal comes
  // right after the confirmation, with no list. 1957 then has EXAMPLE4 alone.
  ProgramRun run = runSeveral(
      "y\n1952\n2\nk6371.2\ny\n0\n0\ny\n"
      "y\n1957\n2\nk6371.2\ny\n0\n0\ny\n0\n");
  EXPECT_NE(run.out.find("Is this correct? (y/n):  \r\n" + dateRefusal), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("Model:             EXAMPLE4\r\nDate: 1957.000\r\n"), std::string::npos);
  EXPECT_EQ(run.status, 0);
}

// A row whose first and last years are equal covers the five years from
// its first year, the fifth year's end excluded: 1955.0 is LATER's alone,
// 1954.99 still EQUAL's. Each is taken without a list.
TEST(ModelChoice, RowOfEqualYearsCoversFiveYearsWithoutTheLast) {
  std::string directory = makeTempDirectory();
  writeFile(directory + "/equal.dat",
            modelFileBytes(
                {headerLine("EQUAL", "1950.00", "1", "0", "1950.00", "1950.00", "-1.0", "600.0"),
                 coefficientLine(0, 1, "-30000.0", "0.0"), coefficientLine(1, 1, "0.0", "0.0"),
                 headerLine("LATER", "1955.00", "1", "1", "1955.00", "1960.00", "-1.0", "600.0"),
                 coefficientLine(0, 1, "-30000.0", "0.0", "0.0", "0.0"),
                 coefficientLine(1, 1, "0.0", "0.0", "0.0", "0.0")}));
  // Menu choice 2 starts another point with the same file, which lets one run try both sides of
  // the 1955 boundary.
  ProgramRun run = runBinary({},
                             "\nequal.dat\nn\n"
                             "y\n1955\n2\nk6371.2\ny\n0\n0\ny\n2\n"
                             "y\n1954.99\n2\nk6371.2\ny\n0\n0\ny\n0\n",
                             directory);
  EXPECT_NE(run.out.find("Is this correct? (y/n):  \r\nModel:             LATER   \r\n"
                         "Date: 1955.000\r\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("Is this correct? (y/n):  \r\nModel:             EQUAL   \r\n"
                         "Date: 1954.990\r\n"),
            std::string::npos)
      << run.out;
  // If EQUAL also covered 1955.0, two rows would match that date and the list would appear.
  EXPECT_EQ(run.out.find("Select a number"), std::string::npos);
  EXPECT_EQ(run.status, 0);
}

TEST(ModelChoice, SingleModelRefusesADateBeyondItsYears) {
  // 31 December 1995 is 1996.0, past the model's last year 1995.
  ProgramRun run = runBinary({},
                             "\ndipole.dat\nn\nn\n1995\n12\n31\n2\nk6371.2\ny\n0\n0\ny\n"
                             "y\n1995\n2\nk6371.2\ny\n0\n0\ny\n0\n",
                             directoryWith({"dipole.dat"}));
  EXPECT_NE(run.out.find("Year:  1995 Month: 12 Day: 31"), std::string::npos);
  EXPECT_NE(run.out.find("Is this correct? (y/n):  \r\n" + dateRefusal), std::string::npos)
      << run.out;
  // The last year itself is still covered when a row's years differ: 1995.0 is accepted where
  // 1996.0 was refused.
  EXPECT_NE(run.out.find("Model:             TESTDIP \r\nDate: 1995.000\r\n"), std::string::npos);
  EXPECT_EQ(run.status, 0);
}

}  // namespace
}  // namespace corvane::testing
