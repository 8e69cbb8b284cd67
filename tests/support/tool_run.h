#pragma once

// Runs the built model converter, corvane-model, and captures what it
// wrote and its exit status.

#include <string>
#include <vector>

#include "support/program_run.h"

namespace corvane::testing {

/// Runs the converter with `arguments` in `directory` (when not empty).
ProgramRun runModelTool(const std::vector<std::string>& arguments,
                        const std::string& directory = "");

}  // namespace corvane::testing
