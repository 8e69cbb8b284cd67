#pragma once

/// Fixed-field number parsing, shared by the console answers and the lines
/// of the model data file. Blanks and tabs anywhere in a field are ignored;
/// an empty field is zero. Neither routine ends the run: each reports
/// whether the field held a number of its kind and leaves the decision to
/// the caller (the console ends the run, the coefficient reader gives a
/// status).

#include <cstdint>
#include <string_view>

namespace corvane::text {

/// A real: optional sign, digits with at most one decimal point, optional
/// exponent (E, e, D or d, then an optionally signed whole number). Without
/// a decimal point the digits are divided by 10 to the power
/// impliedDecimals. Returns false when the field is malformed.
bool parseRealField(std::string_view field, int impliedDecimals, float& value);

/// An integer: optional sign and digits only. Returns false when the field
/// is malformed or does not fit 32 bits.
bool parseIntegerField(std::string_view field, std::int32_t& value);

}  // namespace corvane::text
