#pragma once

/// shortestFixed: a float or a double in fixed notation with the fewest
/// digits that read back to the same value, the text
/// std::to_chars(first, last, value, std::chars_format::fixed) gives,
/// written in fewer steps.
///
/// The value lies between the halfway points to its neighbours (the
/// interval that reads back to it). Of the decimals in that interval the one of fewest digits is
/// taken, and of those the nearest to the value, a tie going to the even
/// last digit. The interval's width w puts the answer at one of two
/// steps: with 10^k <= w < 10^(k+1) the interval holds at most one
/// multiple of 10^(k+1), which is then the answer, and otherwise the
/// multiple of 10^k nearest the value. Everything is worked in integers,
/// exactly: the value and the ends times 10^-k, in 128 bits, for the
/// magnitudes of a field's values and places (about 10^-11 to 2^52 for a
/// double, 10^-20 to 2^23 for a float); any other value, zero, infinity
/// and NaN are given to std::to_chars.

#include <charconv>

namespace corvane::text {

/// As std::to_chars(first, last, value, std::chars_format::fixed).
std::to_chars_result shortestFixed(char* first, char* last, float value);
std::to_chars_result shortestFixed(char* first, char* last, double value);

}  // namespace corvane::text
