// The console input ending at every prompt of a whole session: the input of
// a full session is cut after each of its lines, and every cut must end the
// run with the run-time error report and exit status 1, with nothing shown
// after the prompt that was waiting, and never loop.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/session_fixtures.h"

namespace corvane::testing {
namespace {

struct Answer {
  const char* line;    // the answer typed, without its line end
  const char* prompt;  // the prompt that waits for it
};

// A session over several.dat without command-line arguments, so that both
// blank file names are asked for on their units; it passes through every
// kind of read: the welcome, both file names and both units, the output
// file question, both date forms (with a blank line skipped by the free
// form), both coordinate systems, both location forms, the summary, the
// model list, the menu, and the summary of a kept point after a new model
// data file.
const std::vector<Answer> session = {
    {"", "\tPress <return> to continue"},
    {"", "Enter name of model data file (20 chars max):"},
    {"several.dat", "UNIT 10? "},
    {"y", "Save output to disk? (y/n): "},
    {"", "Enter filename to output to (20 chars max):"},
    {"out.txt", "UNIT 3? "},
    {"y", "Date of interest in decimal years (y/n): "},
    {"", "Enter the date in decimal years: "},
    {"1947.5", "Enter the date in decimal years: "},
    {"1", "Enter coordinate preference: "},
    {"k100", "Enter elevation: "},
    {"y", "Latitude & longitude in decimal degrees? (y/n):"},
    {"45", "Enter decimal latitude: "},
    {"-100", "Enter decimal longitude: "},
    {"y", "Is this correct? (y/n): "},
    {"2", "Select a number: "},
    {"2", "Choice: "},
    {"n", "Date of interest in decimal years (y/n): "},
    {"1947", "Enter year (integer): "},
    {"7", "Enter month (integer): "},
    {"15", "Enter day (integer): "},
    {"2", "Enter coordinate preference: "},
    {"k6371.2", "Enter elevation: "},
    {"n", "Latitude & longitude in decimal degrees? (y/n):"},
    {"45", "Degrees (integer): "},
    {"30", "Minutes (integer): "},
    {"0", "Seconds (integer): "},
    {"-100", "Degrees (integer):"},
    {"15", "Minutes (integer):"},
    {"30", "Seconds (integer):"},
    {"y", "Is this correct? (y/n): "},
    {"3", "Select a number: "},
    {"1", "Choice: "},
    {"several.dat", "Enter name of model data file (20 chars max):"},
    {"n", "Save output to disk? (y/n): "},
    {"y", "Is this correct? (y/n): "},
    {"2", "Select a number: "},
    {"0", "Choice: "},
};

std::string firstAnswers(std::size_t count) {
  std::string input;
  for (std::size_t i = 0; i < count; ++i) input += std::string(session[i].line) + "\n";
  return input;
}

TEST(FaultEndOfInput, EveryPromptOfAWholeSessionEndsTheRun) {
  for (std::size_t cut = 0; cut < session.size(); ++cut) {
    SCOPED_TRACE("input ends before answer " + std::to_string(cut + 1) + " at the prompt \"" +
                 session[cut].prompt + "\"");
    std::string directory = directoryWith({"several.dat"});
    ProgramRun run = runBinary({}, firstAnswers(cut), directory);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(isOneRunTimeErrorReport(run.err)) << run.err;
    EXPECT_TRUE(endsWith(run.out, session[cut].prompt))
        << run.out.substr(run.out.size() > 200 ? run.out.size() - 200 : 0);
  }
}

TEST(FaultEndOfInput, TheWholeSessionEndsWithTheSignOffAlsoWithoutItsLastLineEnd) {
  std::string whole = firstAnswers(session.size());
  for (const std::string& input : {whole, whole.substr(0, whole.size() - 1)}) {
    std::string directory = directoryWith({"several.dat"});
    ProgramRun run = runBinary({}, input, directory);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(endsWith(run.out, "Choice:  \r\nVelmarch\r\nQuenmoor ")) << run.out;
  }
}

}  // namespace
}  // namespace corvane::testing
