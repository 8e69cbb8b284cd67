#include "field/point_computation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "field/synthesis.h"
#include "support/model_lines.h"

namespace corvane {
namespace {

using testing::coefficientLine;
using testing::headerLine;
using testing::modelFileBytes;

// A degree-1 model: g(1,0), h(1,1) and their rates; g(1,1) is 0.
std::vector<std::string> dipoleModel(const std::string& name, const std::string& years,
                                     const std::string& secularDegree, const std::string& g10,
                                     const std::string& g10Rate, const std::string& h11 = "0.0",
                                     const std::string& h11Rate = "0.0") {
  // The one years text serves as epoch and as first year. With rates the last year is fixed at
  // 1995.0; with secular degree 0 it equals the first year. Coefficient lines give the order
  // before the degree, so 0, 1 is the line of g(1,0).
  return {headerLine(name, years, "1", secularDegree, years,
                     secularDegree == "0" ? years : "1995.0", "-1.0", "600.0"),
          coefficientLine(0, 1, g10, "0.0", g10Rate, "0.0"),
          coefficientLine(1, 1, "0.0", h11, "0.0", h11Rate)};
}

// The order of the models matters: it becomes the order of the catalogue rows, and interpolation
// pairs a row with the one after it.
std::vector<std::string> joined(std::vector<std::vector<std::string>> models) {
  std::vector<std::string> lines;
  for (const auto& model : models) lines.insert(lines.end(), model.begin(), model.end());
  return lines;
}

// The model file in memory and its catalogue.
struct ModelSetup {
  modelfile::ModelFile file;
  modelfile::ModelCatalogue catalogue;
  modelfile::CoefficientReuse reuse;

