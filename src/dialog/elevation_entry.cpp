#include <cstdint>
#include <string>

#include "dialog/dialogs.h"
#include "field/single_math.h"
#include "report/number_layout.h"

namespace corvane {

namespace {

constexpr float kilometresPerMile = 1.60935f;
constexpr float kilometresPerFoot = 0.0003048f;
constexpr float lowestGeocentric = 6370.2f;
constexpr float highestGeocentric = 6971.2f;

struct ElevationRange {
  float lowest;
  float highest;
};

void showUnitsHelp(Console& console) {
  console.showLine(
      "Precede value with units designator"
      " (k=kilometers, m=miles, f=feet).");
}

ElevationRange showGeocentricBlock(Console& console) {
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
  return {lowestGeocentric, highestGeocentric};
}

/// The geodetic range is the file-wide altitude range, truncated.
ElevationRange showGeodeticBlock(Console& console, const ModelCatalogue& catalogue) {
  std::int32_t lowest = truncateToInt32(catalogue.lowestAltitude);
  std::int32_t highest = truncateToInt32(catalogue.highestAltitude);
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
  return {static_cast<float>(lowest), static_cast<float>(highest)};
}

/// Converts the elevation to kilometres; false for an unknown designator.
bool toKilometres(char units, float entered, float& kilometres) {
  switch (units) {
    case 'm':
    case 'M':
      kilometres = entered * kilometresPerMile;
      return true;
    case 'f':
    case 'F':
      kilometres = entered * kilometresPerFoot;
      return true;
    case 'k':
    case 'K':
      kilometres = entered;
      return true;
    default:
      return false;
  }
}

void enterElevationValue(Console& console, PointOfInterest& point, ElevationRange range) {
  for (;;) {
    console.showPrompt("Enter elevation: ");
    console.readCharAndRealField(15, "the elevation", point.elevationUnits, point.elevationEntered);
    console.showBlankLine();
    if (!toKilometres(point.elevationUnits, point.elevationEntered, point.elevationKm)) {
      console.showLine("Invalid input, try again.");
    } else if (point.elevationKm < range.lowest || point.elevationKm > range.highest) {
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
  ElevationRange range = session.point.coordinateSystem == CoordinateSystem::geocentric
                             ? showGeocentricBlock(session.console)
                             : showGeodeticBlock(session.console, session.catalogue);
  enterElevationValue(session.console, session.point, range);
}

}  // namespace corvane
