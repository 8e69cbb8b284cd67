// corvane-batch on published files: the shipped names, the default, the
// values in double, --model by name, a damaged file. The fields are read
// by position: line, comment, date, lat, lon, height_km, model, D, ...

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "engine/model.h"
#include "support/program_run.h"

namespace corvane {
namespace {

using testing::ProgramRun;
using testing::sourcePath;

ProgramRun batch(const std::vector<std::string>& arguments, const std::string& input) {
  return testing::runProgram(CORVANE_BATCH_BINARY, arguments, input);
}

std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1)
    out.push_back(line.substr(start, comma - start));
  out.push_back(line.substr(start));
  return out;
}

std::string secondLine(const std::string& text) {
  size_t start = text.find('\n') + 1;
  return text.substr(start, text.find('\n', start) - start);
}

const std::string point = "2027.123456 40 -105.25 0.5\n";

TEST(BatchPublished, TheDefaultIsThePublishedIgrf14) {
  ProgramRun byDefault = batch({}, point);
  ASSERT_EQ(byDefault.status, 0) << byDefault.err;
  EXPECT_EQ(fields(secondLine(byDefault.out))[6], "IGRF14");
  for (const std::string& named :
       {std::string("igrf14"), sourcePath("data/published/IGRF14.shc")}) {
    ProgramRun run = batch({"-m", named}, point);
    EXPECT_EQ(run.out, byDefault.out) << named;
  }
  ProgramRun dialog = batch({"-m", sourcePath("data/igrf14.dat")}, point);
  EXPECT_EQ(fields(secondLine(dialog.out))[6], "IGRF2025");
  EXPECT_NE(dialog.out, byDefault.out);
}

TEST(BatchPublished, ValuesAreTheEnginesDoublesAndReadBackExactly) {
  base::Result<engine::Model> model =
      engine::Model::open(sourcePath("data/published/WMMHR2025.COF"));
  ASSERT_TRUE(model.ok());
  engine::Evaluation e = model->evaluate(
      engine::Point::of(2027.123456, field::CoordinateSystem::geodetic, 40, -105.25, 0.5));
  ProgramRun run = batch({"-m", "wmmhr2025"}, point);
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> row = fields(secondLine(run.out));
  EXPECT_EQ(row[6], "WMMHR2025");
  EXPECT_EQ(row[21], "predicted");
  for (std::size_t q = 0; q < engine::quantityCount; ++q) {
    const std::string& text = row[7 + q];
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_EQ(value, *e.value(static_cast<engine::Quantity>(q))) << q << " " << text;
  }
}

// A longitude in degrees and minutes counts west from 181 degrees, a
// decimal one above 180; the place shown is the one the model took.
TEST(BatchPublished, LongitudesAsTypedAndAsTaken) {
  struct Case {
    const char* latitude;
    const char* longitude;
    const char* shown;
  };
  const Case cases[] = {
      {"40:30N", "105:15W", "40.5,-105.25"},   {"40", "180:00", "40,180"},
      {"40", "200:30", "40,-159.5"},           {"40", "200.5", "40,-159.5"},
      {"-0:30:36", "0:30:36W", "-0.51,-0.51"},
  };
  for (const char* model : {"wmm2025", "data/wmm2025.dat"}) {
    const std::string file = model[0] == 'd' ? sourcePath(model) : model;
    for (const Case& c : cases) {
      ProgramRun run = batch({"-m", file, "--columns", "lat,lon"},
                             std::string("2026.5 ") + c.latitude + " " + c.longitude + "\n");
      ASSERT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(secondLine(run.out), c.shown) << model << " " << c.longitude;
    }
  }
}

TEST(BatchPublished, ModelByNameAndRefusals) {
  ProgramRun named = batch({"-m", "wmm2025", "--model", "wmm 2025"}, point);
  EXPECT_EQ(named.status, 0) << named.err;
  struct Case {
    std::vector<std::string> arguments;
    std::string input;
    int status;
    std::string err;
  };
  std::string damaged = testing::makeTempDirectory() + "/damaged.cof";
  testing::writeFile(damaged, "2025.0 TEST 01/01/2025\n1 0 -29000 0 0 0\n1 2 0 0 0 0\n");
  const Case cases[] = {
      {{"-m", "wmm2025", "--model", "IGRF14"}, point, 2, "no model named IGRF14"},
      {{"-m", damaged},
       point,
       2,
       damaged + ": line 3: found degree 1 order 2 where degree 1 order 1 comes next"},
      {{"-m", "wmm2025"},
       "2031 40 -105 0\n",
       1,
       "stdin:1: date outside the years of WMM2025, 2025 to 2030"},
  };
  for (const Case& c : cases) {
    ProgramRun run = batch(c.arguments, c.input);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
  }
}

