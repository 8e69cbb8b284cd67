// corvane-model --list and --check: the shipped files, a small file worked
// out by hand, and damaged copies of it, each damage at a line whose number
// and expected order and degree follow from the file's layout.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/model_lines.h"
#include "support/program_run.h"
#include "support/tool_run.h"

namespace corvane::testing {
namespace {

// Line 1: FIRST, degree 2 without rates (lines 2-6); line 7: SECOND,
// degree 2 with rates of degree 1 (lines 8-12; the rates on lines 8-9).
std::vector<std::string> twoModels() {
  return {
      headerLine("FIRST", "2000.0", "2", "0", "2000.0", "2000.0", "-1.0", "600.0"),
      coefficientLine(0, 1, "-29000.0", "0.0"),
      coefficientLine(1, 1, "-1500.0", "5000.0"),
      coefficientLine(0, 2, "-2500.0", "0.0"),
      coefficientLine(1, 2, "3000.0", "-2900.0"),
      coefficientLine(2, 2, "1600.0", "-650.0"),
      headerLine("SECOND", "2005.0", "2", "1", "2005.0", "2010.0", "0.0", "1000.0"),
      coefficientLine(0, 1, "-29400.0", "0.0", "10.0", "0.0"),
      coefficientLine(1, 1, "-1450.0", "4650.0", "10.5", "-25.0"),
      coefficientLine(0, 2, "-2500.0", "0.0"),
      coefficientLine(1, 2, "2980.0", "-2700.0"),
      coefficientLine(2, 2, "1680.0", "-590.0"),
  };
}

// Splitting on any run of whitespace lets a table row be compared by content, whatever the column
// widths. A value with a space in it becomes several words, so "-1.0 to 600.0" counts as three.
std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> result;
  for (std::string word; in >> word;) result.push_back(word);
  return result;
}

// A newline at the end of the text adds no empty last element, and empty text gives an empty
// vector, so the size is the number of printed lines.
std::vector<std::string> lines(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> result;
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

// A directory holding `bytes` as f.dat.
std::string fileDirectory(const std::string& bytes) {
  // The file name is fixed because the tests pass the bare name f.dat to the tool and expect the
  // same name at the start of its messages.
  std::string dir = makeTempDirectory();
  writeFile(dir + "/f.dat", bytes);
  return dir;
}

TEST(ModelCatalogue, ListsTheSmallFile) {
  ProgramRun run = runModelTool({"--list", "f.dat"}, fileDirectory(modelFileBytes(twoModels())));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  // The whole text is compared, column widths included. The last line spans both models: 2000.00
  // and -1.0 come from FIRST, 2010.00 and 1000.0 from SECOND.
  EXPECT_EQ(run.out,
            "f.dat: 2 models\n"
            "row  name        epoch  main  rates  first year  last year     altitudes, km  method\n"
            "  1  FIRST     2000.00     2      0     2000.00    2000.00    -1.0 to  600.0  "
            "interpolated towards model 2\n"
            "  2  SECOND    2005.00     2      1     2005.00    2010.00     0.0 to 1000.0  "
            "extrapolated\n"
            "years 2000.00 to 2010.00, altitudes -1.0 to 1000.0 km\n");
}

// The shipped IGRF file as data/README.md describes it: DGRF1945 to
// DGRF2020 every five years without rates, degree 10 up to 1995 and 13
// from 2000, each interpolated towards the next; IGRF2025 with rates of
// degree 8, valid 2025 to 2030; -1.0 to 600.0 km.
TEST(ModelCatalogue, ListsTheShippedIgrfFile) {
  ProgramRun run = runModelTool({"--list", sourcePath("data/igrf14.dat")});
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> shown = lines(run.out);
  // One title line, one heading line, 17 model rows and the closing range line make 20. The
  // assertion has to stop the test here, because the fixed indexes up to 19 below would otherwise
  // read past the end.
  ASSERT_EQ(shown.size(), 20u) << run.out;
  EXPECT_EQ(words(shown[0]).back(), "models");
  EXPECT_EQ(words(shown[0])[1], "17");
  for (int row = 1; row <= 16; ++row) {
    // Row 1 gives 1945 and row 16 gives 2020.
    int year = 1940 + 5 * row;
    std::string y = std::to_string(year) + ".00";
    // The first and last year both equal the epoch in these rows. The final word is the number of
    // the following model, so row 16 points to model 17, the IGRF2025 row checked after the loop.
    std::vector<std::string> expected = {std::to_string(row),
                                         "DGRF" + std::to_string(year),
                                         y,
                                         year <= 1995 ? "10" : "13",
                                         "0",
                                         y,
                                         y,
                                         "-1.0",
                                         "to",
                                         "600.0",
                                         "interpolated",
                                         "towards",
                                         "model",
                                         std::to_string(row + 1)};
    // Title and heading take indexes 0 and 1, so row 1 is found at index 2.
    EXPECT_EQ(words(shown[static_cast<size_t>(row) + 1]), expected) << row;
  }
  EXPECT_EQ(words(shown[18]),
            (std::vector<std::string>{"17", "IGRF2025", "2025.00", "13", "8", "2025.00", "2030.00",
                                      "-1.0", "to", "600.0", "extrapolated"}));
  EXPECT_EQ(shown[19], "years 1945.00 to 2030.00, altitudes -1.0 to 600.0 km");
}

TEST(ModelCatalogue, ShippedFilesHaveNoProblems) {
  for (const char* file : {"igrf14.dat", "igrf14-1900.dat", "wmm2025.dat"}) {
    SCOPED_TRACE(file);
    // The tool runs inside the copied data directory, so it gets the bare file name and its
    // summary line starts with that name rather than a path.
    ProgramRun run = runModelTool({"--check", file},
                                  directoryWithCopies({"data/" + std::string(file)}) + "/data");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    // The pointer refers to a string literal, so it stays valid after the temporary strings of the
    // comparisons are gone. A count of one takes the singular "model".
    const char* count = std::string(file) == "igrf14.dat"        ? "17 models"
                        : std::string(file) == "igrf14-1900.dat" ? "11 models"
                                                                 : "1 model";
    EXPECT_EQ(run.out, std::string(file) + ": " + count + ", no problems\n");
  }
}

// Replaces one line of the small file, counted from 1, and keeps the total at 12, so the other
// lines keep their numbers. The number must lie between 1 and 12, since the index is not checked.
std::string bytesWith(int lineNumber, const std::string& line) {
  std::vector<std::string> model = twoModels();
  model[static_cast<size_t>(lineNumber) - 1] = line;
  return modelFileBytes(model);
}

// One damaged file and the report expected for it. Each line in `problems` ends with its own
// newline, while `summary` has neither file name nor newline because the loop adds both. Empty
// `problems` also means that exit status 0 is expected.
struct DamageCase {
  const char* name;
  std::string bytes;
  std::string problems;  // the lines before the summary
  std::string summary;
};

TEST(ModelCatalogue, CheckNamesEachProblemWithItsLine) {
  const std::string clean = modelFileBytes(twoModels());
  std::vector<std::string> noRates = twoModels();
  noRates[6] = headerLine("SECOND", "2005.0", "2", "0", "2005.0", "2005.0", "0.0", "1000.0");
  std::vector<std::string> extra = twoModels();
  extra.push_back(coefficientLine(0, 3, "1.0", "0.0"));
  extra.push_back(coefficientLine(1, 3, "1.0", "1.0"));
  std::vector<std::string> headless = twoModels();
  headless.erase(headless.begin() + 6, headless.end());
  headless.erase(headless.begin());
  std::vector<std::string> tooMany;
  // One more than the limit of 20. With degree 0 a header needs no coefficient lines, so 21 lines
  // make 21 models.
  for (int i = 0; i < 21; ++i)
    tooMany.push_back(headerLine("M", "2000.0", "0", "0", "2000.0", "2005.0", "0.0", "1.0"));
  const std::vector<DamageCase> cases = {
      {"clean", clean, "", "2 models, no problems"},
      {"order and degree exchanged", bytesWith(4, coefficientLine(2, 0, "-2500.0", "0.0")),
       "f.dat:4: model 1 (FIRST), main field: the line does not carry order 0, degree 2\n",
       "2 models, 1 problem"},
      {"letter in a main-field value of a model with rates",
       bytesWith(9, coefficientLine(1, 1, "-14x0.0", "4650.0", "10.5", "-25.0")),
       "f.dat:9: model 2 (SECOND), main field: a field of the line is not a number\n",
       "2 models, 1 problem"},
      {"letter in a rate", bytesWith(8, coefficientLine(0, 1, "-29400.0", "0.0", "1o.0", "0.0")),
       "f.dat:8: model 2 (SECOND), yearly rates: a field of the line is not a number\n",
       "2 models, 1 problem"},
      {"a line read by both reads out of step",
       bytesWith(8, coefficientLine(0, 2, "-29400.0", "0.0", "10.0", "0.0")),
       "f.dat:8: model 2 (SECOND), main field and yearly rates: the line does not carry order 0, "
       "degree 1\n",
       "2 models, 1 problem"},
      {"last line missing", clean.substr(0, 11 * 82),
       "f.dat:12: model 2 (SECOND), main field: the file ends before the line of order 2, "
       "degree 2\n",
       "2 models, 1 problem"},
      {"last line cut short", clean.substr(0, 11 * 82 + 40),
       "f.dat:12: the file ends inside this line, after 40 of its 82 bytes\n",
       "2 models, 1 problem"},
      {"lines after the last model", modelFileBytes(extra),
       "f.dat:13: lines 13 to 14 are not read by any model\n", "2 models, 1 problem"},
      {"last model without rates", modelFileBytes(noRates),
       "f.dat:7: model 2 (SECOND): no yearly rates and no next model to interpolate towards: no "
       "date can be computed with it\n",
       "2 models, 1 problem"},
      {"degree above 14",
       bytesWith(7, headerLine("SECOND", "2005.0", "15", "1", "2005.0", "2010.0", "0.0", "1000.0")),
       "f.dat:7: model 2 (SECOND): a degree outside 0 to 14: the file is refused (error 6422)\n",
       "2 models, 1 problem"},
      {"header field not a number",
       bytesWith(7, headerLine("SECOND", "20x5.0", "2", "1", "2005.0", "2010.0", "0.0", "1000.0")),
       "f.dat:7: the epoch of this header line is not a number: a run ends with a run-time "
       "error\n",
       "2 models, 1 problem"},
      {"no header line", modelFileBytes(headless),
       "f.dat: no model (no header line): the file is refused (error 6421)\n",
       "0 models, 1 problem"},
      {"21 models", modelFileBytes(tooMany),
       "f.dat: 21 models, more than 20: the file is refused (error 6420)\n",
       "21 models, 1 problem"},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRun run = runModelTool({"--check", "f.dat"}, fileDirectory(c.bytes));
    // Problems found by --check are a normal result: they go to standard output with status 1, and
    // standard error stays empty.
    EXPECT_EQ(run.status, c.problems.empty() ? 0 : 1);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, c.problems + "f.dat: " + c.summary + "\n");
  }
}

// Unlike --check, --list reports a refusal on standard error, with the program name in front. How
// much of the table appears first depends on the kind of damage.
TEST(ModelCatalogue, ListRefusesWhatTheProgramRefuses) {
  ProgramRun degree = runModelTool(
      {"--list", "f.dat"},
      fileDirectory(bytesWith(
          7, headerLine("SECOND", "2005.0", "15", "1", "2005.0", "2010.0", "0.0", "1000.0"))));
  EXPECT_EQ(degree.status, 1);
  // Title, heading, two model rows and the range line make five.
  EXPECT_EQ(lines(degree.out).size(), 5u) << degree.out;  // the rows are still shown
  EXPECT_EQ(degree.err,
            "corvane-model: f.dat: a model's degree is outside 0 to 14: the file is refused "
            "(error 6422)\n");

  // The letter o in "6o0.0" makes the maximum altitude unreadable. Here no part of the table is
  // printed, in contrast to the degree case above.
  ProgramRun header = runModelTool(
      {"--list", "f.dat"},
      fileDirectory(bytesWith(
          1, headerLine("FIRST", "2000.0", "2", "0", "2000.0", "2000.0", "-1.0", "6o0.0"))));
  EXPECT_EQ(header.status, 1);
  EXPECT_EQ(header.out, "");
  EXPECT_EQ(header.err,
            "corvane-model: f.dat:1: the maximum altitude of this header line is not a number: a "
            "run ends with a run-time error\n");

  // The directory is left empty, so the name cannot be found.
  ProgramRun missing = runModelTool({"--list", "none.dat"}, makeTempDirectory());
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err,
            "corvane-model: cannot open none.dat: no such file or directory (error 6416)\n");
}

// A name that would send a terminal escape sequence is shown with "?", as
// the program shows it.
TEST(ModelCatalogue, ControlCharactersOfANameAreShownAsQuestionMarks) {
  // The hex escape ends at "[", which is not a hex digit, so the name is the single escape byte
  // followed by "[2J".
  ProgramRun run = runModelTool(
      {"--list", "f.dat"},
      fileDirectory(bytesWith(
          1, headerLine("\x1b[2J", "2000.0", "2", "0", "2000.0", "2000.0", "-1.0", "600.0"))));
  EXPECT_EQ(run.status, 0);
  // Index 2 is the first model row, and its second word is the name after the row number. Only the
  // control byte is replaced; the printable rest stays as it was.
  EXPECT_EQ(words(lines(run.out)[2])[1], "?[2J");
}

}  // namespace
}  // namespace corvane::testing
