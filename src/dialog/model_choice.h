#pragma once

/// The model choice: the catalogue row a point is computed with, listed
/// for a choice when several cover the date, and the row's altitudes.

#include "dialog/session.h"

namespace corvane::dialog {

enum class ModelChoice { accepted, elevationRefused, noModel };
/// Sets selectedModel. noModel: no row covers the date (the caller shows
/// the out-of-range block).
ModelChoice chooseModel(Session& session);

/// The four lines shown when the date is outside the chosen model.
void showDateOutOfRange(console::Console& console);

}  // namespace corvane::dialog
