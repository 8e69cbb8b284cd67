#pragma once

/// Whole-number words of a command line: a year, optionally signed.

#include <string_view>

namespace corvane::model_tool {

/// Whether the text is a whole number, with an optional sign.
bool isWholeNumberWord(std::string_view word);

/// The value of a whole-number word (checked with isWholeNumberWord) that
/// is small enough for a degree, an order or a count; otherwise -1000.
int smallWholeNumber(std::string_view word);

}  // namespace corvane::model_tool
