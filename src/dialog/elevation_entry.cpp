#include "dialog/elevation_entry.h"

#include <cstdint>
#include <string>

#include "field/typed_values.h"
#include "report/number_layout.h"

namespace corvane {

namespace {

void showUnitsHelp(Console& console) {
  console.showLine(
      "Precede value with units designator"
      " (k=kilometers, m=miles, f=feet).");
}

void showGeocentricBlock(Console& console) {
  console.showLine("GEOCENTRIC COORDINATE SYSTEM");
  console.showLine(std::string(28, '-'));
  console.showLine("Enter elevation from the center of the earth.");
  console.showLine("The elevation range for geocentric coordinates is:");
  console.showRecord(std::string(10, ' ') + rightAligned("6370.20 km to 6971.20 km", 40));
  console.showRecord(std::string(10, ' ') + rightAligned("20899606.30 ft to 22871391.08 ft", 40));
  console.showBlankLine();
  showUnitsHelp(console);
  console.showLine("Example: k6370.2");
  console.showBlankLine();
}

/// The geodetic range is the file-wide altitude range, truncated.
void showGeodeticBlock(Console& console, const ModelCatalogue& catalogue) {
  const WholeRange altitudes = fileAltitudes(catalogue);
  const std::int32_t lowest = altitudes.lowest;
  const std::int32_t highest = altitudes.highest;
  console.showLine("GEODETIC COORDINATE SYSTEM");
  console.showLine(std::string(26, '-'));
  console.showLine("Enter elevation above sea level.");
  console.showLine("The elevation range for model data file " + catalogue.typedFileName);
  console.showLine("   is " + formatInteger(lowest, 4) + "km to " + formatInteger(highest, 4) +
                   "km");
  console.showBlankLine();
  console.showLine(" Note: the range is for the whole file, it is not");
  console.showLine(" for the specific model because there may be more");
  console.showLine(" than one model in the data file.");
  console.showBlankLine();
  showUnitsHelp(console);
  console.showLine("Example: k100.5 for 100.5 kilometers");
  console.showBlankLine();
  console.showBlankLine();
}

void enterElevationValue(Console& console, PointOfInterest& point, ElevationRange range) {
  for (;;) {
    console.showPrompt("Enter elevation: ");
    console.readCharAndRealField(15, "the elevation", point.elevationUnits, point.elevationEntered);
    console.showBlankLine();
    if (!elevationInKilometres(point.elevationUnits, point.elevationEntered, point.elevationKm)) {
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

void enterElevation(Session& session) {
  Console& console = session.console;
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
          answer == '1' ? CoordinateSystem::geodetic : CoordinateSystem::geocentric;
      break;
    }
    console.showLine("Invalid selection, please re-select.");
    console.showBlankLine();
  }
  enterElevationBlock(session);
}

void enterElevationBlock(Session& session) {
  if (session.point.coordinateSystem == CoordinateSystem::geocentric) {
    showGeocentricBlock(session.console);
  } else {
    showGeodeticBlock(session.console, session.catalogue);
  }
  enterElevationValue(session.console, session.point,
                      elevationRange(session.catalogue, session.point.coordinateSystem));
}

}  // namespace corvane
