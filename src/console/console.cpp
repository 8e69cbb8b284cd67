#include "console/console.h"

#include <cstring>
#include <istream>
#include <ostream>
#include <streambuf>
#include <utility>

#include "console/descriptor_buffer.h"
#include "console/run_end.h"
#include "text/field_parse.h"

namespace corvane {

namespace {

constexpr std::string_view lineBreakBytes = "\r\n";
constexpr std::string_view clearBytes = "\x1b[H\x1b[2J";
constexpr size_t unitNameLimit = 80;
constexpr size_t argumentNameLimit = 79;
/// Output held back while answers typed ahead are read.
constexpr size_t bufferLimit = 32768;
/// The part of an answer line that is kept; the rest of a longer line is
/// read and discarded, so memory does not grow with the line. The longest
/// answer taken is 80 characters.
constexpr size_t answerLimit = 4096;

// What a failed read or write of a console stream reports after its
// error number, when the stream keeps one.
std::string errorText(const std::ios& stream) {
  int error = streamError(stream);
  return error != 0 ? std::strerror(error) : "the stream failed";
}

// The field of a numeric answer: at most `width` characters from `start`,
// ending earlier at the end of the line or just before a comma.
std::string_view answerField(std::string_view line, size_t start, int width) {
  if (start >= line.size()) return {};
  std::string_view field = line.substr(start, static_cast<size_t>(width));
  size_t comma = field.find(',');
  return comma == std::string_view::npos ? field : field.substr(0, comma);
}

int unitNumber(FileChannel channel) { return channel == FileChannel::modelFile ? 10 : 3; }

}  // namespace

bool isBlank(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

void ShownLines::addRecord(std::string_view record) {
  addLine(record.empty() ? record : record.substr(1));
}

void ShownLines::addLine(std::string_view text) {
  if (!empty_) text_.append(lineBreakBytes);
  text_.append(text);
  empty_ = false;
}

void ShownLines::addBlankLine() { addLine(" "); }

Console::Console(std::istream& in, std::ostream& out, std::ostream& err,
                 std::vector<std::string> arguments, ConsoleOptions options)
    : in_(in), out_(out), err_(err), arguments_(std::move(arguments)), options_(options) {}

void Console::lineBreak() { buffer_.append(lineBreakBytes); }

void Console::showRecord(std::string_view record) {
  if (lineOpen_) lineBreak();
  if (!record.empty()) buffer_.append(record.substr(1));
  lineOpen_ = true;
  promptPending_ = false;
}

void Console::showLine(std::string_view text) {
  if (lineOpen_) lineBreak();
  buffer_.append(text);
  lineOpen_ = true;
  promptPending_ = false;
}

void Console::showBlankLine() { showLine(" "); }

void Console::showPrompt(std::string_view text) {
  showLine(text);
  promptPending_ = true;
}

// The lines joined by line breaks are one line to show: the break before
// the first and the open row after the last are as for single lines.
void Console::showLines(const ShownLines& lines) {
  if (!lines.empty()) showLine(lines.text());
}

bool Console::writeOut() {
  if (buffer_.empty()) return true;
  out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  out_.flush();
  buffer_.clear();
  return static_cast<bool>(out_);
}

void Console::flush() {
  if (!writeOut()) endRun("writing the console: " + errorText(out_));
}

bool Console::getLine() {
  line_.clear();
  if (!in_.good()) return false;
  std::streambuf& input = *in_.rdbuf();
  for (;;) {
    // Nothing more to read at once: the read may wait for the user, who
    // must see the prompt first. Answers already typed ahead need no flush
    // until the buffer has grown to its limit.
    if (input.in_avail() <= 0 || buffer_.size() >= bufferLimit) flush();
    int c = input.sbumpc();
    if (c == std::char_traits<char>::eof()) {
      in_.setstate(line_.empty() ? std::ios::eofbit | std::ios::failbit : std::ios::eofbit);
      return !line_.empty();
    }
    if (c == '\n') return true;
    if (line_.size() < answerLimit) line_.push_back(static_cast<char>(c));
  }
}

const std::string& Console::readLine(std::string_view what) {
  if (lineOpen_ && !promptPending_) lineBreak();
  lineOpen_ = false;
  promptPending_ = false;
  if (!getLine()) {
    std::string description;
    if (streamError(in_) != 0) {
      description.append("console input failed while reading ").append(what);
      description.append(": ").append(errorText(in_));
    } else {
      description.append("end of console input while reading ").append(what);
    }
    reportRunTimeError(description);
  }
  if (!line_.empty() && line_.back() == '\r') line_.pop_back();
  return line_;
}

char Console::readCharAnswer(std::string_view what) {
  const std::string& line = readLine(what);
  return line.empty() ? ' ' : line[0];
}

std::string Console::readTextAnswer(int width, std::string_view what) {
  const std::string& line = readLine(what);
  std::string text = line.substr(0, static_cast<size_t>(width));
  text.resize(static_cast<size_t>(width), ' ');
  return text;
}

float Console::readRealField(int width, std::string_view what) {
  const std::string& line = readLine(what);
  float value = 0;
  if (!parseRealField(answerField(line, 0, width), 0, value)) {
    std::string description = "reading ";
    description.append(what).append(" from the console: not a number");
    reportRunTimeError(description);
  }
  return value;
}

std::int32_t Console::readIntegerField(int width, std::string_view what) {
  const std::string& line = readLine(what);
  std::int32_t value = 0;
  if (!parseIntegerField(answerField(line, 0, width), value)) {
    std::string description = "reading ";
    description.append(what).append(" from the console: not a whole number");
    reportRunTimeError(description);
  }
  return value;
}

void Console::readCharAndRealField(int width, std::string_view what, char& letter, float& value) {
  const std::string& line = readLine(what);
  letter = line.empty() ? ' ' : line[0];
  if (!parseRealField(answerField(line, 1, width), 0, value)) {
    std::string description = "reading ";
    description.append(what).append(" from the console: not a number");
    reportRunTimeError(description);
  }
}

float Console::readFreeReal(float current, std::string_view what) {
  for (;;) {
    const std::string& line = readLine(what);
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) continue;
    if (line[start] == '/' || line[start] == ',') return current;
    size_t end = line.find_first_of(" \t,/", start);
    std::string_view token = std::string_view(line).substr(start, end - start);
    float value = 0;
    if (!parseRealField(token, 0, value)) {
      std::string description = "reading ";
      description.append(what).append(" from the console: not a number");
      reportRunTimeError(description);
    }
    return value;
  }
}

void Console::clearScreen() {
  if (options_.terminal) buffer_.append(clearBytes);
}

void Console::stopRun() {
  if (lineOpen_) lineBreak();
  buffer_.append("Stop - Program terminated.");
  lineBreak();
  flush();
  throw RunEnd{stopStatus};
}

void Console::reportRunTimeError(std::string_view description) {
  flush();
  endRun(description);
}

void Console::endRun(std::string_view description) {
  std::string report(lineBreakBytes);
  report.append("run-time error ").append(description).append(lineBreakBytes);
  err_.write(report.data(), static_cast<std::streamsize>(report.size()));
  err_.flush();
  throw RunEnd{runTimeErrorStatus};
}

std::string Console::resolveBlankFileName(std::string_view typed, FileChannel channel) {
  if (!isBlank(typed)) return std::string(typed);
  if (nextArgument_ <= static_cast<std::int32_t>(arguments_.size())) {
    const std::string& argument = arguments_[static_cast<size_t>(nextArgument_ - 1)];
    ++nextArgument_;
    return argument.substr(0, argumentNameLimit);
  }
  std::string prompt = "UNIT " + std::to_string(unitNumber(channel)) + "? ";
  for (;;) {
    showLine("File name missing or blank - please enter file name");
    showPrompt(prompt);
    const std::string& line = readLine("a file name");
    if (!line.empty()) return line.substr(0, unitNameLimit);
  }
}

std::string_view Console::degreeMark() const {
  return options_.terminal && options_.utf8 ? "\xC2\xB0" : "\xF8";
}

}  // namespace corvane
