/*
 * Finds the extent of a number by its grammar first and converts it afterwards. The two from_chars
 * overloads instantiate one template, read, which has decimalLength measure the match, tries
 * readShort on finite text, and otherwise hands a copy of just those characters to strtof or
 * strtod. The result is then checked for range and given its sign. No state is kept between calls.
 */
#include "decimal_from_chars.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "text/decimal.h"

namespace corvane::wasm {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

/// Whether [p, last) starts with `word`, in any case.
bool startsWith(const char* p, const char* last, std::string_view word) {
  // Keeps the loop below from stepping past last. Only the text is lowered, so the word must be
  // given in lower case.
  if (last - p < static_cast<std::ptrdiff_t>(word.size())) return false;
  for (char c : word)
    if (lower(*p++) != c) return false;
  return true;
}

// The longer "infinity" is tried before "inf", which would otherwise match its first three
// letters. An unclosed or ill-formed bracket after "nan" is left unread: "nan(1_a)" gives 8,
// "nan(1" gives 3.
std::size_t specialLength(const char* p, const char* last) {
  if (startsWith(p, last, "infinity")) return 8;
  if (startsWith(p, last, "inf")) return 3;
  if (!startsWith(p, last, "nan")) return 0;
  const char* q = p + 3;
  if (q == last || *q != '(') return 3;
  for (const char* r = q + 1; r != last; ++r) {
    if (*r == ')') return r + 1 - p;
    if (!isDigit(*r) && !(lower(*r) >= 'a' && lower(*r) <= 'z') && *r != '_') break;
  }
  return 3;
}

}  // namespace

std::size_t decimalLength(const char* first, const char* last, bool& finite) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  finite = false;
  if (std::size_t special = specialLength(p, last); special > 0) return p + special - first;
  finite = true;
  const char* digits = p;
  while (p != last && isDigit(*p)) ++p;
  bool any = p != digits;
  if (p != last && *p == '.') {
    const char* fraction = ++p;
    while (p != last && isDigit(*p)) ++p;
    any = any || p != fraction;
  }
  // A digit on either side of the point is enough: "5." gives 2 and "-.5" gives 3, but "-." gives
  // 0.
  if (!any) return 0;
  if (p != last && lower(*p) == 'e') {
    const char* q = p + 1;
    if (q != last && (*q == '+' || *q == '-')) ++q;
    const char* exponent = q;
    while (q != last && isDigit(*q)) ++q;
    // An exponent without digits is not part of the number, so "1e+" gives 1.
    if (q != exponent) p = q;
  }
  return p - first;
}

namespace {

/// Whether a digit before the exponent is not zero.
bool nonzeroMantissa(std::string_view text) {
  for (char c : text) {
    // Exponent digits must not count, or "0e5" would look like an underflow.
    if (lower(c) == 'e') break;
    if (c >= '1' && c <= '9') return true;
  }
  return false;
}

/// A short decimal the quick way (text/decimal.h); false for any other
/// text, which the C library then reads.
template <typename Real>
bool readShort(std::string_view text, Real& value) {
  text::DecimalDigits number;
  scanDecimal(text, number);
  return roundQuickly(number, value);
}

template <typename Real, Real (*convert)(const char*, char**)>
std::from_chars_result read(const char* first, const char* last, Real& value) {
  bool finite = false;
  std::size_t length = decimalLength(first, last, finite);
  if (length == 0) return {first, std::errc::invalid_argument};
  if (finite && readShort(std::string_view(first, length), value)) {
    return {first + length, std::errc()};
  }
  // The C functions need a terminating NUL, which the caller's range may lack.
  const std::string text(first, length);
  Real read = convert(text.c_str(), nullptr);
  if (finite && (std::isinf(read) || (read == 0 && nonzeroMantissa(text))))
    return {first + length, std::errc::result_out_of_range};
  // The sign is taken from the text, so that "-nan" comes out negative whatever sign the
  // conversion gave.
  if (!finite) read = std::copysign(read, text[0] == '-' ? Real(-1) : Real(1));
  value = read;
  return {first + length, std::errc()};
}

float toFloat(const char* text, char** end) { return std::strtof(text, end); }
double toDouble(const char* text, char** end) { return std::strtod(text, end); }

}  // namespace

bool readsQuickly(std::string_view text, float& value) { return readShort(text, value); }
bool readsQuickly(std::string_view text, double& value) { return readShort(text, value); }

}  // namespace corvane::wasm

namespace std {

// Range is judged per type: "1e39" is out of range here but reads as a double.
from_chars_result from_chars(const char* first, const char* last, float& value, chars_format) {
  return corvane::wasm::read<float, corvane::wasm::toFloat>(first, last, value);
}

from_chars_result from_chars(const char* first, const char* last, double& value, chars_format) {
  return corvane::wasm::read<double, corvane::wasm::toDouble>(first, last, value);
}

}  // namespace std
