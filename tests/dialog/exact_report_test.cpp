// The dialog's values at chosen places, byte for byte: the element and
// change lines of the output file, as the second implementation of the
// dialog's arithmetic in tests/reference/dialog_reference.py computes them
// (its `report` command). Where the tolerance of a comparison with a
// double-precision evaluation would let a small shift pass (the rotation
// between the geodetic and geocentric verticals, a power of the radius),
// one nanotesla or a tenth of a nanotesla a year of a shown value moves.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/program_run.h"

namespace corvane::testing {
namespace {

struct Place {
  const char* model;  // a shipped model data file, data/NAME.dat
  const char*
      answers;  // the decimal date, the coordinate system, the elevation, latitude, longitude
  const char* elements;
  const char* changes;
};

// Both poles; west, east and the date line; declinations small, large and
// near south (H + X below 200 nT); the top of the altitudes, miles and
// feet; a model with rates and an interpolated one.
const Place places[] = {
    {"wmm2025", "2025.5 1 k0 90 0",
     "   15\xA7   3.2'   88\xA7  11.8'    1789     1728      464    56870    56898",
     "    125.8        -.2         4.6    -13.8     64.3     21.9     22.0"},
    {"wmm2025", "2025.5 1 k0 -90 0",
     "  -31\xA7  36.1'  -71\xA7  58.5'   16817    14323    -8812   -51680    54348",
     "     -9.1        1.5         2.7    -21.1    -39.2     67.0    -62.9"},
    {"wmm2025", "2025.5 1 k0 45 -70",
     "  -14\xA7  56.8'   68\xA7   7.8'   19499    18840    -5029    48579    52346",
     "      6.0       -6.0        49.8     56.9     20.1   -121.3    -93.9"},
    {"wmm2025", "2025.5 1 k0 60 60",
     "   18\xA7   1.8'   76\xA7   7.0'   13759    13084     4258    55668    57343",
     "      3.7        1.9       -13.1    -17.0      9.8     77.2     71.8"},
    {"wmm2025", "2025.5 1 k0 -60 140",
     "   29\xA7  48.0'  -86\xA7  21.4'    4248     3686     2111   -66718    66853",
     "     34.1         .4         6.0    -15.9     39.5     20.0    -19.6"},
    {"wmm2025", "2025.5 1 k0 35 -90",
     "   -1\xA7  51.6'   63\xA7   7.6'   22264    22253     -722    43938    49257",
     "     -4.0       -4.1        -4.5     -5.3    -25.8   -139.0   -126.0"},
    {"wmm2025", "2025.5 2 k6371.2 0 180",
     "    9\xA7  57.9'   -5\xA7   8.6'   34050    33537     5892    -3065    34188",
     "      1.2        -.2       -11.3    -13.2      9.7      -.7    -11.2"},
    {"wmm2025", "2025.5 1 k600 -10 -30",
     "  -18\xA7  18.5'  -34\xA7  34.9'   16249    15426    -5104   -11202    19736",
     "      8.1      -16.4       -58.6    -43.7     54.7    -74.0     -6.0"},
    {"wmm2025", "2026.242 1 k814.87 89.579 -163.363",
     " -164\xA7  32.2'   89\xA7   7.2'     628     -605     -167    40902    40907",
     "    228.9         .5        -6.1     18.2    -37.9     10.2     10.1"},
    {"igrf14", "1987.5 1 k0 45 100",
     "    0\xA7 -42.9'   64\xA7  29.8'   24810    24808     -309    52008    57623",
     "      1.7        1.8       -25.1    -24.9     12.9     16.6      4.2"},
    {"igrf14", "1962.3 1 k10 -30 -60",
     "   -1\xA7   5.5'  -25\xA7  49.8'   22280    22275     -424   -10785    24753",
     "    -11.5       -5.2       -63.5    -65.0    -72.8    -10.9    -52.3"},
    {"igrf14", "2029.9 1 f30000 -45 359.5",
     "  -21\xA7   7.6'  -62\xA7  27.4'   10791    10066    -3889   -20691    23336",
     "      3.1        6.0          .5      4.0      9.0     86.6    -76.6"},
};

// One session per place: the output file report.txt, the point in decimal
// degrees, confirmed, then the end of the run.
std::string sessionAnswers(const std::string& place) {
  std::istringstream in(place);
  std::string date, system, elevation, latitude, longitude;
  in >> date >> system >> elevation >> latitude >> longitude;
  return "\n\ny\nreport.txt\ny\n" + date + "\n" + system + "\n" + elevation + "\ny\n" + latitude +
         "\n" + longitude + "\ny\n0\n";
}

TEST(ExactReport, ValuesAtChosenPlacesAreTheIndependentComputationsBytes) {
  for (const Place& p : places) {
    SCOPED_TRACE(std::string(p.model) + " " + p.answers);
    std::string directory = makeTempDirectory();
    ProgramRun run = runBinary({sourcePath(std::string("data/") + p.model + ".dat")},
                               sessionAnswers(p.answers), directory);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string file = readFile(directory + "/report.txt");
    EXPECT_NE(file.find(std::string("\r\n") + p.elements + "\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find(std::string("\r\n") + p.changes + "\r\n"), std::string::npos) << file;
  }
}

}  // namespace
}  // namespace corvane::testing
