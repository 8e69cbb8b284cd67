// The model converter on small inputs: the files it writes, worked out by
// hand from the model data file's columns, and its refusals.

#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/model_lines.h"
#include "support/program_run.h"
#include "support/tool_run.h"

namespace corvane::testing {
namespace {

// tiny.shc: 2010 has degree 1 only (its degree 2 is all 0); 2020 is the
// forecast. DGRF2010 has no rates; IGRF2015 has rates (2020 - 2015) / 5,
// which are 0 from degree 2 on: 36.66 / 5, 50.87 / 5, -143.49 / 5.
// -29496.57 and -29441.46 need 9 columns and are rounded to 0.1 nT.
const std::vector<std::string> tinyShcModels = {
    "    DGRF2010 2010.00  1  0  0 2010.00 2010.00   -1.0  600.0",
    " 0 1-29496.6     0.0",
    " 1 1-1586.42 4944.26",
    "    IGRF2015 2015.00  2  1  0 2015.00 2020.00   -1.0  600.0",
    " 0 1-29441.5     0.0   7.332     0.0",
    " 1 1-1501.77 4795.99  10.174 -28.698",
    " 0 2-2445.88     0.0",
    " 1 2  3012.2-2845.41",
    " 2 2 1676.35 -642.17",
};

// --to 2010: the last model takes its rates from the next epoch,
// 55.11 / 5, 84.65 / 5, -148.27 / 5, valid five years.
const std::vector<std::string> tinyShc2010Model = {
    "    DGRF2010 2010.00  1  1  0 2010.00 2015.00   -1.0  600.0",
    " 0 1-29496.6     0.0  11.022     0.0",
    " 1 1-1586.42 4944.26   16.93 -29.654",
};

const std::vector<std::string> tinyCofModel = {
    "    WMM2025  2025.00  2  2  0 2025.00 2030.00   -1.0  850.0",
    " 0 1-29351.8     0.0    12.0     0.0",
    " 1 1 -1410.8  4545.4     9.7   -21.5",
    " 0 2 -2556.6     0.0   -11.6     0.0",
    " 1 2  2951.1 -3133.6    -5.2   -27.7",
    " 2 2  1649.3  -815.1    -8.0   -12.1",
};

std::string tinyShc() { return readFile(sourcePath("tests/fixtures/tiny.shc")); }
std::string tinyCof() { return readFile(sourcePath("tests/fixtures/tiny.cof")); }

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

struct GoodCase {
  const char* name;
  const char* fixture;
  std::vector<std::string> options;
  std::vector<std::string> lines;
  std::string out;            // "@" stands for the input's path
  std::string contents = "";  // when given, read in place of the fixture's
};

TEST(ModelTool, WritesTheModelDataFileOfEachInput) {
  const std::vector<GoodCase> cases = {
      {"shc default range",
       "tiny.shc",
       {},
       tinyShcModels,
       "corvane-model: wrote out.dat: 2 models (DGRF2010 to IGRF2015), 2010.00 to 2020.00, "
       "main field to degree 1 to 2, rates to degree 1\n"
       "corvane-model: 2 values rounded to fit their columns:\n"
       "corvane-model:   @:4: g of degree 1 order 0 of DGRF2010, -29496.57 written as -29496.6\n"
       "corvane-model:   @:4: g of degree 1 order 0 of IGRF2015, -29441.46 written as "
       "-29441.5\n"},
      {"shc range ending early",
       "tiny.shc",
       {"--from", "2010", "--to", "2010"},
       tinyShc2010Model,
       "corvane-model: wrote out.dat: 1 model (DGRF2010), 2010.00 to 2015.00, main field to "
       "degree 1, rates to degree 1\n"
       "corvane-model: 1 value rounded to fit its columns:\n"
       "corvane-model:   @:4: g of degree 1 order 0 of DGRF2010, -29496.57 written as "
       "-29496.6\n"},
      {"cof",
       "tiny.cof",
       {},
       tinyCofModel,
       "corvane-model: wrote out.dat: 1 model (WMM2025), 2025.00 to 2030.00, main field to "
       "degree 2, rates to degree 2\n"
       "corvane-model: 0 values rounded to fit their columns\n"},
      // Six decimals are read; the value is rounded to its 8 columns.
      {"cof value of six decimals",
       "tiny.cof",
       {},
       tinyCofModel,
       "corvane-model: wrote out.dat: 1 model (WMM2025), 2025.00 to 2030.00, main field to "
       "degree 2, rates to degree 2\n"
       "corvane-model: 1 value rounded to fit its columns:\n"
       "corvane-model:   @:2: g of degree 1 order 0 of WMM2025, -29351.812345 written as "
       "-29351.8\n",
       replaced(tinyCof(), "-29351.8", "-29351.812345")},
      // The release date after the name is not needed.
      {"cof header of the epoch and the name only",
       "tiny.cof",
       {},
       tinyCofModel,
       "corvane-model: wrote out.dat: 1 model (WMM2025), 2025.00 to 2030.00, main field to "
       "degree 2, rates to degree 2\n"
       "corvane-model: 0 values rounded to fit their columns\n",
       replaced(tinyCof(), "WMM-2025     11/13/2024", "WMM-2025")},
  };
  for (const GoodCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string dir = makeTempDirectory();
    std::vector<std::string> arguments = c.options;
    std::string input = sourcePath(std::string("tests/fixtures/") + c.fixture);
    if (!c.contents.empty()) {
      input = c.fixture;
      writeFile(dir + "/" + input, c.contents);
    }
    arguments.push_back(input);
    arguments.push_back("out.dat");
    ProgramRun run = runModelTool(arguments, dir);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    std::string out = c.out;
    for (size_t at; (at = out.find('@')) != std::string::npos;) out.replace(at, 1, input);
    EXPECT_EQ(run.out, out);
    EXPECT_EQ(readFile(dir + "/out.dat"), modelFileBytes(c.lines));
  }
}

// An IGRF table of degree 1 in the layout without comment lines, one
// column every 5 years from 1900 to `last` (the last being the forecast).
std::string degreeOneTable(int last) {
  int columns = (last - 1900) / 5 + 1;
  std::ostringstream table;
  table << "1 1 " << columns << "\n";
  for (int year = 1900; year <= last; year += 5) table << " " << year << ".0";
  table << "\n";
  const char* rows[3] = {"1 0", "1 1", "1 -1"};
  for (int r = 0; r < 3; ++r) {
    table << rows[r];
    for (int c = 0; c < columns; ++c) table << " " << -30000 + 10 * r + c;
    table << "\n";
  }
  return table.str();
}

// The smallest table: one epoch and the forecast five years on make one
// model whose rates are the difference / 5 (here 1 / 5 for each value).
TEST(ModelTool, OneEpochAndItsForecastMakeOneModel) {
  std::string dir = makeTempDirectory();
  writeFile(dir + "/two.shc", degreeOneTable(1905));
  ProgramRun run = runModelTool({"--from", "1900", "--to", "1900", "two.shc", "out.dat"}, dir);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "corvane-model: wrote out.dat: 1 model (IGRF1900), 1900.00 to 1905.00, main field to "
            "degree 1, rates to degree 1\n"
            "corvane-model: 0 values rounded to fit their columns\n");
  EXPECT_EQ(readFile(dir + "/out.dat"),
            modelFileBytes({"    IGRF1900 1900.00  1  1  0 1900.00 1905.00   -1.0  600.0",
                            " 0 1-30000.0     0.0     0.2     0.0",
                            " 1 1-29990.0-29980.0     0.2     0.2"}));
}

// A WMM file that goes on to degree 15.
std::string degreeFifteenCof() {
  std::ostringstream file;
  file << "    2025.0            WMM-2025     11/13/2024\n";
  for (int n = 1; n <= 15; ++n)
    for (int m = 0; m <= n; ++m) file << n << " " << m << " 1.0 1.0 0.1 0.1\n";
  return file.str();
}

struct BadCase {
  const char* name;
  const char* file;
  std::string contents;
  std::vector<std::string> options;
  std::string err;
};

TEST(ModelTool, RefusesBadInputNamingFileAndLine) {
  const std::string unknown =
      ":1: unknown format: neither an IGRF table in the SHC layout nor a WMM coefficient file\n";
  const std::vector<BadCase> cases = {
      {"unknown format", "in.txt", "hello world\n", {}, "corvane-model: in.txt" + unknown},
      {"empty file", "in.txt", "", {}, "corvane-model: in.txt" + unknown},
      {"shc value missing",
       "in.shc",
       replaced(tinyShc(), "1  1  -1586.42  -1501.77  -1450.9", "1  1  -1586.42  -1501.77"),
       {},
       "corvane-model: in.shc:5: degree 1 order 1 has 2 values for the 3 epochs: a coefficient "
       "is missing or extra\n"},
      {"shc row out of sequence",
       "in.shc",
       replaced(tinyShc(), "1  1  -1586.42", "1 -1  -1586.42"),
       {},
       "corvane-model: in.shc:5: found degree 1 order -1 where degree 1 order 1 comes next: a "
       "row is missing or out of sequence\n"},
      {"shc last row missing",
       "in.shc",
       replaced(tinyShc(), "2 -2         0   -642.17   -642.17\n", ""),
       {},
       "corvane-model: in.shc:10: the table ends before degree 2 order -2: a coefficient is "
       "missing\n"},
      {"shc value not a number",
       "in.shc",
       replaced(tinyShc(), "3012.20   3012.20", "3012.20   30x2.20"),
       {},
       "corvane-model: in.shc:8: value '30x2.20' is not a decimal number\n"},
      {"shc degree above 14",
       "in.shc",
       replaced(tinyShc(), "1 2 3 2 1", "1 15 3 2 1"),
       {},
       "corvane-model: in.shc:2: highest degree 15 is outside 1 to 14, the degrees a model data "
       "file holds\n"},
      {"shc more than 20 models",
       "in.shc",
       degreeOneTable(2010),
       {"--from", "1900"},
       "corvane-model: in.shc:2: 1900 to 2005 gives 22 models, more than the 20 a model data "
       "file holds; choose a shorter range with --from and --to\n"},
      {"shc epoch not in the table",
       "in.shc",
       tinyShc(),
       {"--from", "2012"},
       "corvane-model: in.shc:3: no model of 2012 in the table; the table's models are 2010 to "
       "2015, every 5 years\n"},
      {"shc forecast is not a model",
       "in.shc",
       tinyShc(),
       {"--to", "2020"},
       "corvane-model: in.shc:3: no model of 2020 in the table; the table's models are 2010 to "
       "2015, every 5 years\n"},
      {"shc table from degree 2",
       "in.shc",
       replaced(tinyShc(), "1 2 3 2 1", "2 2 3 2 1"),
       {},
       "corvane-model: in.shc:2: the table must start at degree 1, not 2\n"},
      {"shc epochs fewer than announced",
       "in.shc",
       replaced(tinyShc(), "   2015.0   2020.0", "   2015.0"),
       {},
       "corvane-model: in.shc:3: 2 epochs where the table announces 3\n"},
      {"shc epochs out of order",
       "in.shc",
       replaced(tinyShc(), "   2015.0   2020.0", "   2020.0   2015.0"),
       {},
       "corvane-model: in.shc:3: the epochs must be 5 years apart\n"},
      {"shc without its epochs line",
       "in.shc",
       "# title\n1 2 3\n",
       {},
       "corvane-model: in.shc:2: the table has no epochs line\n"},
      {"cof h not a number",
       "in.cof",
       replaced(tinyCof(), "4545.4", "45x5.4"),
       {},
       "corvane-model: in.cof:3: value '45x5.4' is not a decimal number\n"},
      {"cof of a header only",
       "in.cof",
       "    2025.0            WMM-2025     11/13/2024\n",
       {},
       "corvane-model: in.cof:1: the coefficients end before degree 1 order 0: a coefficient is "
       "missing\n"},
      {"cof value missing",
       "in.cof",
       replaced(tinyCof(), "  1  1   -1410.8    4545.4        9.7      -21.5",
                "  1  1   -1410.8    4545.4        9.7"),
       {},
       "corvane-model: in.cof:3: degree 1 order 1 has 3 values where g, h and their rates make "
       "4: a coefficient is missing or extra\n"},
      {"cof line out of sequence",
       "in.cof",
       replaced(tinyCof(), "  2  0   -2556.6", "  2  1   -2556.6"),
       {},
       "corvane-model: in.cof:4: found degree 2 order 1 where degree 2 order 0 comes next: a "
       "line is missing or out of sequence\n"},
      {"cof last line missing",
       "in.cof",
       replaced(tinyCof(), "  2  2    1649.3    -815.1       -8.0      -12.1\n", ""),
       {},
       "corvane-model: in.cof:6: the coefficients end before degree 2 order 2: a coefficient is "
       "missing\n"},
      {"cof degree above 14",
       "in.cof",
       degreeFifteenCof(),
       {},
       "corvane-model: in.cof:121: degree 15 is above 14, the highest a model data file holds\n"},
      {"cof with a range",
       "in.cof",
       tinyCof(),
       {"--to", "2025"},
       "corvane-model: in.cof:1: --from and --to choose epochs of an IGRF table; a WMM file holds "
       "one model\n"},
      {"cof value of seven decimals",
       "in.cof",
       replaced(tinyCof(), "-29351.8", "-29351.8123456"),
       {},
       "corvane-model: in.cof:2: value '-29351.8123456' is not a decimal number\n"},
      {"cof value too large",
       "in.cof",
       replaced(tinyCof(), "-29351.8", "-1234567.8"),
       {},
       "corvane-model: in.cof:2: g of degree 1 order 0 of WMM2025 is too large for 8 columns\n"},
      {"cof rate too large",
       "in.cof",
       replaced(tinyCof(), "0.0       12.0", "0.0 123456789.0"),
       {},
       "corvane-model: in.cof:2: the rate of g of degree 1 order 0 of WMM2025 is too large for 8 "
       "columns\n"},
      {"cof epoch of three decimals",
       "in.cof",
       replaced(tinyCof(), "2025.0", "2025.125"),
       {},
       "corvane-model: in.cof:1: the epoch must have at most 2 decimals\n"},
      {"cof with one closing line",
       "in.cof",
       tinyCof().substr(0, tinyCof().rfind('\n', tinyCof().size() - 2) + 1),
       {},
       "corvane-model: in.cof:7: the file ends after degree 2 without its two closing lines of "
       "9s: it is incomplete\n"},
      {"a first line of one whole number: a parameter line cut short",
       "in.txt",
       "2025\n",
       {},
       "corvane-model: in.txt:1: expected the lowest degree, the highest degree and the number of "
       "epochs\n"},
      {"a first line of one decimal number: a header cut after its epoch",
       "in.txt",
       "    2025.0\n",
       {},
       "corvane-model: in.txt:1: expected the epoch and the model name\n"},
      {"cof with a line between its closing lines",
       "in.cof",
       replaced(tinyCof(), "-12.1\n999999999999999999999999999999999999999999999999\n",
                "-12.1\n999999999999999999999999999999999999999999999999\n"
                "  3  0    1.0    0.0    0.0    0.0\n"),
       {},
       "corvane-model: in.cof:8: expected the second closing line of 9s\n"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string dir = makeTempDirectory();
    writeFile(dir + "/" + c.file, c.contents);
    std::vector<std::string> arguments = c.options;
    arguments.push_back(c.file);
    arguments.push_back("out.dat");
    ProgramRun run = runModelTool(arguments, dir);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(access((dir + "/out.dat").c_str(), F_OK), -1) << "no output is written";
  }
}

TEST(ModelTool, TwentyModelsFitAFile) {
  std::string dir = makeTempDirectory();
  writeFile(dir + "/in.shc", degreeOneTable(2010));
  ProgramRun run = runModelTool({"--from", "1910", "in.shc", "out.dat"}, dir);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.substr(0, run.out.find('\n')),
            "corvane-model: wrote out.dat: 20 models (IGRF1910 to IGRF2005), 1910.00 to 2010.00, "
            "main field to degree 1, rates to degree 1");
}

// A COF header is the epoch and words that are not all numbers: a name
// written with a blank before a year ("WMM 2025") keeps the file a COF.
TEST(ModelTool, ACoefficientFileWhoseNameHoldsAYearIsStillOne) {
  std::string dir = makeTempDirectory();
  writeFile(dir + "/in.cof", replaced(tinyCof(), "WMM-2025", "WMM 2025"));
  ProgramRun run = runModelTool({"in.cof", "out.dat"}, dir);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.rfind("corvane-model: wrote out.dat: 1 model", 0), 0u) << run.out;
}

