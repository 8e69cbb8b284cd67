/*
 * Runs console::Console over string streams and compares the exact bytes it writes, the answers it
 * cuts from input lines and the way a run ends. Most tests hold streams and console together in a
 * MemoryConsole and read the output through shown(), which flushes first. Where a run ends,
 * endStatus turns the thrown RunEnd into its status, and out and err are read directly. A stream
 * buffer that hands out its text in pieces checks that answers do not depend on how input is
 * split.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <istream>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>

#include "console/run_end.h"

namespace corvane {
namespace {

// A console over in-memory streams, with the input given.
struct MemoryConsole {
  explicit MemoryConsole(const std::string& input, std::vector<std::string> arguments = {},
                         console::ConsoleOptions options = {})
      : in(input), console(in, out, err, std::move(arguments), options) {}
  // str() leaves the stream's text in place, so a second call gives the whole output again, not
  // just what is new.
  std::string shown() {
    console.flush();
    return out.str();
  }
  // The streams must stay declared above console: members are built in declaration order, and
  // console is constructed from them.
  std::istringstream in;
  std::ostringstream out, err;
  console::Console console;
};

// A line leaves its row open, and its CR LF is written only when the next record comes. A blank
// line is a record of one space.
TEST(Console, LineBreakComesBeforeTheNextRecordNotAfter) {
  MemoryConsole m("");
  m.console.showLine("first");
  EXPECT_EQ(m.shown(), "first");
  m.console.showLine("second");
  m.console.showBlankLine();
  EXPECT_EQ(m.shown(), "first\r\nsecond\r\n ");
}

// The first character is dropped whatever it is: eight dashes come out as seven, and the indented
// x loses one space.
TEST(Console, RecordLosesItsControlCharacter) {
  MemoryConsole m("");
  m.console.showRecord("--------");
  m.console.showRecord("          x");
  EXPECT_EQ(m.shown(), "-------\r\n         x");
}

// The Enter that ends an answer also ends the row on a terminal, so no CR LF is written before
// "after".
TEST(Console, AnswerFollowsPromptAndNextRecordStartsWithoutBreak) {
  MemoryConsole m("y\n");
  m.console.showLine("title");
  m.console.showPrompt("Is this correct? (y/n): ");
  EXPECT_EQ(m.console.readCharAnswer("the answer"), 'y');
  m.console.showLine("after");
  EXPECT_EQ(m.shown(), "title\r\nIs this correct? (y/n): after");
}

// With no prompt, the row left open by showLine is closed before the read, so the answer starts on
// a row of its own.
TEST(Console, ReadAfterLineWithoutPromptBreaksTheRowFirst) {
  MemoryConsole m("x\n");
  m.console.showLine("open row");
  m.console.readCharAnswer("the answer");
  EXPECT_EQ(m.shown(), "open row\r\n");
}

// Leading blanks are not skipped: " yes" answers with its space, just as an empty line gives a
// blank.
TEST(Console, CharAnswerIsFirstCharacterOrBlank) {
  MemoryConsole m("\n yes\nNo thanks\r\n");
  EXPECT_EQ(m.console.readCharAnswer("a"), ' ');
  EXPECT_EQ(m.console.readCharAnswer("a"), ' ');
  EXPECT_EQ(m.console.readCharAnswer("a"), 'N');
}

TEST(Console, TextAnswerIsCutAndPadded) {
  MemoryConsole m("short\nabcdefghijklmnopqrstuvwxyz\n");
  EXPECT_EQ(m.console.readTextAnswer(20, "a name"), "short               ");
  EXPECT_EQ(m.console.readTextAnswer(20, "a name"), "abcdefghijklmnopqrst");
}

// Only the CR directly before the LF belongs to the line end; the one before it stays in the
// answer.
TEST(Console, LineEndsAreLfWithOneOptionalCrAndLastLineNeedsNoLf) {
  MemoryConsole m("a\r\r\nb");
  EXPECT_EQ(m.console.readTextAnswer(3, "x"), "a\r ");
  EXPECT_EQ(m.console.readTextAnswer(3, "x"), "b  ");
}

// Only the start of a very long answer line is kept; the rest of it is
// read and dropped, and the next line is the next answer.
TEST(Console, VeryLongLineKeepsItsStartAndTheNextLineFollows) {
  // Were the tail of nines left in the input, the year would be read from it instead of from 2027.
  const std::string start = "new-report-file-long-name-that-goes-on";
  MemoryConsole m(start + std::string(1 << 20, '9') + "\n2027\n");
  EXPECT_EQ(m.console.readTextAnswer(20, "a file name"), start.substr(0, 20));
  EXPECT_EQ(m.console.readRealField(6, "the year"), 2027.0f);
}

// Input that arrives in pieces of one size, as from a pipe: lines, their
// CR LF and long lines are split between the pieces.
class PiecewiseInput : public std::streambuf {
 public:
  // piece must be at least 1, since a piece of 0 would not move next_ forward.
  PiecewiseInput(std::string text, size_t piece) : text_(std::move(text)), piece_(piece) {}

 protected:
  // Called when the current piece is used up. The get area points straight into text_, so text_
  // must not change while the stream is read.
  int_type underflow() override {
    if (next_ == text_.size()) return traits_type::eof();
    char* start = text_.data() + next_;
    size_t count = std::min(piece_, text_.size() - next_);
    next_ += count;
    setg(start, start, start + count);
    // to_int_type keeps a character of value 0xFF from being taken for end of file.
    return traits_type::to_int_type(*start);
  }

 private:
  std::string text_;
  size_t piece_;
  size_t next_ = 0;
};

TEST(Console, AnswersAreTheSameHoweverTheInputArrives) {
  // A line of 5000 characters keeps its first 4096; the last line has no LF.
  const std::string input = "first\nsecond line\r\n" + std::string(5000, 'x') + "\n\r\nlast";
  // Size 1 parts CR from LF, 4095 to 4097 lie around the limit of kept characters, and the last
  // size delivers the whole input at once.
  for (size_t piece : {1, 2, 3, 7, 4095, 4096, 4097, 1 << 20}) {
    SCOPED_TRACE(piece);
    PiecewiseInput pieces(input, piece);
    std::istream in(&pieces);
    std::ostringstream out, err;
    console::Console console(in, out, err, {});
    EXPECT_EQ(console.readTextAnswer(6, "a"), "first ");
    EXPECT_EQ(console.readTextAnswer(12, "a"), "second line ");
    // The width asked for is 5000, so the cut at 4096 comes from the console's own limit, and 904
    // blanks fill the rest.
    EXPECT_EQ(console.readTextAnswer(5000, "a"), std::string(4096, 'x') + std::string(904, ' '));
    EXPECT_EQ(console.readTextAnswer(2, "a"), "  ");
    EXPECT_EQ(console.readTextAnswer(5, "a"), "last ");
    EXPECT_THROW(console.readCharAnswer("a"), console::RunEnd);
    EXPECT_EQ(err.str(), "\r\nrun-time error end of console input while reading a\r\n");
  }
}

// Width 6 cuts "1990.25" to "1990.2". Blanks inside a field are skipped, so "19 90" is 1990, and
// an empty or blank line reads as 0.
TEST(Console, RealFieldsReadOnlyTheirWidthAndStopAtComma) {
  MemoryConsole m("1990.25\n19 90\n12,5\n\n   \n");
  EXPECT_EQ(m.console.readRealField(6, "the year"), 1990.2f);
  EXPECT_EQ(m.console.readRealField(6, "the year"), 1990.0f);
  EXPECT_EQ(m.console.readRealField(4, "the month"), 12.0f);
  EXPECT_EQ(m.console.readRealField(4, "the day"), 0.0f);
  EXPECT_EQ(m.console.readRealField(4, "the day"), 0.0f);
}

// A line shorter than the field is not filled up with zeros: "3" gives 3, not 30.
TEST(Console, IntegerFieldReadsTwoCharacters) {
  MemoryConsole m("123\n3\n");
  EXPECT_EQ(m.console.readIntegerField(2, "the model number"), 12);
  EXPECT_EQ(m.console.readIntegerField(2, "the model number"), 3);
}

// The letter is whatever stands first, even a digit. A lone "m" must set the value to 0 and not
// leave the earlier 100.5.
TEST(Console, CharAndRealFieldSplitsTheDesignator) {
  MemoryConsole m("k100.5\nm\n1234567890123456789\n");
  char letter = 0;
  float value = -1;
  m.console.readCharAndRealField(15, "the elevation", letter, value);
  EXPECT_EQ(letter, 'k');
  EXPECT_EQ(value, 100.5f);
  m.console.readCharAndRealField(15, "the elevation", letter, value);
  EXPECT_EQ(letter, 'm');
  EXPECT_EQ(value, 0.0f);
  m.console.readCharAndRealField(15, "the elevation", letter, value);
  EXPECT_EQ(letter, '1');
  EXPECT_EQ(value, 234567890123456.0f);  // only 15 characters after the designator
}

// A delimiter met before any number leaves the default: "/" gives 42, and ", 7" gives 43, not 7.
// Text after the number is dropped with its line.
TEST(Console, FreeFormSkipsEmptyLinesAndStopsAtDelimiters) {
  MemoryConsole m("1990.5 and more words\n\n   \n\t1993.5,x\n/\n, 7\n1995/2\n");
  EXPECT_EQ(m.console.readFreeReal(0, "the date"), 1990.5f);
  EXPECT_EQ(m.console.readFreeReal(0, "the date"), 1993.5f);
  EXPECT_EQ(m.console.readFreeReal(42.0f, "the date"), 42.0f);
  EXPECT_EQ(m.console.readFreeReal(43.0f, "the date"), 43.0f);
  EXPECT_EQ(m.console.readFreeReal(0, "the date"), 1995.0f);
}

// Runs `body` and gives the exit status of the RunEnd it throws.
template <typename Body>
int endStatus(Body body) {
  try {
    body();
  } catch (const console::RunEnd& end) {
    return end.exitStatus;
  }
  // Reached only if nothing was thrown; -1 equals neither status the tests expect, so a missing
  // RunEnd fails them.
  return -1;
}

TEST(Console, MalformedNumberIsTheRunTimeErrorReport) {
  MemoryConsole m("ten\n");
  m.console.showPrompt("Enter year (integer): ");
  EXPECT_EQ(endStatus([&] { m.console.readRealField(6, "the year"); }), 1);
  // Read without shown(), so this also checks that the buffered prompt was written out before the
  // run ended.
  EXPECT_EQ(m.out.str(), "Enter year (integer): ");
  // rfind with position 0 can match only at the start, which makes this a prefix test.
  EXPECT_EQ(m.err.str().rfind("\r\nrun-time error ", 0), 0u);
  EXPECT_NE(m.err.str().find("the year"), std::string::npos);
  EXPECT_EQ(m.err.str().substr(m.err.str().size() - 2), "\r\n");
}

TEST(Console, EndOfInputEndsEveryKindOfRead) {
  // Each kind of read gets a fresh console with empty input, so end of input is met at its first
  // read.
  auto endsAtEof = [](auto read) {
    MemoryConsole m("");
    int status = endStatus([&] { read(m.console); });
    return status == 1 && m.err.str().rfind("\r\nrun-time error end of console input", 0) == 0;
  };
  EXPECT_TRUE(endsAtEof([](console::Console& c) { c.readCharAnswer("a"); }));
  EXPECT_TRUE(endsAtEof([](console::Console& c) { c.readTextAnswer(20, "a"); }));
  EXPECT_TRUE(endsAtEof([](console::Console& c) { c.readRealField(6, "a"); }));
  EXPECT_TRUE(endsAtEof([](console::Console& c) { c.readIntegerField(2, "a"); }));
  EXPECT_TRUE(endsAtEof([](console::Console& c) {
    char l;
    float v;
    c.readCharAndRealField(15, "a", l, v);
  }));
  EXPECT_TRUE(endsAtEof([](console::Console& c) { c.readFreeReal(0, "a"); }));
}

TEST(Console, FreeFormAtEndOfInputAfterBlankLinesDoesNotLoop) {
  MemoryConsole m("\n  \n\t\n");
  EXPECT_EQ(endStatus([&] { m.console.readFreeReal(0, "the date"); }), 1);
}

// Status 2 tells a stop from the read errors, which end with 1. Here the closing CR LF is written
// at once, as no record follows.
TEST(Console, StopBreaksAnOpenRowAndEndsWithStatusTwo) {
  MemoryConsole m("");
  m.console.showLine("row");
  EXPECT_EQ(endStatus([&] { m.console.stopRun(); }), 2);
  EXPECT_EQ(m.out.str(), "row\r\nStop - Program terminated.\r\n");
}

// ESC [H moves the cursor home and ESC [2J erases the screen. The break owed after "x" still
// comes, after both sequences.
TEST(Console, ClearScreenOnlyOnATerminalAndKeepsTheRowOpen) {
  MemoryConsole plain("");
  plain.console.showLine("x");
  plain.console.clearScreen();
  plain.console.showLine("y");
  EXPECT_EQ(plain.shown(), "x\r\ny");

  MemoryConsole terminal("", {}, console::ConsoleOptions{true, false});
  terminal.console.showLine("x");
  terminal.console.clearScreen();
  terminal.console.showLine("y");
  EXPECT_EQ(terminal.shown(), "x\x1b[H\x1b[2J\r\ny");
}

// Only with both options set is the mark the two UTF-8 bytes of the degree sign; otherwise it is
// the single byte F8, its code in code page 437.
TEST(Console, DegreeMarkDependsOnTerminalAndCharacterSet) {
  EXPECT_EQ(MemoryConsole("").console.degreeMark(), "\xF8");
  EXPECT_EQ(MemoryConsole("", {}, console::ConsoleOptions{false, true}).console.degreeMark(),
            "\xF8");
  EXPECT_EQ(MemoryConsole("", {}, console::ConsoleOptions{true, false}).console.degreeMark(),
            "\xF8");
  EXPECT_EQ(MemoryConsole("", {}, console::ConsoleOptions{true, true}).console.degreeMark(),
            "\xC2\xB0");
}

// A name that is not blank comes back with its padding and uses up no argument. The two blank ones
// take the arguments in order, the second cut from 100 characters to 79. After that the console
// asks, and asks again when the reply is an empty line, hence the message twice.
TEST(Console, BlankFileNameTakesEachArgumentOnceThenAsks) {
  std::string longArgument(100, 'a');
  MemoryConsole m("\n\nfrom.unit\n", {"first.dat", longArgument});
  std::string blank(20, ' ');
  EXPECT_EQ(m.console.resolveBlankFileName("named               ", console::FileChannel::modelFile),
            "named               ");
  EXPECT_EQ(m.console.resolveBlankFileName(blank, console::FileChannel::modelFile), "first.dat");
  EXPECT_EQ(m.console.resolveBlankFileName(blank, console::FileChannel::outputFile),
            std::string(79, 'a'));
  m.console.showPrompt("Enter filename to output to (20 chars max):");
  m.console.readTextAnswer(20, "x");  // the blank answer itself
  EXPECT_EQ(m.console.resolveBlankFileName(blank, console::FileChannel::outputFile), "from.unit");
  EXPECT_EQ(m.shown(),
            "Enter filename to output to (20 chars max):"
            "File name missing or blank - please enter file name\r\nUNIT 3? "
            "File name missing or blank - please enter file name\r\nUNIT 3? ");
}

}  // namespace
}  // namespace corvane
