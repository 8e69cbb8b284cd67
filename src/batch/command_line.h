#pragma once

/// The command line of corvane-batch: its usage text and the reading of
/// its options into BatchOptions.

#include <string>
#include <vector>

#include "batch/batch_run.h"

namespace corvane {

std::string batchUsage();

enum class CommandAction { run, help, version, refuse };

/// Reads the arguments (without the program name). On refuse, `error`
/// says why.
CommandAction readBatchCommandLine(const std::vector<std::string>& arguments, BatchOptions& options,
                                   std::string& error);

}  // namespace corvane
