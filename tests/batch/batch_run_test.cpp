// corvane-batch as a user runs it: the three output formats read back,
// the flags against an independent evaluation of the published WMM2025,
// the series and grid generators, threads, refusals and exit statuses.

#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/columns.h"
#include "engine/model.h"
#include "support/model_lines.h"
#include "support/program_run.h"
#include "support/published_models.h"
#include "support/reference_field.h"

namespace corvane::testing {
namespace {

// The names of the columns of every output, held to the README and the
// manual page by the output columns test.
const std::vector<std::string> columns = [] {
  // An immediately called lambda fills the list once, so it can be const. rows() expects this
  // header unless a test passes its own, as the test with two input files does.
  std::vector<std::string> names;
  for (const engine::Column& c : engine::runColumns(false, {})) names.emplace_back(c.name);
  return names;
}();

using Row = std::map<std::string, std::string>;

// Lines come back without their newline. A final newline adds no empty line, a last line without
// one still counts, and empty text gives no lines, so the tests can use the size as a line count.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// One CSV record: fields split at commas outside quotes, "" inside quotes
// standing for one quote.
std::vector<std::string> csvFields(const std::string& line) {
  // Starting with one empty field makes n separators give n + 1 fields: "a,,b" gives three, the
  // middle one empty, and an empty line gives one empty field.
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    // The doubled quote has to be tested before the single one, which would otherwise end the
    // quoted part. In "q""x" the first quote opens, the pair adds one quote and is skipped by the
    // extra ++i, and the last quote closes, leaving q"x.
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      fields.back() += '"';
      ++i;
    } else if (c == '"') {
      // The enclosing quotes only switch the state and are not kept, so "a, b",1 gives the two
      // fields a, b and 1.
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

// Unlike csvFields this knows no quoting: a quote character stays in its field, and each tab
// starts a new one.
std::vector<std::string> tsvFields(const std::string& line) {
  std::vector<std::string> fields(1);
  for (char c : line) {
    if (c == '\t') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

// A flat JSON object of numbers, strings, null and arrays of strings, each
// value kept as text (a string unquoted, null as empty, an array as its
// strings joined by blanks). Anything else fails the test.
Row jsonObject(const std::string& text) {
  Row row;
  size_t i = 0;
  // Both lambdas move the same cursor i. A mismatch is recorded as a test failure but does not
  // stop the parse, and i moves on in either case.
  auto expect = [&](char c) {
    EXPECT_LT(i, text.size());
    EXPECT_EQ(text[i], c) << text << " at " << i;
    ++i;
  };
  auto string = [&] {
    expect('"');
    std::string value;
    while (i < text.size() && text[i] != '"') {
      // The backslash is dropped and the character after it kept as it stands, so an escaped quote
      // does not end the string. Other escapes are not decoded: \n would read as the letter n.
      if (text[i] == '\\') ++i;
      value += text[i++];
    }
    expect('"');
    return value;
  };
  expect('{');
  while (i < text.size() && text[i] != '}') {
    std::string key = string();
    expect(':');
    std::string value;
    if (text[i] == '"') {
      value = string();
    } else if (text[i] == '[') {
      // The array ["blackout","predicted"] becomes "blackout predicted", the form the flags have
      // in a CSV field, so one expected text serves every format.
      ++i;
      while (text[i] != ']') {
        if (!value.empty()) value += ' ';
        value += string();
        if (text[i] == ',') ++i;
      }
      ++i;
    } else if (text.compare(i, 4, "null") == 0) {
      // The value stays empty, as an empty CSV or TSV field does, so a test can compare with ""
      // whatever the format.
      i += 4;
    } else {
      // A bare value runs to the next comma or closing brace. Its text is kept and the double is
      // thrown away: the parse only proves that the whole text is a number, and the tests read it
      // later at the precision they need.
      size_t end = text.find_first_of(",}", i);
      value = text.substr(i, end - i);
      double number = 0;
      EXPECT_EQ(std::from_chars(value.data(), value.data() + value.size(), number).ptr,
                value.data() + value.size())
          << value;
      i = end;
    }
    row[key] = value;
    if (text[i] == ',') ++i;
  }
  expect('}');
  // Nothing may follow the closing brace, so two objects on one line fail.
  EXPECT_EQ(i, text.size());
  return row;
}

/// The rows of the output, whose header must name `expected`.
std::vector<Row> rows(const std::string& out, const std::string& format,
                      const std::vector<std::string>& expected = columns) {
  std::vector<Row> all;
  std::vector<std::string> lines = splitLines(out);
  size_t first = 0;
  // CSV and TSV carry the names in their first line, which is checked and then skipped. JSON has
  // no header: each row takes its keys from its own object, and expected is not used.
  if (format != "--json") {
    EXPECT_FALSE(lines.empty());
    std::vector<std::string> head = format == "--tsv" ? tsvFields(lines[0]) : csvFields(lines[0]);
    EXPECT_EQ(head, expected);
    first = 1;
  }
  for (size_t k = first; k < lines.size(); ++k) {
    if (format == "--json") {
      all.push_back(jsonObject(lines[k]));
      continue;
    }
    std::vector<std::string> fields = format == "--tsv" ? tsvFields(lines[k]) : csvFields(lines[k]);
    EXPECT_EQ(fields.size(), expected.size()) << lines[k];
    Row row;
    // The loop stops at the shorter of the two lists. A row of the wrong length has already failed
    // the check above, and must not be read past its end.
    for (size_t c = 0; c < fields.size() && c < expected.size(); ++c) row[expected[c]] = fields[c];
    all.push_back(row);
  }
  return all;
}

// The text is parsed straight to float, since going through double could round twice and miss the
// last bit. Trailing characters fail the test, but an empty text passes and gives 0, so tests that
// expect an empty field compare the text itself.
float number(const std::string& text) {
  float value = 0;
  std::from_chars_result r = std::from_chars(text.data(), text.data() + text.size(), value);
  EXPECT_EQ(r.ptr, text.data() + text.size()) << text;
  return value;
}

// Comparing bit patterns is stricter than == on floats: it tells -0 from 0, and it lets a NaN
// match the same NaN.
std::uint32_t bits(float value) { return std::bit_cast<std::uint32_t>(value); }

// A few points on the shipped IGRF file, one of them refused, read back in
// each format: the same rows, and numbers that read back to exactly the
// floats the engine computes for the same points.
TEST(BatchRun, EveryFormatReadsBackToTheEngineValues) {
  const std::string input =
      "date,lat,lon,height_km\n"
      "2027,40,-105.25,0.5\n"
      "\n"
      "# a comment\n"
      "1987.3 -33.9 151.2 10\n"
      "1850 0 0 0\n"
      "2010-06-15 52:31N 13:24E 34m\n";
  // The same model file is opened in this process, so the expected values come from a direct call
  // of the engine, without the program's reading and printing between.
  base::Result<engine::Model> models = engine::Model::open(sourcePath("data/igrf14.dat"));
  ASSERT_TRUE(models.ok());
  for (const std::string format : {"--csv", "--tsv", "--json"}) {
    ProgramRun run = runBatchProgram({format}, input);
    // One refused line is enough for status 1, yet the other three points are still computed and
    // written.
    EXPECT_EQ(run.status, 1) << format;
    EXPECT_EQ(run.err, "stdin:6: date outside the model file's years 1945 to 2030\n");
    std::vector<Row> all = rows(run.out, format);
    ASSERT_EQ(all.size(), 4u) << format;
    const std::vector<std::string> lineNumbers = {"2", "5", "6", "7"};
    for (size_t k = 0; k < all.size(); ++k) {
      Row& row = all[k];
      EXPECT_EQ(row["line"], lineNumbers[k]);
      if (row["line"] == "6") {
        // The refused point keeps its row, with the reason in the error column and its values
        // empty. The reason is the text that standard error shows after "stdin:6: ".
        EXPECT_EQ(row["error"], "date outside the model file's years 1945 to 2030");
        EXPECT_EQ(row["D"], "");
        EXPECT_EQ(row["F"], "");
        continue;
      }
      EXPECT_EQ(row["error"], "");
      engine::Point point;
      // The point is rebuilt from what the row prints, not from the input text. The comparison
      // below can only hold if date, latitude, longitude and height also read back to the exact
      // floats that were evaluated.
      point.single = {number(row["date"]), number(row["lat"]), number(row["lon"]),
                      number(row["height_km"])};
      engine::Evaluation e = models->evaluate(point);
      // The single-precision result is read only once the status says the point was computed.
      ASSERT_EQ(e.status, engine::PointStatus::computed);
      const field::PointResult& r = e.single;
      const std::pair<const char*, float> values[] = {
          {"D", r.declination},       {"I", r.inclination},        {"H", r.horizontalIntensity},
          {"X", r.northComponent},    {"Y", r.eastComponent},      {"Z", r.verticalComponent},
          {"F", r.totalIntensity},    {"dD", r.declinationChange}, {"dI", r.inclinationChange},
          {"dH", r.horizontalChange}, {"dX", r.northChange},       {"dY", r.eastChange},
          {"dZ", r.verticalChange},   {"dF", r.totalChange}};
      for (const auto& [name, value] : values) {
        EXPECT_EQ(bits(number(row[name])), bits(value))
            << format << " " << name << " " << row[name];
      }
    }
    // The decimal year of the calendar date 15 June 2010: 165 days after
    // 1 January, of 365.
    EXPECT_EQ(number(all[3]["date"]), static_cast<float>(2010.0 + 165.0 / 365.0));
    // Each row names the model within the file that served its date: 1987.3 falls to DGRF1985 and
    // 2027 to IGRF2025. Only the second lies past the last epoch, so only it is flagged as
    // predicted.
    EXPECT_EQ(all[0]["model"], "IGRF2025");
    EXPECT_EQ(all[1]["model"], "DGRF1985");
    EXPECT_EQ(all[0]["flags"], "predicted");
    EXPECT_EQ(all[1]["flags"], "");
  }
}

// --decimals fixes the places of the field values, which are rounded and not cut: 20771.8 becomes
// 20772 with no places.
TEST(BatchRun, DecimalsRoundTheValues) {
  ProgramRun run = runBatchProgram({"--decimals", "1"}, "2027 40 -105.25 0.5\n");
  std::vector<Row> all = rows(run.out, "--csv");
  ASSERT_EQ(all.size(), 1u);
  // The README's example point: H 20771.8 nT, dF -122.5 nT a year.
  EXPECT_EQ(all[0]["H"], "20771.8");
  EXPECT_EQ(all[0]["dF"], "-122.5");
  // The latitude is not padded to 40.0 by --decimals 1.
  EXPECT_EQ(all[0]["lat"], "40");
  // No decimals: whole numbers, no point.
  std::vector<Row> whole =
      rows(runBatchProgram({"--decimals", "0"}, "2027 40 -105.25 0.5\n").out, "--csv");
  ASSERT_EQ(whole.size(), 1u);
  EXPECT_EQ(whole[0]["H"], "20772");
}

// Along the meridian 140 E towards the north dip pole of WMM2025, at
// 2026.0: the zone each point lies in is judged from an independent
// evaluation of the published coefficients, away from the zone limits by
// more than the two evaluations can differ.
TEST(BatchRun, BlackoutAndCautionFlagsFollowTheHorizontalIntensity) {
  // The expectation uses the published .COF file and the reference evaluation, while the program
  // reads data/wmm2025.dat, so an error in either the data file or the engine can show here.
  CofModel published = readCofFile(sourcePath("data/published/WMM2025.COF"));
  std::string input;
  std::vector<std::string> expected;
  std::map<std::string, int> seen;
  for (int latitude = 60; latitude <= 89; ++latitude) {
    double h =
        referenceElements(referenceField(cofCoefficients(published, 2026.0),
                                         field::CoordinateSystem::geodetic, latitude, 140.0, 0.0))
            .h;
    // A latitude this close to a limit is left out of both input and expected, so the row at index
    // k still belongs to expected[k].
    if (std::fabs(h - 2000.0) < 50.0 || std::fabs(h - 6000.0) < 50.0) continue;
    // The zone ends in a blank so that "predicted" can follow it directly: an H of 1500 gives
    // "blackout predicted", 4000 gives "caution predicted" and 7000 just "predicted". Every point
    // is predicted because 2026 lies past the epoch 2025.
    std::string zone = h < 2000.0 ? "blackout " : h < 6000.0 ? "caution " : "";
    ++seen[zone];
    input += "2026 " + std::to_string(latitude) + " 140 0\n";
    expected.push_back(zone + "predicted");
  }
  // Each of the three zones must have at least one point, or the test would pass without having
  // checked that zone.
  EXPECT_GT(seen["blackout "], 0);
  EXPECT_GT(seen["caution "], 0);
  EXPECT_GT(seen[""], 0);
  ProgramRun run = runBatchProgram({"-m", sourcePath("data/wmm2025.dat")}, input);
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<Row> all = rows(run.out, "--csv");
  ASSERT_EQ(all.size(), expected.size());
  for (size_t k = 0; k < all.size(); ++k) {
    EXPECT_EQ(all[k]["flags"], expected[k]) << all[k]["lat"];
  }
}

// The flag starts strictly after the epoch. For WMM2025 the date 2025 has none and 2025.001 has
// it; in IGRF, 2024.99 lies between two epochs and is not a prediction, nor is 2025 itself, but
// 2025.5 is.
TEST(BatchRun, PredictedOnlyPastTheEpochOfAModelWithRates) {
  const std::string wmm = sourcePath("data/wmm2025.dat");
  struct Case {
    std::string file;
    const char* line;
    const char* flags;
  };
  const Case cases[] = {
      {wmm, "2025 45 0 0", ""}, {wmm, "2025.001 45 0 0", "predicted"},
      {"", "2000 45 0 0", ""},  {"", "2024.99 45 0 0", ""},
      {"", "2025 45 0 0", ""},  {"", "2025.5 45 0 0", "predicted"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments;
    // An empty file name in a case means the program is run without -m.
    if (!c.file.empty()) arguments = {"-m", c.file};
    ProgramRun run = runBatchProgram(arguments, std::string(c.line) + "\n");
    std::vector<Row> all = rows(run.out, "--csv");
    ASSERT_EQ(all.size(), 1u) << c.line;
    EXPECT_EQ(all[0]["flags"], c.flags) << c.line;
  }
}

// A model of zeros has no field: H and F are 0 and D and I undefined.
TEST(BatchRun, UndefinedAnglesAreEmpty) {
  std::string path = makeTempDirectory() + "/zero.dat";
  writeFile(path, modelFileBytes(modelLines(2, headerLine("ZERO", "2000.00", "2", "2", "2000.00",
                                                          "2010.00", "-1.0", "600.0"))));
  // The date 2005 lies past the model's epoch 2000, which brings the predicted flag, and an H of 0
  // is below 2000 nT, which brings blackout. Undefined angles are not a refusal, so the status
  // stays 0.
  ProgramRun run = runBatchProgram({"-m", path, "--json"}, "2005 10 20 0\n");
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<Row> all = rows(run.out, "--json");
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0]["flags"], "blackout predicted undefined");
  // jsonObject turns null into an empty text, so this asks for null in the output and not for a 0,
  // which would read as a real direction.
  for (const char* name : {"D", "I", "dD", "dI"}) EXPECT_EQ(all[0][name], "") << name;
  EXPECT_EQ(all[0]["H"], "0");
  EXPECT_EQ(all[0]["F"], "0");
}

// Coefficients beyond the float range give no field: JSON writes null
// where the numbers are not finite, and the line stays JSON.
TEST(BatchRun, JsonHasNoInfinity) {
  // The coefficient 9.9E+38 is above the largest finite float, about 3.4E+38.
  std::string path = makeTempDirectory() + "/huge.dat";
  writeFile(path, modelFileBytes({headerLine("HUGE", "2000.00", "1", "1", "2000.00", "2010.00",
                                             "-1.0", "600.0"),
                                  coefficientLine(0, 1, "9.9E+38", "0.0", "0.0", "0.0"),
                                  coefficientLine(1, 1, "0.0", "0.0", "0.0", "0.0")}));
  ProgramRun run = runBatchProgram({"-m", path, "--json"}, "2005 10 20 0\n");
  std::vector<Row> all = rows(run.out, "--json");
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0]["Z"], "");
  // The raw text is searched as well because std::from_chars accepts inf and nan, so jsonObject
  // would take them for numbers although JSON has no such values.
  EXPECT_EQ(run.out.find("inf"), std::string::npos);
  EXPECT_EQ(run.out.find("nan"), std::string::npos);
}

TEST(BatchRun, SeriesOfDates) {
  struct Case {
    std::vector<std::string> arguments;
    std::vector<float> dates;
  };
  // The end date is included when a step lands on it, as with 0.25. With 0.3 the series stops at
  // 2025.9, because 2026.2 would pass the end. The step is given as a positive number even when
  // the dates run backwards, and a first step beyond the end leaves just the starting date.
  const Case cases[] = {
      {{"--series", "2025", "2026", "0.25"}, {2025.0f, 2025.25f, 2025.5f, 2025.75f, 2026.0f}},
      {{"--series", "2025", "2026", "0.3"},
       {2025.0f, static_cast<float>(2025.3), static_cast<float>(2025.6),
        static_cast<float>(2025.9)}},
      {{"--series", "2026", "2025", "0.5"}, {2026.0f, 2025.5f, 2025.0f}},
      // 1 July 2025 is 181 days after 1 January, of 365.
      {{"--series", "2025-07-01", "2026", "1"}, {static_cast<float>(2025.0 + 181.0 / 365.0)}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    // The same place is added to each case, since --series needs --at.
    for (const char* a : {"--at", "52:31N", "13:24E", "34m"}) arguments.push_back(a);
    ProgramRun run = runBatchProgram(arguments, "");
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<Row> all = rows(run.out, "--csv");
    ASSERT_EQ(all.size(), c.dates.size()) << c.arguments[1];
    for (size_t k = 0; k < all.size(); ++k) {
      // A generated point has no input line, so the line column holds its place in the series,
      // counted from 1.
      EXPECT_EQ(all[k]["line"], std::to_string(k + 1));
      EXPECT_EQ(number(all[k]["date"]), c.dates[k]) << k;
      // 52:31N is 52 degrees and 31 minutes, hence 52 + 31/60, and 34m is 0.034 km. The
      // comparisons are exact, so the conversion has to end on the same float.
      EXPECT_EQ(number(all[k]["lat"]), 52.0f + 31.0f / 60.0f);
      EXPECT_EQ(number(all[k]["height_km"]), 0.034f);
    }
  }
}

// The grid's points, north to south and west to east, give the rows the
// same points give as input lines.
TEST(BatchRun, GridRowsAreTheRowsOfTheSamePointsRead) {
  // The latitudes are given from south to north, yet the rows start at 10 and go south. Longitude
  // 190 comes out as -170, so the matching input line below is written that way.
  ProgramRun grid = runBatchProgram(
      {"--grid", "-10:10:10", "170:190:10", "--date", "2027.5", "--height", "1200ft"}, "");
  ASSERT_EQ(grid.status, 0) << grid.err;
  std::string input;
  for (const char* latitude : {"10", "0", "-10"}) {
    for (const char* longitude : {"170", "180", "-170"}) {
      input += std::string("2027.5 ") + latitude + " " + longitude + " 1200ft\n";
    }
  }
  ProgramRun read = runBatchProgram({}, input);
  ASSERT_EQ(read.status, 0) << read.err;
  // Whole outputs are compared, line column included. That works because the input has no header:
  // its nine lines are numbered 1 to 9 like the nine grid points.
  EXPECT_EQ(grid.out, read.out);
}

// A grid that reaches past the pole is not refused as a whole. From 80:100:10 come the latitudes
// 100, 90 and 80, and only the first fails, reported as grid:1 because the points are numbered
// from the north.
TEST(BatchRun, GridPointsOutsideTheRangesAreRefusedInTheirRows) {
  ProgramRun run =
      runBatchProgram({"--grid", "80:100:10", "0:0:1", "--date", "2027", "--height", "0"}, "");
  EXPECT_EQ(run.status, 1);
  std::vector<Row> all = rows(run.out, "--csv");
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0]["error"], "latitude outside -90 to 90");
  EXPECT_EQ(all[1]["lat"], "90");
  EXPECT_EQ(all[2]["lat"], "80");
  EXPECT_EQ(run.err, "grid:1: latitude outside -90 to 90\n");
}

// A series of several chunks (crossing the models of a model data file and
// its end) and a grid of several rows and chunks, on one thread and on
// four: the rows the same points give as input lines, bit for bit.
TEST(BatchRun, SeriesAndGridRowsAreTheRowsOfTheSamePointsRead) {
  const std::string dataFile = testing::sourcePath("data/igrf14.dat");
  for (const char* threads : {"1", "4"}) {
    const std::vector<std::string> common = {"-m", dataFile, "-j", threads};
    std::vector<std::string> arguments = common;
    arguments.insert(arguments.end(),
                     {"--series", "1995", "2031", "0.013", "--at", "-33.9", "18.4", "1200ft"});
    ProgramRun series = runBatchProgram(arguments, "");
    std::vector<Row> all = rows(series.out, "--csv");
    // 36 years in steps of 0.013 give 2770 dates. The lower bound makes sure the series is long
    // enough for the test to mean something.
    ASSERT_GT(all.size(), 2700u);
    std::string input;
    // The input is built from the printed dates, refused ones included, so the outputs can agree
    // only if every printed date reads back to the float that the series used.
    for (const Row& row : all) input += row.at("date") + " -33.9 18.4 1200ft\n";
    ProgramRun read = runBatchProgram(common, input);
    EXPECT_EQ(series.out, read.out) << threads;
    // The series has to run past the end of the model's years, 2030, so that refused rows are
    // compared too.
    EXPECT_NE(series.out.find("date outside"), std::string::npos);

    arguments = common;
    arguments.insert(arguments.end(), {"--grid", "90:-90:7.5", "-180:360:3.7", "--date", "1987.3",
                                       "--height", "120"});
    ProgramRun grid = runBatchProgram(arguments, "");
    ASSERT_EQ(grid.status, 0) << grid.err;
    all = rows(grid.out, "--csv");
    // 25 latitudes by 146 longitudes make 3650 points. The longitudes run from -180 to 360, more
    // than one full turn.
    ASSERT_GT(all.size(), 3000u);
    input.clear();
    // Latitude and longitude are taken as the grid printed them, so any rounding in the output
    // would show as a difference in the values read back.
    for (const Row& row : all) input += "1987.3 " + row.at("lat") + " " + row.at("lon") + " 120\n";
    read = runBatchProgram(common, input);
    EXPECT_EQ(grid.out, read.out) << threads;
  }
}

// The ranges' ends are inside: latitude -90 and longitudes -180 and 360
// are computed, a step beyond each is refused (latitude first).
TEST(BatchRun, GridRangesIncludeTheirEnds) {
  struct Case {
    const char* latitudes;
    const char* longitudes;
    std::vector<std::string> errors;  // by point, "" where computed
  };
  const std::string latitude = "latitude outside -90 to 90";
  const std::string longitude = "longitude outside -180 to 360";
  // In the first case the points are -80, -90 and -100, each with 350, 360 and 370. At -80 and -90
  // only 370 fails; at -100 all three fail by latitude, even the one whose longitude is also out
  // of range.
  const Case cases[] = {
      {"-80:-100:10",
       "350:370:10",
       {"", "", longitude, "", "", longitude, latitude, latitude, latitude}},
      {"0:0:1", "-190:-180:10", {longitude, ""}},
  };
  for (const Case& c : cases) {
    ProgramRun run = runBatchProgram(
        {"--grid", c.latitudes, c.longitudes, "--date", "2027", "--height", "0"}, "");
    EXPECT_EQ(run.status, 1);
    std::vector<Row> all = rows(run.out, "--csv");
    ASSERT_EQ(all.size(), c.errors.size()) << c.latitudes << " " << c.longitudes;
    for (size_t k = 0; k < all.size(); ++k) {
      EXPECT_EQ(all[k]["error"], c.errors[k]) << c.latitudes << " " << c.longitudes << " " << k;
      // D must be empty exactly where there is an error: a computed point without values fails
      // here, and so does a refused one with values.
      EXPECT_EQ(all[k]["D"].empty(), !c.errors[k].empty()) << k;
    }
  }
}

// More lines than several chunks, some refused: every thread count gives
// the same bytes on both outputs.
TEST(BatchRun, ThreadsGiveTheBytesOfOneThread) {
  // The fixed seed gives the same random sequence on each run, so a failure can be repeated.
  std::mt19937 random(4);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::ostringstream input;
  input.precision(9);
  for (int i = 0; i < 30000; ++i) {
    // This plants 31 lines with a bad latitude, spread over the whole input. Random lines are
    // refused as well, since dates run from 1940 to 2031 and heights to 700 km, beyond the model
    // file's 1945 to 2030 and 600 km.
    if (i % 997 == 0) {
      input << "2026 95 0 0\n";
    } else {
      input << 1940.0 + unit(random) * 91.0 << ' ' << unit(random) * 180.0 - 90.0 << ' '
            << unit(random) * 360.0 - 180.0 << ' ' << unit(random) * 700.0 << "\n";
    }
  }
  ProgramRun one = runBatchProgram({"-j", "1"}, input.str());
  EXPECT_EQ(one.status, 1);
  // The header and one row for each of the 30000 lines, refused ones included.
  EXPECT_EQ(splitLines(one.out).size(), 30001u);
  // Seven threads, and then no -j at all, where the program chooses the number itself.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"-j", "7"}, std::vector<std::string>{}}) {
    ProgramRun many = runBatchProgram(arguments, input.str());
    EXPECT_EQ(many.status, one.status);
    // Comparing inside EXPECT_TRUE keeps a failure from printing both outputs, each 30001 lines
    // long.
    EXPECT_TRUE(many.out == one.out);
    EXPECT_EQ(many.err, one.err);
  }
  const std::vector<std::string> world = {"--grid", "-90:90:2", "-180:180:2", "--date",
                                          "2020.5", "--height", "0",          "--json"};
  std::vector<std::string> oneThread = world, allThreads = world;
  oneThread.insert(oneThread.end(), {"-j", "1"});
  // 64 is the largest number of threads that -j accepts.
  allThreads.insert(allThreads.end(), {"-j", "64"});
  ProgramRun gridOne = runBatchProgram(oneThread, "");
  ProgramRun gridMany = runBatchProgram(allThreads, "");
  EXPECT_EQ(gridOne.status, 0);
  // Steps of 2 degrees give 91 latitudes and 181 longitudes with both ends included. JSON has no
  // header line to add.
  EXPECT_EQ(splitLines(gridOne.out).size(), 91u * 181u);
  EXPECT_TRUE(gridOne.out == gridMany.out);
}

