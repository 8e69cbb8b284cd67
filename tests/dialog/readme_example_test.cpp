// The example session of the README, replayed: its answers are read from
// the README's table and typed into the built program as `make run` starts
// it, and the report shown there must appear byte for byte in the output.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program_run.h"

namespace corvane::testing {
namespace {

std::string exampleSection() {
  const std::string readme = readFile(sourcePath("README.md"));
  const std::size_t start = readme.find("## Example session: corvane\n");
  if (start == std::string::npos) return "";
  return readme.substr(start, readme.find("\n## ", start) - start);
}

// The text between the first two backticks of `cell`, or "" without them.
std::string quoted(const std::string& cell) {
  const std::size_t open = cell.find('`');
  if (open == std::string::npos || cell.find_first_not_of(' ') != open) return "";
  return cell.substr(open + 1, cell.find('`', open + 1) - open - 1);
}

struct Step {
  std::string prompt;
  std::string answer;  // "" for a bare Enter
};

// Rows "| `prompt` | `answer` ... |" of the table; an answer cell that does
// not start with a quoted text stands for a bare Enter.
std::vector<Step> steps(const std::string& section) {
  std::vector<Step> all;
  std::size_t from = 0;
  for (std::size_t at; (at = section.find("\n| `", from)) != std::string::npos;) {
    const std::size_t end = section.find('\n', at + 1);
    const std::string row = section.substr(at + 2, end - at - 2);
    from = end;
    const std::size_t bar = row.find('|');
    all.push_back({quoted(row.substr(0, bar)), quoted(row.substr(bar + 1))});
  }
  return all;
}

// The lines of the text block as the console writes them: CR LF between
// lines, the degree sign as byte 0xF8.
std::string consoleBytes(const std::string& section) {
  const std::size_t open = section.find("```text\n") + 8;
  std::string block = section.substr(open, section.find("\n```", open) - open);
  std::string bytes;
  for (std::size_t k = 0; k < block.size(); ++k) {
    if (block.compare(k, 2, "\u00b0") == 0) {
      bytes += '\xF8';
      ++k;
    } else if (block[k] == '\n') {
      bytes += "\r\n";
    } else {
      bytes += block[k];
    }
  }
  return bytes;
}

TEST(ReadmeExample, SessionShowsTheReportOfTheReadme) {
  const std::string section = exampleSection();
  ASSERT_NE(section, "");
  const std::vector<Step> table = steps(section);
  ASSERT_EQ(table.size(), 12u);
  std::string answers;
  for (const Step& s : table) answers += s.answer + "\n";
  const ProgramRun run =
      runBinary({"data/igrf14.dat"}, answers, directoryWithCopies({"data/igrf14.dat"}));
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);

  std::size_t at = 0;
  for (const Step& s : table) {
    SCOPED_TRACE(s.prompt);
    at = run.out.find(s.prompt, at);
    ASSERT_NE(at, std::string::npos);
  }
  const std::string report = consoleBytes(section);
  const std::size_t shown = run.out.find(report);
  ASSERT_NE(shown, std::string::npos) << run.out;
  EXPECT_GT(shown, run.out.rfind("Is this correct? (y/n): "));
  EXPECT_LT(shown, run.out.rfind("Choice: "));
}

}  // namespace
}  // namespace corvane::testing
