/*
 * Picks the catalogue row that a point is computed with and checks that row against the point's
 * elevation. chooseModel starts from offeredModel's row; when the catalogue holds two or more rows
 * it counts those that cover the date, and several matches leave the choice to the user. The row
 * number counts from 1 and ends in session.state.selectedModel, which elevationCovered reads, so
 * the selection has to come before that check. The date, coordinate system and elevation of
 * session.point must already be entered.
 */
#include "dialog/model_choice.h"

#include <cstdint>
#include <string_view>

#include "field/typed_values.h"
#include "report/point_lines.h"

namespace corvane::dialog {

namespace {

void showListHead(Session& session) {
  console::Console& console = session.console;
  console.showRecord(report::dateLine(session.point).view());
  console.showBlankLine();
  console.showRecord(report::modelTableHead);
  console.showRecord(report::ruleLine);
}

/// Counts the rows that cover the date, listing them from the second match
/// on.
std::int32_t matchModels(Session& session) {
  const modelfile::ModelCatalogue& catalogue = session.catalogue;
  std::int32_t matchCount = 0;
  std::int32_t firstMatch = 0;
  for (int r = 1; r <= catalogue.modelCount; ++r) {
    if (!coversDate(catalogue.row(r), session.point.decimalDate)) continue;
    ++matchCount;
    if (matchCount == 1) firstMatch = r;
    // The table is opened only at the second match, so the first one is remembered in firstMatch
    // and printed late. With rows 2 and 4 covering the date, nothing shows at r = 2; at r = 4 come
    // the head, row 2 and then row 4.
    if (matchCount == 2) {
      showListHead(session);
      session.console.showRecord(
          report::modelTableRow(firstMatch, catalogue.row(firstMatch)).view());
    }
    if (matchCount >= 2)
      session.console.showRecord(report::modelTableRow(r, catalogue.row(r)).view());
  }
  return matchCount;
}

/// Asks until the number names a row of the file.
std::int32_t selectListedModel(Session& session) {
  console::Console& console = session.console;
  console.showRecord(report::ruleLine);
  console.showLine(
      "There may be multiple models for the date"
      " specified");
  console.showLine("Select a number for the model of interest.");
  console.showBlankLine();
  for (;;) {
    console.showPrompt("Select a number: ");
    std::int32_t number = console.readIntegerField(2, "the model number");
    if (number >= 1 && number <= session.catalogue.modelCount) return number;
    console.showLine("Invalid input, try again.");
  }
}

bool elevationCovered(const Session& session) {
  return modelCoversElevation(session.catalogue.row(session.state.selectedModel),
                              session.point.coordinateSystem, session.point.elevationKm);
}

void showElevationOutOfRange(console::Console& console) {
  constexpr std::string_view rule = "----------------------------------";
  console.showLine(rule);
  console.showLine("Elevation out of range, try again.");
  console.showLine(rule);
  console.showBlankLine();
}

}  // namespace

ModelChoice chooseModel(Session& session) {
  RunState& state = session.state;
  state.selectedModel = offeredModel(session.catalogue, session.point.decimalDate);
  // With a single row the date is not tested here and noModel cannot result; a date outside that
  // row comes back from computePoint as dateOutOfRange.
  if (session.catalogue.modelCount >= 2) {
    std::int32_t matchCount = matchModels(session);
    if (matchCount == 0) return ModelChoice::noModel;
    // Exactly one match shows no list and keeps offeredModel's row.
    if (matchCount >= 2) state.selectedModel = selectListedModel(session);
  }
  if (!elevationCovered(session)) {
    showElevationOutOfRange(session.console);
    return ModelChoice::elevationRefused;
  }
  return ModelChoice::accepted;
}

void showDateOutOfRange(console::Console& console) {
  constexpr std::string_view rule = "-----------------------------";
  console.showLine(rule);
  console.showLine("Date out of range, try again.");
  console.showLine(rule);
  console.showBlankLine();
}

}  // namespace corvane::dialog
