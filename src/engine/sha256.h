#pragma once

/// SHA-256 (FIPS 180-4) of a run of bytes, as 64 lower-case hexadecimal
/// digits: what `sha256sum` prints for a file of those bytes. The outputs
/// name the model file they were computed from by it, so that a reader
/// can tell which file, byte for byte, gave the numbers.

#include <string>
#include <string_view>

namespace corvane::engine {

std::string sha256Hex(std::string_view bytes);

}  // namespace corvane::engine
