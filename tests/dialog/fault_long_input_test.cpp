// Answers of a megabyte and answers holding NUL bytes do no harm: every
// read takes from its line only what it needs, a file name is never used
// past its 20 characters (80 on a unit; 79 from the command line, a longer
// argument being refused at the start), and a name holding a NUL byte is
// never opened or created under the part before the NUL.

#include <dirent.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "dialog/dialog_transcript.h"
#include "support/session_fixtures.h"

namespace corvane::testing {
namespace {

const std::string megabyte(1 << 20, 'q');
const std::string megabyteOfBlanks(1 << 20, ' ');
const std::string modelPrompt = "Enter name of model data file (20 chars max):";
const std::string outputPrompt = "Enter filename to output to (20 chars max):";
const std::string signOffEnd = "Choice:  \r\nVelmarch\r\nQuenmoor ";
const std::string dipoleValues =
    "   0\xF8    .0'    0\xF8    .0'   30000    30000        0        0    30000\r\n";

std::set<std::string> filesIn(const std::string& directory) {
  std::set<std::string> names;
  DIR* dir = opendir(directory.c_str());
  while (dirent* entry = readdir(dir)) names.insert(entry->d_name);
  closedir(dir);
  for (const char* own : {".", "..", "dipole.dat"}) names.erase(own);
  return names;
}

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t found = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++found;
  return found;
}

TEST(FaultLongInput, AMegabyteAfterEveryAnswerIsIgnored) {
  std::string directory = directoryWith({"dipole.dat"});
  const std::vector<std::string> answers = {
      megabyte,                         // the welcome
      "dipole.dat" + megabyteOfBlanks,  // the first 20 characters are the name
      "y" + megabyte,                   // save
      "out.txt" + megabyte,             // cut to 20 characters
      "y" + megabyte,                   // decimal date
      megabyteOfBlanks,                 // skipped by the free form
      "1990.5 " + megabyte,             // the value ends at the blank
      "2" + megabyte,                   // geocentric
      "k6371.2" + megabyteOfBlanks,     // blanks in the field are ignored
      "y" + megabyte,                   // decimal degrees
      "0" + megabyteOfBlanks,           // latitude
      "0," + megabyte,                  // the comma ends the field
      "y" + megabyte,                   // summary
      "0" + megabyte,                   // quit
  };
  std::string input;
  for (const std::string& answer : answers) input += answer + "\n";
  ProgramRun run = runBinary({}, input, directory);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find("Save data to disk as: out.txtqqqqqqqqqqqqq\r\n"), std::string::npos);
  EXPECT_NE(run.out.find("Date: 1990.500\r\n"), std::string::npos);
  EXPECT_NE(run.out.find(dipoleValues), std::string::npos);
  EXPECT_TRUE(endsWith(run.out, signOffEnd));
  EXPECT_LT(run.out.size(), 16384u);
  EXPECT_EQ(filesIn(directory), std::set<std::string>{"out.txtqqqqqqqqqqqqq"});
}

// On a unit the whole line is the name, up to 80 characters.
TEST(FaultLongInput, NamesOnTheUnitsAreCutAt80) {
  std::string directory = directoryWith({"dipole.dat"});
  ProgramRun run =
      runBinary({},
                "\n\n" + std::string(1 << 20, 'x') + "\ndipole.dat\ny\n\n" +
                    std::string(1 << 20, 'w') + "\ny\n1990.5\n2\nk6371.2\ny\n0\n0\ny\n0\n",
                directory);
  EXPECT_NE(run.out.find("UNIT 10? Error opening file: " + name20("") + "error #:6416\r\n"),
            std::string::npos);
  EXPECT_TRUE(endsWith(run.out, signOffEnd));
  EXPECT_EQ(filesIn(directory), std::set<std::string>{std::string(80, 'w')});
  EXPECT_EQ(run.status, 0);
}

