// corvane-batch where a plausible wrong row would be easy: rows longer
// than any buffer, a grid or series the model cannot take, the place of a
// published model as it was computed, values that are not finite, option
// values that are negative numbers, and angles of more digits than a
// number holds.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace corvane::testing {
namespace {

std::vector<std::string> splitText(const std::string& text, char separator) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(text);
  while (std::getline(in, field, separator)) fields.push_back(field);
  if (!text.empty() && text.back() == separator) fields.emplace_back();
  return fields;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines = splitText(text, '\n');
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

using Row = std::map<std::string, std::string>;

/// The rows of TSV output by the names of its header line.
std::vector<Row> tsvRows(const std::string& out) {
  std::vector<std::string> lines = linesOf(out);
  std::vector<Row> rows;
  if (lines.empty()) return rows;
  std::vector<std::string> names = splitText(lines[0], '\t');
  for (std::size_t k = 1; k < lines.size(); ++k) {
    std::vector<std::string> fields = splitText(lines[k], '\t');
    EXPECT_EQ(fields.size(), names.size()) << lines[k].substr(0, 200);
    Row row;
    for (std::size_t c = 0; c < fields.size() && c < names.size(); ++c) row[names[c]] = fields[c];
    rows.push_back(row);
  }
  return rows;
}

ProgramRun published(std::vector<std::string> arguments, const std::string& input) {
  return runProgram(CORVANE_BATCH_BINARY, arguments, input);
}

const char* const valueNames[] = {"D",  "I",  "H",  "X",  "Y",  "Z",  "F",
                                  "dD", "dI", "dH", "dX", "dY", "dZ", "dF"};

// A line of input near its longest carries a column of about 4,000
// bytes: with the computed columns, its row is longer than 4,096 bytes,
// and more so in CSV (quotes doubled) and JSON (control characters
// escaped, every name repeated).
TEST(BatchWholeRows, RowsOfAnyLengthAreWhole) {
  const std::string letters(3990, 'x');
  const std::string quotes(2000, '"');
  std::string tabs;
  for (int i = 0; i < 650; ++i) tabs += "x\t";
  tabs += 'x';
  std::string input = "date,lat,lon,note\n";
  input += "2026,40,-105," + letters + "\n";
  input += "2026,40,-105,\"" + std::string(2 * quotes.size(), '"') + "\"\n";
  input += "2026,40,-105,\"" + tabs + "\"\n";
  ProgramRun plain = runBatchProgram({"--tsv"}, "2026 40 -105\n");
  std::vector<Row> expected = tsvRows(plain.out);
  ASSERT_EQ(expected.size(), 1u) << plain.err;

  ProgramRun tsv = runBatchProgram({"--tsv"}, input);
  EXPECT_EQ(tsv.status, 0) << tsv.err;
  std::vector<Row> rows = tsvRows(tsv.out);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]["note"], letters);
  EXPECT_EQ(rows[1]["note"], quotes);
  std::string blanks = tabs;
  std::replace(blanks.begin(), blanks.end(), '\t', ' ');
  EXPECT_EQ(rows[2]["note"], blanks);  // TSV has no tabs in a field
  for (const Row& row : rows) {
    for (const char* name : valueNames) EXPECT_EQ(row.at(name), expected[0].at(name)) << name;
    EXPECT_EQ(row.at("gv"), "");
  }

  ProgramRun csv = runBatchProgram({"--csv"}, input);
  std::vector<std::string> csvLines = linesOf(csv.out);
  ASSERT_EQ(csvLines.size(), 4u);
  // A CSV field of quotes: each doubled, the whole quoted.
  const std::string quotedQuotes(2 * quotes.size() + 2, '"');
  EXPECT_EQ(csvLines[2].rfind(std::string("3,").append(quotedQuotes).append(",,2026,"), 0), 0u);
  EXPECT_GT(csvLines[2].size(), 4096u);

  ProgramRun json = runBatchProgram({"--json"}, input);
  std::vector<std::string> jsonLines = linesOf(json.out);
  ASSERT_EQ(jsonLines.size(), 3u);
  std::string escapedTabs;
  for (char c : tabs) escapedTabs += c == '\t' ? "\\u0009" : "x";
  EXPECT_EQ(jsonLines[2].rfind("{\"line\":4,\"note\":\"" + escapedTabs + "\",\"comment\":null,", 0),
            0u);
  for (const std::string& line : jsonLines) {
    EXPECT_EQ(line.back(), '}');
    EXPECT_NE(line.find(",\"F\":" + expected[0].at("F") + ","), std::string::npos);
  }
}

