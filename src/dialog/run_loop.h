#pragma once

/// runProgram: one whole run, from the welcome screen to the sign-off,
/// the stop or the run-time error report. Gives the exit status.

#include "console/console.h"

namespace corvane::dialog {

int runProgram(console::Console& console);

}  // namespace corvane::dialog
