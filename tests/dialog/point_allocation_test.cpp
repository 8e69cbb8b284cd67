// A point costs no heap allocation: a run of twice as many points makes
// exactly as many allocations, for every way of entering a point, with and
// without an output file.

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <streambuf>
#include <string>

#include "console/console.h"
#include "dialog/run_loop.h"
#include "support/allocation_count.h"
#include "support/program_run.h"

namespace corvane::testing {
namespace {

/// Takes every byte and keeps none, so the output costs no memory.
class DiscardingBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

struct Style {
  const char* what;
  bool outputFile;
  const char* (*point)(int i);  // the answers from the date to the confirmation
};

// Dates inside one model of data/igrf14.dat each, so no choice is offered.
const char* decimalGeodetic(int i) {
  const char* points[] = {"y\n1947.3\n1\nk0.5\ny\n40\n-105.25\ny\n",
                          "y\n1999.1\n1\nk120\ny\n-66.5\n139\ny\n",
                          "y\n2027.6\n1\nk350.25\ny\n89.9\n0\ny\n"};
  return points[i % 3];
}

const char* calendarGeocentricDms(int i) {
  const char* points[] = {"n\n1968\n7\n15\n2\nk6500\nn\n-33\n52\n10\n151\n12\n30\ny\n",
                          "n\n2026\n2\n28\n2\nm4000\nn\n90\n-180\ny\n",
                          "n\n1950\n1\n2\n1\nf2000\nn\n0\n-5\n-59\n-5\n0\n1\ny\n"};
  return points[i % 3];
}

// Allocations made by a whole run of `points` points.
std::int64_t runAllocations(const Style& style, int points) {
  const std::string directory = makeTempDirectory();
  std::string input = style.outputFile ? "\n\ny\n\n" : "\n\nn\n";
  for (int i = 0; i < points; ++i) {
    input += style.point(i);
    input += i + 1 < points ? "2\n" : "0\n";
  }
  std::istringstream in(input);
  DiscardingBuffer discard;
  std::ostream out(&discard);
  std::ostringstream err;
  console::Console console(in, out, err,
                           {sourcePath("data/igrf14.dat"), directory + "/report.txt"});
  const std::int64_t before = allocationCount();
  const int status = dialog::runProgram(console);
  const std::int64_t made = allocationCount() - before;
  EXPECT_EQ(status, 0) << err.str();
  return made;
}

TEST(PointAllocation, TwiceThePointsMakeNoMoreAllocations) {
  const Style styles[] = {
      {"decimal date, geodetic, decimal degrees", false, decimalGeodetic},
      {"the same with an output file", true, decimalGeodetic},
      {"calendar date, geocentric, degrees and minutes, output file", true, calendarGeocentricDms},
  };
  for (const Style& style : styles) {
    SCOPED_TRACE(style.what);
    EXPECT_EQ(runAllocations(style, 60), runAllocations(style, 120));
  }
}

}  // namespace
}  // namespace corvane::testing