// Every node of a grid has its date and height: a model that cannot take
// them refuses the grid once, as corvane-map refuses its date.
TEST(BatchWholeRows, GridsAndSeriesTheModelCannotTakeAreRefusedOnce) {
  struct Refusal {
    bool fixedFormat;
    std::vector<std::string> arguments;
    std::string err;
  };
  const std::vector<std::string> world = {"--grid", "90:-90:1", "-180:180:1"};
  auto grid = [&world](std::vector<std::string> more) {
    std::vector<std::string> all = world;
    all.insert(all.end(), more.begin(), more.end());
    return all;
  };
  const Refusal refusals[] = {
      {false, grid({"--date", "2035"}), "--grid: date outside the years of IGRF14, 1900 to 2030"},
      {false, grid({"--date", "1850-06-01"}),
       "--grid: date outside the years of IGRF14, 1900 to 2030"},
      {false, grid({"--date", "2026", "--height", "700km"}),
       "--grid: height outside -1 to 600 km, the heights of IGRF14"},
      {true, grid({"--date", "2035"}), "--grid: date outside the model file's years 1945 to 2030"},
      {false,
       {"--series", "2031", "2040", "1", "--at", "40", "-105"},
       "--series: date outside the years of IGRF14, 1900 to 2030"},
      {false,
       {"--series", "1899", "1800", "10", "--at", "40", "-105"},
       "--series: date outside the years of IGRF14, 1900 to 2030"},
      {true,
       {"--series", "1900", "1940", "1", "--at", "40", "-105"},
       "--series: date outside the model file's years 1945 to 2030"},
      // A height outside the file's at every date.
      {false,
       {"--series", "1890", "2030", "1", "--at", "40", "-105", "700km"},
       "--series: height outside -1 to 600 km, the heights of IGRF14"},
      {true,
       {"--series", "1950", "2030", "1", "--at", "40", "-105", "-2km"},
       "--series: height outside the model file's altitudes -1 to 600 km"},
  };
  for (const Refusal& r : refusals) {
    ProgramRun run = r.fixedFormat ? runBatchProgram(r.arguments, "") : published(r.arguments, "");
    EXPECT_EQ(run.status, 2) << r.err;
    EXPECT_EQ(run.err, "corvane-batch: " + r.err + "\n");
    EXPECT_TRUE(tsvRows(run.out).empty());
  }
  // A series partly within the years: its rows, the dates outside refused
  // each in its row.
  ProgramRun partly =
      published({"--series", "2029", "2031", "1", "--at", "40", "-105", "--tsv"}, "");
  EXPECT_EQ(partly.status, 1);
  std::vector<Row> rows = tsvRows(partly.out);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1]["error"], "");
  EXPECT_EQ(rows[2]["error"], "date outside the years of IGRF14, 1900 to 2030");
  EXPECT_EQ(partly.err, "series:3: date outside the years of IGRF14, 1900 to 2030\n");
  // The edges of the years are within them.
  EXPECT_EQ(published(grid({"--date", "2030"}), "").status, 0);
  EXPECT_EQ(published({"--series", "1890", "1900", "10", "--at", "40", "-105"}, "").status, 1);
}

// A line of 4,096 bytes and a CR, and more after it, read in pieces: it
// is too long, not a line of 4,096 bytes ended by a CR.
TEST(BatchWholeRows, ALongLineReadInPiecesIsRefusedWhole) {
  const std::string point = "2026 40 -105 0";
  const std::string line =
      point + std::string(4096 - point.size(), ' ') + "\r" + std::string(100000, 'j') + "\n";
  ProgramRun run = runBatchProgram({"--tsv"}, point + "\n" + line + point + "\n");
  EXPECT_EQ(run.status, 1);
  std::vector<Row> rows = tsvRows(run.out);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1]["error"], "line longer than 4096 bytes");
  EXPECT_EQ(rows[2]["line"], "3");
  EXPECT_EQ(rows[2]["error"], "");
}

// Several files of no point still give the header of several files; and
// files cannot be given with the points generated.
TEST(BatchWholeRows, FilesWithoutPointsAndGeneratedPoints) {
  const std::string directory = makeTempDirectory();
  writeFile(directory + "/a.txt", "# nothing yet\n");
  writeFile(directory + "/b.txt", "");
  ProgramRun empty = runBatchProgram({directory + "/a.txt", directory + "/b.txt"}, "");
  EXPECT_EQ(empty.status, 0) << empty.err;
  EXPECT_EQ(empty.out.rfind("file,line,comment,date,", 0), 0u) << empty.out;
  EXPECT_EQ(linesOf(empty.out).size(), 1u);
  for (const std::vector<std::string>& generated :
       {std::vector<std::string>{"--grid", "0:1:1", "0:1:1", "--date", "2026"},
        std::vector<std::string>{"--series", "2026", "2027", "1", "--at", "0", "0"}}) {
    std::vector<std::string> arguments = {directory + "/a.txt"};
    arguments.insert(arguments.end(), generated.begin(), generated.end());
    ProgramRun run = runBatchProgram(arguments, "");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.rfind("corvane-batch: input files cannot be given with --series", 0), 0u)
        << run.err;
    EXPECT_EQ(run.out, "");
  }
}

