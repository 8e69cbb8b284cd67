/*
 * Shows the program's fixed opening text by sending each entry of one table to the console, in
 * table order. Wording, line breaks and indentation all live in the table, so an edit to the text
 * needs no change in the code that shows it.
 */
#include "report/welcome.h"

#include <string_view>

namespace corvane::report {

namespace {

// The tabs are written as they are; the console expands them. The two
// blanks after a full stop and the words divided at line ends are the text's.
constexpr std::string_view welcomeLines[] = {
    "\t   Welcome to the Corvane",
    "                            Version 2.0",
    "\tThis program computes the values of the Earth's magnetic",
    "\tfield parameters for a given location and date.  Input re-",
    "\tquired are the name of the magnetic field model data file,",
    "\tdate of interest and location.  Date may be entered as a",
    "\tdecimal year (i.e. 1993.5) or as year, month, day (1993 7",
    "\t15).  Location input includes coordinate system (geodetic or",
    "\tgeocentric), latitude, and longitude.  Geodetic elevations",
    "\tare measured from the Earth's surface, geocentric from the",
    "\tcenter of the Earth.  Latitude and longitude are inputted as",
    "\tdegree and fraction of a degree or as degree, minutes, and",
    "\tseconds.  The magnetic parameters (D, I, H, X, Y, Z, and F)",
    "\tare computed based on a Schmidt quasi- normalized spherical",
    "\tharmonic model of the magnetic field.  Accuracies for the",
    "\tangular components (Declination and Inclination) are",
    "\tgenerally within 30 minutes.  Accuracies for the force com-",
    "\tponents (Horizontal, North, East, Vertical, and Total force)",
    "\tare generally within 25 nanotesla.  Local disturbances and",
    "\tattempting to use a model beyond its valid date range could",
    "\tcause greater errors.  The sign convention used throughout",
    "\tis Declination (D) positive east, Inclination (I) and Ver-",
    "\ttical intensity (Z) positive down, North component (X) pos-",
    "\titive north, and East component (Y) positive east.",
};

}  // namespace

void showWelcome(console::Console& console) {
  // The loop takes its bounds from the array, so lines can be added or removed without a count to
  // keep in step. The views refer to string literals, which last for the whole run, and no text is
  // copied here. Each entry goes to showLine with its leading tab or blanks in place, unlike the
  // lines of the results report, which go through showRecord.
  for (std::string_view line : welcomeLines) console.showLine(line);
}

}  // namespace corvane::report
