#include <cstdint>
#include <string>

#include "dialog/dialogs.h"
#include "report/point_lines.h"

namespace corvane {

namespace {

/// A row whose first and last years are equal covers the five years from
/// its first year on, the end excluded; any other row its years, both ends
/// included.
bool coversDate(const ModelEntry& entry, float date) {
  if (entry.firstYear == entry.lastYear) {
    float offset = date - entry.firstYear;
    return offset >= 0.0f && offset < 5.0f;
  }
  return entry.firstYear <= date && date <= entry.lastYear;
}

void showListHead(Session& session) {
  Console& console = session.console;
  console.showRecord(dateLine(session.point));
  console.showBlankLine();
  console.showRecord(modelTableHead());
  console.showRecord(ruleLine());
}

struct Matches {
  std::int32_t count = 0;
  std::int32_t first = 0;  // the first row that covers the date
};

/// Counts the rows that cover the date, listing them from the second match
/// on.
Matches matchModels(Session& session) {
  const ModelCatalogue& catalogue = session.catalogue;
  Matches matches;
  for (int r = 1; r <= catalogue.modelCount; ++r) {
    if (!coversDate(catalogue.row(r), session.point.decimalDate)) continue;
    ++matches.count;
    if (matches.count == 1) matches.first = r;
    if (matches.count == 2) {
      showListHead(session);
      session.console.showRecord(modelTableRow(matches.first, catalogue.row(matches.first)));
    }
    if (matches.count >= 2) session.console.showRecord(modelTableRow(r, catalogue.row(r)));
  }
  return matches;
}

/// Asks until the number names a row of the file.
std::int32_t selectListedModel(Session& session) {
  Console& console = session.console;
  console.showRecord(ruleLine());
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
  if (session.point.coordinateSystem != CoordinateSystem::geodetic) return true;
  const ModelEntry& entry = session.catalogue.row(session.state.selectedModel);
  float elevation = session.point.elevationKm;
  return !(entry.maxAltitude < elevation || entry.minAltitude > elevation);
}

void showElevationOutOfRange(Console& console) {
  const std::string rule(34, '-');
  console.showLine(rule);
  console.showLine("Elevation out of range, try again.");
  console.showLine(rule);
  console.showBlankLine();
}

}  // namespace

ModelChoice chooseModel(Session& session) {
  RunState& state = session.state;
  if (session.catalogue.modelCount < 2) {
    state.selectedModel = 1;
  } else {
    Matches matches = matchModels(session);
    if (matches.count == 0) {
      state.selectedModel = 0;
      return ModelChoice::noModel;
    }
    state.selectedModel = matches.count == 1 ? matches.first : selectListedModel(session);
  }
  if (!elevationCovered(session)) {
    showElevationOutOfRange(session.console);
    return ModelChoice::elevationRefused;
  }
  return ModelChoice::accepted;
}

void showDateOutOfRange(Console& console) {
  const std::string rule(29, '-');
  console.showLine(rule);
  console.showLine("Date out of range, try again.");
  console.showLine(rule);
  console.showBlankLine();
}

}  // namespace corvane
