// Points that share work share it: the points of a circle of latitude and
// of a place, evaluated together, are bit for bit the points evaluated one
// by one, on every shipped model file and every fixture, with the date
// entered in either of the dialog's forms (the engine's Model passes its
// points on as decimal dates: tests/unit/engine_point_test.cpp).

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/loaded_model_file.h"
#include "engine/model.h"
#include "support/model_lines.h"
#include "support/program_run.h"

namespace corvane::engine {
namespace {

constexpr field::CoordinateSystem geodetic = field::CoordinateSystem::geodetic;
constexpr field::CoordinateSystem geocentric = field::CoordinateSystem::geocentric;

const char* const modelFiles[] = {
    "data/igrf14.dat",           "data/igrf14-1900.dat",        "data/wmm2025.dat",
    "tests/fixtures/dipole.dat", "tests/fixtures/sectoral.dat", "tests/fixtures/several.dat"};

// PointResult holds only 4-byte fields, so its bytes are its bits.
bool sameEvaluation(const Evaluation& a, const Evaluation& b) {
  return a.status == b.status && a.model == b.model && a.predicted == b.predicted &&
         std::memcmp(&a.single, &b.single, sizeof a.single) == 0;
}

// Dates from before the file's first year to after its last: every row's
// epoch and years, and points between, so that every row, both ways of
// bringing a row to its date and the refusals all come up.
std::vector<float> datesOf(const Model& model) {
  std::vector<float> dates;
  for (const ModelInfo& info : model.models()) {
    const float first = static_cast<float>(info.firstYear);
    const float last = static_cast<float>(info.lastYear);
    for (float date : {first - 0.5f, first, static_cast<float>(info.epoch) + 0.37f,
                       (first + last) / 2, last - 0.01f, last, last + 0.25f}) {
      dates.push_back(date);
    }
  }
  return dates;
}

// Heights below, within and above the files' altitudes; distances likewise.
std::vector<float> elevationsOf(field::CoordinateSystem system) {
  if (system == geodetic) return {-5.0f, 0.0f, 350.0f, 1500.0f};
  return {6000.0f, 6371.2f, 6700.0f};
}

// Both computed points and refused ones must have come up in a file.
struct Outcomes {
  int computed = 0;
  int refused = 0;
  void add(const Evaluation& e) { ++(e.status == PointStatus::computed ? computed : refused); }
};

// The date as either form of entry leaves it: decimal, or a calendar date
// whose year is checked against the file's years.
field::PointOfInterest basePoint(float date, bool decimal, field::CoordinateSystem system,
                                 float elevation) {
  field::PointOfInterest p;
  p.decimalDate = date;
  p.dateEnteredDecimal = decimal;
  p.dateYear = static_cast<float>(static_cast<int>(date));
  p.dateMonth = 7;
  p.dateDay = 2;
  p.coordinateSystem = system;
  p.elevationKm = elevation;
  return p;
}

std::string describe(const char* file, const field::PointOfInterest& p) {
  return std::string(file) + " date " + std::to_string(p.decimalDate) +
         (p.dateEnteredDecimal ? " decimal" : " calendar") +
         (p.coordinateSystem == geodetic ? " geodetic " : " geocentric ") +
         std::to_string(p.elevationKm) + " km latitude " + std::to_string(p.latitude) +
         " longitude " + std::to_string(p.longitude);
}

TEST(SharedWork, CircleOfLatitudeGivesEachPointsEvaluation) {
  const float latitudes[] = {-90.0f, -89.9995f, -71.3f, 0.0f, 33.3f, 89.9995f, 90.0f};
  // Both ways of writing a western longitude, and 11 of them, so that the
  // last block of the circle is not full.
  std::vector<float> longitudes;
  for (int i = 0; i < 10; ++i) longitudes.push_back(-180.0f + 37.1f * static_cast<float>(i));
  longitudes.push_back(300.0f);
  for (const char* file : modelFiles) {
    const base::Result<Model> opened = Model::open(testing::sourcePath(file));
    ASSERT_TRUE(opened.ok()) << file;
    const Model& models = *opened;
    const LoadedModelFile& loaded = models.fixedFormat();
    std::vector<Evaluation> row(longitudes.size());
    Outcomes outcomes;
    for (float date : datesOf(models))
      for (bool decimal : {true, false})
        for (field::CoordinateSystem system : {geodetic, geocentric})
          for (float elevation : elevationsOf(system))
            for (float latitude : latitudes)
              for (std::int32_t model : {0, 1}) {
                field::PointOfInterest base = basePoint(date, decimal, system, elevation);
                base.latitude = latitude;
                loaded.evaluateCircle(base, model, longitudes, row);
                for (std::size_t i = 0; i < longitudes.size(); ++i) {
                  field::PointOfInterest point = base;
                  point.longitude = longitudes[i];
                  ASSERT_TRUE(sameEvaluation(row[i], loaded.evaluate(point, model)))
                      << describe(file, point) << " model " << model;
                  outcomes.add(row[i]);
                }
              }
    EXPECT_GT(outcomes.computed, 0) << file;
    EXPECT_GT(outcomes.refused, 0) << file;
  }
}

TEST(SharedWork, SeriesAtOnePlaceGivesEachDatesEvaluation) {
  const float places[][2] = {{-90.0f, 0.0f}, {-12.5f, 200.0f}, {51.5f, -0.1f}, {90.0f, -180.0f}};
  for (const char* file : modelFiles) {
    const base::Result<Model> opened = Model::open(testing::sourcePath(file));
    ASSERT_TRUE(opened.ok()) << file;
    const Model& models = *opened;
    const LoadedModelFile& loaded = models.fixedFormat();
    const std::vector<float> dates = datesOf(models);
    std::vector<Evaluation> series(dates.size());
    Outcomes outcomes;
    for (bool decimal : {true, false})
      for (field::CoordinateSystem system : {geodetic, geocentric})
        for (float elevation : elevationsOf(system))
          for (const auto& place : places)
            for (std::int32_t model : {0, 1}) {
              field::PointOfInterest base = basePoint(dates.front(), decimal, system, elevation);
              base.latitude = place[0];
              base.longitude = place[1];
              loaded.evaluateSeries(base, model, dates, series);
              for (std::size_t i = 0; i < dates.size(); ++i) {
                field::PointOfInterest point = base;
                point.decimalDate = dates[i];
                ASSERT_TRUE(sameEvaluation(series[i], loaded.evaluate(point, model)))
                    << describe(file, point) << " model " << model;
                outcomes.add(series[i]);
              }
            }
    EXPECT_GT(outcomes.computed, 0) << file;
    EXPECT_GT(outcomes.refused, 0) << file;
  }
}

// Each set a point needs must read: a row whose rates do not read while
// its field does, the reverse, and a row interpolated towards a next row
// that does not read. The points that need the damaged set are unreadable,
// alone, along a circle and in a series; the others are computed.
TEST(SharedWork, EverySetAPointNeedsMustRead) {
  using testing::coefficientLine;
  using testing::headerLine;
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    float date;
    PointStatus status;
  };
  const std::string rated =
      headerLine("RATED", "2000.00", "1", "1", "2000.00", "2005.00", "-1.0", "600.0");
  const std::string early =
      headerLine("EARLY", "1990.00", "1", "0", "1990.00", "1995.00", "-1.0", "600.0");
  const std::string late =
      headerLine("LATE", "1995.00", "1", "0", "1995.00", "2000.00", "-1.0", "600.0");
  const Case cases[] = {
      {"rates that do not read",
       {rated, coefficientLine(0, 1, "-30000.0", "0.0", "1x.0", "0.0"),
        coefficientLine(1, 1, "-2000.0", "5000.0", "10.0", "-20.0")},
       2001.5f,
       PointStatus::unreadable},
      {"a field that does not read",
       {rated, coefficientLine(0, 1, "-30000.0", "0.0", "15.0", "0.0"),
        coefficientLine(1, 1, "-2x00.0", "5000.0", "10.0", "-20.0")},
       2001.5f,
       PointStatus::unreadable},
      {"both read",
       {rated, coefficientLine(0, 1, "-30000.0", "0.0", "15.0", "0.0"),
        coefficientLine(1, 1, "-2000.0", "5000.0", "10.0", "-20.0")},
       2001.5f,
       PointStatus::computed},
      {"towards a next row that does not read",
       {early, coefficientLine(0, 1, "-30000.0", "0.0"), coefficientLine(1, 1, "-2000.0", "5000.0"),
        late, coefficientLine(0, 1, "-29x00.0", "0.0"), coefficientLine(1, 1, "-1900.0", "4900.0")},
       1992.5f,
       PointStatus::unreadable},
      {"from a row that does not read",
       {early, coefficientLine(0, 1, "-30000.0", "0.0"), coefficientLine(1, 1, "-2000.0", "50x0.0"),
        late, coefficientLine(0, 1, "-29000.0", "0.0"), coefficientLine(1, 1, "-1900.0", "4900.0")},
       1992.5f,
       PointStatus::unreadable},
      {"the next row reads",
       {early, coefficientLine(0, 1, "-30000.0", "0.0"), coefficientLine(1, 1, "-2000.0", "5000.0"),
        late, coefficientLine(0, 1, "-29000.0", "0.0"), coefficientLine(1, 1, "-1900.0", "4900.0")},
       1992.5f,
       PointStatus::computed},
  };
  const std::vector<double> longitudes = {-120.0, 0.0, 33.0};
  for (const Case& c : cases) {
    const base::Result<Model> opened = Model::fromBytes(testing::modelFileBytes(c.lines));
    ASSERT_TRUE(opened.ok()) << c.what;
    const Point base = Point::of(c.date, geodetic, 45, 0, 10);
    EXPECT_EQ(opened->evaluate(base).status, c.status) << c.what;
    std::vector<Evaluation> out(longitudes.size());
    opened->circle(base, longitudes, out);
    for (const Evaluation& e : out) EXPECT_EQ(e.status, c.status) << c.what;
    opened->series(base, std::vector<double>{c.date, c.date + 0.5}, out);
    EXPECT_EQ(out[0].status, c.status) << c.what;
    EXPECT_EQ(out[1].status, c.status) << c.what;
  }
}

}  // namespace
}  // namespace corvane::engine
