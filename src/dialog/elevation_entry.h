#pragma once

/// The coordinate preference and the elevation in its units, within the
/// range of the chosen coordinate system; loops on its own wrong answers.

#include "dialog/session.h"

namespace corvane::dialog {

/// Clears the screen, asks the coordinate preference, then runs
/// enterElevationBlock.
void enterElevation(Session& session);
/// From the block of the chosen coordinate system on (the re-entry after an
/// elevation the chosen model does not cover).
void enterElevationBlock(Session& session);

/// The block of each coordinate system, for session.texts; the geodetic
/// one shows the file's altitudes.
console::ShownLines geodeticLines(const modelfile::ModelCatalogue& catalogue);
console::ShownLines geocentricLines();

}  // namespace corvane::dialog
