#include "dialog/data_entered.h"

#include <string_view>

#include "report/point_lines.h"

namespace corvane::dialog {

namespace {

/// 44 hyphens: the first is the record's carriage control, 43 show.
constexpr std::string_view boxLine = "--------------------------------------------";

void showSummary(Session& session) {
  console::Console& console = session.console;
  const field::PointOfInterest& point = session.point;
  console.showLines(session.texts.summaryHead);
  console.showLine(point.coordinateSystem == field::CoordinateSystem::geodetic
                       ? "Geodetic coordinate system"
                       : "Geocentric coordinate system");
  console.showBlankLine();
  session.pointLines = report::pointLines(point, console.degreeMark());
  for (const report::TextLine* record :
       {&session.pointLines.date, &session.pointLines.elevation, &session.pointLines.latitude,
        &session.pointLines.longitude}) {
    console.showRecord(record->view());
  }
  console.showRecord(boxLine);
}

}  // namespace

console::ShownLines summaryHeadLines(const Session& session) {
  console::ShownLines lines;
  lines.addRecord(boxLine);
  lines.addLine("Data Entered:");
  lines.addLine("-------------");
  lines.addLine("Model data file: " + session.catalogue.typedFileName);
  if (session.outputFile.receivesReports())
    lines.addLine("Save data to disk as: " + session.outputFile.typedName());
  else
    lines.addLine("Do not save data to disk.");
  lines.addBlankLine();
  return lines;
}

bool showDataEntered(Session& session) {
  console::Console& console = session.console;
  console.clearScreen();
  showSummary(session);
  for (;;) {
    console.showBlankLine();
    console.showPrompt("Is this correct? (y/n): ");
    char answer = console.readCharAnswer("the answer to the data entered");
    if (answer == 'n' || answer == 'N') {
      session.state.reusePoint = false;
      return false;
    }
    if (answer == 'y' || answer == 'Y') {
      console.showBlankLine();
      return true;
    }
    console.showLine("Invalid input, try again.");
  }
}

}  // namespace corvane::dialog
