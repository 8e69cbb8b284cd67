#pragma once

/// askOutputFile: the offer of an output file, made once per model data
/// file; asks again until a name can be created.

#include "dialog/session.h"

namespace corvane::dialog {

/// Does nothing while the output file receives reports.
void askOutputFile(Session& session);

}  // namespace corvane::dialog
