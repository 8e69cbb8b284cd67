// The model data file is read again for every point: coefficient lines
// rewritten in place between two points of one run give what the rewritten
// file gives, and a file cut short or damaged meanwhile gives the stop.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "console/console.h"
#include "dialog/run_loop.h"
#include "support/model_lines.h"
#include "support/session_fixtures.h"
#include "support/shown_report.h"

namespace corvane::testing {
namespace {

/// Serves its parts one after another, calling `beforePart` with the
/// part's index just before the program reads the first byte of each part
/// after the first.
class SteppedInput : public std::streambuf {
 public:
  SteppedInput(std::vector<std::string> parts, std::function<void(size_t)> beforePart)
      : parts_(std::move(parts)), beforePart_(std::move(beforePart)) {}

 protected:
  int_type underflow() override {
    while (next_ < parts_.size()) {
      if (next_ > 0) beforePart_(next_);
      std::string& part = parts_[next_++];
      if (part.empty()) continue;
      setg(part.data(), part.data(), part.data() + part.size());
      return traits_type::to_int_type(*gptr());
    }
    return traits_type::eof();
  }

 private:
  std::vector<std::string> parts_;
  std::function<void(size_t)> beforePart_;
  size_t next_ = 0;
};

/// One point on the geocentric equator at the reference radius, longitude
/// 0, in 1990, where X = -g(1,0), Y = -h(1,1) and Z = -2 g(1,1).
const std::string pointAnswers = "y\n1990\n2\nk6371.2\ny\n0\n0\ny\n";

void rewriteInPlace(const std::string& path, long offset, const std::string& bytes) {
  int fd = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(pwrite(fd, bytes.data(), bytes.size(), offset), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}

struct Rewrite {
  const char* what;
  std::function<void(const std::string& path)> change;
  bool stops;
  double x, y, h;  // the second report, when the run does not stop
  double dx = 0, dz = 0;
};

TEST(ModelFileRewrite, SecondPointGivesWhatTheRewrittenFileGives) {
  // dipole.dat: the header, then g(1,0) = -30000 on line 2 and the line of
  // order 1 on line 3, all rates 0.
  const Rewrite rewrites[] = {
      {"g(1,0) becomes -20000",
       [](const std::string& path) {
         rewriteInPlace(path, 82, coefficientLine(0, 1, "-20000.0", "0.0", "0.0", "0.0"));
       },
       false, 20000, 0, 20000},
      // H = sqrt(30000^2 + 5000^2) = 30413.8, shown cut to 30413.
      {"h(1,1) becomes 5000",
       [](const std::string& path) {
         rewriteInPlace(path, 2 * 82, coefficientLine(1, 1, "0.0", "5000.0", "0.0", "0.0"));
       },
       false, 30000, -5000, 30413},
      // Only the rates' columns change: the main field kept from the first
      // read would do, its rates would not. dX = -rate of g(1,0), dZ = -2
      // rate of g(1,1).
      {"the rates of g(1,0) and g(1,1) become 100 and 50 nT a year",
       [](const std::string& path) {
         rewriteInPlace(path, 82, coefficientLine(0, 1, "-30000.0", "0.0", "100.0", "0.0"));
         rewriteInPlace(path, 2 * 82, coefficientLine(1, 1, "0.0", "0.0", "50.0", "0.0"));
       },
       false, 30000, 0, 30000, -100, -100},
      {"letters in g(1,1)",
       [](const std::string& path) {
         rewriteInPlace(path, 2 * 82, coefficientLine(1, 1, "abc", "0.0", "0.0", "0.0"));
       },
       true, 0, 0, 0},
      {"cut after the header",
       [](const std::string& path) { ASSERT_EQ(truncate(path.c_str(), 82), 0); }, true, 0, 0, 0},
  };
  for (const Rewrite& r : rewrites) {
    SCOPED_TRACE(r.what);
    const std::string path = directoryWith({"dipole.dat"}) + "/dipole.dat";
    SteppedInput input({"\n\nn\n" + pointAnswers + "2\n", pointAnswers + "0\n"},
                       [&](size_t) { r.change(path); });
    std::istream in(&input);
    std::ostringstream out, err;
    console::Console console(in, out, err, {path});
    int status = dialog::runProgram(console);

    std::vector<ShownReport> reports = shownReports(out.str());
    ASSERT_GE(reports.size(), 1u);
    EXPECT_EQ(reports[0].x, 30000);
    EXPECT_EQ(reports[0].y, 0);
    EXPECT_EQ(reports[0].f, 30000);
    if (r.stops) {
      EXPECT_EQ(reports.size(), 1u);
      EXPECT_NE(out.str().find("Stop - Program terminated."), std::string::npos);
      EXPECT_EQ(status, 2);
      continue;
    }
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(reports[1].x, r.x);
    EXPECT_EQ(reports[1].y, r.y);
    EXPECT_EQ(reports[1].z, 0);
    EXPECT_EQ(reports[1].h, r.h);
    EXPECT_EQ(reports[1].f, r.h);
    EXPECT_NEAR(reports[1].d, std::atan2(r.y, r.x) * 180 / std::numbers::pi, 0.001);
    EXPECT_EQ(reports[1].dx, r.dx);
    EXPECT_EQ(reports[1].dz, r.dz);
  }
}

}  // namespace
}  // namespace corvane::testing
