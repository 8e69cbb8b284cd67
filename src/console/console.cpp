#include "console/console.h"

#include <algorithm>
#include <cstring>
#include <istream>
#include <ostream>
#include <streambuf>
#include <utility>

#include "console/descriptor_buffer.h"
#include "console/run_end.h"
#include "text/field_parse.h"

namespace corvane::console {

namespace {

constexpr std::string_view lineBreakBytes = Console::lineBreakBytes;
constexpr std::string_view clearBytes = "\x1b[H\x1b[2J";
constexpr size_t unitNameLimit = 80;
/// Output held back while answers typed ahead are read.
constexpr size_t bufferLimit = 32768;
/// The output's first room: what is held back and a page more.
constexpr size_t outputStartRoom = bufferLimit + 8192;
/// The input taken from the stream at a time.
constexpr size_t inputRoom = 65536;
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
    : in_(in),
      out_(out),
      err_(err),
      arguments_(std::move(arguments)),
      options_(options),
      output_(std::make_unique_for_overwrite<char[]>(outputStartRoom)),
      outputRoom_(outputStartRoom) {}

void Console::growOutput(size_t count) {
  size_t room = std::max(2 * outputRoom_, outputSize_ + count);
  auto grown = std::make_unique_for_overwrite<char[]>(room);
  std::memcpy(grown.get(), output_.get(), outputSize_);
  output_ = std::move(grown);
  outputRoom_ = room;
}

bool Console::writeOut() {
  if (outputSize_ == 0) return true;
  out_.write(output_.get(), static_cast<std::streamsize>(outputSize_));
  out_.flush();
  outputSize_ = 0;
  return static_cast<bool>(out_);
}

void Console::flush() {
  if (!writeOut()) endRun("writing the console: " + errorText(out_));
}

// Takes what the stream holds at hand, at least one byte; before a read
// that may wait for the user, who must see the prompt first, the output is
// written out. Gives false at the end of the input.
bool Console::fillInput() {
  std::streambuf& input = *in_.rdbuf();
  std::streamsize ready = input.in_avail();
  if (ready <= 0) {
    flush();
    if (input.sgetc() == std::char_traits<char>::eof()) return false;
    ready = std::max<std::streamsize>(input.in_avail(), 1);
  }
  if (!input_) input_ = std::make_unique_for_overwrite<char[]>(inputRoom);
  std::streamsize count = std::min(ready, static_cast<std::streamsize>(inputRoom));
  inputNext_ = 0;
  inputEnd_ = static_cast<size_t>(input.sgetn(input_.get(), count));
  return inputEnd_ != 0;
}

bool Console::getLine() {
  line_ = {};
  if (!in_.good()) return false;
  // Answers typed ahead need no write until the output has grown to its
  // limit.
  if (outputSize_ >= bufferLimit) flush();
  lineParts_.clear();
  for (bool first = true;; first = false) {
    if (inputNext_ == inputEnd_ && !fillInput()) {
      line_ = lineParts_;
      in_.setstate(line_.empty() ? std::ios::eofbit | std::ios::failbit : std::ios::eofbit);
      return !line_.empty();
    }
    const char* from = input_.get() + inputNext_;
    const size_t count = inputEnd_ - inputNext_;
    const auto* end = static_cast<const char*>(std::memchr(from, '\n', count));
    const size_t length = end ? static_cast<size_t>(end - from) : count;
    inputNext_ += end ? length + 1 : length;
    if (end && first) {
      // The whole line at hand, as it nearly always is.
      line_ = std::string_view(from, std::min(length, answerLimit));
      return true;
    }
    if (lineParts_.size() < answerLimit)
      lineParts_.append(from, std::min(length, answerLimit - lineParts_.size()));
    if (end) {
      line_ = lineParts_;
      return true;
    }
  }
}

std::string_view Console::readLine(std::string_view what) {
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
  if (!line_.empty() && line_.back() == '\r') line_.remove_suffix(1);
  return line_;
}

char Console::readCharAnswer(std::string_view what) {
  std::string_view line = readLine(what);
  return line.empty() ? ' ' : line[0];
}

std::string Console::readTextAnswer(int width, std::string_view what) {
  std::string_view line = readLine(what);
  std::string text(line.substr(0, static_cast<size_t>(width)));
  text.resize(static_cast<size_t>(width), ' ');
  return text;
}

float Console::readRealField(int width, std::string_view what) {
  std::string_view line = readLine(what);
  float value = 0;
  if (!text::parseRealField(answerField(line, 0, width), 0, value)) {
    std::string description = "reading ";
    description.append(what).append(" from the console: not a number");
    reportRunTimeError(description);
  }
  return value;
}

std::int32_t Console::readIntegerField(int width, std::string_view what) {
  std::string_view line = readLine(what);
  std::int32_t value = 0;
  if (!text::parseIntegerField(answerField(line, 0, width), value)) {
    std::string description = "reading ";
    description.append(what).append(" from the console: not a whole number");
    reportRunTimeError(description);
  }
  return value;
}

void Console::readCharAndRealField(int width, std::string_view what, char& letter, float& value) {
  std::string_view line = readLine(what);
  letter = line.empty() ? ' ' : line[0];
  if (!text::parseRealField(answerField(line, 1, width), 0, value)) {
    std::string description = "reading ";
    description.append(what).append(" from the console: not a number");
    reportRunTimeError(description);
  }
}

float Console::readFreeReal(float current, std::string_view what) {
  for (;;) {
    std::string_view line = readLine(what);
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) continue;
    if (line[start] == '/' || line[start] == ',') return current;
    size_t end = line.find_first_of(" \t,/", start);
    std::string_view token = line.substr(start, end - start);
    float value = 0;
    if (!text::parseRealField(token, 0, value)) {
      std::string description = "reading ";
      description.append(what).append(" from the console: not a number");
      reportRunTimeError(description);
    }
    return value;
  }
}

void Console::clearScreen() {
  if (options_.terminal) append(clearBytes);
}

void Console::stopRun() {
  if (lineOpen_) lineBreak();
  append("Stop - Program terminated.");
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
    return argument.substr(0, fileArgumentLimit);
  }
  std::string prompt = "UNIT " + std::to_string(unitNumber(channel)) + "? ";
  for (;;) {
    showLine("File name missing or blank - please enter file name");
    showPrompt(prompt);
    std::string_view line = readLine("a file name");
    if (!line.empty()) return std::string(line.substr(0, unitNameLimit));
  }
}

std::string_view Console::degreeMark() const {
  return options_.terminal && options_.utf8 ? "\xC2\xB0" : "\xF8";
}

}  // namespace corvane::console
