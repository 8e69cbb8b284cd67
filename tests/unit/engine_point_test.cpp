// The engine's point and its three calls: a fixed-format file computes
// from the point's floats and a published model from its doubles; a circle
// and a series give what each of their points gives alone.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/loaded_model_file.h"
#include "engine/model.h"
#include "support/program_run.h"

namespace corvane::engine {
namespace {

// A failure to open ends the test with the file's name and the reason, instead of going on with no
// model.
Model opened(const std::string& relative) {
  base::Result<Model> model = Model::open(testing::sourcePath(relative));
  if (!model) throw std::runtime_error(relative + ": " + model.error().message);
  return std::move(*model);
}

// The values are compared byte by byte, so equal NaNs match and 0 differs from -0. The size of
// precise is its number of bytes only as long as it holds its values within itself, as an array
// does.
bool sameEvaluation(const Evaluation& a, const Evaluation& b) {
  return a.status == b.status && a.model == b.model && a.predicted == b.predicted &&
         a.below == b.below && std::memcmp(&a.single, &b.single, sizeof a.single) == 0 &&
         std::memcmp(a.precise.data(), b.precise.data(), sizeof a.precise) == 0;
}

// Takes nothing but the point's floats, so that a result equal to this place's shows the doubles
// had no part in it.
field::PointOfInterest dialogPlace(const Point& p) {
  field::PointOfInterest place;
  place.decimalDate = p.single.date;
  place.dateEnteredDecimal = true;
  place.coordinateSystem = p.system;
  place.elevationKm = p.single.height;
  place.latitude = p.single.latitude;
  place.longitude = p.single.longitude;
  return place;
}

// Floats far from the doubles, so that the values tell which were used.
Point apart(field::CoordinateSystem system) {
  // The height means a distance from the centre or a height above the ellipsoid. With the 200 km
  // added below, both 6600 and 230 stay within the range of the files used, so neither set of
  // numbers is refused.
  const double height = system == field::CoordinateSystem::geocentric ? 6400 : 30;
  Point point = Point::of(2027.5, system, 40, -105, height);
  point.single = {2026.25f, -35.5f, 150.25f, static_cast<float>(height + 200)};
  return point;
}

TEST(EnginePoint, AFixedFormatFileTakesTheFloats) {
  const std::string path = testing::sourcePath("data/wmm2025.dat");
  Model model = opened("data/wmm2025.dat");
  LoadedModelFile file;
  ASSERT_TRUE(file.load(path).ok());
  for (field::CoordinateSystem system :
       {field::CoordinateSystem::geodetic, field::CoordinateSystem::geocentric}) {
    const Point point = apart(system);
    const Evaluation e = model.evaluate(point);
    ASSERT_EQ(e.status, PointStatus::computed);
    EXPECT_TRUE(sameEvaluation(e, file.evaluate(dialogPlace(point))));
  }
}

TEST(EnginePoint, APublishedModelTakesTheDoubles) {
  Model model = opened("data/published/WMM2025.COF");
  for (field::CoordinateSystem system :
       {field::CoordinateSystem::geodetic, field::CoordinateSystem::geocentric}) {
    const Point point = apart(system);
    // Made from the doubles alone, this differs from the point above only in its floats; equal
    // results show that they are not used.
    const Point exact =
        Point::of(point.date, system, point.latitude, point.longitude, point.height);
    const Evaluation e = model.evaluate(point);
    ASSERT_EQ(e.status, PointStatus::computed);
    EXPECT_TRUE(sameEvaluation(e, model.evaluate(exact)));
    // The floats' place is another field altogether.
    Point floats = Point::of(point.single.date, system, point.single.latitude,
                             point.single.longitude, point.single.height);
    // Guards the comparison above: if both places had nearly the same field, equality would not
    // tell which numbers were taken.
    EXPECT_GT(std::fabs(*e.value(Quantity::Z) - *model.evaluate(floats).value(Quantity::Z)), 1000);
  }
}

TEST(EnginePoint, ModelNumbers) {
  struct Case {
    const char* file;
    std::int32_t number;
    PointStatus status;
    std::int32_t used;
  };
  // With number 0 the file chooses, here row 17 for 2026.5. Row 16 exists but does not cover the
  // date, and is still named in the result; a number past the last row gives 0. The published file
  // is one model, number 1.
  const Case cases[] = {
      {"data/igrf14.dat", 0, PointStatus::computed, 17},
      {"data/igrf14.dat", 16, PointStatus::dateOutsideModel, 16},
      {"data/igrf14.dat", 21, PointStatus::noModel, 0},
      {"data/published/IGRF14.shc", 1, PointStatus::computed, 1},
      {"data/published/IGRF14.shc", 2, PointStatus::noModel, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.number));
    Model model = opened(c.file);
    const Evaluation e =
        model.evaluate(Point::of(2026.5, field::CoordinateSystem::geodetic, 40, -105, 0, c.number));
    EXPECT_EQ(e.status, c.status);
    EXPECT_EQ(e.model, c.used);
  }
}

// The words of a refusal name the point's system: a height above the
// ellipsoid, or a distance from the centre.
TEST(EnginePoint, RefusalsInTheWordsOfThePointsSystem) {
  struct Case {
    const char* file;
    field::CoordinateSystem system;
    double height;
    const char* text;
  };
  // 900 and 7300 lie beyond the limits of both files. The published model's distances are its
  // heights plus 6371.2 km, up to 7221.2, but wmm2025.dat stops at 6971.2, 600 km above that
  // radius, though its geodetic heights go to 850.
  const Case cases[] = {
      {"data/wmm2025.dat", field::CoordinateSystem::geodetic, 900,
       "height outside the model file's altitudes -1 to 850 km"},
      {"data/wmm2025.dat", field::CoordinateSystem::geocentric, 7300,
       "distance from the centre outside 6370.2 to 6971.2 km"},
      {"data/published/WMM2025.COF", field::CoordinateSystem::geodetic, 900,
       "height outside -1 to 850 km, the heights of WMM2025"},
      {"data/published/WMM2025.COF", field::CoordinateSystem::geocentric, 7300,
       "distance from the centre outside 6370.2 to 7221.2 km, the distances of WMM2025"},
  };
  for (const Case& c : cases) {
    Model model = opened(c.file);
    const Point point = Point::of(2026, c.system, 10, 20, c.height);
    const Evaluation e = model.evaluate(point);
    EXPECT_EQ(e.status, PointStatus::elevationOutsideFile) << c.file;
    EXPECT_EQ(model.statusText(e, point), c.text);
  }
}

// More longitudes and dates than a block of the fixed-format path's
// floats, given and not given, on both kinds of file, computed and refused.
TEST(EnginePoint, CirclesAndSeriesAreTheirPointsAlone) {
  std::vector<double> longitudes, dates;
  std::vector<float> singleLongitudes, singleDates;
  for (int i = 0; i < 601; ++i) {
    // 601 steps of 0.6 run from -180 to 180, both included, and the dates from 2024.9 to 2030.9.
    // The floats are shifted by 0.125 degrees and half a year, so that using the wrong set shows
    // in the result.
    longitudes.push_back(-180 + 0.6 * i);
    singleLongitudes.push_back(static_cast<float>(longitudes.back()) + 0.125f);
    dates.push_back(2024.9 + 0.01 * i);
    singleDates.push_back(static_cast<float>(dates.back()) - 0.5f);
  }
  for (const char* file : {"data/wmm2025.dat", "data/igrf14.dat", "data/published/WMM2025.COF",
                           "data/published/IGRF14.shc"}) {
    SCOPED_TRACE(file);
    Model model = opened(file);
    // At 2000 km each file refuses the point, so refusals too are compared with those of single
    // points.
    for (double height : {0.0, 2000.0}) {
      Point base = Point::of(2026.5, field::CoordinateSystem::geodetic, -62.5, 17, height);
      // Set apart from -62.5, so that a circle or series which rebuilt the base's floats from its
      // doubles would be found out.
      base.single.latitude = -61.75f;
      for (bool singles : {false, true}) {
        std::vector<Evaluation> circle(longitudes.size()), series(dates.size());
        // An empty span means that the floats were not given; they are then the doubles rounded,
        // as the single points below are built.
        model.circle(base, longitudes, circle,
                     singles ? std::span<const float>(singleLongitudes) : std::span<const float>());
        model.series(base, dates, series,
                     singles ? std::span<const float>(singleDates) : std::span<const float>());
        int computed = 0;
        for (std::size_t i = 0; i < longitudes.size(); ++i) {
          // Copied afresh from the base, so that only the coordinate that varies differs from it.
          Point at = base;
          at.longitude = longitudes[i];
          at.single.longitude = singles ? singleLongitudes[i] : static_cast<float>(longitudes[i]);
          ASSERT_TRUE(sameEvaluation(circle[i], model.evaluate(at))) << "longitude " << i;
          at = base;
          at.date = dates[i];
          at.single.date = singles ? singleDates[i] : static_cast<float>(dates[i]);
          ASSERT_TRUE(sameEvaluation(series[i], model.evaluate(at))) << "date " << i;
          computed += series[i].status == PointStatus::computed;
        }
        EXPECT_EQ(circle.front().status,
                  height == 0 ? PointStatus::computed : PointStatus::elevationOutsideFile);
        // The dates must reach beyond the model's years without missing them, or one of the two
        // outcomes would go untested.
        if (height == 0) {
          EXPECT_GT(computed, 0);
          EXPECT_LT(computed, static_cast<int>(dates.size()));
        }
      }
    }
  }
}

TEST(EnginePoint, PointsWithThreadsAreThePointsInOrder) {
  Model model = opened("data/published/WMM2025.COF");
  std::vector<Point> points;
  // Date, place and height all change from point to point, so a result stored at the wrong index
  // differs from its own. The heights go round from 0 to 600 km in steps of 100.
  for (int i = 0; i < 3000; ++i)
    points.push_back(Point::of(2025 + i * 0.0017, field::CoordinateSystem::geodetic,
                               -89 + i * 0.059, -180 + i * 0.12, i % 7 * 100.0));
  std::vector<Evaluation> out(points.size());
  // The output is sized beforehand, one place for each point, and filled by 5 threads; place i
  // must hold what point i gives alone.
  model.evaluate(points, out, 5);
  for (std::size_t i = 0; i < points.size(); ++i)
    ASSERT_TRUE(sameEvaluation(out[i], model.evaluate(points[i]))) << i;
}

}  // namespace
}  // namespace corvane::engine