TEST(BatchRun, LineNumbersCountEveryLineOfEachFile) {
  std::string directory = makeTempDirectory();
  writeFile(directory + "/a.txt", "# points\nDATE LAT LON HEIGHT_KM\n\n2027 0 0 0\n2027 x 0 0");
  writeFile(directory + "/b.txt", "2027 1 1 1\r\n2027 0 0 0 0\r\n");
  ProgramRun run = runBatchProgram({directory + "/a.txt", directory + "/b.txt"}, "");
  EXPECT_EQ(run.status, 1);
  std::vector<std::string> withFile = columns;
  // With these two input files the output has a file column in front, which the shared list of
  // names does not hold.
  withFile.insert(withFile.begin(), "file");
  std::vector<Row> all = rows(run.out, "--csv", withFile);
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0]["line"], "4");
  EXPECT_EQ(all[1]["line"], "5");
  EXPECT_EQ(all[2]["line"], "1");
  EXPECT_EQ(all[3]["line"], "2");
  EXPECT_EQ(all[0]["file"], directory + "/a.txt");
  EXPECT_EQ(all[3]["file"], directory + "/b.txt");
  EXPECT_EQ(run.err, directory + "/a.txt:5: " +
                         "the latitude is not decimal degrees or degrees, minutes and seconds "
                         "with N or S\n" +
                         directory +
                         "/b.txt:2: expected DATE LAT LON [HEIGHT] (other text goes after #, or a "
                         "header names the columns)\n");
}

