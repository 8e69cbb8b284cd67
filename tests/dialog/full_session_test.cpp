// Whole sessions, from the model data file prompt to the sign-off, compared
// byte for byte with the dialogs' texts.

#include <gtest/gtest.h>

#include <string>

#include "dialog/dialog_transcript.h"
#include "support/session_fixtures.h"

namespace corvane::testing {
namespace {

// Plays a complete console session through the built program and compares its output, from the
// model file prompt on, with a transcript built in the order the dialogs appear. The scripted
// input answers one prompt per line, so a line added or dropped shifts the later answers onto the
// wrong prompts. The calls on the transcript have to follow that same order, branch by branch. The
// expected point text goes both to the summary and to the report, so the two must agree on it.
// Each test works in a directory of its own holding dipole.dat.
TEST(FullSession, DecimalDateAndDecimalDegrees) {
  std::string directory = directoryWith({"dipole.dat"});
  ProgramRun run = runBinary({},
                             "\n"
                             "dipole.dat\n"
                             "n\n"
                             "y\n1990.5\n"
                             "2\nk6371.2\n"
                             "y\n0\n254.75\n"
                             "y\n"
                             "0\n",
                             directory);
  // Decimal longitudes above 180 come back negative: 254.75 - 360 = -105.25. The unit letter is
  // echoed as typed, here a small k, and a latitude of 0 has no digit before its point.
  const std::string point =
      "Date: 1990.500\r\n"
      "Elevation:         6371.20 k\r\n"
      "Latitude:      .000\r\n"
      "Longitude: -105.250";
  Transcript t;
  modelFilePrompt(t);
  declineOutputFile(t);
  dateQuestion(t, "dipole.dat", "1945 to 1995");
  t.prompt("Enter the date in decimal years: ");
  t.blank();
  coordinateMenu(t);
  geocentricBlock(t);
  elevationAnswer(t);
  t.blank();
  decimalLocation(t);
  summary(t, "dipole.dat", "Do not save data to disk.", "Geocentric coordinate system", point);
  t.blank();
  dipoleReport(t, "TESTDIP ", point);
  menu(t);
  signOff(t);
  EXPECT_EQ(fromModelFilePrompt(run.out), t.bytes());
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
}

// Takes the other branch of both y/n questions: "n" to decimal years brings three integer prompts,
// and "n" to decimal degrees brings six. The capital K is accepted as the kilometre unit and must
// reappear as a capital in the summary and the report.
TEST(FullSession, CalendarDateAndDegreesMinutesSeconds) {
  std::string directory = directoryWith({"dipole.dat"});
  ProgramRun run = runBinary({},
                             "\n"
                             "dipole.dat\n"
                             "n\n"
                             "n\n1990\n7\n15\n"
                             "2\nK6371.2\n"
                             "n\n0\n0\n0\n270\n30\n0\n"
                             "y\n"
                             "0\n",
                             directory);
  // Longitude degrees above 180 are shown as typed.
  const std::string point =
      "Year:  1990 Month:  7 Day: 15\r\n"
      "Elevation:         6371.20 K\r\n"
      "Latitude:     0\xF8   0'   0\"\r\n"
      "Longitude:  270\xF8  30'   0\"";
  Transcript t;
  modelFilePrompt(t);
  declineOutputFile(t);
  dateQuestion(t, "dipole.dat", "1945 to 1995");
  t.prompt("Enter year (integer): ");
  t.prompt("Enter month (integer): ");
  t.prompt("Enter day (integer): ");
  t.blank();
  coordinateMenu(t);
  geocentricBlock(t);
  elevationAnswer(t);
  t.blank();
  // Only the question is shared with the decimal branch, so the six prompts that follow are
  // spelled out here, latitude first, with two blank lines closing each group.
  locationQuestion(t);
  t.line("Latitude (DEGREES, MINUTES, SECONDS)");
  t.line("------------------------------------");
  t.prompt("Degrees (integer): ");
  t.prompt("Minutes (integer): ");
  t.prompt("Seconds (integer): ");
  t.blank();
  t.blank();
  t.line("Longitude (DEGREES, MINUTES, SECONDS)");
  t.line("-------------------------------------");
  // The longitude prompts end at the colon, while the latitude prompts have a space after it. The
  // comparison is by bytes, so making them alike would fail the test.
  t.prompt("Degrees (integer):");
  t.prompt("Minutes (integer):");
  t.prompt("Seconds (integer):");
  t.blank();
  t.blank();
  summary(t, "dipole.dat", "Do not save data to disk.", "Geocentric coordinate system", point);
  t.blank();
  dipoleReport(t, "TESTDIP ", point);
  menu(t);
  signOff(t);
  EXPECT_EQ(fromModelFilePrompt(run.out), t.bytes());
  EXPECT_EQ(run.status, 0);
}

// An "n" to the summary starts the point again from the date dialog (the
// output file question is not asked again); answers other than y, Y, n
// and N ask the question again below the summary.
TEST(FullSession, SummaryRejectedThenInvalidAnswersThenConfirmed) {
  std::string directory = directoryWith({"dipole.dat"});
  // The answers fall into three parts: a geodetic point at 100 km rejected with "No", a geocentric
  // point entered anew, then x, an empty line and " y" before "yes" is accepted. "No" and "yes"
  // pass on their first character, which is also why the leading blank makes " y" invalid.
  ProgramRun run = runBinary({},
                             "\n"
                             "dipole.dat\n"
                             "n\n"
                             "y\n1960\n"
                             "1\nk100\n"
                             "y\n10\n20\n"
                             "No\n"
                             "Y\n1990.5\n"
                             "2\nk6371.2\n"
                             "Y\n0\n0\n"
                             "x\n"
                             "\n"
                             " y\n"
                             "yes\n"
                             "0\n",
                             directory);
  const std::string first =
      "Date: 1960.000\r\n"
      "Elevation:          100.00 k\r\n"
      "Latitude:    10.000\r\n"
      "Longitude:   20.000";
  const std::string second =
      "Date: 1990.500\r\n"
      "Elevation:         6371.20 k\r\n"
      "Latitude:      .000\r\n"
      "Longitude:     .000";
  Transcript t;
  modelFilePrompt(t);
  declineOutputFile(t);
  dateQuestion(t, "dipole.dat", "1945 to 1995");
  t.prompt("Enter the date in decimal years: ");
  t.blank();
  coordinateMenu(t);
  // Coordinate choice 1 leads to the geodetic block, which names the file and its elevation range;
  // the 100 km entered lies within -1 to 600.
  geodeticBlock(t, "dipole.dat", "  -1km to  600km");
  elevationAnswer(t);
  t.blank();
  decimalLocation(t);
  summary(t, "dipole.dat", "Do not save data to disk.", "Geodetic coordinate system", first);
  // A rejected summary is followed directly by the date question, without the blank line that an
  // accepted one gets.
  dateQuestion(t, "dipole.dat", "1945 to 1995");
  t.prompt("Enter the date in decimal years: ");
  t.blank();
  coordinateMenu(t);
  geocentricBlock(t);
  elevationAnswer(t);
  t.blank();
  decimalLocation(t);
  summary(t, "dipole.dat", "Do not save data to disk.", "Geocentric coordinate system", second);
  // One round for each of x, the empty line and " y". The summary itself is not printed again,
  // just the message and the question.
  for (int invalid = 0; invalid < 3; ++invalid) {
    t.line("Invalid input, try again.");
    t.blank();
    t.prompt("Is this correct? (y/n): ");
  }
  t.blank();
  // The second point alone gets a report, so a report for the rejected 1960 point would break the
  // comparison.
  dipoleReport(t, "TESTDIP ", second);
  menu(t);
  signOff(t);
  EXPECT_EQ(fromModelFilePrompt(run.out), t.bytes());
  EXPECT_EQ(run.status, 0);
}

// After menu choice 1 the kept point goes straight to the summary; an "n"
// there gives it up, so the next pass asks the whole point again (and "y"
// computes the new one), the output file question already answered.
TEST(FullSession, KeptPointRejectedAfterNewModelFile) {
  std::string directory = directoryWith({"dipole.dat"});
  // Menu choice 1 asks for the model file and the output file again. Of the two "n" lines after
  // the second dipole.dat, the first declines the output file and the second rejects the kept
  // point; without either of them the date answers would reach the wrong prompt.
  ProgramRun run = runBinary({},
                             "\n"
                             "dipole.dat\n"
                             "n\n"
                             "y\n1990.5\n2\nk6371.2\ny\n0\n0\n"
                             "y\n"
                             "1\n"
                             "dipole.dat\n"
                             "n\n"
                             "n\n"
                             "y\n1991\n2\nk6371.2\ny\n0\n0\n"
                             "y\n"
                             "0\n",
                             directory);
  const std::string kept =
      "Date: 1990.500\r\n"
      "Elevation:         6371.20 k\r\n"
      "Latitude:      .000\r\n"
      "Longitude:     .000";
  // Differs from the kept point in the date alone, so a date left over from the first pass would
  // show up as 1990.500.
  const std::string fresh =
      "Date: 1991.000\r\n"
      "Elevation:         6371.20 k\r\n"
      "Latitude:      .000\r\n"
      "Longitude:     .000";
  // Covers the dialogs from the date to the location and stops short of the summary, because the
  // kept point needs a summary with no entry before it.
  const auto enterPoint = [](Transcript& t) {
    dateQuestion(t, "dipole.dat", "1945 to 1995");
    t.prompt("Enter the date in decimal years: ");
    t.blank();
    coordinateMenu(t);
    geocentricBlock(t);
    elevationAnswer(t);
    t.blank();
    decimalLocation(t);
  };
  const char* system = "Geocentric coordinate system";
  Transcript t;
  modelFilePrompt(t);
  declineOutputFile(t);
  enterPoint(t);
  summary(t, "dipole.dat", "Do not save data to disk.", system, kept);
  t.blank();
  dipoleReport(t, "TESTDIP ", kept);
  menu(t);
  modelFilePrompt(t);
  declineOutputFile(t);
  // No enterPoint comes before this summary: the point kept from the first pass is offered as it
  // stands.
  summary(t, "dipole.dat", "Do not save data to disk.", system, kept);
  enterPoint(t);
  summary(t, "dipole.dat", "Do not save data to disk.", system, fresh);
  t.blank();
  dipoleReport(t, "TESTDIP ", fresh);
  menu(t);
  signOff(t);
  EXPECT_EQ(fromModelFilePrompt(run.out), t.bytes());
  EXPECT_EQ(run.status, 0);
}

}  // namespace
}  // namespace corvane::testing
