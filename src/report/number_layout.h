#pragma once

/// The number layouts of every report line: fixed-point reals and
/// right-aligned integers, with asterisks when a value does not fit. Each
/// layout is exactly w characters; the lay* forms write them in place (no
/// allocation, whole-number arithmetic only), the format* forms give them as
/// a string.

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane::report {

/// A real w wide with d decimals (d from 0 to 9): rounded to d decimals,
/// halves away from zero (judged on the exact value, that is on the decimal
/// digits of the value widened to double); no digit before the point when
/// the rounded magnitude is below 1; a minus sign for negative values unless
/// the magnitude is below one tenth of the last decimal place; w asterisks
/// when too wide or not finite.
void layFixed(float value, int width, int decimals, char* out);

/// A 32-bit integer right-aligned in w columns; w asterisks when too wide.
void layInteger(std::int32_t value, int width, char* out);
std::string formatInteger(std::int32_t value, int width);

/// A real truncated toward zero to a 32-bit integer, then as formatInteger;
/// w asterisks when the value is not finite or has no 32-bit truncation.
void layTruncated(float value, int width, char* out);
std::string formatTruncated(float value, int width);

/// Text right-aligned in w columns (never cut).
std::string rightAligned(std::string_view text, int width);

}  // namespace corvane::report
