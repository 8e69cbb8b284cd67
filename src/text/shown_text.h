#pragma once

/// Text from a file made safe to show: a model name read from a model or
/// coefficient file reaches a terminal, an SVG chart and JSON lines, and
/// none of them may receive what the file's bytes happen to be.

#include <string>
#include <string_view>

namespace corvane::text {

/// Control characters (bytes 0 to 31 and 127) become "?", so that a file
/// cannot send escape sequences to a terminal; other bytes are kept.
std::string withControlsShown(std::string_view text);

/// Well-formed UTF-8: each byte that does not belong to a valid sequence
/// (a Latin-1 letter, a cut sequence, an overlong or surrogate form)
/// becomes U+FFFD, the replacement character. Valid text is unchanged.
std::string validUtf8(std::string_view text);

/// `text` as a JSON string: quoted, made valid UTF-8, with quotes,
/// backslashes and control characters escaped.
std::string jsonString(std::string_view text);

}  // namespace corvane::text