TEST(ModelTool, RefusesCommandLinesItDoesNotUnderstand) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{}, "expected an input file and an output file"},
      {{"in.shc"}, "expected an input file and an output file"},
      {{"a", "b", "c"}, "expected an input file and an output file"},
      {{"--frm", "1945", "a", "b"}, "unknown option --frm"},
      {{"a", "b", "--from"}, "--from needs a year"},
      {{"--to", "soon", "a", "b"}, "--to needs a whole year, not 'soon'"},
      {{"--list"}, "expected one model data file"},
      {{"--check", "a", "b"}, "expected one model data file"},
      {{"--list", "a", "--check"}, "--list and --check cannot be given together"},
      {{"--force", "--check", "a"},
       "--from, --to and --force are for converting, not with --list or --check"},
  };
  for (const auto& [arguments, message] : cases) {
    ProgramRun run = runModelTool(arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "corvane-model: " + message + " (see corvane-model --help)\n");
  }
}

TEST(ModelTool, NeverOverwritesWithoutForce) {
  std::string dir = makeTempDirectory();
  std::string input = sourcePath("tests/fixtures/tiny.cof");
  writeFile(dir + "/out.dat", "keep");
  ProgramRun kept = runModelTool({input, "out.dat"}, dir);
  EXPECT_EQ(kept.status, 1);
  EXPECT_EQ(kept.err, "corvane-model: out.dat exists; it is replaced only with --force\n");
  EXPECT_EQ(readFile(dir + "/out.dat"), "keep");

  ProgramRun forced = runModelTool({"--force", input, "out.dat"}, dir);
  EXPECT_EQ(forced.status, 0) << forced.err;
  EXPECT_EQ(readFile(dir + "/out.dat"), modelFileBytes(tinyCofModel));
}

TEST(ModelTool, SaysWhenTheInputCannotBeRead) {
  std::string dir = makeTempDirectory();
  ProgramRun run = runModelTool({"missing.shc", "out.dat"}, dir);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "corvane-model: cannot read missing.shc: No such file or directory\n");
}

}  // namespace
}  // namespace corvane::testing
