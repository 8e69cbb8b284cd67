#include "report/welcome.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace corvane {
namespace {

TEST(Welcome, ShowsTheTwentyFourLinesWithTheirTabs) {
  std::istringstream in;
  std::ostringstream out, err;
  Console console(in, out, err, {});
  showWelcome(console);
  console.flush();
  // Each line's break is written before the next one, so none follows the last.
  EXPECT_EQ(out.str(),
            "\t   Welcome to the Corvane\r\n"
            "                            Version 2.0\r\n"
            "\tThis program computes the values of the Earth's magnetic\r\n"
            "\tfield parameters for a given location and date.  Input re-\r\n"
            "\tquired are the name of the magnetic field model data file,\r\n"
            "\tdate of interest and location.  Date may be entered as a\r\n"
            "\tdecimal year (i.e. 1993.5) or as year, month, day (1993 7\r\n"
            "\t15).  Location input includes coordinate system (geodetic or\r\n"
            "\tgeocentric), latitude, and longitude.  Geodetic elevations\r\n"
            "\tare measured from the Earth's surface, geocentric from the\r\n"
            "\tcenter of the Earth.  Latitude and longitude are inputted as\r\n"
            "\tdegree and fraction of a degree or as degree, minutes, and\r\n"
            "\tseconds.  The magnetic parameters (D, I, H, X, Y, Z, and F)\r\n"
            "\tare computed based on a Schmidt quasi- normalized spherical\r\n"
            "\tharmonic model of the magnetic field.  Accuracies for the\r\n"
            "\tangular components (Declination and Inclination) are\r\n"
            "\tgenerally within 30 minutes.  Accuracies for the force com-\r\n"
            "\tponents (Horizontal, North, East, Vertical, and Total force)\r\n"
            "\tare generally within 25 nanotesla.  Local disturbances and\r\n"
            "\tattempting to use a model beyond its valid date range could\r\n"
            "\tcause greater errors.  The sign convention used throughout\r\n"
            "\tis Declination (D) positive east, Inclination (I) and Ver-\r\n"
            "\ttical intensity (Z) positive down, North component (X) pos-\r\n"
            "\titive north, and East component (Y) positive east.");
  EXPECT_TRUE(console.lineOpen());
}

}  // namespace
}  // namespace corvane