  explicit ModelSetup(const std::vector<std::string>& lines) {
    // The bytes have to be in place before the scan, which builds the catalogue from them.
    file.openBytes(modelFileBytes(lines));
    scanModelFile(file, catalogue);
  }
};

// On the geocentric equator at the reference radius X = -g(1,0), Y = -h(1,1).
field::PointOfInterest equatorPoint(float date) {
  field::PointOfInterest point;
  point.decimalDate = date;
  point.coordinateSystem = field::CoordinateSystem::geocentric;
  point.elevationKm = 6371.2f;
  return point;
}

field::PointResult sentinelResult() {
  field::PointResult result;
  result.northComponent = 12345.0f;
  result.declination = -1.0f;
  return result;
}

void expectUntouched(const field::PointResult& result) {
  EXPECT_EQ(result.northComponent, 12345.0f);
  EXPECT_EQ(result.declination, -1.0f);
}

// Valid from 1990.0 to 1995.0, with g(1,0) rising by 20 a year, so X starts at 30000 and falls by
// 20 a year.
std::vector<std::string> ratesModel() {
  return dipoleModel("WITHRATE", "1990.0", "1", "-30000.0", "20.00");
}

TEST(ComputePoint, ExtrapolationDateLimitsAreInclusive) {
  ModelSetup setup(ratesModel());
  for (float date : {1990.0f, 1995.0f}) {
    field::PointResult result;
    EXPECT_EQ(computePoint(equatorPoint(date), setup.catalogue, 1, setup.file, setup.reuse, result),
              field::PointOutcome::computed)
        << date;
  }
  for (float date : {1989.99f, 1995.01f}) {
    field::PointResult result = sentinelResult();
    EXPECT_EQ(computePoint(equatorPoint(date), setup.catalogue, 1, setup.file, setup.reuse, result),
              field::PointOutcome::dateOutOfRange)
        << date;
    expectUntouched(result);
  }
}

TEST(ComputePoint, ExtrapolatedFieldAndChanges) {
  ModelSetup setup(ratesModel());
  field::PointResult r;
  ASSERT_EQ(computePoint(equatorPoint(1992.0f), setup.catalogue, 1, setup.file, setup.reuse, r),
            field::PointOutcome::computed);
  // g(1,0) at 1992 is -30000 + 2 * 20; one year later -29940.
  EXPECT_EQ(r.northComponent, 29960.0f);
  EXPECT_EQ(r.eastComponent, 0.0f);
  EXPECT_EQ(r.verticalComponent, 0.0f);
  EXPECT_EQ(r.horizontalIntensity, 29960.0f);
  EXPECT_EQ(r.totalIntensity, 29960.0f);
  EXPECT_EQ(r.northChange, -20.0f);
  EXPECT_EQ(r.horizontalChange, -20.0f);
  EXPECT_EQ(r.totalChange, -20.0f);
  EXPECT_EQ(r.eastChange, 0.0f);
  EXPECT_EQ(r.verticalChange, 0.0f);
  EXPECT_EQ(r.declination, 0.0f);
  EXPECT_EQ(r.inclination, 0.0f);
  EXPECT_EQ(r.declinationChange, 0.0f);
  EXPECT_EQ(r.inclinationChange, 0.0f);
  EXPECT_EQ(r.declinationDegrees, 0);
  EXPECT_EQ(r.declinationMinutes, 0.0f);
}

// Fields pointing south whose declination crosses 180 degrees within the
// year; the change is taken the short way round, not almost a whole turn.
TEST(ComputePoint, DeclinationChangeAcrossSouthTakesTheShortWay) {
  const double degrees = 180.0 / 3.14159265358979323846;
  const struct {
    const char* name;
    std::vector<std::string> lines;
    double declination;  // degrees
    double change;       // minutes per year
  } cases[] = {
      // X = -30000, Y from -52.4 to +52.4 nT: D from about -179.9 to
      // +179.9 degrees, a change of about -12 minutes.
      {"-179.9 to +179.9",
       dipoleModel("SOUTH", "1990.0", "1", "30000.0", "0.00", "52.4", "-104.80"),
       std::atan2(-52.4, -30000.0) * degrees, -2.0 * std::atan2(52.4, 30000.0) * degrees * 60.0},
      // X = 20000 cos 171, Y = -20000 sin 171, then X = -20000, Y = 0: D
      // from -171 to 180 degrees, 9 degrees west.
      {"-171 to 180",
       dipoleModel("SOUTH", "1990.0", "1", "19753.9", "246.10", "3128.7", "-3128.70"), -171.0,
       -9.0 * 60.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ModelSetup setup(c.lines);
    field::PointResult r;
    ASSERT_EQ(computePoint(equatorPoint(1990.0f), setup.catalogue, 1, setup.file, setup.reuse, r),
              field::PointOutcome::computed);
    EXPECT_NEAR(r.declination, c.declination, 1e-3);
    EXPECT_NEAR(r.declinationChange, c.change, 0.1);
  }
}

// Two models without rates. The second one's epoch and years are not
// consulted: it is taken to be the model of 1950 whatever it says.
std::vector<std::string> interpolatedModels() {
  return joined({dipoleModel("M1945", "1945.0", "0", "-30000.0", ""),
                 dipoleModel("M19XX", "1977.0", "0", "-29000.0", "")});
}

TEST(ComputePoint, InterpolatesTowardsTheNextModel) {
  ModelSetup setup(interpolatedModels());
  field::PointResult r;
  ASSERT_EQ(computePoint(equatorPoint(1947.3f), setup.catalogue, 1, setup.file, setup.reuse, r),
            field::PointOutcome::computed);
  // 2.3 of 5 years from -30000 to -29000, then 0.2 of the way more.
  EXPECT_NEAR(r.northComponent, 29540.0f, 0.05f);
  EXPECT_NEAR(r.northChange, -200.0f, 0.01f);
}

TEST(ComputePoint, InterpolationRefusesADateOutsideTheModelsInterval) {
  ModelSetup setup(interpolatedModels());
  field::PointResult r = sentinelResult();
  // 1950.0 starts the next interval, which the 1945 model does not.
  EXPECT_EQ(computePoint(equatorPoint(1950.0f), setup.catalogue, 1, setup.file, setup.reuse, r),
            field::PointOutcome::dateOutOfRange);
  expectUntouched(r);
}

TEST(ComputePoint, InterpolationFromTheLastRowIsOutOfRange) {
  ModelSetup setup(joined({dipoleModel("M1945", "1945.0", "0", "-30000.0", ""),
                           dipoleModel("M1950", "1950.0", "0", "-29000.0", "")}));
  field::PointResult r = sentinelResult();
  EXPECT_EQ(computePoint(equatorPoint(1952.0f), setup.catalogue, 2, setup.file, setup.reuse, r),
            field::PointOutcome::dateOutOfRange);
  expectUntouched(r);
}

TEST(ComputePoint, SelectedRowOutsideTheCatalogueIsOutOfRange) {
  ModelSetup setup(ratesModel());
  for (std::int32_t row : {0, 2}) {
    field::PointResult r = sentinelResult();
    EXPECT_EQ(computePoint(equatorPoint(1992.0f), setup.catalogue, row, setup.file, setup.reuse, r),
              field::PointOutcome::dateOutOfRange)
        << row;
    expectUntouched(r);
  }
}

// Gives each coefficient of the first model its own value, so that mixed-up indexes show: g(2,1)
// is -6000 + 700 = -5300 and h(2,1) is -4850.
std::string earlierValue(int n, int m, bool isH) {
  return std::to_string(-3000 * n + 700 * m + (isH ? 450 : 0)) + ".0";
}

// The second model's values differ from the first by an amount that varies with degree, order and
// kind: g(2,1) is -5150 here, h(2,1) is -5450.
std::string laterValue(int n, int m, bool isH) {
  return std::to_string(-2900 * n + 650 * m - (isH ? 300 : 0)) + ".0";
}

TEST(ComputePoint, InterpolatedVectorChangesAreTheSameAcrossTheInterval) {
  ModelSetup setup(
      joined({testing::modelLines(
                  2, headerLine("EARLIER", "1945.0", "2", "0", "1945.0", "1945.0", "-1.0", "600.0"),
                  earlierValue),
              testing::modelLines(
                  2, headerLine("LATER", "1950.0", "2", "0", "1950.0", "1950.0", "-1.0", "600.0"),
                  laterValue)}));
  // One year is a fifth of the difference of the two models.
  modelfile::CoefficientArray step;
  for (int n = 1, k = 1; n <= 2; ++n)
    for (int m = 0; m <= n; ++m)
      for (bool isH : {false, true}) {
        if (isH && m == 0) continue;
        step.at(k++) = (std::stof(laterValue(n, m, isH)) - std::stof(earlierValue(n, m, isH))) / 5;
      }
  field::PointOfInterest point;
  point.coordinateSystem = field::CoordinateSystem::geodetic;
  point.latitude = 45.0f;
  point.longitude = 30.0f;
  point.elevationKm = 100.0f;
  field::FieldVector expected = synthesizeField(fieldPoint(point), 2, step);
  for (float date : {1945.0f, 1946.7f, 1948.2f, 1949.5f, 1949.99f}) {
    point.decimalDate = date;
    field::PointResult r;
    ASSERT_EQ(computePoint(point, setup.catalogue, 1, setup.file, setup.reuse, r),
              field::PointOutcome::computed)
        << date;
    EXPECT_NEAR(r.northChange, expected.x, 0.02f) << date;
    EXPECT_NEAR(r.eastChange, expected.y, 0.02f) << date;
    EXPECT_NEAR(r.verticalChange, expected.z, 0.02f) << date;
  }
}

TEST(ComputePoint, AllZeroModelHasNoDirections) {
  ModelSetup setup(dipoleModel("ZERO", "1990.0", "1", "0.0", "0.00"));
  field::PointResult r;
  ASSERT_EQ(computePoint(equatorPoint(1992.0f), setup.catalogue, 1, setup.file, setup.reuse, r),
            field::PointOutcome::computed);
  EXPECT_EQ(r.horizontalIntensity, 0.0f);
  EXPECT_EQ(r.totalIntensity, 0.0f);
  EXPECT_EQ(r.declination, 999.0f);
  EXPECT_EQ(r.inclination, 999.0f);
  EXPECT_EQ(r.declinationChange, 999.0f);
  EXPECT_EQ(r.inclinationChange, 999.0f);
  EXPECT_EQ(r.declinationDegrees, 999);
  EXPECT_EQ(r.declinationMinutes, 0.0f);
  EXPECT_EQ(r.inclinationDegrees, 999);
  EXPECT_EQ(r.inclinationMinutes, 0.0f);
}

TEST(ComputePoint, UnreadableCoefficientsStopTheComputation) {
  std::vector<std::string> badMain = ratesModel();
  badMain[1].replace(4, 8, "  abc.d ");
  std::vector<std::string> badRate = ratesModel();
  badRate[2].replace(20, 8, "  x.00  ");
  std::vector<std::string> badNext = interpolatedModels();
  badNext[5].replace(4, 8, "  abc.d ");
  std::vector<std::string> shortModel = ratesModel();
  shortModel.pop_back();
  const struct {
    const char* name;
    std::vector<std::string> lines;
    float date;
  } cases[] = {{"main field", badMain, 1992.0f},
               {"rates", badRate, 1992.0f},
               {"next model", badNext, 1947.3f},
               {"line past the end", shortModel, 1992.0f}};
  for (const auto& c : cases) {
    ModelSetup setup(c.lines);
    field::PointResult r = sentinelResult();
    EXPECT_EQ(computePoint(equatorPoint(c.date), setup.catalogue, 1, setup.file, setup.reuse, r),
              field::PointOutcome::unreadable)
        << c.name;
    expectUntouched(r);
  }
}

}  // namespace
}  // namespace corvane
