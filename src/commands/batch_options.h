#pragma once

/// The command line of corvane-batch: its usage text and the reading of
/// its options into BatchOptions.

#include <string>
#include <vector>

#include "base/result.h"
#include "commands/batch_run.h"

namespace corvane::commands {

std::string batchUsage();

enum class CommandAction { run, help, version };

/// Reads the arguments (without the program name) into `options`, or
/// says what is wrong with them.
base::Result<CommandAction> readBatchCommandLine(const std::vector<std::string>& arguments,
                                                 BatchOptions& options);

}  // namespace corvane::commands
