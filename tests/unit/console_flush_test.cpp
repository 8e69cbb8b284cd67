// When the console writes its buffered output: before a read that has to
// wait for the user, not before answers that were typed ahead unless the
// buffer is full.

#include <gtest/gtest.h>

#include <istream>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/run_end.h"

namespace corvane {
namespace {

// Input that arrives one line at a time, as typed at a terminal. Each time
// the console has to wait for a line, it notes what had been written out.
class TypedLines : public std::streambuf {
 public:
  TypedLines(std::vector<std::string> lines, const std::ostringstream& out)
      : lines_(std::move(lines)), out_(out) {}
  std::vector<std::string> shownWhenWaiting;

 protected:
  int_type underflow() override {
    shownWhenWaiting.push_back(out_.str());
    if (next_ == lines_.size()) return traits_type::eof();
    current_ = lines_[next_++];
    setg(current_.data(), current_.data(), current_.data() + current_.size());
    return traits_type::to_int_type(current_[0]);
  }

 private:
  std::vector<std::string> lines_;
  const std::ostringstream& out_;
  size_t next_ = 0;
  std::string current_;
};

TEST(ConsoleFlush, EveryPromptIsShownBeforeItsAnswerIsAwaited) {
  std::ostringstream out, err;
  TypedLines typed({"1990\n", "7\n"}, out);
  std::istream in(&typed);
  console::Console console(in, out, err, {});
  console.showLine("Date entry");
  console.showPrompt("Enter year (integer): ");
  EXPECT_EQ(console.readRealField(6, "the year"), 1990.0f);
  console.showPrompt("Enter month (integer): ");
  EXPECT_EQ(console.readRealField(4, "the month"), 7.0f);
  console.showPrompt("Enter day (integer): ");
  EXPECT_THROW(console.readRealField(4, "the day"), console::RunEnd);
  const std::vector<std::string> expected = {
      "Date entry\r\nEnter year (integer): ",
      "Date entry\r\nEnter year (integer): Enter month (integer): ",
      "Date entry\r\nEnter year (integer): Enter month (integer): Enter day (integer): "};
  EXPECT_EQ(typed.shownWhenWaiting, expected);
}

TEST(ConsoleFlush, AnswersTypedAheadAreReadWithoutWritingOut) {
  std::ostringstream out, err;
  std::istringstream in("1990\n7\n");
  console::Console console(in, out, err, {});
  console.showPrompt("Enter year (integer): ");
  console.readRealField(6, "the year");
  console.showPrompt("Enter month (integer): ");
  console.readRealField(4, "the month");
  EXPECT_EQ(out.str(), "");
  console.flush();
  EXPECT_EQ(out.str(), "Enter year (integer): Enter month (integer): ");
}

TEST(ConsoleFlush, AFullBufferIsWrittenOutAtTheNextRead) {
  std::ostringstream out, err;
  std::istringstream in("y\ny\n");
  console::Console console(in, out, err, {});
  const std::string page(32767, 'x');
  console.showPrompt(page);  // one byte short of 32 KiB
  console.readCharAnswer("the answer");
  EXPECT_EQ(out.str(), "");
  console.showPrompt(page);
  console.readCharAnswer("the answer");
  EXPECT_EQ(out.str(), page + page);
}

// Lines longer than the room the output starts with, one far beyond twice
// that room, are kept whole and in order until they are written out.
TEST(ConsoleFlush, LinesLongerThanTheOutputsRoomAreShownWhole) {
  std::ostringstream out, err;
  std::istringstream in("y\n");
  console::Console console(in, out, err, {});
  const std::string longLine(50000, 'a');
  const std::string longerLine(1 << 20, 'b');
  console.showLine("first");
  console.showLine(longLine);
  console.showLine(longerLine);
  console.showPrompt("last");
  console.readCharAnswer("the answer");
  EXPECT_EQ(out.str(), "first\r\n" + longLine + "\r\n" + longerLine + "\r\nlast");
}

}  // namespace
}  // namespace corvane
