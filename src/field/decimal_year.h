#pragma once

/// computeDecimalYear: a calendar date as a decimal year. 1 January of Y is
/// Y + 1/365; leap years are those divisible by 4 except 1900, and the
/// divisor 366 applies only from 1 March of a leap year. Month 1 to 12.

#include <cstdint>

namespace corvane::field {

float computeDecimalYear(std::int32_t year, std::int32_t month, std::int32_t day);

}  // namespace corvane::field
