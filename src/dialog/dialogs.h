#pragma once

/// The dialogs of one run, in the order the run loop calls them. Each loops
/// on its own wrong answers; they return to the run loop only in the ways
/// their results say.

#include <string_view>

#include "dialog/session.h"

namespace corvane {

/// Builds session.texts for the open model data file and the output file
/// answer.
void prepareDialogTexts(Session& session);
ShownLines dateRangeLines(const ModelCatalogue& catalogue);
ShownLines geodeticLines(const ModelCatalogue& catalogue);
ShownLines geocentricLines();
ShownLines rangeNoticeLines(std::string_view degreeMark);
ShownLines summaryHeadLines(const Session& session);

/// Offers the output file once per model data file.
void askOutputFile(Session& session);

/// Clears the screen; asks nothing when the kept point is reused, else runs
/// enterDateQuestions.
enum class DateEntry { pointKept, dateEntered };
DateEntry enterDate(Session& session);
/// From the first question of the date dialog on (the re-entry after a
/// date the chosen model does not cover).
void enterDateQuestions(Session& session);

/// Clears the screen, asks the coordinate preference, then runs
/// enterElevationBlock.
void enterElevation(Session& session);
/// From the block of the chosen coordinate system on (the re-entry after an
/// elevation the chosen model does not cover).
void enterElevationBlock(Session& session);

void enterLatitudeLongitude(Session& session);

/// The data-entered summary; gives true when confirmed. A rejection sets
/// reusePoint to 0.
bool showDataEntered(Session& session);

enum class ModelChoice { accepted, elevationRefused, noModel };
/// Sets selectedModel. noModel: no row covers the date (the caller shows
/// the out-of-range block).
ModelChoice chooseModel(Session& session);

/// The four lines shown when the date is outside the chosen model.
void showDateOutOfRange(Console& console);

}  // namespace corvane
