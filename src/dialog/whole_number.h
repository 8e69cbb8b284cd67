#pragma once

/// isWholeNumber: whether a real typed where a whole number is asked for
/// (a year, month, day, degrees, minutes or seconds) is one: it equals its
/// truncation toward zero to a 32-bit integer. Values beyond the 32-bit
/// range are not whole.

namespace corvane {

bool isWholeNumber(float x);

}  // namespace corvane
