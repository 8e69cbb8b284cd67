#pragma once

/// The floating-point std::from_chars of the WebAssembly build. The C++
/// library of wasm32-wasi lacks it; this header, included before every
/// source of that build (and only there), declares the standard's
/// overloads, and decimal_from_chars.cpp defines them with the standard's
/// behaviour for the general format: an optional '-', then digits with an
/// optional point and exponent, "inf", "infinity" or "nan(...)" in any
/// case; no '+', no blanks, no hexadecimal. The value is the correctly
/// rounded one (the C library's strtof and strtod round correctly, and
/// are given only the characters matched), so every number reads to the
/// same bits as in the native programs. A finite text that rounds to
/// infinity, or a nonzero one that rounds to zero, is out of range and
/// leaves the value alone.

#include <charconv>
#include <string_view>

namespace corvane::wasm {

/// The length of the number at the start of [first, last) in the general
/// format, 0 when there is none; `finite` is false for "inf" and "nan".
std::size_t decimalLength(const char* first, const char* last, bool& finite);

/// Whether a finite number as decimalLength matches it is read the quick
/// way, with no call of the C library: its digits make a whole number and
/// its power of ten is one that the type holds exactly; `value` is then
/// the number read.
bool readsQuickly(std::string_view text, float& value);
bool readsQuickly(std::string_view text, double& value);

}  // namespace corvane::wasm

namespace std {

from_chars_result from_chars(const char* first, const char* last, float& value,
                             chars_format format = chars_format::general);
from_chars_result from_chars(const char* first, const char* last, double& value,
                             chars_format format = chars_format::general);

}  // namespace std
