#pragma once

/// Console: the one text console every dialog talks through.
///
/// Output is a sequence of records; the first character of a record is a
/// carriage-control character that is never shown. The line break (CR LF)
/// that ends a row is written only before the next record, or before a read
/// that does not follow a prompt, so a prompt keeps the cursor after it.
/// Answers are read one line at a time. Output is buffered and written out
/// before a read that may have to wait for input (no more input is at hand
/// without waiting), before a read that finds 32 KiB or more buffered, and
/// when the run ends: every prompt is shown before its answer is awaited,
/// while answers typed ahead cost no write each.
///
/// The console works on any pair of streams, so a whole run can be driven
/// from memory in tests.

#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::console {

struct ConsoleOptions {
  bool terminal = false;  // standard output is a terminal: clear the screen
  bool utf8 = false;      // the terminal's character set is UTF-8
};

/// The two files named at the console; a blank name is asked for again by
/// the file's unit number (10 or 3).
enum class FileChannel { modelFile, outputFile };

/// The most of a command-line argument a blank file name takes. The
/// program refuses a longer argument before the run starts, so no name is
/// ever cut to another one.
constexpr size_t fileArgumentLimit = 79;

/// Whether a text holds only blanks, as a file name answered with blanks.
bool isBlank(std::string_view text);

/// ShownLines: consecutive lines built once and shown together with
/// Console::showLines, which gives the same bytes as showing each of them
/// in turn; for texts that stay the same from one point to the next.
class ShownLines {
 public:
  void addRecord(std::string_view record);  // as showRecord
  void addLine(std::string_view text);      // as showLine
  void addBlankLine();                      // as showBlankLine
  bool empty() const { return empty_; }
  std::string_view text() const { return text_; }

 private:
  std::string text_;
  bool empty_ = true;
};

class Console {
 public:
  /// What ends a row on the console.
  static constexpr std::string_view lineBreakBytes = "\r\n";

  Console(std::istream& in, std::ostream& out, std::ostream& err,
          std::vector<std::string> arguments, ConsoleOptions options = {});

  // Shown many times a point, so each is a row break and one copy.
  void showRecord(std::string_view record) { showLine(record.empty() ? record : record.substr(1)); }
  void showLine(std::string_view text) {  // the record " " + text
    startRow();
    append(text);
    promptPending_ = false;
  }
  void showBlankLine() { showLine(" "); }   // the record "  "
  void showPrompt(std::string_view text) {  // " " + text, the answer follows
    showLine(text);
    promptPending_ = true;
  }
  // The lines joined by line breaks are one line to show: the break before
  // the first and the open row after the last are as for single lines.
  void showLines(const ShownLines& lines) {
    if (!lines.empty()) showLine(lines.text());
  }

  // Each read names what it reads, for the run-time error report. A field
  // that is not a number of its kind, or the end of the input, ends the run
  // with that report.
  char readCharAnswer(std::string_view what);
  std::string readTextAnswer(int width, std::string_view what);
  float readRealField(int width, std::string_view what);
  std::int32_t readIntegerField(int width, std::string_view what);
  void readCharAndRealField(int width, std::string_view what, char& letter, float& value);
  float readFreeReal(float current, std::string_view what);

  void clearScreen();

  [[noreturn]] void stopRun();
  [[noreturn]] void reportRunTimeError(std::string_view description);

  /// The name to open for a file name typed as all blanks: the next unused
  /// command-line argument (at most fileArgumentLimit characters of it), or a name asked
  /// for after "File name missing or blank". A name that is not blank is
  /// returned unchanged.
  std::string resolveBlankFileName(std::string_view typed, FileChannel channel);

  /// The degree sign as the console shows it.
  std::string_view degreeMark() const;

  /// Writes out the buffered output. A write that fails ends the run with
  /// the run-time error report.
  void flush();

 private:
  std::string_view readLine(std::string_view what);
  bool getLine();
  bool fillInput();
  // Breaks an open row before the next one.
  void startRow() {
    if (lineOpen_) lineBreak();
    lineOpen_ = true;
  }
  void lineBreak() { append(lineBreakBytes); }
  void append(std::string_view text) {
    if (text.size() > outputRoom_ - outputSize_) growOutput(text.size());
    std::memcpy(output_.get() + outputSize_, text.data(), text.size());
    outputSize_ += text.size();
  }
  void growOutput(size_t count);
  bool writeOut();
  [[noreturn]] void endRun(std::string_view description);

  std::istream& in_;
  std::ostream& out_;
  std::ostream& err_;
  std::vector<std::string> arguments_;
  ConsoleOptions options_;
  // The output not yet written: a plain array, since every row is appended
  // to it; it grows when a page is longer than its room. Never null.
  std::unique_ptr<char[]> output_;
  size_t outputSize_ = 0;
  size_t outputRoom_ = 0;
  // Input taken from the stream in whole buffered runs, scanned for line
  // ends; only what the stream holds at hand is taken, so a read waits
  // only when this is empty.
  std::unique_ptr<char[]> input_;
  size_t inputNext_ = 0;
  size_t inputEnd_ = 0;
  // The line just read: in the input itself, or in lineParts_ when it
  // spans two runs of input.
  std::string_view line_;
  std::string lineParts_;
  bool lineOpen_ = false;
  bool promptPending_ = false;
  std::int32_t nextArgument_ = 1;
};

}  // namespace corvane::console
