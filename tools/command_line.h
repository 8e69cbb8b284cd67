#pragma once

/// parseCommandLine: the converter's options and its two file names.

#include <string>
#include <vector>

#include "igrf_models.h"

namespace corvane::tool {

struct ToolOptions {
  bool help = false;
  bool replace = false;
  bool rangeGiven = false;
  EpochRange range;
  std::string input;
  std::string output;
};

/// Gives false with `error` set when the arguments are not understood.
bool parseCommandLine(const std::vector<std::string>& arguments, ToolOptions& options,
                      std::string& error);

extern const char* const toolUsage;

}  // namespace corvane::tool
