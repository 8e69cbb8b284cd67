/*
 * Checks the form of a whole-number word, then converts it within a limit of four digits.
 */
#include "model_tool/whole_number.h"

namespace corvane::model_tool {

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
  // Four digits reach at most 9999, so value cannot overflow; leading zeros count too, so "00012"
  // gives -1000.
  if (word.size() > 4) return -1000;
  int value = 0;
  for (char c : word) value = value * 10 + (c - '0');
  return negative ? -value : value;
}

}  // namespace corvane::model_tool