// A line of 10 MB is refused as one line, and the line after it keeps its
// number.
TEST(BatchRun, OverlongLinesAreRefusedWhole) {
  // The middle line is far beyond the limit of 4096 bytes. It must give one refused row, not
  // several pieces each read as a line, and the reader must find its end so that the next line is
  // number 3.
  std::string input = "2027 0 0 0\n2027 0 0 " + std::string(10 * 1024 * 1024, '7');
  input += "\n2027 0 0 0\n";
  ProgramRun run = runBatchProgram({}, input);
  EXPECT_EQ(run.status, 1);
  std::vector<Row> all = rows(run.out, "--csv");
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[1]["line"], "2");
  EXPECT_EQ(all[1]["error"], "line longer than 4096 bytes");
  EXPECT_EQ(all[2]["line"], "3");
  EXPECT_EQ(all[2]["error"], "");
}

TEST(BatchRun, RefusalsAndExitStatuses) {
  // The directory is newly made and nothing is written to it, so the file cannot exist.
  const std::string missing = makeTempDirectory() + "/missing.dat";
  struct Case {
    std::vector<std::string> arguments;
    std::string input;
    int status;
    std::string err;  // the start of standard error
  };
  // Status 2 means the run itself was refused, for its options, its model or a column it cannot
  // give; 1 means that input lines were refused; 0 that nothing was. The same kind of fault can
  // give either: a date outside the years is status 1 in an input line but 2 when given by --date.
  const Case cases[] = {
      {{}, "2027 0 0 0\n", 0, ""},
      {{"--frobnicate"}, "", 2, "corvane-batch: unknown option --frobnicate\nTry"},
      {{"-m"}, "", 2, "corvane-batch: -m needs a value"},
      {{"-m", missing},
       "2027 0 0 0\n",
       2,
       "corvane-batch: " + missing + ": no such file or directory (error 6416)"},
      {{missing}, "", 2, "corvane-batch: " + missing + ": No such file or directory"},
      {{"--model", "NOSUCH"}, "", 2, "corvane-batch: "},
      {{"--model", "DGRF1945"}, "2027 0 0 0\n", 1, "stdin:1: model DGRF1945 does not cover"},
      {{"--units", "yards"}, "", 2, "corvane-batch: --units: yards: not km, m, ft or mi"},
      {{"-j", "0"}, "", 2, "corvane-batch: -j: 0: not a whole number from 1 to 64"},
      {{"--jobs", "65"}, "", 2, "corvane-batch: --jobs: 65: not a whole number from 1 to 64"},
      {{"--decimals", "x"}, "", 2, "corvane-batch: --decimals: x: not a whole number"},
      {{"--series", "2025", "2026", "1"}, "", 2, "corvane-batch: --series needs --at"},
      {{"--series", "2025", "2026", "0", "--at", "0", "0", "0"},
       "",
       2,
       "corvane-batch: --series: 0: the step is not a positive number"},
      {{"--grid", "0:1:1", "0:1:1"}, "", 2, "corvane-batch: --grid needs --date"},
      {{"--grid", "0:1", "0:1:1", "--date", "2027", "--height", "0"},
       "",
       2,
       "corvane-batch: --grid: 0:1: not LAT1:LAT2:DLAT"},
      {{"--grid", "0:1:1", "0:1:1", "--date", "2027-13-01", "--height", "0"},
       "",
       2,
       "corvane-batch: --date: 2027-13-01: month 13 does not exist"},
      {{"--at", "0", "0", "0"}, "", 2, "corvane-batch: --at needs --date DATE, or --series"},
      {{"--date", "2027"}, "", 2, "corvane-batch: --date belongs to --grid or --at\n"},
      {{"--at", "0", "0", "--date", "2027", "--height", "1"},
       "",
       2,
       "corvane-batch: --height belongs to --grid (the height of --at follows LAT LON)"},
      {{"--series", "2025", "2026", "1", "--at", "0", "0", "--date", "2027"},
       "",
       2,
       "corvane-batch: --date belongs to --grid or to --at without --series"},
      {{"--at", "0", "0", "--date", "2027", "points.txt"},
       "",
       2,
       "corvane-batch: input files cannot be given with --series, --grid or --at"},
      {{"--at", "0", "0", "--date", "1800"},
       "",
       2,
       "corvane-batch: --date: date outside the model file's years 1945 to 2030"},
      // One output, said once: aliases of one format agree, two formats do not.
      {{"--json", "--tsv"}, "", 2, "corvane-batch: --json and --tsv cannot be used together"},
      {{"--format", "csv", "--json"},
       "",
       2,
       "corvane-batch: --format csv and --json cannot be used together"},
      {{"--csv", "--format=csv", "--csv"}, "2027 0 0 0\n", 0, ""},
      {{"--format", "xml"}, "", 2, "corvane-batch: --format: xml: not csv, tsv, json, text or asc"},
      {{"--decimals", "18"},
       "",
       2,
       "corvane-batch: --decimals: 18: not a whole number from 0 to 17"},
      {{"--decimals", "17"}, "2027 0 0 0\n", 0, ""},
      {{"--sep", "|"}, "", 2, "corvane-batch: --sep: |: not , or ;"},
      {{"--tsv", "--sep", ";"}, "", 2, "corvane-batch: --sep belongs to CSV, not --tsv"},
      {{"--decimal-comma"}, "", 2, "corvane-batch: --decimal-comma in CSV needs --sep ';'"},
      {{"--json", "--decimal-comma"},
       "",
       2,
       "corvane-batch: --decimal-comma cannot be used with JSON"},
      {{"--format", "text", "--no-header"},
       "",
       2,
       "corvane-batch: --columns and --no-header belong to CSV, TSV and JSON, not --format text"},
      {{"--columns", "D,,F"}, "", 2, "corvane-batch: --columns: an empty column name"},
      {{"--columns", "D,F,D"}, "", 2, "corvane-batch: --columns: D is named twice"},
      {{"--columns", "D,station", "--at", "0", "0", "--date", "2027"},
       "",
       2,
       "corvane-batch: --columns: no column station in the output\n"},
      {{"--columns", "D,station"},
       "date,lat,lon,height_km\n2027,0,0,0\n",
       2,
       "corvane-batch: --columns: no column station in the output or the input's header\n"},
      {{"--grid", "-90:90:1e-7", "0:360:1e-7", "--date", "2027", "--height", "0"},
       "",
       2,
       "corvane-batch: --grid: more than 10^15 points"},
      {{"--geocentric"},
       "2027 0 0 6000\n2027 0 0 6400\n",
       1,
       "stdin:1: distance from the centre outside 6370.2 to 6971.2 km\n"},
      {{}, "2027 0 0 601\n", 1, "stdin:1: height outside the model file's altitudes -1 to 600 km"},
  };
  for (const Case& c : cases) {
    ProgramRun run = runBatchProgram(c.arguments, c.input);
    std::string shown = c.arguments.empty() ? "(none)" : c.arguments[0];
    EXPECT_EQ(run.status, c.status) << shown << "\n" << run.err;
    // Only the start is compared, so a case may leave out the rest of a message. If standard error
    // is shorter than expected, substr returns what there is and the comparison fails.
    EXPECT_EQ(run.err.substr(0, c.err.size()), c.err) << shown;
    // An empty text is the start of anything, so the comparison above would let any message pass.
    // A case that expects none has to be checked separately.
    if (c.err.empty()) {
      EXPECT_EQ(run.err, "");
    }
  }
}

