#pragma once

/// Decimal numbers read once: the digits of a number and its power of ten
/// taken from the text a single time, then rounded from them to float and
/// to double, each correctly (to the nearest, ties to even). A float is
/// never taken from the double: rounding twice can move it by one unit in
/// its last place ("1.00000017881393426" is 1 + 2^-23 as a float, and its
/// double 1 + 2^-22 when rounded again).
///
/// The quick way (Clinger's): when the digits make a whole number the type
/// holds exactly and the power of ten is one it holds exactly too, one
/// multiplication or division rounds once and is the correct rounding.
/// Most numbers people type ("2026.5", "-105.25", "1609.344") go that way.
/// The others go through the library's correctly rounded conversion.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace corvane::text {

/// value = (negative ? -1 : 1) * digits * 10^exponent. `digits` holds
/// the first 19 significant digits (they fit 64 bits); `exact` is false
/// when more were dropped, and the number is then not `digits` exactly.
struct DecimalDigits {
  bool negative = false;
  std::uint64_t digits = 0;
  long exponent = 0;
  bool exact = true;
};

/// The length of the number at the start of `text`, 0 when there is none:
/// an optional '-', digits with at most one point (one digit at least),
/// then optionally 'e' or 'E', an optional sign and digits (an 'e' not so
/// followed is not part of the number). Its digits go to `number`.
std::size_t scanDecimal(std::string_view text, DecimalDigits& number);

/// `number` rounded once, the quick way; false when it cannot go that way.
bool roundQuickly(const DecimalDigits& number, float& value);
bool roundQuickly(const DecimalDigits& number, double& value);

/// The whole of `text` as a number of scanDecimal's form, with an optional
/// '+' in place of the '-': the float and the double nearest to it. False
/// when the text is no such number, or when the number lies outside the
/// range of either type (it rounds to infinity, or, not being zero, to
/// zero); a number below the smallest normal float or double keeps its
/// subnormal value.
bool readDecimal(std::string_view text, float& single, double& exact);

}  // namespace corvane::text
