// corvane-map on inputs made to break it, one row each: an interval so
// small that the count of levels overflows, a model whose field overflows
// a float, a model file whose years would give the track hundreds of
// millions of dates. Each run is held under a limit of memory and
// processor time, so a row that fails ends instead of filling the machine.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "map/map_run.h"
#include "support/program_run.h"
#include "support/tool_run.h"

namespace corvane::testing {
namespace {

// The dipole fixture with one field replaced; both stay in its columns.
std::string damagedDipole(const std::string& from, const std::string& to) {
  std::string text = readFile(sourcePath("tests/fixtures/dipole.dat"));
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  EXPECT_EQ(from.size(), to.size());
  return text.replace(at, from.size(), to);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool addressSanitizer = true;
#else
constexpr bool addressSanitizer = false;
#endif

// Under the address sanitizer only the processor time is limited: its
// shadow memory needs the whole address space.
bool limited() {
  rlimit memory{1L << 30, 1L << 30}, processor{30, 30};
  return (addressSanitizer || setrlimit(RLIMIT_AS, &memory) == 0) &&
         setrlimit(RLIMIT_CPU, &processor) == 0;
}

struct FaultRow {
  const char* name;
  std::vector<std::string> arguments;  // FILE stands for the damaged model file
  std::string from, to;                // the field of dipole.dat replaced, or none
  int status;
  const char* message;  // a part of standard error
};

TEST(MapFaultTable, EachFaultIsRefusedOrReportedAndNeverAborts) {
  const FaultRow rows[] = {
      {"interval whose levels overflow",
       {"--element", "F", "--interval", "1e-305", "--date", "2025"},
       "",
       "",
       2,
       "--interval 1e-305 gives more than 1000 contour levels"},
      {"interval below the spacing of doubles at the values",
       {"--element", "F", "--interval", "1e-12", "--date", "2025"},
       "",
       "",
       2,
       "more than 1000 contour levels"},
      {"F infinite everywhere",
       {"-m", "FILE", "--element", "F", "--date", "1990"},
       "-30000.0",
       "1.00E+30",
       2,
       "not a finite number"},
      {"D of a field infinite everywhere",
       {"-m", "FILE", "--date", "1990"},
       "-30000.0",
       "1.00E+30",
       2,
       "not a finite number"},
      {"a rate of 10^30 at a step of 20",
       {"-m", "FILE", "--element", "dZ", "--interval", "20", "--date", "1990"},
       "-30000.0     0.0     0.0     0.0",
       "-30000.0     0.0 1.0E+30     0.0",
       2,
       "contour levels"},
      {"track over years -2e9 to 2e9",
       {"-m", "FILE", "--track", "--date", "1990"},
       " 1945.00 1995.00",
       "-2.00E+9 2.00E+9",
       2,
       "more than 10000 dates"},
  };
  for (const FaultRow& row : rows) {
    SCOPED_TRACE(row.name);
    std::string dir = makeTempDirectory();
    std::vector<std::string> arguments = row.arguments;
    if (!row.from.empty()) {
      writeFile(dir + "/damaged.dat", damagedDipole(row.from, row.to));
      for (std::string& a : arguments) {
        if (a == "FILE") a = dir + "/damaged.dat";
      }
    }
    arguments.insert(arguments.end(), {"-o", dir + "/chart.svg"});
    ProgramRun run = runTool(CORVANE_MAP_TOOL, arguments, dir, limited);
    EXPECT_EQ(run.status, row.status) << run.err;
    EXPECT_NE(run.err.find(row.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

// The poles of a model whose field overflows: no number that is not one
// (no "inf", no "nan"), the dip poles flagged as not found, status 1.
TEST(MapFaultTable, PolesOfAnOverflowingFieldAreNeverPrintedAsNumbers) {
  std::string dir = makeTempDirectory();
  writeFile(dir + "/damaged.dat", damagedDipole("-30000.0", "1.00E+30"));
  const std::vector<std::vector<std::string>> forms = {{"--json"},
                                                       {},
                                                       {"--series", "1950", "1960", "5"},
                                                       {"--json", "--series", "1950", "1960", "5"}};
  for (const auto& form : forms) {
    std::vector<std::string> arguments = {"--poles", "-m", dir + "/damaged.dat", "--date", "1990"};
    arguments.insert(arguments.end(), form.begin(), form.end());
    SCOPED_TRACE(form.empty() ? "text" : form[0]);
    ProgramRun run = runTool(CORVANE_MAP_TOOL, arguments, dir, limited);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("not found"), std::string::npos) << run.err;
    for (const char* word : {"inf", "nan", "INF", "NAN"}) {
      EXPECT_EQ(run.out.find(word), std::string::npos) << run.out;
    }
    if (form.size() && form[0] == "--json") {
      EXPECT_NE(run.out.find("\"H\":null"), std::string::npos) << run.out;
      EXPECT_EQ(run.out.find("\"found\":true"), std::string::npos) << run.out;
    } else {
      EXPECT_NE(run.out.find("not found"), std::string::npos) << run.out;
    }
  }
}

}  // namespace
}  // namespace corvane::testing
