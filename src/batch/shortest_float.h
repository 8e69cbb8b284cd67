#pragma once

/// shortestFixed: a float in fixed notation with the fewest characters that
/// read back to the same float, the one nearest the value among those of
/// that length (ties to an even last digit): what std::to_chars gives with
/// std::chars_format::fixed and no precision. The numbers corvane-batch
/// prints lie mostly between a thousandth and a few million; for them the
/// digits come from exact 64-bit integer arithmetic in a few steps, and
/// everything else is left to std::to_chars.

namespace corvane {

/// Writes the text at `first`; gives the end, or nullptr when it does not
/// fit before `last`.
char* shortestFixed(char* first, char* last, float value);

}  // namespace corvane
