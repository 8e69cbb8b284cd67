#pragma once

/// Refusal: why an input cannot be converted, with the number of the line
/// of the input file at fault, so the message can name file and line.

#include <string>
#include <utility>

namespace corvane::model_tool {

struct Refusal {
  int line = 0;
  std::string message;
};

/// Sets the refusal and gives false, for readers that stop at the first.
inline bool refuse(Refusal& refusal, int line, std::string message) {
  refusal = {line, std::move(message)};
  return false;
}

/// "degree n order m", as the messages name a coefficient.
inline std::string pairName(int n, int m) {
  return "degree " + std::to_string(n) + " order " + std::to_string(m);
}

}  // namespace corvane::model_tool
