#include "dialog/data_entered.h"

#include <string>

#include "report/point_lines.h"

namespace corvane {

namespace {

/// 44 hyphens: the first is the record's carriage control, 43 show.
const std::string boxLine(44, '-');

void showSummary(Session& session) {
  Console& console = session.console;
  const PointOfInterest& point = session.point;
  console.showRecord(boxLine);
  console.showLine("Data Entered:");
  console.showLine("-------------");
  console.showLine("Model data file: " + session.catalogue.typedFileName);
  if (session.outputFile.receivesReports())
    console.showLine("Save data to disk as: " + session.outputFile.typedName());
  else
    console.showLine("Do not save data to disk.");
  console.showBlankLine();
  console.showLine(point.coordinateSystem == CoordinateSystem::geodetic
                       ? "Geodetic coordinate system"
                       : "Geocentric coordinate system");
  console.showBlankLine();
  console.showRecord(dateLine(point));
  console.showRecord(elevationLine(point));
  console.showRecord(latitudeLine(point, console.degreeMark()));
  console.showRecord(longitudeLine(point, console.degreeMark()));
  console.showRecord(boxLine);
}

}  // namespace

bool showDataEntered(Session& session) {
  Console& console = session.console;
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

}  // namespace corvane
