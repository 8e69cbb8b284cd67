#pragma once

/// parseCommandLine: what the tool is asked to do (convert, list or check a
/// model data file, or show its usage or version) and the files named.

#include <string>
#include <vector>

#include "base/result.h"
#include "model_tool/igrf_models.h"

namespace corvane::model_tool {

enum class ToolAction { convert, list, check, help, version };

struct ToolOptions {
  ToolAction action = ToolAction::convert;
  bool replace = false;
  bool rangeGiven = false;
  EpochRange range;
  std::string input;  // also the model data file listed or checked
  std::string output;
};

/// Reads the arguments into `options`, or says why they are not
/// understood.
base::Result<> parseCommandLine(const std::vector<std::string>& arguments, ToolOptions& options);

extern const char* const toolUsage;

}  // namespace corvane::model_tool
