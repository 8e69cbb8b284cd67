#pragma once

/// Refusal: why an input cannot be converted, with the number of the line
/// of the input file at fault, so the message can name file and line.

#include <string>

namespace corvane::tool {

struct Refusal {
  int line = 0;
  std::string message;
};

}  // namespace corvane::tool
