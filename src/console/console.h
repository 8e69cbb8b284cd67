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
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

struct ConsoleOptions {
  bool terminal = false;  // standard output is a terminal: clear the screen
  bool utf8 = false;      // the terminal's character set is UTF-8
};

/// The two files named at the console; a blank name is asked for again by
/// the file's unit number (10 or 3).
enum class FileChannel { modelFile, outputFile };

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
  Console(std::istream& in, std::ostream& out, std::ostream& err,
          std::vector<std::string> arguments, ConsoleOptions options = {});

  void showRecord(std::string_view record);
  void showLine(std::string_view text);    // the record " " + text
  void showBlankLine();                    // the record "  "
  void showPrompt(std::string_view text);  // " " + text, the answer follows
  void showLines(const ShownLines& lines);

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
  /// command-line argument (at most 79 characters of it), or a name asked
  /// for after "File name missing or blank". A name that is not blank is
  /// returned unchanged.
  std::string resolveBlankFileName(std::string_view typed, FileChannel channel);

  /// The degree sign as the console shows it.
  std::string_view degreeMark() const;

  /// Writes out the buffered output. A write that fails ends the run with
  /// the run-time error report.
  void flush();

  bool lineOpen() const { return lineOpen_; }
  bool promptPending() const { return promptPending_; }

 private:
  const std::string& readLine(std::string_view what);
  bool getLine();
  void lineBreak();
  bool writeOut();
  [[noreturn]] void endRun(std::string_view description);

  std::istream& in_;
  std::ostream& out_;
  std::ostream& err_;
  std::vector<std::string> arguments_;
  ConsoleOptions options_;
  std::string buffer_;
  std::string line_;
  bool lineOpen_ = false;
  bool promptPending_ = false;
  std::int32_t nextArgument_ = 1;
};

}  // namespace corvane
