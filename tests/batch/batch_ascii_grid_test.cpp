// corvane-batch --grid ... --format asc --element E: the raster a GIS
// opens. GDAL reads the file back, and the value it finds at each place is
// the one corvane-batch gives for that node as CSV; a node without a value
// is GDAL's no-data value.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/program_run.h"

namespace corvane {
namespace {

using testing::ProgramRun;

ProgramRun batch(const std::vector<std::string>& arguments) {
  return testing::runProgram(CORVANE_BATCH_BINARY, arguments, "");
}

// The values GDAL reads at places (longitude, latitude), in double, in
// one run.
std::vector<double> gdalValues(const std::string& file,
                               const std::vector<std::pair<double, double>>& places) {
  std::string input;
  for (const auto& [longitude, latitude] : places) {
    input += std::to_string(longitude) + " " + std::to_string(latitude) + "\n";
  }
  ProgramRun run = testing::runProgram(
      "/usr/bin/gdallocationinfo",
      {"-valonly", "-geoloc", "--config", "AAIGRID_DATATYPE", "Float64", file}, input);
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<double> values;
  size_t start = 0;
  for (size_t end; (end = run.out.find('\n', start)) != std::string::npos; start = end + 1) {
    values.push_back(std::stod(run.out.substr(start, end - start)));
  }
  EXPECT_EQ(values.size(), places.size()) << run.out << run.err;
  values.resize(places.size());
  return values;
}

double gdalValue(const std::string& file, double longitude, double latitude) {
  return gdalValues(file, {{longitude, latitude}}).front();
}

// lat,lon -> the element, from CSV with those three columns.
std::map<std::pair<double, double>, std::string> csvNodes(const std::string& csv) {
  std::map<std::pair<double, double>, std::string> nodes;
  size_t start = csv.find('\n') + 1;
  for (size_t end; (end = csv.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string line = csv.substr(start, end - start);
    size_t a = line.find(','), b = line.find(',', a + 1);
    nodes[{std::stod(line.substr(0, a)), std::stod(line.substr(a + 1, b - a - 1))}] =
        line.substr(b + 1);
  }
  return nodes;
}

TEST(BatchAsciiGrid, GdalReadsEachNodeAtItsPlace) {
  struct Case {
    std::string model, element, latitudes, longitudes;
  };
  const Case cases[] = {
      {"wmm2025", "D", "60:-60:30", "-180:180:30"},
      {"wmmhr2025", "F", "-80:80:20", "-170:190:20"},  // given from the south; east of 180
      {"igrf14", "I", "90:-90:45", "0:315:45"},        // both poles
      {"wmm2025", "Z", "45:45:1", "-150:150:30"},      // one row, its own step
      {"wmm2025", "H", "60:-60:20", "100:100:1"},      // one column
      {"wmm2025", "X", "60:40:20", "100:100:1"},       // one column of two rows
  };
  const std::string dir = testing::makeTempDirectory();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model + " " + c.element);
    const std::vector<std::string> grid = {"-m",         c.model,  "--grid", c.latitudes,
                                           c.longitudes, "--date", "2026.5"};
    std::vector<std::string> asc = grid, csv = grid;
    for (const char* a : {"--format", "asc", "--element"}) asc.push_back(a);
    asc.push_back(c.element);
    for (const char* a : {"--columns"}) csv.push_back(a);
    csv.push_back("lat,lon," + c.element);
    ProgramRun raster = batch(asc);
    ASSERT_EQ(raster.status, 0) << raster.err;
    const std::string file = dir + "/" + c.model + ".asc";
    testing::writeFile(file, raster.out);
    ProgramRun rows = batch(csv);
    ASSERT_EQ(rows.status, 0) << rows.err;
    std::map<std::pair<double, double>, std::string> nodes = csvNodes(rows.out);
    ASSERT_GE(nodes.size(), 2u);
    // The rows give a longitude above 180 as the one west of 0 it is.
    const double west = std::stod(c.longitudes.substr(0, c.longitudes.find(':')));
    std::vector<std::pair<double, double>> places;
    for (const auto& node : nodes) {
      const double longitude = node.first.second;
      places.emplace_back(longitude < west ? longitude + 360 : longitude, node.first.first);
    }
    std::vector<double> read = gdalValues(file, places);
    size_t k = 0;
    for (const auto& [place, text] : nodes) {
      const double expected = std::stod(text);
      EXPECT_NEAR(read[k++], expected, 1e-12 * std::fabs(expected))
          << place.first << " " << place.second;
    }
  }
}

// Nodes outside the latitudes and a model without the element's value
// give no data; the header says which value that is.
TEST(BatchAsciiGrid, NodesWithoutAValueAreNoData) {
  const std::string dir = testing::makeTempDirectory();
  ProgramRun outside = batch({"-m", "wmm2025", "--grid", "100:-100:50", "0:100:50", "--date",
                              "2026.5", "--format", "asc", "--element", "H"});
  EXPECT_EQ(outside.status, 1);
  EXPECT_NE(outside.out.find("NODATA_value -9999\n-9999 -9999 -9999\n"), std::string::npos)
      << outside.out;
  testing::writeFile(dir + "/outside.asc", outside.out);
  EXPECT_EQ(gdalValue(dir + "/outside.asc", 50, 100), -9999);
  EXPECT_GT(gdalValue(dir + "/outside.asc", 50, 0), 20000);
  // Rounded as asked.
  ProgramRun rounded = batch({"-m", "wmm2025", "--grid", "0:0:1", "0:0:1", "--date", "2026.5",
                              "--format", "asc", "--element", "F", "--decimals", "2"});
  EXPECT_EQ(rounded.status, 0);
  const std::string value = rounded.out.substr(rounded.out.rfind("-9999\n") + 6);
  EXPECT_EQ(value.size(), 9u) << value;  // 5 digits, the point, 2 decimals, the line feed
  EXPECT_EQ(value[5], '.') << value;
  ProgramRun none = batch({"--grid", "10:-10:10", "0:20:10", "--date", "2026.5", "--format", "asc",
                           "--element", "D_unc"});
  EXPECT_EQ(none.status, 0);
  EXPECT_NE(none.out.find("-9999 -9999 -9999\n-9999 -9999 -9999\n-9999 -9999 -9999\n"),
            std::string::npos)
      << none.out;
}

TEST(BatchAsciiGrid, WhatARasterCannotHoldIsRefused) {
  struct Case {
    std::vector<std::string> arguments;
    std::string err;
  };
  const std::vector<std::string> grid = {"--grid", "10:-10:10", "0:20:10", "--date", "2026.5"};
  auto with = [&grid](std::vector<std::string> more) {
    std::vector<std::string> all = grid;
    all.insert(all.end(), more.begin(), more.end());
    return all;
  };
  const Case cases[] = {
      {with({"--format", "asc"}), "--format asc needs --grid and --element E"},
      {{"--format", "asc", "--element", "D"}, "--format asc needs --grid and --element E"},
      {with({"--element", "D"}), "--element belongs to --format asc"},
      {with({"--format", "asc", "--element", "flags"}), "--element: flags: not a value column"},
      {{"--grid", "10:-10:10", "20:0:-10", "--date", "2026.5", "--format", "asc", "--element", "D"},
       "--format asc needs the longitudes from west to east"},
      {{"--grid", "10:-10:5", "0:20:10", "--date", "2026.5", "--format", "asc", "--element", "D"},
       "--format asc needs square cells"},
      {with({"--format", "asc", "--element", "D", "--columns", "D"}),
       "--columns and --no-header belong to CSV, TSV and JSON, not --format asc"},
  };
  for (const Case& c : cases) {
    ProgramRun run = batch(c.arguments);
    EXPECT_EQ(run.status, 2) << c.err;
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
}  // namespace corvane
