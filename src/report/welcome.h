#pragma once

/// showWelcome: the opening screen, 24 lines of fixed text.

#include "console/console.h"

namespace corvane {

void showWelcome(Console& console);

}  // namespace corvane