// A published model takes the date, place and height in double: the rows
// show those values, and the grid variation is decided on them. The
// dialog's files keep the dialog's floats.
TEST(BatchWholeRows, PublishedModelsShowThePlaceTheyComputed) {
  const std::string point = "2026.123456789 55.0000001 -105.123456789 1mi\n";
  ProgramRun run = published({"-m", "wmm2025", "--tsv"}, point);
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<Row> rows = tsvRows(run.out);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["date"], "2026.123456789");  // the float is 2026.1234130859375
  EXPECT_EQ(rows[0]["lat"], "55.0000001");       // the float is 55
  EXPECT_EQ(rows[0]["lon"], "-105.123456789");
  EXPECT_EQ(rows[0]["height_km"], "1.609344");  // 1609.344 m a mile
  // North of 55 degrees: D less the longitude.
  EXPECT_NEAR(std::stod(rows[0]["gv"]), std::stod(rows[0]["D"]) + 105.123456789, 1e-9);

  ProgramRun series = published({"-m", "wmm2025", "--tsv", "--series", "2026.123456789", "2027",
                                 "1", "--at", "40.123456789", "-105.5", "2000ft"},
                                "");
  std::vector<Row> seriesRows = tsvRows(series.out);
  ASSERT_EQ(seriesRows.size(), 1u) << series.err;
  EXPECT_EQ(seriesRows[0]["date"], "2026.123456789");
  EXPECT_EQ(seriesRows[0]["lat"], "40.123456789");
  EXPECT_EQ(seriesRows[0]["height_km"], "0.6096");

  // A grid's nodes are floats of its axes; its date and height as given.
  ProgramRun grid = published({"-m", "wmm2025", "--tsv", "--grid", "40:40:1", "-105:-105:1",
                               "--date", "2026.123456789", "--height", "1mi"},
                              "");
  std::vector<Row> gridRows = tsvRows(grid.out);
  ASSERT_EQ(gridRows.size(), 1u) << grid.err;
  EXPECT_EQ(gridRows[0]["date"], "2026.123456789");
  EXPECT_EQ(gridRows[0]["lat"], "40");
  EXPECT_EQ(gridRows[0]["height_km"], "1.609344");

  // The dialog's file: its floats, and miles at 1.60935 km.
  ProgramRun dialog = runBatchProgram({"--tsv"}, point);
  std::vector<Row> dialogRows = tsvRows(dialog.out);
  ASSERT_EQ(dialogRows.size(), 1u) << dialog.err;
  EXPECT_EQ(dialogRows[0]["date"], "2026.1234");
  EXPECT_EQ(dialogRows[0]["lat"], "55");
  EXPECT_EQ(dialogRows[0]["height_km"], "1.60935");
  EXPECT_EQ(dialogRows[0]["gv"], "");
}

// A coefficient of 1e308 overflows the field: no value is printed, not
// even the angles computed from the infinite components.
TEST(BatchWholeRows, ValuesThatAreNotFiniteLeaveEveryValueEmpty) {
  const std::string file = makeTempDirectory() + "/huge.cof";
  writeFile(file,
            "    2025.0            HUGE              11/13/2024\n"
            "  1  0  1e308        0.0        0.0        0.0\n"
            "  1  1  1e308     1e308        0.0        0.0\n"
            "999999999999999999999999999999999999999999999999\n"
            "999999999999999999999999999999999999999999999999\n");
  for (const char* format : {"--tsv", "--json"}) {
    ProgramRun run = published({"-m", file, format}, "2026 40 -105 0\n2026 -80 10 0\n");
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err,
              "stdin:1: a value is not finite (the model's coefficients are too large); it is left "
              "empty\nstdin:2: a value is not finite (the model's coefficients are too large); "
              "it is left empty\n");
    if (format[2] == 'j') {
      for (const std::string& line : linesOf(run.out)) {
        for (const char* name : valueNames) {
          EXPECT_NE(line.find(std::string("\"").append(name).append("\":null")), std::string::npos)
              << line;
        }
        EXPECT_NE(line.find("\"flags\":[\"predicted\",\"notfinite\"]"), std::string::npos) << line;
      }
      continue;
    }
    std::vector<Row> rows = tsvRows(run.out);
    ASSERT_EQ(rows.size(), 2u);
    for (const Row& row : rows) {
      for (const char* name : valueNames) EXPECT_EQ(row.at(name), "") << name;
      EXPECT_EQ(row.at("gv"), "");
      EXPECT_EQ(row.at("flags"), "predicted notfinite");
    }
  }
}

