#pragma once

/// openModelFileDialog: asks for the model data file until one opens and
/// scans into a usable catalogue. A file that opens but holds more than 20
/// models, no model, or a model of a degree outside 0 to 14 is refused like
/// a failed opening.

#include "dialog/session.h"

namespace corvane::dialog {

void openModelFileDialog(Session& session);

}  // namespace corvane::dialog
