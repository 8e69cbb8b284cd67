#include "dialog/elevation_entry.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "field/typed_values.h"
#include "report/number_layout.h"

namespace corvane::dialog {

namespace {

constexpr std::string_view unitsHelp =
    "Precede value with units designator"
    " (k=kilometers, m=miles, f=feet).";

void enterElevationValue(console::Console& console, field::PointOfInterest& point,
                         field::ElevationRange range) {
  for (;;) {
    console.showPrompt("Enter elevation: ");
    console.readCharAndRealField(15, "the elevation", point.elevationUnits, point.elevationEntered);
    console.showBlankLine();
    if (!field::elevationInKilometres(point.elevationUnits, point.elevationEntered,
                                      point.elevationKm)) {
      console.showLine("Invalid input, try again.");
    } else if (!rangeCoversElevation(range, point.elevationKm)) {
      console.showLine("Elevation out of range, please re-enter.");
    } else {
      console.showBlankLine();
      return;
    }
    console.showBlankLine();
  }
}

}  // namespace

console::ShownLines geocentricLines() {
  console::ShownLines lines;
  lines.addLine("GEOCENTRIC COORDINATE SYSTEM");
  lines.addLine(std::string(28, '-'));
  lines.addLine("Enter elevation from the center of the earth.");
  lines.addLine("The elevation range for geocentric coordinates is:");
  lines.addRecord(std::string(10, ' ') + report::rightAligned("6370.20 km to 6971.20 km", 40));
  lines.addRecord(std::string(10, ' ') +
                  report::rightAligned("20899606.30 ft to 22871391.08 ft", 40));
  lines.addBlankLine();
  lines.addLine(unitsHelp);
  lines.addLine("Example: k6370.2");
  lines.addBlankLine();
  return lines;
}

/// The geodetic range is the file-wide altitude range, truncated.
console::ShownLines geodeticLines(const modelfile::ModelCatalogue& catalogue) {
  const field::WholeRange altitudes = field::fileAltitudes(catalogue);
  console::ShownLines lines;
  lines.addLine("GEODETIC COORDINATE SYSTEM");
  lines.addLine(std::string(26, '-'));
  lines.addLine("Enter elevation above sea level.");
  lines.addLine("The elevation range for model data file " + catalogue.typedFileName);
  lines.addLine("   is " + report::formatInteger(altitudes.lowest, 4) + "km to " +
                report::formatInteger(altitudes.highest, 4) + "km");
  lines.addBlankLine();
  lines.addLine(" Note: the range is for the whole file, it is not");
  lines.addLine(" for the specific model because there may be more");
  lines.addLine(" than one model in the data file.");
  lines.addBlankLine();
  lines.addLine(unitsHelp);
  lines.addLine("Example: k100.5 for 100.5 kilometers");
  lines.addBlankLine();
  lines.addBlankLine();
  return lines;
}

void enterElevation(Session& session) {
  console::Console& console = session.console;
  console.clearScreen();
  for (;;) {
    console.showLine("Select Coordinate Preference:");
    console.showLine("    1 - geodetic: from the surface of the Earth");
    console.showLine("    2 - geocentric: from the center of the Earth");
    console.showPrompt("Enter coordinate preference: ");
    char answer = console.readCharAnswer("the coordinate preference");
    console.showBlankLine();
    if (answer == '1' || answer == '2') {
      session.point.coordinateSystem =
          answer == '1' ? field::CoordinateSystem::geodetic : field::CoordinateSystem::geocentric;
      break;
    }
    console.showLine("Invalid selection, please re-select.");
    console.showBlankLine();
  }
  enterElevationBlock(session);
}

void enterElevationBlock(Session& session) {
  session.console.showLines(session.point.coordinateSystem == field::CoordinateSystem::geocentric
                                ? session.texts.geocentric
                                : session.texts.geodetic);
  enterElevationValue(session.console, session.point,
                      elevationRange(session.catalogue, session.point.coordinateSystem));
}

}  // namespace corvane::dialog
