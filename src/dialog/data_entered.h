#pragma once

/// The data-entered summary and its question.

#include "dialog/session.h"

namespace corvane::dialog {

/// Gives true when confirmed. A rejection stops reusing the kept point.
bool showDataEntered(Session& session);

/// The head of the summary, which names the two files, for session.texts.
console::ShownLines summaryHeadLines(const Session& session);

}  // namespace corvane::dialog
