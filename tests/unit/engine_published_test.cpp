// The engine's model handle on published files: told from fixed-format
// files by their content, described, evaluated as PublishedModel
// evaluates them (in double, the date as given), with the engine's checks
// and texts, and grids and series equal to their points.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/model.h"
#include "engine/published/published_model.h"
#include "support/program_run.h"

namespace corvane::engine {
namespace {

// Throws instead of returning an empty result, so a file that cannot be read fails the test with
// its path and the engine's message, and callers can use the model without checking.
Model opened(const std::string& relative) {
  base::Result<Model> model = Model::open(testing::sourcePath(relative));
  if (!model) throw std::runtime_error(relative + ": " + model.error().message);
  return std::move(*model);
}

// Model number 0 leaves the choice to the engine, which reports model 1 for a file holding one
// model. Tests that need a geocentric point change the system afterwards, and the height is then
// the distance from the centre in km.
Point place(double date, double latitude, double longitude, double height, std::int32_t model = 0) {
  return Point::of(date, field::CoordinateSystem::geodetic, latitude, longitude, height, model);
}

TEST(EnginePublished, EachKindIsToldByItsContent) {
  struct Case {
    const char* file;
    ModelKind kind;
    const char* name;
    double first, last, highest;
    int degree, rateDegree;
  };
  // WMM2025 stands here in both formats with the same name, years, heights and degrees, so only
  // the kind tells the two rows apart. WMMHR2025 has main terms to degree 133 but rates only to
  // 15, which keeps the two degrees from being mixed up.
  const Case cases[] = {
      {"data/published/IGRF14.shc", ModelKind::published, "IGRF14", 1900, 2030, 600, 13, 13},
      {"data/published/WMM2025.COF", ModelKind::published, "WMM2025", 2025, 2030, 850, 12, 12},
      {"data/published/WMMHR2025.COF", ModelKind::published, "WMMHR2025", 2025, 2030, 850, 133, 15},
      {"data/wmm2025.dat", ModelKind::fixedFormat, "WMM2025", 2025, 2030, 850, 12, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Model model = opened(c.file);
    EXPECT_EQ(model.kind(), c.kind);
    ASSERT_EQ(model.models().size(), 1u);
    const ModelInfo& info = model.models()[0];
    EXPECT_EQ(info.name, c.name);
    EXPECT_EQ(info.firstYear, c.first);
    EXPECT_EQ(info.lastYear, c.last);
    EXPECT_EQ(info.lowestAltitude, -1);
    EXPECT_EQ(info.highestAltitude, c.highest);
    EXPECT_EQ(info.degree, c.degree);
    EXPECT_EQ(info.rateDegree, c.rateDegree);
    EXPECT_EQ(model.years()[0], c.first);
    EXPECT_EQ(model.years()[1], c.last);
  }
}

TEST(EnginePublished, NamesCompareWithoutCaseAndBlanks) {
  Model hr = opened("data/published/WMMHR2025.COF");
  // find gives the model's number counted from 1, and 0 when no name matches.
  EXPECT_EQ(hr.find("WMMHR2025"), 1);
  EXPECT_EQ(hr.find("wmmhr 2025"), 1);
  EXPECT_EQ(hr.find(" WmmHr2025 "), 1);
  // The start of a name is not a match, nor is the name of a related model.
  EXPECT_EQ(hr.find("WMMHR202"), 0);
  EXPECT_EQ(hr.find("WMM2025"), 0);
  Model igrf = opened("data/igrf14.dat");
  EXPECT_EQ(igrf.find("dgrf 1990"), igrf.find("DGRF1990"));
  // Two failed searches would also be equal, both 0, so the name must be found as well.
  EXPECT_GT(igrf.find("DGRF1990"), 0);
  EXPECT_TRUE(sameModelName("IGRF 14", "igrf14"));
  EXPECT_FALSE(sameModelName("IGRF14", "IGRF14A"));
  EXPECT_FALSE(sameModelName("", "A"));
  EXPECT_TRUE(sameModelName("  ", ""));
}

TEST(EnginePublished, ValuesAreThePublishedModelsInDouble) {
  Model model = opened("data/published/WMMHR2025.COF");
  // The same file read without the engine gives the reference values.
  auto direct = published::PublishedModel::read(
      testing::readFile(testing::sourcePath("data/published/WMMHR2025.COF")));
  ASSERT_TRUE(direct.ok());
  // Single precision steps by about 0.00012 years near 2027, so it cannot hold this date. Rounding
  // it on the way to the model would show in the exact comparisons below.
  Point point = place(2027.123456789, 40, -105.25, 0.5);
  point.single.date = 2027.25f;  // a fixed-format file's; not this model's
  Evaluation e = model.evaluate(point);
  ASSERT_EQ(e.status, PointStatus::computed);
  EXPECT_EQ(e.precision, Precision::precise);
  EXPECT_EQ(e.model, 1);
  EXPECT_TRUE(e.predicted);
  published::PublishedElements v =
      published::elementsOf(direct->at(2027.123456789, 40, -105.25, 0.5));
  // The order must be that of the Quantity enumerators, since the loop turns each index into a
  // Quantity.
  const double expected[quantityCount] = {v.d,  v.i,  v.h,  v.x,  v.y,  v.z,  v.f,
                                          v.dd, v.di, v.dh, v.dx, v.dy, v.dz, v.df};
  for (std::size_t q = 0; q < quantityCount; ++q)
    EXPECT_EQ(*e.value(static_cast<Quantity>(q)), expected[q]) << q;
  // The single-precision elements are the double results rounded, not a separate evaluation.
  EXPECT_EQ(e.single.northComponent, static_cast<float>(v.x));
  EXPECT_EQ(e.single.declination, static_cast<float>(v.d));
  Evaluation other = model.evaluate(place(2027.25, 40, -105.25, 0.5));
  EXPECT_EQ(*other.value(Quantity::X), direct->at(2027.25, 40, -105.25, 0.5).x);
}

TEST(EnginePublished, GeocentricPointsTakeTheDistanceFromTheCentre) {
  Model model = opened("data/published/IGRF14.shc");
  auto direct = published::PublishedModel::read(
      testing::readFile(testing::sourcePath("data/published/IGRF14.shc")));
  ASSERT_TRUE(direct.ok());
  // 6871.2 km from the centre is 500 km above the reference radius of 6371.2 km.
  Point p = place(1990.5, 30, 60, 6871.2);
  p.system = field::CoordinateSystem::geocentric;
  Evaluation e = model.evaluate(p);
  ASSERT_EQ(e.status, PointStatus::computed);
  // The reference goes by the circle of that latitude and distance, then the longitude on it, with
  // no geodetic conversion.
  published::FieldAndChange v =
      direct->circle(1990.5, published::sphericalPlace(30, 6871.2)).at(60);
  EXPECT_EQ(*e.value(Quantity::Z), v.z);
  EXPECT_FALSE(e.predicted);
}

TEST(EnginePublished, PointsOutsideTheModelAreRefusedWithTheirReason) {
  Model model = opened("data/published/WMM2025.COF");
  struct Case {
    Point place;
    std::int32_t number;
    PointStatus status;
    const char* text;
  };
  // 7271.2 km is past the greatest distance, 6371.2 + 850 = 7221.2 km. The least is 6371.2 - 1 =
  // 6370.2 km.
  Point far = place(2026, 0, 0, 6371.2 + 900);
  far.system = field::CoordinateSystem::geocentric;
  const Case cases[] = {
      {place(2024.9f, 0, 0, 0), 0, PointStatus::dateOutsideFile,
       "date outside the years of WMM2025, 2025 to 2030"},
      {place(2030.1f, 0, 0, 0), 0, PointStatus::dateOutsideFile,
       "date outside the years of WMM2025, 2025 to 2030"},
      {place(2026, 0, 0, 851), 0, PointStatus::elevationOutsideFile,
       "height outside -1 to 850 km, the heights of WMM2025"},
      {place(2026, 0, 0, -1.5f), 0, PointStatus::elevationOutsideFile,
       "height outside -1 to 850 km, the heights of WMM2025"},
      {far, 0, PointStatus::elevationOutsideFile,
       "distance from the centre outside 6370.2 to 7221.2 km, the distances of WMM2025"},
      {place(2026, 0, 0, 0), 2, PointStatus::noModel, "the file holds one model, WMM2025"},
  };
  for (const Case& c : cases) {
    Point point = c.place;
    // The last case has a valid place and date, so the model number alone is the reason for its
    // refusal.
    point.model = c.number;
    Evaluation e = model.evaluate(point);
    EXPECT_EQ(e.status, c.status) << c.text;
    EXPECT_EQ(model.statusText(e, c.place), c.text);
    // A refused point offers no value at all, so callers must test before they dereference.
    EXPECT_FALSE(e.value(Quantity::F));
  }
  // The limits themselves belong to the model: the last year with the greatest height, then the
  // first year with the lowest. Model number 1 asks for the same model as 0.
  EXPECT_EQ(model.evaluate(place(2030, 0, 0, 850, 1)).status, PointStatus::computed);
  EXPECT_EQ(model.evaluate(place(2025, 0, 0, -1)).status, PointStatus::computed);
}

TEST(EnginePublished, PointsAtOnceAreEachPointAloneWhateverTheThreads) {
  for (const char* file : {"data/published/IGRF14.shc", "data/published/WMMHR2025.COF",
                           "data/published/WMM2025.COF"}) {
    Model model = opened(file);
    const std::array<double, 2> years = model.years();
    std::vector<Point> points;
    for (int k = 0; k < 203; ++k) {
      // Dates across the file and just outside it, heights from below the
      // model (allowed on every other point) to above it, both systems.
      const double date = years[0] - 1 + (years[1] - years[0] + 2) * k / 202 + 1e-7 * k;
      const bool centred = k % 5 == 0;
      // Latitude and longitude step by 37 and 53 degrees and wrap, covering -90 to 90 and -180 to
      // 180. Heights go from -13 to 867 km in steps of 55, past the top of each model here. Every
      // 23rd point asks for model 2, which these files do not have.
      Point point = Point::of(
          date, centred ? field::CoordinateSystem::geocentric : field::CoordinateSystem::geodetic,
          -90 + (k * 37) % 181, -180 + (k * 53) % 361, -13 + k % 17 * 55 + (centred ? 6371.2 : 0),
          k % 23 == 0 ? 2 : 0);
      point.belowRange = k % 2 == 0;
      points.push_back(point);
    }
    for (unsigned threads : {1u, 3u}) {
      std::vector<Evaluation> out(points.size());
      model.evaluate(points, out, threads);
      std::size_t computed = 0;
      for (std::size_t i = 0; i < points.size(); ++i) {
        const Evaluation alone = model.evaluate(points[i]);
        SCOPED_TRACE(::testing::Message() << file << " point " << i << " threads " << threads);
        ASSERT_EQ(out[i].status, alone.status);
        EXPECT_EQ(out[i].model, alone.model);
        EXPECT_EQ(out[i].predicted, alone.predicted);
        EXPECT_EQ(out[i].below, alone.below);
        // Bytes are compared rather than numbers, so even a last-bit difference, or 0 against -0,
        // fails, while identical NaNs agree.
        EXPECT_EQ(std::memcmp(out[i].precise.data(), alone.precise.data(), sizeof alone.precise),
                  0);
        EXPECT_EQ(std::memcmp(&out[i].single, &alone.single, sizeof alone.single), 0);
        computed += alone.status == PointStatus::computed;
      }
      // Keeps the sample meaningful: most points must be computed, and some refused, for both
      // paths to be compared.
      EXPECT_GT(computed, points.size() / 2);
      EXPECT_LT(computed, points.size());
    }
  }
}

// The largest difference over the six components, relative to b but never divided by less than 1.
// So 20000.002 against 20000 gives 1e-7, while 0.6 against 0.5 gives 0.1. Both evaluations must be
// computed, because the values are dereferenced unchecked.
double relativeGap(const Evaluation& a, const Evaluation& b) {
  double gap = 0;
  for (Quantity q :
       {Quantity::X, Quantity::Y, Quantity::Z, Quantity::dX, Quantity::dY, Quantity::dZ}) {
    double x = *a.value(q), y = *b.value(q);
    gap = std::max(gap, std::fabs(x - y) / std::max(1.0, std::fabs(y)));
  }
  return gap;
}

TEST(EnginePublished, SeriesIsItsPointsWithTheDatesInDouble) {
  Model model = opened("data/published/IGRF14.shc");
  std::vector<double> dates;
  // 1321 dates from 1899 to 2031, a year beyond the file at either end, so the first and last must
  // be refused.
  for (int i = 0; i <= 1320; ++i) dates.push_back(1899 + 0.1 * i);
  const Point base = place(1900, -33.9, 18.4, 1.5);
  std::vector<Evaluation> series(dates.size());
  model.series(base, dates, series);
  for (std::size_t i = 0; i < series.size(); ++i) {
    Point point = base;
    point.date = dates[i];
    Evaluation alone = model.evaluate(point);
    // Must stop on a mismatch, since relativeGap may only be called when both are computed.
    ASSERT_EQ(series[i].status, alone.status) << point.date;
    if (alone.status == PointStatus::computed) {
      // A series may differ from single points by rounding, hence a tolerance here where points
      // evaluated together must match exactly.
      EXPECT_LE(relativeGap(series[i], alone), 1e-9) << point.date;
      EXPECT_EQ(series[i].predicted, point.date > 2025) << point.date;
    }
  }
  EXPECT_EQ(series.front().status, PointStatus::dateOutsideFile);
  EXPECT_EQ(series.back().status, PointStatus::dateOutsideFile);
}

TEST(EnginePublished, DipoleIsTheFirstDegreeAtTheDate) {
  Model model = opened("data/published/IGRF14.shc");
  // (DGRF2015 + DGRF2020) / 2 of the table.
  base::Result<std::array<double, 3>> dipole = model.dipole(2017.5f, 1);
  ASSERT_TRUE(dipole.ok());
  EXPECT_NEAR((*dipole)[0], (-29441.46 + -29403.41) / 2, 1e-9);
  EXPECT_NEAR((*dipole)[1], (-1501.77 + -1451.37) / 2, 1e-9);
  EXPECT_NEAR((*dipole)[2], (4795.99 + 4653.35) / 2, 1e-9);
  // A year before the file and a model number it lacks both give an error rather than a dipole.
  EXPECT_FALSE(model.dipole(1899, 1).ok());
  EXPECT_FALSE(model.dipole(2000, 2).ok());
}

TEST(EnginePublished, DamagedPublishedFilesAreRefusedWithTheirLine) {
  base::Result<Model> model =
      Model::fromBytes("2025.0 TEST 01/01/2025\n1 0 1 0 0 0\n1 1 1 x 0 0\n");
  ASSERT_FALSE(model.ok());
  EXPECT_EQ(model.error().message, "line 3: h 'x' is not a decimal number");
}

}  // namespace
}  // namespace corvane::engine

namespace corvane::engine {
namespace {

/// A made-up COF model of that degree, every coefficient of it set.
std::string cofOfDegree(int degree) {
  std::string text = "    2025.0            TEST     01/01/2025\n";
  char row[160];
  for (int n = 1; n <= degree; ++n)
    for (int m = 0; m <= n; ++m) {
      // A row takes 44 characters with its line end. h is 0 where m is 0, and g10 is large so that
      // the field resembles a real dipole.
      std::snprintf(row, sizeof row, "%3d %3d %10.1f %10.1f %6.1f %6.1f\n", n, m,
                    n == 1 && m == 0 ? -29000.0 : 10.0 / n, m > 0 ? 5.0 / n : 0.0, 1.0, 0.5);
      text += row;
    }
  // Two rows of 48 nines end the file.
  return text + std::string(48, '9') + "\n" + std::string(48, '9') + "\n";
}

// With the geocentric system, height is the distance from the centre.
Point below(double height, bool allowed,
            field::CoordinateSystem system = field::CoordinateSystem::geodetic) {
  Point point = Point::of(2026.5, system, 40, -30, height);
  point.belowRange = allowed;
  return point;
}

// Degree 15 is the last a point below the heights may be computed on; a
// model of degree 16 holds crustal terms.
TEST(EnginePublished, BelowTheHeightsOnlyUpToDegreeFifteen) {
  for (int degree : {15, 16}) {
    base::Result<Model> model = Model::fromBytes(cofOfDegree(degree));
    ASSERT_TRUE(model.ok()) << model.error().message;
    Evaluation e = model->evaluate(below(-5, true));
    if (degree == 15) {
      EXPECT_EQ(e.status, PointStatus::computed);
      EXPECT_TRUE(e.flags().below);
      EXPECT_EQ(e.flags().text(), "predicted no_uncertainty below");
    } else {
      EXPECT_EQ(e.status, PointStatus::depthNotSupported);
      EXPECT_FALSE(e.flags().below);
      // rfind from position 0 can only match at the start, so this tests the prefix.
      EXPECT_EQ(model->statusText(e, below(-5, true)).rfind("depth not supported", 0), 0u);
    }
    EXPECT_EQ(model->evaluate(below(-5, false)).status, PointStatus::elevationOutsideFile);
    // The permission alone does not set the flag; height 0 is within the model's range.
    EXPECT_FALSE(model->evaluate(below(0, true)).flags().below);
  }
}

// From the centre, the same depths: the reference radius less 12 to 1 km.
TEST(EnginePublished, BelowTheHeightsFromTheCentre) {
  Model model = opened("data/published/IGRF14.shc");
  const double radius = published::referenceRadius;
  // Only the first entry names std::pair, and the type of the whole list is deduced from it.
  for (auto [distance, computed] : {std::pair{radius - 12, true},
                                    {radius - 1.5, true},
                                    {radius - 12.001, false},
                                    {radius - 0.5, true}}) {
    Evaluation e = model.evaluate(below(distance, true, field::CoordinateSystem::geocentric));
    EXPECT_EQ(e.status == PointStatus::computed, computed) << distance;
    // At 0.5 km under the reference radius the point is computed but still within the range, so it
    // is not marked below. At 12.001 km it is refused, and the flag stays off.
    EXPECT_EQ(e.flags().below, computed && distance < radius - 1) << distance;
  }
}

}  // namespace
}  // namespace corvane::engine