// A point the published model refuses is still the model's: its row names
// the model, with no values and the reason.
TEST(BatchPublished, ARefusedPointNamesTheModel) {
  ProgramRun run = batch({"-m", "wmm2025"}, "2031 40 -105 0\n");
  EXPECT_EQ(run.status, 1) << run.err;
  std::vector<std::string> row = fields(secondLine(run.out));
  ASSERT_GE(row.size(), 23u) << run.out;
  EXPECT_EQ(row[6], "WMM2025");
  EXPECT_EQ(row[7], "");
  EXPECT_NE(row[22].find("date outside the years of WMM2025"), std::string::npos) << run.out;
}

TEST(BatchPublished, GridVariationInThePolarCapsOnly) {
  // D of each row less (north) or plus (south) its longitude, in -180 to
  // 180; empty between the caps.
  ProgramRun run = batch({"-m", "wmm2025"}, "2026 70 30 0\n2026 -80 -150 0\n2026 10 30 0\n");
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> lines;
  for (size_t start = 0, end; (end = run.out.find('\n', start)) != std::string::npos;
       start = end + 1)
    lines.push_back(run.out.substr(start, end - start));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(fields(lines[0]).back(), "gv");
  auto number = [](const std::string& text) { return std::stod(text); };
  std::vector<std::string> north = fields(lines[1]), south = fields(lines[2]);
  EXPECT_NEAR(number(north.back()), std::remainder(number(north[7]) - 30, 360), 1e-9);
  EXPECT_NEAR(number(south.back()), std::remainder(number(south[7]) - 150, 360), 1e-9);
  EXPECT_EQ(fields(lines[3]).back(), "");
  ProgramRun json = batch({"-m", "wmm2025", "--json"}, "2026 10 30 0\n");
  EXPECT_NE(json.out.find("\"gv\":null"), std::string::npos) << json.out;
}

// The points of a chunk are evaluated in one call, several at a time; each
// row is the one its line gives alone. The expectation runs each line by
// itself, after the header and as many blank lines as put it on its line
// number. The lines mix computed points (both poles, east and west, the
// model's intervals), a time column and a quoted name (read into the
// reader's own buffers), refusals the reader makes and ones the model
// makes, the header repeated, comments and blank lines.
TEST(BatchPublished, AChunkGivesTheRowsOfItsLinesOneAtATime) {
  const std::string header = "id,time_utc,date,lat,lon,elev_m,name";
  const std::vector<std::string> lines = {
      "1,,2026.5,40,-105.25,1600,west",
      "2,12:30,2026-07-01,-33.9,151.2,0,\"Sydney, NSW\"",
      header,
      "3,,2026.5,95,10,0,latitude",
      "# a comment",
      "4,,1905.25,90,0,0,north pole",
      "5,,2027.75,-90,0,0,south pole",
      "",
      "6,,2026.5,10,10,900000,too high",
      "bad,row",
      "7,,1962.5,-12.5,300,250,\"q\"\"x\"",
      "8,,2031,60,-20,0,late",
      "9,00:00:01,2029-12-31,0,179.999,10,dateline",
      "10,,2028.1,-45,-179.5,5,",
      "11,,1999.999,70.5,20.25,100,",
      std::string(5000, 'x'),
      "12,,2026.0,30,-60,3,last",
  };
  std::string whole = header + "\n";
  for (const std::string& line : lines) whole += line + "\n";
  struct Case {
    std::string model;
    std::string format;
  };
  const Case cases[] = {{"igrf14", "csv"},
                        {"igrf14", "json"},
                        {"wmm2025", "csv"},
                        {"wmm2025", "json"},
                        {"wmm2025", "text"}};
  for (const Case& c : cases) {
    const std::vector<std::string> arguments = {"-m", c.model, "--format", c.format, "-j", "1"};
    ProgramRun run = batch(arguments, whole);
    EXPECT_EQ(run.status, 1) << c.model << " " << c.format << "\n" << run.err;
    std::string expected, err, csvHeader;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      ProgramRun alone = batch(arguments, header + "\n" + std::string(i, '\n') + lines[i] + "\n");
      std::string rows = alone.out;
      if (c.format == "csv") {
        csvHeader = rows.substr(0, rows.find('\n') + 1);
        rows.erase(0, csvHeader.size());
      }
      if (c.format == "text" && !expected.empty() && !rows.empty()) expected += "\n";
      expected += rows;
      err += alone.err;
    }
    EXPECT_EQ(run.out, csvHeader + expected) << c.model << " " << c.format;
    EXPECT_EQ(run.err, err) << c.model << " " << c.format;
  }
}

}  // namespace
}  // namespace corvane