// 79 characters is as much of an argument as a blank answer takes; such
// arguments are used whole (a longer one is refused at the start: the
// fault table).
TEST(FaultLongInput, CommandLineNamesOf79AreUsedWhole) {
  std::string directory = directoryWith({"dipole.dat"});
  const std::string model79 = std::string(75, 'm') + ".dat";
  writeFile(directory + "/" + model79, readFile(directory + "/dipole.dat"));
  ProgramRun run = runBinary({model79, std::string(79, 'o')},
                             "\n\ny\n\ny\n1990.5\n2\nk6371.2\ny\n0\n0\ny\n0\n", directory);
  EXPECT_NE(run.out.find(modelPrompt + "Save output to disk? (y/n): " + outputPrompt +
                         "Date of interest"),
            std::string::npos)
      << run.out;
  EXPECT_TRUE(endsWith(run.out, signOffEnd));
  EXPECT_EQ(filesIn(directory), (std::set<std::string>{model79, std::string(79, 'o')}));
  EXPECT_EQ(run.status, 0);
}

TEST(FaultNulBytes, NamesHoldingANulAreNotOpenedNorCreated) {
  std::string directory = directoryWith({"dipole.dat"});
  const std::string nul(1, '\0');
  // Typed and on unit 10 the model file name is refused; a NUL past the
  // 20th character is not part of the name. The output file name the same,
  // typed and on unit 3.
  ProgramRun run = runBinary({},
                             "\ndipole.dat" + nul + "\n\ndipole.dat" + nul + "\ndipole.dat" +
                                 std::string(10, ' ') + nul + "junk\ny\nout" + nul + ".txt\n\n" +
                                 "out" + nul + "\nout.txt\ny\n1990.5\n2\nk6371.2\ny\n0\n0\ny\n0\n",
                             directory);
  const std::string expected =
      modelPrompt + "Error opening file: " + name20("dipole.dat" + nul) + "error #:6418\r\n \r\n" +
      modelPrompt + "File name missing or blank - please enter file name\r\nUNIT 10? " +
      "Error opening file: " + name20("") + "error #:6418\r\n \r\n" + modelPrompt +
      "Save output to disk? (y/n): " + outputPrompt +
      "Error opening file: " + name20("out" + nul + ".txt") + "error #:6412\r\n" + outputPrompt +
      "File name missing or blank - please enter file name\r\nUNIT 3? " +
      "Error opening file: " + name20("") + "error #:6412\r\n" + outputPrompt + "Date of interest";
  EXPECT_NE(run.out.find(expected), std::string::npos) << run.out;
  EXPECT_TRUE(endsWith(run.out, signOffEnd));
  EXPECT_EQ(filesIn(directory), std::set<std::string>{"out.txt"});
  EXPECT_EQ(run.status, 0);
}

// A NUL as the first character of an answer is a character like any
// other: no question takes it for "y", "n" or a choice.
TEST(FaultNulBytes, AnswerBeginningWithANulIsAskedAgain) {
  std::string directory = directoryWith({"dipole.dat"});
  const std::string nul(1, '\0');
  ProgramRun run =
      runBinary({},
                nul + "\ndipole.dat\n" + nul + "y\n" + nul + "\ny\n1990.5\n2\nk6371.2\n" + nul +
                    "\ny\n0\n0\n" + nul + "\ny\n" + nul + "\n0\n",
                directory);
  EXPECT_NE(run.out.find("Save output to disk? (y/n): Date of interest"), std::string::npos);
  EXPECT_EQ(count(run.out, "Date of interest in decimal years (y/n): "), 2u);
  EXPECT_EQ(count(run.out, "Latitude & longitude in decimal degrees? (y/n):"), 2u);
  EXPECT_EQ(count(run.out, "Is this correct? (y/n): "), 2u);
  EXPECT_NE(run.out.find("Choice: Invalid choice, try again.\r\n \r\nSelect: 0 - quit"),
            std::string::npos);
  EXPECT_TRUE(endsWith(run.out, signOffEnd));
  EXPECT_TRUE(filesIn(directory).empty());
  EXPECT_EQ(run.status, 0);
}

// In a number a NUL is neither a digit nor a blank: the number is malformed.
TEST(FaultNulBytes, NulInANumberEndsTheRun) {
  const std::string nul(1, '\0');
  for (const std::string& answers :
       {"y\n1990" + nul + ".5\n", "n\n19" + nul + "90\n", "y\n1990.5\n2\nk63" + nul + "71.2\n"}) {
    SCOPED_TRACE(answers);
    ProgramRun run =
        runBinary({}, "\ndipole.dat\nn\n" + answers + "2\n", directoryWith({"dipole.dat"}));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind("\r\nrun-time error ", 0), 0u);
  }
}

}  // namespace
}  // namespace corvane::testing
