#pragma once

// Runs a built tool (corvane-model and the other programs run with standard
// input at /dev/null) and captures what it wrote and its exit status.

#include <functional>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace corvane::testing {

/// Runs the converter with `arguments` in `directory` (when not empty):
/// the built one, or the one named by the environment variable
/// CORVANE_MODEL_TOOL. `inChild`, when given, runs in the child just before
/// the program starts, as for runBinary.
ProgramRun runModelTool(const std::vector<std::string>& arguments,
                        const std::string& directory = "",
                        const std::function<bool()>& inChild = {});

/// Runs the program at the path `tool` the same way.
ProgramRun runTool(const std::string& tool, const std::vector<std::string>& arguments,
                   const std::string& directory = "", const std::function<bool()>& inChild = {});

}  // namespace corvane::testing
