#include "console/field_parse.h"

#include <cstdlib>
#include <string>

namespace corvane {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The field without its blanks and tabs, which may stand anywhere in it.
std::string squeezed(std::string_view field) {
  std::string kept;
  for (char c : field)
    if (c != ' ' && c != '\t') kept.push_back(c);
  return kept;
}

// Reads an optionally signed run of digits at text[i...]; the exponent is
// clamped so that huge exponents give infinity or zero without overflow.
bool readExponent(const std::string& text, size_t i, long& exponent) {
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return false;
  long magnitude = 0;
  for (; i < text.size(); ++i) {
    if (!isDigit(text[i])) return false;
    if (magnitude < 100000) magnitude = magnitude * 10 + (text[i] - '0');
  }
  exponent = negative ? -magnitude : magnitude;
  return true;
}

}  // namespace

bool parseRealField(std::string_view field, int impliedDecimals, float& value) {
  std::string text = squeezed(field);
  if (text.empty()) {
    value = 0.0f;
    return true;
  }
  size_t i = 0;
  std::string mantissa;
  if (text[i] == '+' || text[i] == '-') mantissa.push_back(text[i++]);
  bool point = false;
  int digits = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (isDigit(c)) {
      ++digits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
    mantissa.push_back(c);
  }
  if (digits == 0) return false;
  long exponent = 0;
  if (i < text.size()) {
    char letter = text[i];
    if (letter != 'E' && letter != 'e' && letter != 'D' && letter != 'd') return false;
    if (!readExponent(text, i + 1, exponent)) return false;
  }
  if (!point) exponent -= impliedDecimals;
  // One correctly rounded conversion from the decimal digits to float.
  std::string canonical = mantissa + "e" + std::to_string(exponent);
  value = std::strtof(canonical.c_str(), nullptr);
  return true;
}

bool parseIntegerField(std::string_view field, std::int32_t& value) {
  std::string text = squeezed(field);
  size_t i = 0;
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) negative = text[i++] == '-';
  if (text.empty()) {
    value = 0;
    return true;
  }
  if (i == text.size()) return false;
  long long magnitude = 0;
  for (; i < text.size(); ++i) {
    if (!isDigit(text[i])) return false;
    magnitude = magnitude * 10 + (text[i] - '0');
    if (magnitude > 2147483648LL) return false;
  }
  long long signedValue = negative ? -magnitude : magnitude;
  if (signedValue > 2147483647LL) return false;
  value = static_cast<std::int32_t>(signedValue);
  return true;
}

}  // namespace corvane