// On a terminal a run of more than a second shows its progress on
// standard error, and clears the line at the end; script(1) gives the run
// a terminal. (Elsewhere standard error is a pipe, and every test that
// reads it finds no progress line.)
TEST(BatchRun, ProgressOnATerminal) {
  const std::string script = "/usr/bin/script";
  if (access(script.c_str(), X_OK) != 0)
    GTEST_SKIP() << "script(1) is not installed (Debian package bsdutils)";
  // About three million points on one thread: well over a second.
  const std::string command = std::string(CORVANE_BATCH_BINARY) +
                              " -j 1 --grid -90:90:0.1 -180:180:0.2 --date 2026 --height 0"
                              " > /dev/null";
  // -c runs the command, -e passes on its exit status, so the check below is about corvane-batch,
  // and -q leaves out script's own messages. The rows go to /dev/null inside the command, so what
  // arrives in run.out is the progress. The grid has 1801 by 1801 points, 3243601 in all.
  ProgramRun run = runProgram(script, {"-qec", command, "/dev/null"}, "");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find(" points, "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(" points/s, "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(" s left"), std::string::npos) << run.out;
  // The carriage return goes to the start of the line and the escape sequence erases to its end.
  // These must be the last bytes written, or part of the progress line would stay on the terminal.
  EXPECT_TRUE(endsWith(run.out, "\r\x1b[K")) << run.out;
}

TEST(BatchRun, HelpNamesEveryOptionAndVersionTheVersion) {
  ProgramRun help = runBatchProgram({"--help"}, "");
  EXPECT_EQ(help.status, 0);
  for (const char* option : {"-m FILE", "--model", "--units", "--geocentric", "--csv", "--tsv",
                             "--json", "--decimals", "-j N", "--jobs", "--series", "--at", "--grid",
                             "--date", "--height", "--help", "--version"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  ProgramRun version = runBatchProgram({"--version"}, "");
  EXPECT_EQ(version.status, 0);
  // The version macro is a string literal joined to its neighbours when compiled, so the program
  // must print exactly the version this test was built with, on one line.
  EXPECT_EQ(version.out, "corvane-batch " CORVANE_VERSION "\n");
}

}  // namespace
}  // namespace corvane::testing
