/*
 * Cuts raw bytes into numbered lines of words and interprets whole-number words. Blank lines are
 * kept so that the numbers match the file's own. A word must pass isWholeNumberWord before
 * smallWholeNumber, which reads its first character and digits unchecked.
 */
#include "model_tool/input_text.h"

namespace corvane::model_tool {

namespace {

std::vector<std::string> splitWords(std::string_view line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) words.emplace_back(line.substr(start, i - start));
  }
  return words;
}

}  // namespace

InputText splitInputText(std::string_view bytes) {
  InputText text;
  int number = 0;
  while (!bytes.empty()) {
    size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    text.lines.push_back({++number, splitWords(line)});
    // Input ending in a line feed never gets here: the loop stops on empty bytes, adding no extra
    // blank line.
    if (end == std::string_view::npos) {
      text.lastLineEnded = false;
      break;
    }
    bytes.remove_prefix(end + 1);
  }
  return text;
}

bool isWholeNumberWord(std::string_view word) {
  if (!word.empty() && (word[0] == '+' || word[0] == '-')) word.remove_prefix(1);
  if (word.empty()) return false;
  for (char c : word)
    if (c < '0' || c > '9') return false;
  return true;
}

int smallWholeNumber(std::string_view word) {
  bool negative = word[0] == '-';
  if (word[0] == '+' || word[0] == '-') word.remove_prefix(1);
  // Length is counted after the sign and includes leading zeros, so 00012 gives -1000.
  if (word.size() > 4) return -1000;
  int value = 0;
  for (char c : word) value = value * 10 + (c - '0');
  return negative ? -value : value;
}

}  // namespace corvane::model_tool
