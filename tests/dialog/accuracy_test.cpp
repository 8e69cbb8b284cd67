// The shipped model data files against the published coefficients they
// were made from: the built program is run through its dialog on points
// at the poles, on the equator, on the date line, in all four quarters of
// the globe, from 1 km below sea level to the top of each model's
// altitudes, and on both sides of every five-year epoch (where the field
// must not jump), and each value of its reports is compared with an
// independent double-precision evaluation of the published model at the
// same place and date. The largest differences found are printed.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/published_models.h"
#include "support/reference_field.h"
#include "support/shown_report.h"

namespace corvane::testing {
namespace {

struct Point {
  const char* model;  // the model the report must name
  double date;
  double latitude;
  double longitude;
  double elevation;  // km above sea level
};

// The coefficients of the published model on the straight line that
// holds `date`, taken at `at`.
using ReferenceModel = std::function<GaussCoefficients(double date, double at)>;

// Values as the program computes them, before they are laid out; the
// annual changes are the value one year on along the date's own line
// minus the value at the date, as the program forms them.
ShownReport referenceValues(const ReferenceModel& model, const Point& p) {
  auto at = [&](double t) {
    return referenceElements(referenceField(model(p.date, t), field::CoordinateSystem::geodetic,
                                            p.latitude, p.longitude, p.elevation));
  };
  const ReferenceElements now = at(p.date);
  const ReferenceElements later = at(p.date + 1.0);
  ShownReport r;
  r.d = now.d;
  r.i = now.i;
  r.h = now.h;
  r.x = now.x;
  r.y = now.y;
  r.z = now.z;
  r.f = now.f;
  r.dd = (later.d - now.d) * 60.0;
  r.di = (later.i - now.i) * 60.0;
  r.dh = later.h - now.h;
  r.dx = later.x - now.x;
  r.dy = later.y - now.y;
  r.dz = later.z - now.z;
  r.df = later.f - now.f;
  return r;
}

// The answers for one point: decimal date, geodetic, kilometres, decimal
// degrees, confirmed.
std::string pointAnswers(const Point& p) {
  std::ostringstream a;
  a << "y\n"
    << p.date << "\n1\nk" << p.elevation << "\ny\n"
    << p.latitude << "\n"
    << p.longitude << "\ny\n";
  return a.str();
}

std::string sessionAnswers(const std::string& fileName, const std::vector<Point>& points) {
  std::string answers = "\n" + fileName + "\nn\n";
  for (std::size_t k = 0; k < points.size(); ++k)
    answers += (k == 0 ? "" : "2\n") + pointAnswers(points[k]);
  return answers + "0\n";
}

// How a value is shown: intensities truncated to whole nT, the minutes
// of D and I and every change rounded to 0.1.
enum class Shown { truncated, tenths };

// How far `reference` lies from every value the program could have held
// to show `shown`: what the layout's truncation or rounding cannot explain.
double beyondLayout(double shown, double reference, Shown kind) {
  double low = shown - 0.05;
  double high = shown + 0.05;
  if (kind == Shown::truncated) {
    low = shown > 0 ? shown : shown - 1.0;
    high = shown < 0 ? shown : shown + 1.0;
  }
  return reference < low ? low - reference : reference > high ? reference - high : 0.0;
}

struct Quantity {
  const char* name;
  const char* unit;
  double ShownReport::*value;
  double scale;  // to the unit of the tolerance
  Shown kind;
  double tolerance;
  bool atPoles;  // D, X and Y depend on the direction taken at a pole
};

const Quantity quantities[] = {
    {"X", "nT", &ShownReport::x, 1.0, Shown::truncated, 2.0, false},
    {"Y", "nT", &ShownReport::y, 1.0, Shown::truncated, 2.0, false},
    {"Z", "nT", &ShownReport::z, 1.0, Shown::truncated, 2.0, true},
    {"H", "nT", &ShownReport::h, 1.0, Shown::truncated, 2.0, true},
    {"F", "nT", &ShownReport::f, 1.0, Shown::truncated, 2.0, true},
    {"D", "min", &ShownReport::d, 60.0, Shown::tenths, 0.5, false},
    {"I", "min", &ShownReport::i, 60.0, Shown::tenths, 0.5, true},
    {"dX", "nT/yr", &ShownReport::dx, 1.0, Shown::tenths, 0.5, false},
    {"dY", "nT/yr", &ShownReport::dy, 1.0, Shown::tenths, 0.5, false},
    {"dZ", "nT/yr", &ShownReport::dz, 1.0, Shown::tenths, 0.5, true},
    {"dH", "nT/yr", &ShownReport::dh, 1.0, Shown::tenths, 0.5, true},
    {"dF", "nT/yr", &ShownReport::df, 1.0, Shown::tenths, 0.5, true},
    {"dD", "min/yr", &ShownReport::dd, 1.0, Shown::tenths, 0.2, false},
    {"dI", "min/yr", &ShownReport::di, 1.0, Shown::tenths, 0.2, true},
};

std::string describe(const Point& p) {
  std::ostringstream s;
  s << p.date << " lat " << p.latitude << " lon " << p.longitude << " k" << p.elevation;
  return s.str();
}

// The largest of a kind of difference, and where it was found.
struct Worst {
  double value = 0;
  std::string where;
  void add(double candidate, const Point& p) {
    if (candidate > value || where.empty()) *this = {candidate, describe(p)};
  }
};

// A fresh folder holding a copy of data/`fileName`, for the program to
// run in.
std::string dataCopy(const std::string& fileName) {
  return directoryWithCopies({"data/" + fileName}) + "/data";
}

// Runs the program on `fileName` (in data/) for every point, compares
// every value with the reference and prints the largest differences.
void checkAgainstReference(const std::string& fileName, const ReferenceModel& model,
                           const std::vector<Point>& points) {
  const ProgramRun run = runBinary({}, sessionAnswers(fileName, points), dataCopy(fileName));
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<ShownReport> reports = shownReports(run.out);
  ASSERT_EQ(reports.size(), points.size());
  std::vector<Worst> worst(std::size(quantities));
  std::vector<Worst> worstBeyond(std::size(quantities));
  for (std::size_t k = 0; k < points.size(); ++k) {
    const Point& p = points[k];
    SCOPED_TRACE(describe(p));
    EXPECT_EQ(reports[k].model, p.model);
    const ShownReport expected = referenceValues(model, p);
    const bool pole = std::fabs(p.latitude) == 90.0;
    for (std::size_t q = 0; q < std::size(quantities); ++q) {
      const Quantity& c = quantities[q];
      if (pole && !c.atPoles) continue;
      const double shown = reports[k].*c.value;
      const double reference = expected.*c.value;
      const double difference = std::fabs(shown - reference) * c.scale;
      EXPECT_LE(difference, c.tolerance)
          << c.name << " shown " << shown << " reference " << std::setprecision(10) << reference;
      const double beyond = c.kind == Shown::truncated
                                ? beyondLayout(shown, reference, c.kind)
                                : beyondLayout(shown * c.scale, reference * c.scale, c.kind);
      worst[q].add(difference, p);
      worstBeyond[q].add(beyond, p);
    }
  }
  std::cout << "Largest differences, " << fileName << " (" << points.size()
            << " points): |shown - reference|; the part the layout does not explain:\n";
  for (std::size_t q = 0; q < std::size(quantities); ++q) {
    const Quantity& c = quantities[q];
    std::ostringstream line;
    line << std::fixed << std::setprecision(3) << worst[q].value << " " << c.unit;
    ::testing::Test::RecordProperty(std::string("largest_") + c.name, line.str());
    line << " at " << worst[q].where << "; " << worstBeyond[q].value << " at "
         << worstBeyond[q].where;
    std::cout << "  " << std::setw(2) << c.name << " " << line.str() << "\n";
  }
}

const ShcTable& igrf() {
  static const ShcTable table = readShcFile(sourcePath("data/published/IGRF14.shc"));
  return table;
}

GaussCoefficients igrfAt(double date, double at) { return shcCoefficients(igrf(), date, at); }

// The 1900 file ends with the line from 1950 to 1955, 1955.0 included: its
// reference is the published table cut after 1955, so that at 1955.0 the
// annual change is that of the five years before, as in the file.
GaussCoefficients igrfTo1955At(double date, double at) {
  static const ShcTable table = [] {
    ShcTable cut = igrf();
    while (cut.epochs.back() > 1955.0) {
      cut.epochs.pop_back();
      cut.models.pop_back();
    }
    return cut;
  }();
  return shcCoefficients(table, date, at);
}

GaussCoefficients wmmAt(double, double at) {
  static const CofModel model = readCofFile(sourcePath("data/published/WMM2025.COF"));
  return cofCoefficients(model, at);
}

TEST(Accuracy, Igrf14FromEpoch1945) {
  checkAgainstReference(
      "igrf14.dat", igrfAt,
      {
          {"DGRF1945", 1945.0, 90, 0, 0},          {"DGRF1945", 1949.99, 0, 180, -1},
          {"DGRF1950", 1950.0, 0, 180, -1},        {"DGRF1950", 1954.99, -90, 0, 600},
          {"DGRF1955", 1955.0, -90, 0, 600},       {"DGRF1955", 1959.99, 45, -75, 0},
          {"DGRF1960", 1960.0, 45, -75, 0},        {"DGRF1960", 1964.99, -33.9, 18.4, 350},
          {"DGRF1965", 1965.0, -33.9, 18.4, 350},  {"DGRF1965", 1969.99, 0, -180, 600},
          {"DGRF1970", 1970.0, 0, -180, 600},      {"DGRF1970", 1974.99, -45, -179.9, 100},
          {"DGRF1975", 1975.0, -45, -179.9, 100},  {"DGRF1975", 1979.99, 60, 100, -1},
          {"DGRF1980", 1980.0, 60, 100, -1},       {"DGRF1980", 1984.99, -12.5, -77, 250},
          {"DGRF1985", 1985.0, -12.5, -77, 250},   {"DGRF1985", 1987.3, 90, 180, 600},
          {"DGRF1985", 1989.99, 35.7, 139.7, 600}, {"DGRF1990", 1990.0, 35.7, 139.7, 600},
          {"DGRF1990", 1994.99, -70, 180, 0},      {"DGRF1995", 1995.0, -70, 180, 0},
          {"DGRF1995", 1999.99, 75, -40, 50},      {"DGRF2000", 2000.0, 75, -40, 50},
          {"DGRF2000", 2004.99, 0, 0, 0},          {"DGRF2005", 2005.0, 0, 0, 0},
          {"DGRF2005", 2009.99, 20, -157, 425},    {"DGRF2010", 2010.0, 20, -157, 425},
          {"DGRF2010", 2014.99, -60, 60, 600},     {"DGRF2015", 2015.0, -60, 60, 600},
          {"DGRF2015", 2019.99, 0, 180, 300},      {"DGRF2020", 2020.0, 0, 180, 300},
          {"DGRF2020", 2024.99, -90, 120, -1},     {"IGRF2025", 2025.0, -90, 120, -1},
          {"IGRF2025", 2027.5, 51.5, -0.1, 0},     {"IGRF2025", 2030.0, -25, 135, 600},
      });
}

TEST(Accuracy, Igrf14From1900To1955) {
  checkAgainstReference(
      "igrf14-1900.dat", igrfTo1955At,
      {
          {"IGRF1900", 1900.0, 0, 180, 0},     {"IGRF1900", 1904.99, 40, -100, 600},
          {"IGRF1905", 1905.0, 40, -100, 600}, {"IGRF1905", 1909.99, 90, 0, -1},
          {"IGRF1910", 1910.0, 90, 0, -1},     {"IGRF1910", 1914.99, -35, 150, 0},
          {"IGRF1915", 1915.0, -35, 150, 0},   {"IGRF1915", 1919.99, 10, -180, 300},
          {"IGRF1920", 1920.0, 10, -180, 300}, {"IGRF1920", 1924.99, -90, 0, 600},
          {"IGRF1925", 1925.0, -90, 0, 600},   {"IGRF1925", 1929.99, 55, 37.6, 100},
          {"IGRF1930", 1930.0, 55, 37.6, 100}, {"IGRF1930", 1934.99, -20, -45, -1},
          {"IGRF1935", 1935.0, -20, -45, -1},  {"IGRF1935", 1939.99, 0, 0, 600},
          {"IGRF1940", 1940.0, 0, 0, 600},     {"IGRF1940", 1944.99, -50, -70, 50},
          {"DGRF1945", 1945.0, -50, -70, 50},  {"DGRF1945", 1949.99, 30, 120, 0},
          {"DGRF1950", 1950.0, 30, 120, 0},    {"DGRF1950", 1955.0, -10, 180, 600},
      });
}

TEST(Accuracy, Wmm2025) {
  checkAgainstReference("wmm2025.dat", wmmAt,
                        {
                            {"WMM2025", 2025.0, 90, 0, 0},
                            {"WMM2025", 2025.0, -90, 0, 850},
                            {"WMM2025", 2025.0, 0, 180, -1},
                            {"WMM2025", 2026.3, 0, -180, 850},
                            {"WMM2025", 2026.3, 45, -75, 0},
                            {"WMM2025", 2027.5, -33.9, 18.4, 425},
                            {"WMM2025", 2027.5, 60, 100, -1},
                            {"WMM2025", 2028.9, -45, -179.9, 850},
                            {"WMM2025", 2028.9, 35.7, 139.7, 0},
                            {"WMM2025", 2030.0, -12.5, -77, 850},
                            {"WMM2025", 2030.0, 90, -90, 850},
                            {"WMM2025", 2030.0, 0, 0, -1},
                        });
}

// Places where the horizontal field points nearly south, or is weak
// (H + X below 200 nT): the declination shown is the field's own direction,
// within 0.1 degree of the reference, not 180 degrees.
TEST(Accuracy, DeclinationNearSouth) {
  struct Place {
    const char* fileName;
    ReferenceModel model;
    Point point;
  };
  const Place places[] = {
      {"wmm2025.dat", wmmAt, {"WMM2025", 2026.5, -66.5, 139, 0}},
      {"igrf14.dat", igrfAt, {"DGRF1975", 1975.261, 88.60, -127.26, 0}},
  };
  for (const Place& place : places) {
    SCOPED_TRACE(describe(place.point));
    const ProgramRun run =
        runBinary({}, sessionAnswers(place.fileName, {place.point}), dataCopy(place.fileName));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<ShownReport> reports = shownReports(run.out);
    ASSERT_EQ(reports.size(), 1u);
    const ShownReport expected = referenceValues(place.model, place.point);
    ASSERT_GT(std::fabs(expected.d), 150.0);
    EXPECT_NEAR(reports[0].d, expected.d, 0.1);
  }
}

}  // namespace
}  // namespace corvane::testing
