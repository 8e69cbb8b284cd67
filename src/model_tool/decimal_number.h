#pragma once

/// DecimalNumber: a number exactly as a published table writes it, held as
/// a whole count of units of 10^-decimals. Differences and fifths of such
/// numbers are exact, and fitting one into a column rounds decimal digits,
/// never binary ones, so the converted file does not depend on the
/// floating-point unit.

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane::model_tool {

struct DecimalNumber {
  std::int64_t units = 0;
  int decimals = 0;
};

/// Reads an optionally signed decimal number (digits with at most one
/// decimal point, no exponent, at most 12 digits and 6 decimals). Gives
/// false for anything else.
bool parseDecimalNumber(std::string_view text, DecimalNumber& number);

/// The number of a whole count, such as a year or an altitude in tenths.
DecimalNumber wholeNumber(std::int64_t value);

bool isZero(const DecimalNumber& number);

DecimalNumber sumOf(const DecimalNumber& a, const DecimalNumber& b);

/// (later - earlier) / 5, exactly: a yearly rate over five years.
DecimalNumber fifthOfDifference(const DecimalNumber& later, const DecimalNumber& earlier);

/// The number written with a decimal point and its own decimals, at least
/// `minDecimals` of them.
std::string decimalText(const DecimalNumber& number, int minDecimals);

/// The number written with a decimal point, right-aligned in `width`
/// columns: with its own decimals (at least `minDecimals`), or with fewer,
/// rounded half away from zero, when that is too wide.
struct FittedNumber {
  std::string text;
  bool rounded = false;
};

/// Gives false when the number is too wide even with no decimals.
bool fitDecimalNumber(const DecimalNumber& number, int width, int minDecimals,
                      FittedNumber& fitted);

}  // namespace corvane::model_tool