// The options whose values may be negative take "-.5" as a number, not as
// an option.
TEST(BatchWholeRows, NegativeOptionValuesAreNumbers) {
  struct Form {
    std::vector<std::string> typed;
    std::vector<std::string> plain;
  };
  const Form forms[] = {
      {{"--series", "2026", "2026", "1", "--at", "-.5", "-.5", "-.5"},
       {"--series", "2026", "2026", "1", "--at", "-0.5", "-0.5", "-0.5km"}},
      {{"--series", "2026", "2026", "1", "--at", "10", "20", "-.5", "--tsv"},
       {"--series", "2026", "2026", "1", "--at", "10", "20", "-0.5km", "--tsv"}},
      {{"--grid", "-.5:-1:.5", "-.5:.5:.5", "--date", "2026", "--height", "-.5"},
       {"--grid", "-0.5:-1:0.5", "-0.5:0.5:0.5", "--date", "2026", "--height", "-0.5km"}},
  };
  for (const Form& f : forms) {
    ProgramRun typed = runBatchProgram(f.typed, "");
    ProgramRun plain = runBatchProgram(f.plain, "");
    EXPECT_EQ(typed.status, 0) << typed.err;
    EXPECT_EQ(typed.out, plain.out) << f.typed[5];
  }
  ProgramRun below =
      runBatchProgram({"--series", "2026", "2026", "1", "--at", "10", "20", "-.5", "--tsv"}, "");
  std::vector<Row> rows = tsvRows(below.out);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["height_km"], "-0.5");
  // After the place, an argument that starts with '-' and no digit is the
  // next option.
  ProgramRun option =
      runBatchProgram({"--series", "2026", "2026", "1", "--at", "10", "20", "--tsv"}, "");
  EXPECT_EQ(tsvRows(option.out).at(0)["height_km"], "0");
  ProgramRun unknown =
      runBatchProgram({"--series", "2026", "2026", "1", "--at", "10", "20", "-x"}, "");
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(unknown.err.find("unknown option -x"), 15u) << unknown.err;
}

// An angle of more digits than a float holds is no angle: refused in its
// row, never read as 0 or as the degrees before it.
TEST(BatchWholeRows, AnglesOfMoreDigitsThanANumberHoldsAreRefused) {
  const std::string digits(41, '9');
  const std::string latitude =
      "the latitude is not decimal degrees or degrees, minutes and seconds with N or S";
  const std::string longitude =
      "the longitude is not decimal degrees or degrees, minutes and seconds with E or W";
  struct Case {
    std::string line;
    std::string error;
  };
  const Case cases[] = {
      {"2026 " + digits + " 0", latitude},
      {"2026 40:" + digits + " 0", latitude},
      {"2026 40:30:" + digits + "N 0", latitude},
      {"2026 0." + std::string(50, '0') + "1 0", latitude},
      {"2026 0 " + digits, longitude},
      {"2026 0 105d" + digits + "'W", longitude},
      {"2026 0 0 " + digits, "the height is not a number with an optional unit km, m, ft or mi"},
      {digits + " 0 0", "the date is not a decimal year"},
      {"2026-07-01T12:00:" + digits + " 0 0", "the date is not a decimal year"},
  };
  std::string input;
  for (const Case& c : cases) input += c.line + "\n";
  // A number of many digits that a float holds is read.
  input += "2026 40." + std::string(60, '0') + " -105." + std::string(60, '0') + "\n";
  for (ProgramRun run : {runBatchProgram({"--tsv"}, input), published({"--tsv"}, input)}) {
    EXPECT_EQ(run.status, 1);
    std::vector<Row> rows = tsvRows(run.out);
    ASSERT_EQ(rows.size(), std::size(cases) + 1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      EXPECT_EQ(rows[i]["error"].rfind(cases[i].error, 0), 0u)
          << cases[i].line << ": " << rows[i]["error"];
      EXPECT_EQ(rows[i]["F"], "");
    }
    EXPECT_EQ(rows.back()["error"], "");
    EXPECT_EQ(rows.back()["lat"], "40");
    EXPECT_EQ(rows.back()["lon"], "-105");
  }
}

}  // namespace
}  // namespace corvane::testing
