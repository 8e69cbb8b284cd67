// corvane-map's command line: the usage text, the version, and every
// refusal with its exit status.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "map/map_run.h"
#include "support/program_run.h"

namespace corvane::testing {
namespace {

TEST(MapOptions, HelpNamesEveryOption) {
  ProgramRun run = runMap({"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.rfind("usage: corvane-map", 0), 0u) << run.out;
  for (const char* option :
       {"-m FILE", "--element", "--date", "--height", "--view", "--interval", "--resolution",
        "--track", "--series FROM TO STEP", "-j N", "-o", "--poles", "--json", "--format",
        "--layer", "--detail", "--borders", "--help", "--version"}) {
    EXPECT_NE(run.out.find(option), std::string::npos) << option;
  }
  EXPECT_NE(run.out.find("D|I|H|X|Y|Z|F|dD|dI|dH|dX|dY|dZ|dF"), std::string::npos);
}

// The expected version is read from CMakeLists.txt when the test runs, so raising the project's
// version needs no edit here, but rewording the project() line does.
TEST(MapOptions, VersionIsTheProjectsVersion) {
  std::ifstream cmake(sourcePath("CMakeLists.txt"));
  std::string text((std::istreambuf_iterator<char>(cmake)), std::istreambuf_iterator<char>());
  const std::string stated = "project(corvane VERSION ";
  size_t at = text.find(stated);
  // This has to stop the test: adding the length to npos would wrap round to a small index, and
  // the version would be cut from the wrong place.
  ASSERT_NE(at, std::string::npos);
  at += stated.size();
  // The version runs up to the first character that is neither a digit nor a dot, so
  // "project(corvane VERSION 1.2.3 LANGUAGES" would yield "1.2.3".
  std::string version = text.substr(at, text.find_first_not_of("0123456789.", at) - at);
  ProgramRun run = runMap({"--version"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "corvane-map " + version + "\n");
}

// One command line that must fail, with the exit status it must end with.
struct Refusal {
  std::vector<std::string> arguments;
  int status;
  const char* message;  // a part of what standard error says
};

TEST(MapOptions, RefusalsSayWhyAndEndWithTheirStatus) {
  const Refusal refusals[] = {
      {{"--bogus"}, 2, "unknown argument"},
      {{"--element", "Q"}, 2, "--element takes one of"},
      {{"--element"}, 2, "--element needs a value"},
      {{"--view", "east"}, 2, "--view takes"},
      {{"--view", "10:20:30"}, 2, "--view takes"},
      {{"--view", "10:95:0:20"}, 2, "latitudes"},
      {{"--date", "2026-13-01"}, 2, "--date: 2026-13-01: month 13 does not exist"},
      {{"--date", "2027-02-29"}, 2, "--date: 2027-02-29: day 29 does not exist"},
      {{"--height", "10 furlongs"}, 2, "--height: 10 furlongs: the height is not"},
      {{"--poles=1"}, 2, "--poles takes no value"},
      {{"--date", "soon"}, 2, "--date: soon: the date is not"},
      {{"--interval", "0"}, 2, "--interval takes a positive number"},
      {{"--resolution", "-1"}, 2, "--resolution takes degrees from 0.01 to 10"},
      {{"--resolution", "0.001"}, 2, "--resolution takes degrees"},
      {{"--resolution", "11"}, 2, "--resolution takes degrees"},
      {{"--date", "2025", "--resolution", "0.05"}, 2, "more than 10000000 grid points"},
      {{"--date", "2025", "--element", "F", "--interval", "0.01"}, 2, "more than 1000 contour"},
      {{"-j", "0"}, 2, "-j: 0: not a whole number from 1 to 64"},
      {{"--jobs=65"}, 2, "--jobs: 65: not a whole number from 1 to 64"},
      {{"--series", "2000", "1990", "5", "--poles"}, 2, "--series takes"},
      {{"--series", "1990", "2000"}, 2, "--series"},
      {{"--poles", "--series", "1990", "2000", "0"}, 2, "a positive step"},
      {{"--poles", "--series", "1990", "2000", "-5"}, 2, "a positive step"},
      {{"--poles", "--series", "1990", "2000", "0.0001"}, 2, "more than 10000 dates"},
      {{"--json"}, 2, "--json goes with --poles"},
      {{"--element", "GV"}, 2, "is charted on --view north or south"},
      {{"--element", "GV", "--view", "0:80:0:90"}, 2, "is charted on --view north or south"},
      {{"--format", "kml"}, 2, "--format takes svg or geojson"},
      {{"--format", "geojson", "--layer", "lines"}, 2, "--layer takes contours, zones, poles or"},
      {{"--layer", "bands"}, 2, "--layer goes with --format geojson"},
      {{"--format", "geojson", "--layer", "zones", "--format", "svg"}, 2, "goes with --format"},
      {{"--element", "GV", "--view", "north", "--format", "geojson", "--layer", "bands"},
       2,
       "not drawn for GV"},
      {{"--detail", "10m"}, 2, "--detail takes 110m or 50m"},
      {{"--poles", "--format", "geojson"}, 2, "go with a chart"},
      {{"--poles", "--track"}, 2, "--track"},
      {{"--series", "1990", "2000", "5"}, 2, "--series goes with"},
      {{"-m", "/nonexistent/model.dat"}, 2, "/nonexistent/model.dat"},
      {{"--date", "1800"}, 2, "date"},
      {{"--poles", "--series", "1940", "1950", "5"}, 2, "date"},
      {{"--date", "2025", "--height", "700"}, 2, "height"},
      {{"--date", "2025", "-o", "/nonexistent/dir/chart.svg"}, 1, "cannot write"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.arguments[0] + (r.arguments.size() > 1 ? " " + r.arguments[1] : ""));
    ProgramRun run = runMap(r.arguments);
    EXPECT_EQ(run.status, r.status);
    EXPECT_EQ(run.err.rfind("corvane-map: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(r.message), std::string::npos) << run.err;
    if (r.status == 2) {
      EXPECT_EQ(run.out, "");
    }
  }
}

// Each form of an option, and each way of typing the same date and
// height, gives the same table as the plain form.
TEST(MapOptions, OptionFormsGiveTheSameResult) {
  const std::vector<std::string> plain = {"--poles", "--date", "2026", "--height", "10", "-j", "4"};
  ProgramRun expected = runMap(plain);
  // Without a successful plain run there is no valid table to compare with, so the test stops
  // here.
  ASSERT_EQ(expected.status, 0) << expected.err;
  // The last form is 02:00 at two hours ahead of UTC, which is 00:00 UTC on the same day, and its
  // 10000 m is the plain form's 10 km.
  const std::vector<std::vector<std::string>> forms = {
      {"--poles", "--date=2026", "--height=10", "-j4"},
      {"--poles", "--date", "2026-01-01", "--height", "10km", "--jobs", "4"},
      {"--poles", "--date", "2026-01-01T00:00Z", "--height", "10 km", "--jobs=4"},
      {"--poles", "--date", "2026-01-01T02:00+02:00", "--height", "10000m", "-j", "4"},
  };
  for (const std::vector<std::string>& form : forms) {
    ProgramRun run = runMap(form);
    // The third argument differs in every form, so it identifies the failing one; a new form needs
    // at least three arguments.
    EXPECT_EQ(run.status, 0) << form[2] << ": " << run.err;
    EXPECT_EQ(run.out, expected.out) << form[2];
  }
}

// With -o the chart goes to the file and standard output stays empty. The decimal date is looked
// for to three places: 182/365 is 0.4986, which rounds to 0.499.
TEST(MapOptions, ChartGoesToTheNamedFile) {
  std::string dir = makeTempDirectory();
  ProgramRun run = runMap({"--date", "2025-07-02", "--resolution", "5", "-o", dir + "/out.svg"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  std::string svg = readFile(dir + "/out.svg");
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  // 2 July 2025 is 182 days after 1 January: 2025 + 182/365.
  EXPECT_NE(svg.find("2025.499"), std::string::npos);
}

TEST(MapOptions, OutlineFilesAreTheOnesTheScriptMakes) {
  if (std::system("command -v node >/dev/null 2>&1 && command -v npm >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "node and npm are not installed (Debian packages nodejs npm)";
  }
  std::string dir = makeTempDirectory();
  std::string command =
      "node " + sourcePath("tools/coastline/make_outlines.mjs") + " " + dir + " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) GTEST_SKIP() << "the npm package cannot be fetched";
  for (const char* file :
       {"coastline.txt", "coastline-50m.txt", "borders-110m.txt", "borders-50m.txt"}) {
    EXPECT_EQ(readFile(dir + "/" + file), readFile(sourcePath(std::string("data/") + file)))
        << file;
  }
}

}  // namespace
}  // namespace corvane::testing
