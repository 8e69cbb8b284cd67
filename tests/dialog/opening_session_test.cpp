// Whole runs of the built program up to the model data file: the welcome
// screen, the file name prompt and its failures, and the ends of the run
// that can happen there.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/model_lines.h"
#include "support/program_run.h"
#include "support/welcome_text.h"

namespace corvane {
namespace {

using testing::coefficientLine;
using testing::headerLine;
using testing::makeTempDirectory;
using testing::modelFileBytes;
using testing::runBinary;
using testing::welcomeLines;
using testing::writeFile;

const std::string namePrompt = "Enter name of model data file (20 chars max):";

// Everything shown up to the first file name prompt: the welcome lines
// ended by the next record's line break, the prompt, the blank line and
// the line of four blanks written after the answer, then the file name
// prompt on a new row.
std::string opening() {
  std::string text;
  for (const std::string& line : welcomeLines) text += line + "\r\n";
  return text + "\tPress <return> to continue" + " " + "\r\n    " + "\r\n" + namePrompt;
}

std::string errorLine(const std::string& typed20, const std::string& code) {
  return "Error opening file: " + typed20 + "error #:" + code;
}

// A directory holding a one-model file "one.dat" of degree 1.
std::string oneModelDirectory() {
  std::string dir = makeTempDirectory();
  writeFile(dir + "/one.dat",
            modelFileBytes(
                {headerLine("ONE", "1990.0", "1", "0", "1990.0", "1995.0", "0.0", "600.0"),
                 coefficientLine(0, 1, "-30000.0", "0.0"), coefficientLine(1, 1, "0.0", "0.0")}));
  return dir;
}

bool isRunTimeError(const std::string& err, const std::string& mentions) {
  return testing::isOneRunTimeErrorReport(err) && err.find(mentions) != std::string::npos;
}

TEST(Opening, WelcomeScreenThenFileNamePrompt) {
  testing::ProgramRun run = runBinary({}, "\n");
  EXPECT_EQ(run.out, opening());
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(isRunTimeError(run.err, "end of console input")) << run.err;
}

TEST(Opening, EndOfInputAtTheWelcomePromptIsTheRunTimeError) {
  testing::ProgramRun run = runBinary({}, "");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(isRunTimeError(run.err, "welcome")) << run.err;
  std::string expected;
  for (const std::string& line : welcomeLines) expected += line + "\r\n";
  EXPECT_EQ(run.out, expected + "\tPress <return> to continue");
}

TEST(Opening, FailedOpeningShowsTheCodeAndAsksAgain) {
  std::string dir = oneModelDirectory();
  // A name of 10 characters under which no file exists, a path through a
  // regular file, then a directory.
  testing::ProgramRun run = runBinary({}, "\nabsent.dat\none.dat/x\n  .\none.dat\n", dir);
  EXPECT_EQ(run.out, opening() + errorLine("absent.dat          ", "6416") + "\r\n " + "\r\n" +
                         namePrompt + errorLine("one.dat/x           ", "6416") + "\r\n " + "\r\n" +
                         namePrompt + errorLine("  .                 ", "6418") + "\r\n " + "\r\n" +
                         namePrompt + "Save output to disk? (y/n): ");
  EXPECT_EQ(run.status, 1);
}

TEST(Opening, BlankNameTakesTheCommandLineArgument) {
  std::string dir = oneModelDirectory();
  testing::ProgramRun run = runBinary({dir + "/one.dat"}, "\n   \n");
  EXPECT_EQ(run.out, opening() + "Save output to disk? (y/n): ");
}

TEST(Opening, BlankNameWithoutArgumentsAsksOnUnit10AndShowsTheBlankName) {
  std::string dir = oneModelDirectory();
  testing::ProgramRun run = runBinary({}, "\n\n\nabsent\n\none.dat\n", dir);
  const std::string missing = "File name missing or blank - please enter file name\r\nUNIT 10? ";
  EXPECT_EQ(run.out, opening() + missing + missing + errorLine(std::string(20, ' '), "6416") +
                         "\r\n " + "\r\n" + namePrompt + missing + "Save output to disk? (y/n): ");
}

TEST(Opening, EndOfInputAtTheUnitPromptDoesNotLoop) {
  testing::ProgramRun run = runBinary({}, "\n\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(isRunTimeError(run.err, "end of console input")) << run.err;
}

TEST(Opening, HeaderFieldThatIsNotANumberEndsTheRun) {
  std::string dir = makeTempDirectory();
  writeFile(dir + "/bad.dat",
            modelFileBytes({headerLine("BAD", "1990.0", "1", "0", "199O.0", "1995.0", "0", "0")}));
  testing::ProgramRun run = runBinary({}, "\nbad.dat\ny\n", dir);
  EXPECT_EQ(run.out, opening());
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(isRunTimeError(run.err, "header line 1")) << run.err;
  EXPECT_NE(run.err.find("bad.dat"), std::string::npos);
}

TEST(Opening, UnusableFilesAreRefusedLikeFailedOpenings) {
  std::vector<std::string> many;
  for (int i = 0; i < 21; ++i)
    many.push_back(headerLine("M", "1990.0", "0", "0", "1990.0", "1995.0", "0", "0"));
  struct Case {
    const char* name;
    std::string bytes;
    const char* code;
  };
  const Case cases[] = {
      {"many.dat", modelFileBytes(many), "6420"},
      {"none.dat", modelFileBytes({coefficientLine(0, 1, "1.0", "0.0")}), "6421"},
      {"empty.dat", "", "6421"},
      {"deep.dat",
       modelFileBytes({headerLine("DEEP", "1990.0", "15", "0", "1990.0", "1995.0", "0", "0")}),
       "6422"},
  };
  for (const Case& c : cases) {
    std::string dir = oneModelDirectory();
    writeFile(dir + "/" + c.name, c.bytes);
    std::string typed = c.name;
    typed.resize(20, ' ');
    testing::ProgramRun run = runBinary({}, std::string("\n") + c.name + "\none.dat\n", dir);
    EXPECT_EQ(run.out, opening() + errorLine(typed, c.code) + "\r\n " + "\r\n" + namePrompt +
                           "Save output to disk? (y/n): ")
        << c.name;
  }
}

}  // namespace
}  // namespace corvane
