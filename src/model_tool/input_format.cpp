#include "model_tool/input_format.h"

#include "model_tool/decimal_number.h"

namespace corvane::model_tool {

InputFormat detectInputFormat(const InputText& text) {
  for (const InputLine& line : text.lines) {
    const auto& w = line.words;
    if (w.empty()) continue;
    if (w[0][0] == '#') return InputFormat::shcTable;
    if (w.size() >= 3 && isWholeNumberWord(w[0]) && isWholeNumberWord(w[1]) &&
        isWholeNumberWord(w[2]))
      return InputFormat::shcTable;
    DecimalNumber number;
    if (w.size() >= 2 && parseDecimalNumber(w[0], number) && !parseDecimalNumber(w[1], number))
      return InputFormat::cofFile;
    // A first line cut short, refused by its reader with its line: whole
    // numbers alone begin a parameter line, a number alone a header.
    bool allWhole = true;
    for (const std::string& word : w) allWhole = allWhole && isWholeNumberWord(word);
    if (allWhole && w.size() < 3) return InputFormat::shcTable;
    if (w.size() == 1 && parseDecimalNumber(w[0], number)) return InputFormat::cofFile;
    return InputFormat::unknown;
  }
  return InputFormat::unknown;
}

}  // namespace corvane::model_tool
