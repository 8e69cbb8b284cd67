// corvane-map computes and contours the field two rows of nodes at a time:
// the 0.1 degree world chart, 6.5 million nodes (their values alone
// would take 52 MB in double), is drawn within 48 MB of address space on
// one thread, the same bytes as on several threads without the limit,
// for an element whose range is every value (D, the SVG) and for one
// whose range is the bulk of them, found in more passes (dD, the GeoJSON
// bands).

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/tool_run.h"

namespace corvane::testing {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool addressSanitizer = true;
#else
constexpr bool addressSanitizer = false;
#endif

constexpr rlim_t chartMemory = 48L << 20;

// The address sanitizer's shadow memory needs the whole address space:
// there only the processor time is limited.
bool withinTheBound() {
  rlimit memory{chartMemory, chartMemory}, processor{300, 300};
  return (addressSanitizer || setrlimit(RLIMIT_AS, &memory) == 0) &&
         setrlimit(RLIMIT_CPU, &processor) == 0;
}

TEST(MapMemory, TheWorldChartAtATenthOfADegreeFitsIn48MB) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
  };
  const Case cases[] = {
      {"D as SVG", {"--date", "2025.5", "--resolution", "0.1"}},
      {"dD bands as GeoJSON",
       {"--date", "2025.5", "--resolution", "0.1", "--element", "dD", "--format", "geojson",
        "--layer", "bands"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const std::string dir = makeTempDirectory();
    std::vector<std::string> limited = k.arguments, free = k.arguments;
    limited.insert(limited.end(), {"-j", "1", "-o", dir + "/limited"});
    free.insert(free.end(), {"-j", "3", "-o", dir + "/free"});
    ProgramRun run = runTool(CORVANE_MAP_TOOL, limited, dir, withinTheBound);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    ProgramRun unlimited = runTool(CORVANE_MAP_TOOL, free, dir);
    ASSERT_EQ(unlimited.status, 0) << unlimited.err;
    const std::string chart = readFile(dir + "/limited");
    EXPECT_GT(chart.size(), 100000u);
    EXPECT_TRUE(chart == readFile(dir + "/free")) << "the limited chart differs";
  }
}

}  // namespace
}  // namespace corvane::testing
