// corvane-map --poles: the dip poles where the dialog's H is below 1 nT
// and within 0.001 degrees of an independent search, and the geomagnetic
// poles from the closed formula on the published
// coefficients at the date.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "map/map_run.h"
#include "support/program_run.h"
#include "support/published_models.h"
#include "support/reference_field.h"

namespace corvane::testing {
namespace {

constexpr double pi = 3.14159265358979323846;

// The number after "key": in a line of JSON.
double jsonNumber(const std::string& json, const std::string& object, const std::string& key) {
  // The object is found first and the key is searched for from there, because every pole has its
  // own "lat" and "lon" and a search from the start would give the first pole's.
  size_t at = json.find("\"" + object + "\":{");
  EXPECT_NE(at, std::string::npos) << object << " in " << json;
  size_t field = json.find("\"" + key + "\":", at);
  EXPECT_NE(field, std::string::npos) << key << " in " << json;
  // The 3 covers the two quotes and the colon: for "lat" the number starts 6 characters after the
  // opening quote. std::stod stops at the first character that cannot belong to a number, such as
  // a comma.
  return std::stod(json.substr(field + key.size() + 3));
}

// The date is held twice: the text goes to the command line, the number to the dialog's evaluation
// and the published coefficients. The two must spell the same date.
struct PoleCase {
  std::string file;
  float date;
  std::string dateText;
};

// The fractions are quarters and halves, which a float holds exactly, so the program and the
// reference calculations work at the same date without rounding.
const PoleCase poleCases[] = {
    {"igrf14.dat", 1945.0f, "1945"},        {"igrf14.dat", 1987.25f, "1987.25"},
    {"igrf14.dat", 2020.0f, "2020"},        {"igrf14.dat", 2029.5f, "2029.5"},
    {"wmm2025.dat", 2027.5f, "2027.5"},     {"igrf14-1900.dat", 1900.0f, "1900"},
    {"igrf14-1900.dat", 1952.5f, "1952.5"},
};

// The coefficients at the date from the published tables.
GaussCoefficients publishedAt(const std::string& file, double date) {
  // Only the WMM file has a COF table; both IGRF files are checked against the same SHC table.
  if (file == "wmm2025.dat") {
    return cofCoefficients(readCofFile(sourcePath("data/published/WMM2025.COF")), date);
  }
  // Being static, the table is read on the first call that needs it and then shared by the later
  // cases.
  static const ShcTable table = readShcFile(sourcePath("data/published/IGRF14.shc"));
  return shcCoefficients(table, date, date);
}

// The place of least H near `start`, by the independent double-precision
// evaluation of the published coefficients: a scan 0.01 degrees round,
// then 0.001 degrees round the best, in steps of a tenth of that.
std::pair<double, double> referenceDipPole(const GaussCoefficients& c, double latitude,
                                           double longitude) {
  for (double reach : {0.01, 0.001}) {
    double bestH = 1e30, bestLat = latitude, bestLon = longitude;
    double lonReach = reach / std::cos(latitude * pi / 180);
    for (int i = -10; i <= 10; ++i) {
      for (int j = -10; j <= 10; ++j) {
        double lat = latitude + i * reach / 10, lon = longitude + j * lonReach / 10;
        ReferenceVector v = referenceField(c, field::CoordinateSystem::geodetic, lat, lon, 0);
        double h = std::hypot(v.x, v.y);
        if (h < bestH) {
          bestH = h;
          bestLat = lat;
          bestLon = lon;
        }
      }
    }
    latitude = bestLat;
    longitude = bestLon;
  }
  return {latitude, longitude};
}

TEST(MapPoles, DipPolesFoundWhereTheDialogsHorizontalIntensityIsBelowOneNanotesla) {
  for (const PoleCase& k : poleCases) {
    SCOPED_TRACE(k.file + " " + k.dateText);
    ProgramRun run =
        runMap({"--poles", "--json", "-m", sourcePath("data/" + k.file), "--date", k.dateText});
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* pole : {"north_dip", "south_dip"}) {
      SCOPED_TRACE(pole);
      float latitude = static_cast<float>(jsonNumber(run.out, pole, "lat"));
      float longitude = static_cast<float>(jsonNumber(run.out, pole, "lon"));
      engine::Evaluation e = dialogPoint(shippedModels(k.file), k.date, 0, latitude, longitude);
      ASSERT_EQ(e.status, engine::PointStatus::computed);
      EXPECT_LT(e.single.horizontalIntensity, 1.0f);
      // The north dip pole is where the field points down.
      EXPECT_EQ(e.single.verticalComponent > 0, std::string(pole) == "north_dip");
      EXPECT_NEAR(jsonNumber(run.out, pole, "H"), e.single.horizontalIntensity, 0.05);
      // Within 0.0002 degrees of arc (22 m) of where the published
      // coefficients put the pole: two steps of the reference's finest scan.
      auto [refLat, refLon] = referenceDipPole(publishedAt(k.file, k.date), latitude, longitude);
      double arc =
          std::hypot(refLat - latitude, (refLon - longitude) * std::cos(refLat * pi / 180));
      EXPECT_LT(arc, 0.0002) << refLat << " " << refLon;
    }
  }
}

TEST(MapPoles, GeomagneticPolesFollowTheClosedFormulaOfTheDipoleTerms) {
  for (const PoleCase& k : poleCases) {
    SCOPED_TRACE(k.file + " " + k.dateText);
    ProgramRun run =
        runMap({"--poles", "--json", "-m", sourcePath("data/" + k.file), "--date", k.dateText});
    ASSERT_EQ(run.status, 0) << run.err;
    GaussCoefficients c = publishedAt(k.file, k.date);
    // The first index is the degree and the second the order, so these three are the dipole terms,
    // which alone fix the geomagnetic poles.
    double g10 = c.g[1][0], g11 = c.g[1][1], h11 = c.h[1][1];
    double b0 = std::sqrt(g10 * g10 + g11 * g11 + h11 * h11);
    // The arccosine gives the angle from the north end of the axis, hence the subtraction from 90.
    // With g10 = -29350, g11 = -1410 and h11 = 4545, b0 is about 29733, the angle about 9.2 and
    // the latitude about 80.8.
    double latitude = 90 - std::acos(-g10 / b0) * 180 / pi;
    // atan2 keeps the signs of both terms and so finds the right quadrant: the same numbers give
    // about -72.8, which is west.
    double longitude = std::atan2(-h11, -g11) * 180 / pi;
    EXPECT_NEAR(jsonNumber(run.out, "north_geomagnetic", "lat"), latitude, 1e-3);
    EXPECT_NEAR(jsonNumber(run.out, "north_geomagnetic", "lon"), longitude, 1e-3);
    EXPECT_NEAR(jsonNumber(run.out, "south_geomagnetic", "lat"), -latitude, 1e-3);
    // The southern pole is exactly opposite, so its longitude is half a turn away, brought back
    // into the range from -180 to 180: -72.8 becomes 107.2, and 100 becomes -80.
    double opposite = longitude > 0 ? longitude - 180 : longitude + 180;
    EXPECT_NEAR(jsonNumber(run.out, "south_geomagnetic", "lon"), opposite, 1e-3);
  }
}

TEST(MapPoles, TextBlockNamesEachPoleWithItsPlace) {
  ProgramRun run = runMap({"--poles", "--date", "2025"});
  ASSERT_EQ(run.status, 0) << run.err;
  const char* names[] = {"north dip pole", "south dip pole", "north geomagnetic pole",
                         "south geomagnetic pole"};
  for (const char* name : names) {
    size_t at = run.out.find(std::string(name) + " ");
    ASSERT_NE(at, std::string::npos) << name << " in\n" << run.out;
    // Reading starts just after the name, and stream extraction skips the padding, so the column
    // widths may change but latitude must come before longitude.
    std::istringstream row(run.out.substr(at + std::string(name).size()));
    double latitude = 0, longitude = 0;
    ASSERT_TRUE(row >> latitude >> longitude) << name;
    // Latitudes are signed numbers, so a northern pole must be positive and a southern one must
    // not.
    EXPECT_EQ(latitude > 0, std::string(name).rfind("north", 0) == 0) << name;
  }
  EXPECT_NE(run.out.find("IGRF2025"), std::string::npos);
}

TEST(MapPoles, SeriesGivesOneRowPerDateWithTheDipPolesFound) {
  ProgramRun run = runMap({"--poles", "--series", "1950", "2030", "10"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::istringstream lines(run.out);
  std::string line;
  std::getline(lines, line);  // the heading
  std::vector<double> dates;
  const engine::Model& models = shippedModels("igrf14.dat");
  while (std::getline(lines, line)) {
    std::istringstream row(line);
    double date = 0, northLat = 0, northLon = 0, northH = 0, southLat = 0, southLon = 0, southH = 0;
    // Each row must begin with these seven numbers in this order; a row that lacks one fails the
    // test and is printed.
    ASSERT_TRUE(row >> date >> northLat >> northLon >> northH >> southLat >> southLon >> southH)
        << line;
    dates.push_back(date);
    for (auto [lat, lon] : {std::pair{northLat, northLon}, std::pair{southLat, southLon}}) {
      // The printed, rounded position must still be good enough for the dialog to find H below 1
      // nT there.
      engine::Evaluation e = dialogPoint(models, static_cast<float>(date), 0,
                                         static_cast<float>(lat), static_cast<float>(lon));
      EXPECT_LT(e.single.horizontalIntensity, 1.0f) << line;
    }
  }
  // Both ends of the series are included, so 1950 to 2030 by 10 gives nine dates. Exact comparison
  // works because whole years are exact in a double.
  EXPECT_EQ(dates, (std::vector<double>{1950, 1960, 1970, 1980, 1990, 2000, 2010, 2020, 2030}));
  // JSON: one object per date.
  run = runMap({"--poles", "--json", "--series", "2000", "2010", "2.5"});
  ASSERT_EQ(run.status, 0) << run.err;
  size_t objects = 0;
  for (std::istringstream json(run.out); std::getline(json, line);) {
    EXPECT_EQ(line.front(), '{');
    EXPECT_EQ(line.back(), '}');
    ++objects;
  }
  // The dates are 2000, 2002.5, 2005, 2007.5 and 2010.
  EXPECT_EQ(objects, 5u);
}

// An angle of a pole's label, "67.00°S": its value signed by its side,
// or NaN unless it has two decimals and one of the two sides.
double labelAngle(const std::string& text, const char* sides) {
  const std::string degree = "\u00b0";
  size_t mark = text.find(degree), point = text.find('.');
  if (mark == std::string::npos || point == std::string::npos || mark != point + 3 ||
      text.size() != mark + degree.size() + 1) {
    return std::nan("");
  }
  char side = text.back();
  if (side != sides[0] && side != sides[1]) return std::nan("");
  return std::stod(text.substr(0, mark)) * (side == sides[1] ? -1 : 1);
}

// On a chart both dip poles are labelled with two decimals of each angle,
// also where the decimals are zeros (the south dip pole of 1957 lies near
// 67.00 degrees south, 141.00 east), and with the places the search found.
TEST(MapPoles, ChartLabelsBothPolesWithTwoDecimals) {
  for (const char* date : {"1957", "2026"}) {
    ProgramRun chart = runMap({"--date", date, "--resolution", "10", "-o", "-"});
    ProgramRun json = runMap({"--poles", "--json", "--date", date});
    ASSERT_EQ(chart.status, 0) << chart.err;
    ASSERT_EQ(json.status, 0) << json.err;
    for (const char* name : {"North", "South"}) {
      const std::string start = std::string(name) + " dip pole ";
      size_t at = chart.out.find(start);
      ASSERT_NE(at, std::string::npos) << date << " " << name;
      at += start.size();
      std::string place = chart.out.substr(at, chart.out.find('<', at) - at);
      size_t blank = place.find(' ');
      ASSERT_NE(blank, std::string::npos) << place;
      double lat = labelAngle(place.substr(0, blank), "NS");
      double lon = labelAngle(place.substr(blank + 1), "EW");
      std::string pole = name == std::string("North") ? "north_dip" : "south_dip";
      EXPECT_NEAR(lat, jsonNumber(json.out, pole, "lat"), 0.005 + 1e-9) << date << " " << place;
      EXPECT_NEAR(lon, jsonNumber(json.out, pole, "lon"), 0.005 + 1e-9) << date << " " << place;
    }
  }
}

}  // namespace
}  // namespace corvane::testing
