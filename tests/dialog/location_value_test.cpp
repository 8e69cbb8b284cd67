// Degrees, minutes and seconds become decimal degrees: seen through the
// field the point gets. On the reference sphere at latitude 0 the axial
// dipole g(1,0) = -30000 nT gives X = 30000 cos(lat), Z = 60000 sin(lat),
// and the sectoral g(1,1) = 30000 nT at latitude 0 gives Y = 30000 sin(lon),
// Z = -60000 cos(lon). The values are checked to within a few nT.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/session_fixtures.h"

namespace corvane::testing {
namespace {

struct LocationCase {
  const char* name;
  const char* fixture;
  std::string location;
  double x, y, z;
};

/// H, X, Y, Z and F of the console report's element values line.
std::vector<double> intensities(const std::string& out) {
  const std::string units = "(nT)     (nT)     (nT)     (nT)     (nT)\r\n";
  std::size_t at = out.find(units);
  if (at == std::string::npos) return {};
  at += units.size();
  std::istringstream line(out.substr(at, out.find("\r\n", at) - at));
  std::vector<std::string> tokens;
  for (std::string token; line >> token;) tokens.push_back(token);
  std::vector<double> values;
  for (std::size_t i = tokens.size() - 5; i < tokens.size(); ++i)
    values.push_back(std::stod(tokens[i]));
  return values;
}

class LocationValue : public ::testing::TestWithParam<LocationCase> {};

TEST_P(LocationValue, FieldAtTheConvertedPoint) {
  const LocationCase& c = GetParam();
  std::string directory = directoryWith({c.fixture});
  std::string input = "\n";
  input.append(c.fixture).append("\nn\ny\n1990\n2\nk6371.2\n").append(c.location);
  input.append("y\n0\n");
  ProgramRun run = runBinary({}, input, directory);
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<double> values = intensities(run.out);
  ASSERT_EQ(values.size(), 5u);
  EXPECT_NEAR(values[1], c.x, 2.0);
  EXPECT_NEAR(values[2], c.y, 2.0);
  EXPECT_NEAR(values[3], c.z, 2.0);
}

// Cases are named by caseName; printing their bytes would only add noise.
void PrintTo(const LocationCase& tested, std::ostream* out) { *out << tested.name; }

std::string caseName(const ::testing::TestParamInfo<LocationCase>& tested) {
  return tested.param.name;
}

INSTANTIATE_TEST_SUITE_P(
    Dms, LocationValue,
    ::testing::Values(
        // -10 -30 0: a negative minute on negative degrees counts back to -9.5.
        LocationCase{"NegativeMinutesOnNegativeDegrees", "dipole.dat", "n\n-10\n-30\n0\n0\n0\n0\n",
                     29588.6, 0, -9902.9},
        LocationCase{"NegativeDegrees", "dipole.dat", "n\n-45\n30\n0\n0\n0\n0\n", 21027.3, 0,
                     -42795.0},
        // -45 30 36 is -45.51 and -10 30 36 is -10.51: seconds away from zero too.
        LocationCase{"SecondsOnNegativeLatitude", "dipole.dat", "n\n-45\n30\n36\n0\n0\n0\n",
                     21023.5, 0, -42802.4},
        LocationCase{"SecondsOnNegativeLongitude", "sectoral.dat", "n\n0\n0\n0\n-10\n30\n36\n", 0,
                     -5472.2, -58993.4},
        LocationCase{"ZeroDegreesNegativeMinutes", "dipole.dat", "n\n0\n-30\n0\n0\n0\n0\n", 29998.9,
                     0, -523.6},
        LocationCase{"MinusZeroDegreesCountsAsZero", "dipole.dat", "n\n-0\n30\n0\n0\n0\n0\n",
                     29998.9, 0, 523.6},
        // 270 30 0 is -89.5; 269.5 would turn Z positive.
        LocationCase{"LongitudeAbove180", "sectoral.dat", "n\n0\n0\n0\n270\n30\n0\n", 0, -29998.9,
                     -523.6},
        LocationCase{"NegativeLongitude", "sectoral.dat", "n\n0\n0\n0\n-10\n-30\n0\n", 0, -4951.4,
                     -59177.1},
        // Each field is read to its width, degrees 5 and minutes and seconds
        // 4 characters: 10 30 20, the last digit typed not read.
        LocationCase{"LatitudeFieldsReadToTheirWidths", "dipole.dat",
                     "n\n000100\n00300\n00200\n0\n0\n0\n", 29497.1, 0, 10939.9},
        LocationCase{"LongitudeFieldsReadToTheirWidths", "sectoral.dat",
                     "n\n0\n0\n0\n000100\n00300\n00200\n", 0, 5469.9, -58994.2},
        LocationCase{"Longitude360", "sectoral.dat", "n\n0\n0\n0\n360\n", 0, 0, -60000},
        LocationCase{"DecimalLongitudeAbove180", "sectoral.dat", "y\n0\n270.5\n", 0, -29998.9,
                     -523.6}),
    caseName);

}  // namespace
}  // namespace corvane::testing
