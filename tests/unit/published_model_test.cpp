// The evaluation of published models: an SHC table interpolated and
// predicted as worked by hand, rates against central differences, circles
// and series against point-by-point evaluation, the poles, and the grid
// variation.

#include "engine/published/published_model.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "engine/grid_variation.h"
#include "support/program_run.h"

namespace corvane::engine::published {
namespace {

base::Result<PublishedModel> shippedModel(const std::string& file) {
  return PublishedModel::read(testing::readFile(testing::sourcePath("data/published/" + file)));
}

// At the equator and at the reference radius a field of g(1,0) and g(1,1)
// is, at longitude 90 east: X = -g(1,0), Y = g(1,1), Z = 0 (P(1,0) = cos
// of the colatitude, P(1,1) = its sine, (a/r)^3 = 1).
const char* const handTable =
    "# HAND 1\n"
    "1 1 3\n"
    "2000.0 2010.0 2020.0\n"
    "1 0 -30000 -29000 -28500\n"
    "1 1 1000 1000 1200\n"
    "1 -1 0 0 0\n";

TEST(PublishedModel, ShcTableIsLinearBetweenEpochsAndPredictedInItsLastInterval) {
  auto model = PublishedModel::read(handTable);
  ASSERT_TRUE(model.ok()) << model.error().message;
  EXPECT_EQ(model->name(), "HAND1");
  EXPECT_EQ(model->firstYear(), 2000.0);
  EXPECT_EQ(model->lastYear(), 2020.0);
  const double height = referenceRadius - wgs84Radius;
  struct Case {
    double date, x, y, dx, dy;
  };
  const Case cases[] = {
      {2000.0, 30000, 1000, -100, 0},  // the first epoch
      {2005.0, 29500, 1000, -100, 0},  // halfway
      {2010.0, 29000, 1000, -50, 20},  // an epoch: the next interval's start
      {2012.5, 28875, 1050, -50, 20},
      {2020.0, 28500, 1200, -50, 20},  // the last epoch ends the last interval
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    FieldAndChange v = model->at(c.date, 0, 90, height);
    EXPECT_NEAR(v.x, c.x, 1e-8);
    EXPECT_NEAR(v.y, c.y, 1e-8);
    EXPECT_NEAR(v.z, 0, 1e-8);
    EXPECT_NEAR(v.dx, c.dx, 1e-10);
    EXPECT_NEAR(v.dy, c.dy, 1e-10);
    EXPECT_NEAR(v.dz, 0, 1e-10);
  }
}

TEST(PublishedModel, CofModelIsItsEpochFieldPlusTheChange) {
  auto model = PublishedModel::read(
      "2020.0 HAND-COF 01/01/2020\n"
      "1 0 -30000 0 10 0\n"
      "1 1 1000 0 -4 0\n"
      "9999999999999999\n9999999999999999\n");
  ASSERT_TRUE(model.ok()) << model.error().message;
  EXPECT_EQ(model->lastYear(), 2025.0);
  FieldAndChange v = model->at(2023.25, 0, 90, referenceRadius - wgs84Radius);
  EXPECT_NEAR(v.x, 30000 - 3.25 * 10, 1e-8);
  EXPECT_NEAR(v.y, 1000 - 3.25 * 4, 1e-8);
  EXPECT_NEAR(v.dx, -10, 1e-10);
  EXPECT_NEAR(v.dy, -4, 1e-10);
}

TEST(PublishedModel, ShcTableOfOneEpochIsItsFieldWithoutChange) {
  auto model = PublishedModel::read(
      "# ONE\n"
      "1 1 1\n"
      "2000.0\n"
      "1 0 -30000\n"
      "1 1 1000\n"
      "1 -1 0\n");
  ASSERT_TRUE(model.ok()) << model.error().message;
  EXPECT_EQ(model->firstYear(), 2000.0);
  EXPECT_EQ(model->lastYear(), 2000.0);
  FieldAndChange v = model->at(2000, 0, 90, referenceRadius - wgs84Radius);
  EXPECT_NEAR(v.x, 30000, 1e-8);
  EXPECT_NEAR(v.y, 1000, 1e-8);
  EXPECT_EQ(v.dx, 0);
  EXPECT_EQ(v.dy, 0);
  EXPECT_EQ(v.dz, 0);
}

TEST(PublishedModel, WhereHIsZeroItsRateAndDsAreZero) {
  // An axial dipole at its pole: the field is vertical, H exactly 0.
  auto model = PublishedModel::read(
      "2020.0 AXIAL 01/01/2020\n"
      "1 0 -30000 0 10 0\n"
      "1 1 0 0 0 0\n"
      "9999999999999999\n9999999999999999\n");
  ASSERT_TRUE(model.ok()) << model.error().message;
  PublishedElements e = elementsOf(model->at(2022, 90, 0, 0));
  EXPECT_EQ(e.h, 0);
  EXPECT_GT(e.f, 0);
  EXPECT_EQ(e.dh, 0);
  EXPECT_EQ(e.dd, 0);
  EXPECT_TRUE(std::isfinite(e.di));
}

TEST(PublishedModel, DegreesOfFieldAndChange) {
  auto hr = shippedModel("WMMHR2025.COF");
  ASSERT_TRUE(hr.ok()) << hr.error().message;
  EXPECT_EQ(hr->name(), "WMMHR2025");
  EXPECT_EQ(hr->statedDegree(), 133);
  EXPECT_EQ(hr->fieldDegree(), 133);
  EXPECT_EQ(hr->changeDegree(), 15);
  auto igrf = shippedModel("IGRF14.shc");
  ASSERT_TRUE(igrf.ok()) << igrf.error().message;
  EXPECT_EQ(igrf->name(), "IGRF14");
  EXPECT_EQ(igrf->fieldDegree(), 13);
  EXPECT_EQ(igrf->changeDegree(), 13);
  EXPECT_EQ(igrf->epochs().size(), 27u);
  EXPECT_EQ(igrf->firstYear(), 1900.0);
  EXPECT_EQ(igrf->lastYear(), 2030.0);
}

/// The elements as a list, for comparing one by one.
std::array<double, 7> values(const PublishedElements& e) {
  return {e.x, e.y, e.z, e.h, e.f, e.d, e.i};
}
std::array<double, 7> rates(const PublishedElements& e) {
  return {e.dx, e.dy, e.dz, e.dh, e.df, e.dd / 60, e.di / 60};
}

TEST(PublishedModel, RatesAreTimeDerivativesOfTheValues) {
  std::mt19937_64 random(5);
  std::uniform_real_distribution<double> unit(0, 1);
  for (const char* file : {"WMMHR2025.COF", "IGRF14.shc"}) {
    auto model = shippedModel(file);
    ASSERT_TRUE(model.ok()) << model.error().message;
    for (int k = 0; k < 40; ++k) {
      // Within a five-year interval, away from the epochs where the rates jump.
      double intervals = std::round((model->lastYear() - model->firstYear()) / 5);
      double date =
          model->firstYear() + 5 * std::floor(unit(random) * intervals) + 0.1 + 4.8 * unit(random);
      double latitude = 170 * unit(random) - 85, longitude = 360 * unit(random) - 180;
      double height = 100 * unit(random);
      SCOPED_TRACE(::testing::Message()
                   << file << " " << date << " " << latitude << " " << longitude);
      const double step = 0.01;
      auto at = [&](double t) { return elementsOf(model->at(t, latitude, longitude, height)); };
      auto later = values(at(date + step)), earlier = values(at(date - step));
      auto rate = rates(at(date));
      for (size_t e = 0; e < rate.size(); ++e) {
        double difference = (later[e] - earlier[e]) / (2 * step);
        EXPECT_NEAR(rate[e], difference, 1e-6 * (std::abs(rate[e]) + 1)) << "element " << e;
      }
    }
  }
}

double relativeGap(const FieldAndChange& a, const FieldAndChange& b) {
  double size = std::hypot(b.x, b.y, b.z), rateSize = std::hypot(b.dx, b.dy, b.dz) + 1e-300;
  return std::max(std::hypot(a.x - b.x, a.y - b.y, a.z - b.z) / size,
                  std::hypot(a.dx - b.dx, a.dy - b.dy, a.dz - b.dz) / rateSize);
}

TEST(PublishedModel, CircleIsPointByPoint) {
  auto model = shippedModel("WMMHR2025.COF");
  ASSERT_TRUE(model.ok()) << model.error().message;
  for (double latitude : {-90.0, -63.2, 0.0, 41.7, 89.999999999, 90.0}) {
    PublishedCircle circle = model->circle(2027.3, latitude, 12.5);
    for (double longitude = -180; longitude <= 180; longitude += 17.5)
      EXPECT_LE(relativeGap(circle.at(longitude), model->at(2027.3, latitude, longitude, 12.5)),
                1e-9)
          << latitude << " " << longitude;
  }
}

TEST(PublishedModel, SeriesIsPointByPointAcrossEveryInterval) {
  auto model = shippedModel("IGRF14.shc");
  ASSERT_TRUE(model.ok()) << model.error().message;
  PublishedSeries series = model->series(-33.9, 18.4, 1.5);
  for (double date = 1900; date <= 2030; date += 0.625)
    EXPECT_LE(relativeGap(series.at(date), model->at(date, -33.9, 18.4, 1.5)), 1e-9) << date;
  EXPECT_LE(relativeGap(series.at(2030), model->at(2030, -33.9, 18.4, 1.5)), 1e-9);
}

struct Place {
  double date, latitude, longitude, height;
};

/// Places across the range: both poles and next to them, east and west,
/// the antimeridian from both sides, heights from 12 km below the
/// ellipsoid to the model's top; dates across the model and past its ends
/// (on the nearest interval's line), among random points.
std::vector<Place> placesAcross(const PublishedModel& model, unsigned seed) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> unit(0, 1);
  const double first = model.firstYear(), last = model.lastYear();
  std::vector<Place> places;
  const double latitudes[] = {90, -90, 90 - 1e-9, -90 + 1e-9, 0, 45.5, -63.25};
  const double longitudes[] = {180, -180, 179.999999, -179.999999, 0, -0.0, 97.5, -105.25};
  const double heights[] = {-12, -1, 0, 350.5, model.highestAltitude()};
  int k = 0;
  for (double latitude : latitudes)
    for (double longitude : longitudes) {
      places.push_back(
          {first + (last - first) * (k % 7) / 6.0, latitude, longitude, heights[k % 5]});
      ++k;
    }
  places.push_back({first - 0.5, 10, 20, 0});
  places.push_back({last + 0.5, -10, -20, 0});
  for (double epoch : model.epochs()) places.push_back({epoch, 33.3, -70.7, 5});
  for (int i = 0; i < 61; ++i)
    places.push_back({first + (last - first) * unit(random), 180 * unit(random) - 90,
                      360 * unit(random) - 180,
                      -12 + (model.highestAltitude() + 12) * unit(random)});
  return places;
}

bool sameBits(const FieldAndChange& a, const FieldAndChange& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(PublishedModel, PointsAtATimeAreTheSameBitsAsOneByOneForEveryLaneCount) {
  for (const char* file : {"WMMHR2025.COF", "IGRF14.shc", "WMM2025.COF"}) {
    auto model = shippedModel(file);
    ASSERT_TRUE(model.ok()) << model.error().message;
    std::vector<PlacedPoint> points;
    std::vector<FieldAndChange> alone;
    for (const Place& p : placesAcross(*model, 3)) {
      points.push_back(placedPoint(p.date, geocentricPlace(p.latitude, p.height), p.longitude));
      // Along the point's circle, as grids take it, and alone.
      alone.push_back(model->circle(p.date, p.latitude, p.height).at(p.longitude));
      EXPECT_TRUE(sameBits(model->at(p.date, p.latitude, p.longitude, p.height), alone.back()))
          << file << " " << p.latitude << " " << p.longitude;
    }
    PointWork work;
    for (int lanes : laneCounts) {
      // Counts short of a whole number of lanes, and the points reversed,
      // so that each interval's points come in another order.
      for (std::size_t count : {std::size_t{1}, std::size_t{3}, std::size_t{5}, points.size()}) {
        std::vector<FieldAndChange> out(count);
        model->at(std::span(points).first(count), out, work, lanes);
        for (std::size_t i = 0; i < count; ++i)
          EXPECT_TRUE(sameBits(out[i], alone[i])) << file << " lanes " << lanes << " point " << i;
      }
      std::vector<PlacedPoint> reversed(points.rbegin(), points.rend());
      std::vector<FieldAndChange> out(points.size());
      model->at(reversed, out, work, lanes);
      for (std::size_t i = 0; i < out.size(); ++i)
        EXPECT_TRUE(sameBits(out[i], alone[points.size() - 1 - i]))
            << file << " lanes " << lanes << " reversed " << i;
    }
  }
}

TEST(PublishedModel, LongitudesOfACircleAtATimeAreTheSameBitsAsOneByOne) {
  auto model = shippedModel("WMMHR2025.COF");
  ASSERT_TRUE(model.ok()) << model.error().message;
  std::vector<double> longitudes = {180, -180, 179.9999999, -179.9999999, 0, -0.0, 359.5, -725};
  for (int k = 0; k < 29; ++k) longitudes.push_back(-180 + 12.41 * k);
  for (double latitude : {90.0, -90.0, -63.2, 0.0, 41.7}) {
    PublishedCircle circle = model->circle(2026.6, latitude, 250);
    // Every count up to two groups of lanes and more, so that each short
    // last group is met.
    for (std::size_t count = 1; count <= longitudes.size(); count += count < 9 ? 1 : 14) {
      std::vector<FieldAndChange> out(count);
      circle.at(std::span(longitudes).first(count), out);
      for (std::size_t i = 0; i < count; ++i)
        EXPECT_TRUE(sameBits(out[i], circle.at(longitudes[i])))
            << latitude << " " << longitudes[i] << " of " << count;
    }
  }
}

TEST(PublishedModel, FiniteAndContinuousAtThePoles) {
  auto model = shippedModel("WMMHR2025.COF");
  ASSERT_TRUE(model.ok()) << model.error().message;
  for (double pole : {90.0, -90.0}) {
    for (double longitude : {0.0, 45.0, -120.0}) {
      FieldAndChange at = model->at(2026, pole, longitude, 0);
      for (double v : {at.x, at.y, at.z, at.dx, at.dy, at.dz}) EXPECT_TRUE(std::isfinite(v));
      double inward = pole > 0 ? -1 : 1;
      // Moving off the pole turns north by the angle moved, and changes
      // the field by about as much, relatively: no more.
      for (double offset : {1e-9, 1e-7, 1e-5})
        EXPECT_LE(relativeGap(model->at(2026, pole + inward * offset, longitude, 0), at),
                  4 * offset * std::numbers::pi / 180)
            << pole << " " << longitude << " " << offset;
    }
  }
}

TEST(GridVariation, DeclinationLessTheLongitudeInTheCaps) {
  struct Case {
    double declination, latitude, longitude;
    std::optional<double> gv;
  };
  const Case cases[] = {
      {10, 70, 30, -20},         {10, -70, 30, 40},           // D - lon north, D + lon south
      {-170, 80, 30, 160},       {170, -80, 30, -160},        // brought into -180 to 180
      {0, 90, 180, 180},         {0, 89, -180, 180},          // 180, not -180
      {5, 55.0001, 0, 5},        {5, -55.0001, 0, 5},         // just inside the caps
      {5, 55, 10, std::nullopt}, {5, -55, 10, std::nullopt},  // on the edges: outside
      {5, 0, 10, std::nullopt},  {5, 54.9, 10, std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<double> gv = gridVariation(c.declination, c.latitude, c.longitude);
    ASSERT_EQ(gv.has_value(), c.gv.has_value()) << c.latitude;
    if (gv) {
      EXPECT_DOUBLE_EQ(*gv, *c.gv) << c.declination << " " << c.latitude;
    }
  }
}

}  // namespace
}  // namespace corvane::engine::published
