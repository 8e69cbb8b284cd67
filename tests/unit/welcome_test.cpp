#include "report/welcome.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/welcome_text.h"

namespace corvane {
namespace {

TEST(Welcome, ShowsTheTwentyFourLinesWithTheirTabs) {
  std::istringstream in;
  std::ostringstream out, err;
  console::Console console(in, out, err, {});
  report::showWelcome(console);
  console.flush();
  // Each line's break is written before the next one, so none follows the last.
  std::string expected;
  for (const std::string& line : testing::welcomeLines) {
    if (!expected.empty()) expected += "\r\n";
    expected += line;
  }
  EXPECT_EQ(out.str(), expected);
  console.showLine("next");
  console.flush();
  EXPECT_EQ(out.str(), expected + "\r\nnext");
}

}  // namespace
}  // namespace corvane
