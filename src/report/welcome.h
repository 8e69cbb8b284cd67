#pragma once

/// showWelcome: the opening screen, 24 lines of fixed text.

#include "console/console.h"

namespace corvane::report {

void showWelcome(console::Console& console);

}  // namespace corvane::report
