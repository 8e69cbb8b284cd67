#pragma once

/// The date dialog: the date of interest as a decimal year or as year,
/// month and day, within the file's years; loops on its own wrong answers.

#include "dialog/session.h"

namespace corvane::dialog {

/// Clears the screen; asks nothing when the kept point is reused, else runs
/// enterDateQuestions.
enum class DateEntry { pointKept, dateEntered };
DateEntry enterDate(Session& session);
/// From the first question of the date dialog on (the re-entry after a
/// date the chosen model does not cover).
void enterDateQuestions(Session& session);

/// The file's years as the date dialog shows them, for session.texts.
console::ShownLines dateRangeLines(const modelfile::ModelCatalogue& catalogue);

}  // namespace corvane::dialog
