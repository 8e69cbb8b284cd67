// corvane-batch --below-range: instruments at sea below the published
// models' lowest height, down to -12 km, for models of degree 15 or less,
// flagged below. The values are GeographicLib's MagneticField on the same
// coefficients (heights in metres, -p 9). A crustal model refuses such
// a point and says why; without the option they are refused as always.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program_run.h"

namespace corvane {
namespace {

using testing::ProgramRun;

// `input` carries the points, one to a line; the series and grid runs below pass an empty one,
// since their points come from the options.
ProgramRun batch(const std::vector<std::string>& arguments, const std::string& input) {
  return testing::runProgram(CORVANE_BATCH_BINARY, arguments, input);
}

using Row = testing::NamedRow;

// Splits at tabs, so it fits only runs given --tsv.
std::vector<Row> rows(const std::string& tsv) { return testing::namedRows(tsv, '\t'); }

// Filled by position: the members must stay in the order of the numbers in the table. Angles d and
// i are in degrees, the rest in nanotesla. The heights in `line` come with m, with km or with no
// unit, which means kilometres, so -1650m and -1.65 are the same height.
struct Case {
  const char* model;
  const char* line;  // date lat lon height
  double d, i, h, x, y, z, f;
};

// echo "2026.5 LAT LON HEIGHT_M" | MagneticField -n MODEL -d /work/shared/peer -p 9
const Case cases[] = {
    {"wmm2025", "2026.5 40 -30 -1650m", -8.4788789011, 54.8725500282, 25595.002363085,
     25315.256244640, -3773.850452065, 36380.942147612, 44482.323427562},
    {"wmm2025", "2026.5 40 -30 -12km", -8.4728994404, 54.8675149003, 25725.515793082,
     25444.738913421, -3790.438556153, 36559.627477089, 44703.562767230},
    {"wmm2025", "2026.5 -35 150.5 -1.65", 13.0401291889, -65.5334800914, 23914.289604138,
     23297.594435732, 5395.863302450, -52556.481852231, 57741.467178748},
    {"wmm2025", "2026.5 -88.5 -120 -12", 85.5905070758, -72.0918564039, 16850.015161463,
     1295.500298767, 16800.139580296, -52143.310374615, 54798.246575644},
    {"igrf14", "2026.5 40 -30 -1650m", -8.4676774224, 54.8655093401, 25598.706233220,
     25319.657053318, -3769.446579683, 36376.707391747, 44480.991462415},
    {"igrf14", "2026.5 -35 150.5 -12km", 13.0349201960, -65.5244012051, 24040.322987955,
     23420.870753571, 5422.171383287, -52811.265327241, 58025.570870345},
    {"igrf14", "2026.5 -88.5 -120 -1.65", 85.5664064724, -72.1183770418, 16737.986472649,
     1293.906687200, 16687.899707375, -51878.689150808, 54512.003991458},
    {"igrf14", "2026.5 -88.5 -120 -12", 85.6328157178, -72.0885910596, 16850.390797493,
     1283.122905785, 16801.466175215, -52134.317975399, 54789.805445797},
};

TEST(BatchBelowRange, ComputesDownTo12KmAsThePeerDoes) {
  // Each line is a run of its own, so a failure is traced to one model and point.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + ": " + c.line);
    ProgramRun run = batch({"-m", c.model, "--below-range", "--tsv"}, std::string(c.line) + "\n");
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<Row> got = rows(run.out);
    // Must hold before got[0] is read; an ASSERT also ends the test, leaving the later cases
    // unrun.
    ASSERT_EQ(got.size(), 1u) << run.out;
    const Row& row = got[0];
    EXPECT_NEAR(std::stod(row.at("X")), c.x, 0.001);
    EXPECT_NEAR(std::stod(row.at("Y")), c.y, 0.001);
    EXPECT_NEAR(std::stod(row.at("Z")), c.z, 0.001);
    EXPECT_NEAR(std::stod(row.at("H")), c.h, 0.001);
    EXPECT_NEAR(std::stod(row.at("F")), c.f, 0.001);
    // Angles are compared in minutes of arc: -8.4788789011 degrees is about -508.7327 minutes, and
    // the tolerance of 0.0001 minute is about 0.0000017 degree.
    EXPECT_NEAR(std::stod(row.at("D")) * 60, c.d * 60, 0.0001);
    EXPECT_NEAR(std::stod(row.at("I")) * 60, c.i * 60, 0.0001);
    // Compared whole, so a missing flag or an additional one fails too.
    EXPECT_EQ(row.at("flags"), "predicted below");
  }
}

// Heights the model holds are no concern of the option: no flag there.
TEST(BatchBelowRange, FlagsOnlyHeightsBelowTheModels) {
  // -1 km is the models' lowest height itself, so the first point checks that the limit counts as
  // inside; a test for "at or below" in place of "below" would flag it.
  ProgramRun run =
      batch({"-m", "wmm2025", "--below-range", "--tsv"}, "2026.5 40 -30 -1km\n2026.5 40 -30 0\n");
  ASSERT_EQ(run.status, 0) << run.err;
  for (const Row& row : rows(run.out)) EXPECT_EQ(row.at("flags"), "predicted");
}

// Past -12 km, without the option, and for a crustal model at any depth
// below its heights, the point is refused with its reason.
TEST(BatchBelowRange, RefusesWhatItCannotCompute) {
  // `reason` is searched for as a part of the message, so an entry may give only its beginning, as
  // those without the option do.
  struct Refusal {
    std::vector<std::string> options;
    const char* line;
    const char* reason;
  };
  // -12.001km and -12001m are one height in two units, a metre past the limit; -1.001 is likewise
  // a metre below the models' own lowest height. The crustal entries use places and depths that
  // the other models compute in the first test, so the model alone makes the difference.
  const Refusal refusals[] = {
      {{"-m", "wmm2025", "--below-range"},
       "2026.5 40 -30 -12.001km",
       "height outside -1 to 850 km, the heights of WMM2025"},
      {{"-m", "igrf14", "--below-range"},
       "2026.5 40 -30 -12001m",
       "height outside -1 to 600 km, the heights of IGRF14"},
      {{"-m", "wmm2025"}, "2026.5 40 -30 -1.65km", "height outside -1 to 850 km"},
      {{"-m", "igrf14"}, "2026.5 40 -30 -1.001", "height outside -1 to 600 km"},
      {{"-m", "wmmhr2025", "--below-range"},
       "2026.5 40 -30 -1.65km",
       "depth not supported by a crustal model: WMMHR2025"},
      {{"-m", "wmmhr2025", "--below-range"},
       "2026.5 -88.5 -120 -12km",
       "depth not supported by a crustal model: WMMHR2025"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.line);
    std::vector<std::string> options = r.options;
    options.push_back("--tsv");
    // The second line is a point at height 0 that the models can compute: it shows that a refusal
    // does not stop the lines after it.
    ProgramRun run = batch(options, std::string(r.line) + "\n2026.5 40 -30 0\n");
    // One refused point is enough for status 1, although the other is computed.
    EXPECT_EQ(run.status, 1) << run.err;
    std::vector<Row> got = rows(run.out);
    // A refused point keeps its row, so the output still matches the input line by line.
    ASSERT_EQ(got.size(), 2u) << run.out;
    EXPECT_EQ(got[0].at("X"), "");
    EXPECT_EQ(got[0].at("flags"), "");
    // The reason is expected twice, in the row's error column and on standard error.
    EXPECT_NE(got[0].at("error").find(r.reason), std::string::npos) << got[0].at("error");
    EXPECT_NE(run.err.find(r.reason), std::string::npos) << run.err;
    EXPECT_NE(got[1].at("X"), "");
  }
}

// A series and a grid take the option as points read do.
TEST(BatchBelowRange, SeriesAndGridsTooButNotCrustal) {
  // From 2026.5 to 2027.5 in steps of 1 makes two dates, both at the one place and height after
  // --at.
  ProgramRun series = batch({"-m", "wmm2025", "--below-range", "--tsv", "--series", "2026.5",
                             "2027.5", "1", "--at", "40", "-30", "-1650m"},
                            "");
  ASSERT_EQ(series.status, 0) << series.err;
  std::vector<Row> dates = rows(series.out);
  ASSERT_EQ(dates.size(), 2u);
  // The X of the first entry in `cases`, which has the same model, date, place and height.
  EXPECT_NEAR(std::stod(dates[0].at("X")), 25315.256244640, 0.001);
  for (const Row& row : dates) EXPECT_EQ(row.at("flags"), "predicted below");
  // 40 to -35 in a step of 75 gives two latitudes, and -30 to 150.5 in a step of 180.5 two
  // longitudes: four nodes.
  ProgramRun grid = batch({"-m", "igrf14", "--below-range", "--tsv", "--grid", "40:-35:75",
                           "-30:150.5:180.5", "--date", "2026.5", "--height", "-12km"},
                          "");
  ASSERT_EQ(grid.status, 0) << grid.err;
  std::vector<Row> nodes = rows(grid.out);
  ASSERT_EQ(nodes.size(), 4u);
  // The last node is the end of both ranges, -35 and 150.5, and so has the X of the igrf14 entry
  // for that place at -12km.
  EXPECT_NEAR(std::stod(nodes[3].at("X")), 23420.870753571, 0.001);
  for (const Row& row : nodes) EXPECT_EQ(row.at("flags"), "predicted below");
  // No --tsv here, as only the status and standard error are looked at.
  ProgramRun crustal = batch({"-m", "wmmhr2025", "--below-range", "--series", "2026", "2027", "1",
                              "--at", "40", "-30", "-2km"},
                             "");
  EXPECT_EQ(crustal.status, 1);
  EXPECT_NE(crustal.err.find("depth not supported by a crustal model"), std::string::npos)
      << crustal.err;
  // Without the option a grid at this height ends with status 2, not the 1 that a refused input
  // line gives.
  ProgramRun without = batch({"-m", "wmm2025", "--grid", "40:-35:75", "-30:150.5:180.5", "--date",
                              "2026.5", "--height", "-12km"},
                             "");
  EXPECT_EQ(without.status, 2);
  EXPECT_NE(without.err.find("height outside -1 to 850 km"), std::string::npos) << without.err;
}

}  // namespace
}  // namespace corvane
