// corvane-batch --uncertainty: the error each element has by the error
// model of WMM2025 and WMMHR2025, on points read, a series and a grid;
// empty with the flag no_uncertainty for a model that publishes none; and
// the output without the option as it always was.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace corvane {
namespace {

using testing::ProgramRun;

ProgramRun batch(const std::vector<std::string>& arguments, const std::string& input) {
  return testing::runProgram(CORVANE_BATCH_BINARY, arguments, input);
}

using Row = testing::NamedRow;

std::vector<Row> rows(const std::string& csv) { return testing::namedRows(csv, ','); }

// The published error model, written out apart from the program's.
struct Published {
  double x, y, z, h, f, i, dFloor, dOverH;
};
const Published wmm2025{131, 94, 157, 128, 145, 0.21, 0.26, 5625};
const Published wmmhr2025{134, 85, 133, 130, 133, 0.19, 0.25, 5199};

void expectPublished(const Row& row, const Published& p) {
  SCOPED_TRACE(row.at("line") + ": lat " + row.at("lat") + " lon " + row.at("lon"));
  const double h = std::stod(row.at("H"));
  const double d = std::sqrt(p.dFloor * p.dFloor + (p.dOverH / h) * (p.dOverH / h));
  EXPECT_NEAR(std::stod(row.at("D_unc")), d, 1e-12 * d);
  EXPECT_EQ(std::stod(row.at("I_unc")), p.i);
  EXPECT_EQ(std::stod(row.at("H_unc")), p.h);
  EXPECT_EQ(std::stod(row.at("X_unc")), p.x);
  EXPECT_EQ(std::stod(row.at("Y_unc")), p.y);
  EXPECT_EQ(std::stod(row.at("Z_unc")), p.z);
  EXPECT_EQ(std::stod(row.at("F_unc")), p.f);
  EXPECT_EQ(row.at("flags").find("no_uncertainty"), std::string::npos);
}

const char* const uncertaintyColumns[] = {"D_unc", "I_unc", "H_unc", "X_unc",
                                          "Y_unc", "Z_unc", "F_unc"};

// East and west, north and south, strong fields and the weak ones near
// the dip poles, where the error of D is some degrees.
const std::string places =
    "2026.5 52.5 13.4 0\n"
    "2026.5 40 -105.25 1.5\n"
    "2025.2 -33.9 151.2 0\n"
    "2029.9 -54.8 -68.3 0\n"
    "2026 85.5 -140 0\n"
    "2026 -64.2 136.5 0\n";

TEST(BatchUncertainty, PublishedModelsGiveTheirErrorModel) {
  for (const auto& [name, published] : {std::pair{"wmm2025", wmm2025}, {"wmmhr2025", wmmhr2025}}) {
    ProgramRun run = batch({"-m", name, "--uncertainty"}, places);
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<Row> got = rows(run.out);
    ASSERT_EQ(got.size(), 6u) << run.out;
    for (const Row& row : got) expectPublished(row, published);
    // Near the dip poles the compass is unreliable, and D is known the less.
    EXPECT_GT(std::stod(got[4].at("D_unc")), 2) << name;
    EXPECT_LT(std::stod(got[0].at("D_unc")), 0.5) << name;
  }
}

// A series and a grid are computed otherwise than points read; they carry
// the same error model.
TEST(BatchUncertainty, SeriesAndGridsHaveItToo) {
  ProgramRun series = batch(
      {"-m", "wmm2025", "--uncertainty", "--series", "2025", "2030", "2.5", "--at", "-40", "20"},
      "");
  ASSERT_EQ(series.status, 0) << series.err;
  std::vector<Row> dates = rows(series.out);
  ASSERT_EQ(dates.size(), 3u);
  for (const Row& row : dates) expectPublished(row, wmm2025);
  ProgramRun grid = batch({"-m", "wmmhr2025", "--uncertainty", "--grid", "80:-80:80", "-170:170:85",
                           "--date", "2027.5"},
                          "");
  ASSERT_EQ(grid.status, 0) << grid.err;
  std::vector<Row> nodes = rows(grid.out);
  ASSERT_EQ(nodes.size(), 15u);
  for (const Row& row : nodes) expectPublished(row, wmmhr2025);
}

// IGRF (published or as a model data file) and the dialog's files publish
// no uncertainty: the columns are empty, the flag says so, and the run
// succeeds. A point not computed has no flags at all.
TEST(BatchUncertainty, ModelsWithoutOneLeaveItEmptyAndSaySo) {
  for (const std::string model : {"igrf14", "data/igrf14.dat", "data/wmm2025.dat"}) {
    const std::string file = model.starts_with("data/") ? testing::sourcePath(model) : model;
    ProgramRun run = batch({"-m", file, "--uncertainty"}, "2026.5 52.5 13.4 0\n2200 0 0 0\n");
    EXPECT_EQ(run.status, 1) << model << run.err;
    std::vector<Row> got = rows(run.out);
    ASSERT_EQ(got.size(), 2u) << run.out;
    EXPECT_EQ(got[0].at("flags"), "predicted no_uncertainty") << model;
    EXPECT_EQ(got[1].at("flags"), "") << model;
    for (const Row& row : got) {
      for (const char* column : uncertaintyColumns) EXPECT_EQ(row.at(column), "") << column;
    }
    ProgramRun computed = batch({"-m", file, "--uncertainty"}, "2026.5 52.5 13.4 0\n");
    EXPECT_EQ(computed.status, 0) << model << computed.err;
  }
  ProgramRun json = batch({"--uncertainty", "--json"}, "2026.5 52.5 13.4 0\n");
  EXPECT_NE(json.out.find("\"flags\":[\"predicted\",\"no_uncertainty\"]"), std::string::npos)
      << json.out;
  EXPECT_NE(json.out.find("\"D_unc\":null,\"I_unc\":null"), std::string::npos) << json.out;
}

// Without the option the columns and the flags are those scripts know.
TEST(BatchUncertainty, OtherOutputsKeepTheirColumnsAndFlags) {
  for (const std::string model : {"igrf14", "wmm2025"}) {
    ProgramRun run = batch({"-m", model}, "2026.5 52.5 13.4 0\n");
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<Row> got = rows(run.out);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].at("flags"), "predicted") << model;
    EXPECT_EQ(got[0].count("D_unc"), 0u) << model;
    EXPECT_EQ(run.out.substr(run.out.find("flags"), 15), "flags,error,gv\n") << model;
  }
}

}  // namespace
}  // namespace corvane
