#pragma once

/// InputText: an input file split into lines (LF or CR LF ends), each split
/// into words at blanks and tabs, keeping the line numbers for messages.

#include <string>
#include <string_view>
#include <vector>

namespace corvane::model_tool {

struct InputLine {
  int number = 0;
  std::vector<std::string> words;
};

struct InputText {
  std::vector<InputLine> lines;  // every line of the file, blank ones too
  /// Whether the last line ends with a line feed (a file cut within a
  /// line has none).
  bool lastLineEnded = true;
};

InputText splitInputText(std::string_view bytes);

/// Whether the text is a whole number, with an optional sign.
bool isWholeNumberWord(std::string_view word);

/// The value of a whole-number word (checked with isWholeNumberWord) that
/// is small enough for a degree, an order or a count; otherwise -1000.
int smallWholeNumber(std::string_view word);

}  // namespace corvane::model_tool
