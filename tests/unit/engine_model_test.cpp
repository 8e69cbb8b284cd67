
/*
 * Holds the fixed-format model files to the values and refusals of the per-point computation, and
 * sets of points to the values and order of their single points. The shipped files serve for
 * comparisons in bulk; small files built line by line, with round coefficients, serve where a
 * value can be worked out by hand or a refusal has to be provoked. Computed results are compared
 * by their bits, because the loaded coefficients must give the same floats and not merely close
 * ones. The random points come from a fixed seed, so a failure returns on the next run.
 */
#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <string>
#include <vector>

#include "engine/grid_walk.h"
#include "engine/loaded_model_file.h"
#include "engine/model.h"
#include "field/point_computation.h"
#include "support/model_lines.h"
#include "support/program_run.h"

namespace corvane::engine {
namespace {

constexpr field::CoordinateSystem geodetic = field::CoordinateSystem::geodetic;
constexpr field::CoordinateSystem geocentric = field::CoordinateSystem::geocentric;

using testing::coefficientLine;
using testing::headerLine;
using testing::modelFileBytes;

// Every field of two results, bit for bit.
void expectSameBits(const field::PointResult& a, const field::PointResult& b) {
  // Both lists name the fields in the same order, and the index in a failure message counts along
  // it: field 5 is the declination. A float added to PointResult goes unchecked until it is added
  // to both.
  const float fa[] = {
      a.northComponent,    a.eastComponent,    a.verticalComponent,  a.horizontalIntensity,
      a.totalIntensity,    a.declination,      a.inclination,        a.declinationChange,
      a.inclinationChange, a.horizontalChange, a.northChange,        a.eastChange,
      a.verticalChange,    a.totalChange,      a.declinationMinutes, a.inclinationMinutes};
  const float fb[] = {
      b.northComponent,    b.eastComponent,    b.verticalComponent,  b.horizontalIntensity,
      b.totalIntensity,    b.declination,      b.inclination,        b.declinationChange,
      b.inclinationChange, b.horizontalChange, b.northChange,        b.eastChange,
      b.verticalChange,    b.totalChange,      b.declinationMinutes, b.inclinationMinutes};
  for (size_t i = 0; i < std::size(fa); ++i) {
    // Equality of floats would take 0 and -0 as the same and a NaN as different from itself; the
    // bits settle both.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(fa[i]), std::bit_cast<std::uint32_t>(fb[i]))
        << "field " << i << ": " << fa[i] << " and " << fb[i];
  }
  EXPECT_EQ(a.declinationDegrees, b.declinationDegrees);
  EXPECT_EQ(a.inclinationDegrees, b.inclinationDegrees);
}

std::vector<field::PointOfInterest> randomPoints(float firstYear, float lastYear, int count) {
  // Each point draws date, elevation, latitude and longitude in this order from one sequence, so a
  // draw added or moved changes the points that follow.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::vector<field::PointOfInterest> points(static_cast<size_t>(count));
  for (size_t i = 0; i < points.size(); ++i) {
    field::PointOfInterest& p = points[i];
    p.dateEnteredDecimal = true;
    // The draw stays below 1, but the sum is rounded to float and can come out as lastYear itself,
    // so that year must be one the caller can use.
    p.decimalDate = firstYear + (lastYear - firstYear) * unit(random);
    p.coordinateSystem = i % 3 == 0 ? geocentric : geodetic;
    // A geocentric point carries its distance from the centre, 6371.2 to 6961.2 km, and a geodetic
    // one its height, -1 to 599 km.
    p.elevationKm = p.coordinateSystem == geocentric ? 6371.2f + 590.0f * unit(random)
                                                     : -1.0f + 600.0f * unit(random);
    p.latitude = -90.0f + 180.0f * unit(random);
    p.longitude = -180.0f + 360.0f * unit(random);
  }
  return points;
}

// The loaded coefficients give what the per-point reads of the dialog's
// computation give, on both shipped files.
TEST(LoadedModelFile, SameResultsAsReadingTheFileForEachPoint) {
  struct Case {
    const char* file;
    float firstYear;
    float lastYear;
  };
  for (const Case& c :
       {Case{"data/igrf14.dat", 1945.0f, 2029.99f}, Case{"data/wmm2025.dat", 2025.0f, 2030.0f}}) {
    const std::string path = testing::sourcePath(c.file);
    LoadedModelFile models;
    ASSERT_TRUE(models.load(path).ok());
    modelfile::ModelFile file;
    ASSERT_EQ(file.open(path), 0);
    // Kept outside the loop, so that the direct computation carries it from point to point while
    // dates and models change.
    modelfile::CoefficientReuse reuse;
    for (const field::PointOfInterest& point : randomPoints(c.firstYear, c.lastYear, 300)) {
      Evaluation e = models.evaluate(point);
      ASSERT_EQ(e.status, PointStatus::computed) << c.file << " " << point.decimalDate;
      // The direct computation below is given this row, so the row itself has to be checked
      // against the catalogue first; otherwise both sides could agree on a wrong one.
      ASSERT_EQ(e.model, offeredModel(models.catalogue(), point.decimalDate));
      field::PointResult direct;
      ASSERT_EQ(computePoint(point, models.catalogue(), e.model, file, reuse, direct),
                field::PointOutcome::computed);
      expectSameBits(e.single, direct);
    }
  }
}

// Two models with rates over the same years, the second one lower only:
// every check in its place.
std::string twoModelFile(bool damageSecond) {
  // The damaged last line is numbered 1, 2 where 1, 1 belongs. The file still loads with it and
  // only a computation with LOW meets it, so the checks made earlier can be told from the reading
  // of the coefficients.
  return modelFileBytes(
      {headerLine("FIRST", "2000.00", "1", "1", "2000.00", "2005.00", "-1.0", "600.0"),
       coefficientLine(0, 1, "-30000.0", "0.0", "10.00", "0.0"),
       coefficientLine(1, 1, "-2000.0", "5000.0", "5.00", "-20.00"),
       headerLine("LOW", "2000.00", "1", "1", "2000.00", "2005.00", "-1.0", "100.0"),
       coefficientLine(0, 1, "-30000.0", "0.0", "10.00", "0.0"),
       damageSecond ? coefficientLine(1, 2, "-2000.0", "5000.0", "5.00", "-20.00")
                    : coefficientLine(1, 1, "-2000.0", "5000.0", "5.00", "-20.00")});
}

// LoadedModelFile::load takes a path, so bytes built in a test have to go to disk first.
std::string writeModelFile(const std::string& bytes) {
  std::string path = testing::makeTempDirectory() + "/model.dat";
  testing::writeFile(path, bytes);
  return path;
}

// Each check in its place, and the words that say which failed: the
// file's years and altitudes, the geocentric distances and the model's
// name, as the fixture states them.
TEST(Model, EachCheckInTheDialogsOrderAndItsWords) {
  base::Result<Model> models = Model::fromBytes(twoModelFile(true));
  ASSERT_TRUE(models.ok());
  auto point = [](float date, field::CoordinateSystem system, float km) {
    field::PointOfInterest p;
    p.dateEnteredDecimal = true;
    p.decimalDate = date;
    p.coordinateSystem = system;
    p.elevationKm = km;
    p.latitude = 10.0f;
    p.longitude = 20.0f;
    return p;
  };
  // The two dates disagree on purpose: the check of the file's years goes by dateYear and passes,
  // then the choice of a model goes by 2005.5 and finds none.
  field::PointOfInterest calendar = point(2005.5f, geodetic, 0.0f);
  calendar.dateEnteredDecimal = false;
  calendar.dateYear = 2005.0f;  // 2005 lies in the file's years; its 1 July does not
  const std::string years = "date outside the model file's years 2000 to 2005";
  const std::string altitudes = "height outside the model file's altitudes -1 to 600 km";
  // The altitudes -1 and 600 added to the radius of 6371.2 km.
  const std::string distances = "distance from the centre outside 6370.2 to 6971.2 km";
  const std::string noModel = "no model of the file covers the date";
  struct Case {
    const char* what;
    field::PointOfInterest point;
    std::int32_t model;
    PointStatus status;
    bool predicted;
    std::string text;
  };
  // Model 0 leaves the choice to the file. LOW reaches only 100 km, so a geodetic height of 100.5
  // is refused by the model though the file allows it. A geocentric 6971.2, 600 km above the
  // radius, is not held to LOW's altitudes and goes on to the damaged coefficients, which is why
  // it ends as unreadable. A refused point is never marked as predicted, even at a date past the
  // epoch.
  const Case cases[] = {
      {"at the epoch", point(2000.0f, geodetic, 0.0f), 0, PointStatus::computed, false, ""},
      {"past the epoch", point(2001.0f, geodetic, 0.0f), 0, PointStatus::computed, true, ""},
      {"last year", point(2005.0f, geodetic, 600.0f), 0, PointStatus::computed, true, ""},
      {"before the file", point(1999.99f, geodetic, 0.0f), 0, PointStatus::dateOutsideFile, false,
       years},
      {"after the file", point(2005.01f, geodetic, 0.0f), 0, PointStatus::dateOutsideFile, false,
       years},
      {"calendar year in the file", calendar, 0, PointStatus::noModel, false, noModel},
      {"above the file", point(2001.0f, geodetic, 600.1f), 0, PointStatus::elevationOutsideFile,
       false, altitudes},
      {"below the file", point(2001.0f, geodetic, -1.01f), 0, PointStatus::elevationOutsideFile,
       false, altitudes},
      {"geocentric low", point(2001.0f, geocentric, 6370.1f), 0, PointStatus::elevationOutsideFile,
       false, distances},
      {"geocentric high", point(2001.0f, geocentric, 6971.3f), 0, PointStatus::elevationOutsideFile,
       false, distances},
      {"geocentric", point(2001.0f, geocentric, 6971.2f), 1, PointStatus::computed, true, ""},
      {"no row 3", point(2001.0f, geodetic, 0.0f), 3, PointStatus::noModel, false, noModel},
      {"above the chosen row", point(2001.0f, geodetic, 100.5f), 2,
       PointStatus::elevationOutsideModel, false, "height outside the altitudes of model LOW"},
      {"geocentric ignores the row", point(2001.0f, geocentric, 6971.2f), 2,
       PointStatus::unreadable, false, "the coefficients of model LOW cannot be read"},
      {"damaged row", point(2001.0f, geodetic, 50.0f), 2, PointStatus::unreadable, false,
       "the coefficients of model LOW cannot be read"},
  };
  for (const Case& c : cases) {
    Evaluation e = models->fixedFormat().evaluate(c.point, c.model);
    EXPECT_EQ(e.status, c.status) << c.what;
    EXPECT_EQ(e.predicted, c.predicted) << c.what;
    // The words need the point as well as the evaluation: the same status speaks of a height or of
    // a distance, by the point's coordinate system.
    EXPECT_EQ(models->fixedFormat().statusText(e, c.point), c.text) << c.what;
  }
}

// A model the chosen row does not cover: its name in the words.
TEST(Model, DateOutsideTheChosenModel) {
  base::Result<Model> models = Model::fromBytes(modelFileBytes(
      {headerLine("EARLY", "2000.00", "1", "0", "2000.00", "2005.00", "-1.0", "600.0"),
       coefficientLine(0, 1, "-30000.0", "0.0"), coefficientLine(1, 1, "-2000.0", "5000.0"),
       headerLine("LATE", "2005.00", "1", "0", "2005.00", "2010.00", "-1.0", "600.0"),
       coefficientLine(0, 1, "-29000.0", "0.0"), coefficientLine(1, 1, "-1900.0", "4900.0")}));
  ASSERT_TRUE(models.ok());
  field::PointOfInterest p;
  p.dateEnteredDecimal = true;
  // LATE covers 2007, but a row asked for by number is kept and refused, not exchanged for the one
  // that fits.
  p.decimalDate = 2007.0f;
  Evaluation e = models->fixedFormat().evaluate(p, 1);
  EXPECT_EQ(e.status, PointStatus::dateOutsideModel);
  EXPECT_EQ(models->fixedFormat().statusText(e, p), "model EARLY does not cover the date");
  EXPECT_FALSE(models->dipole(2007.0f, 1).ok());
  // Two fifths of the way from EARLY to LATE.
  base::Result<std::array<double, 3>> dipole = models->dipole(2002.0f, 1);
  ASSERT_TRUE(dipole.ok());
  // With a weight of 0.4: -30000 + 0.4 * 1000 = -29600, -2000 + 0.4 * 100 = -1960 and 5000 - 0.4 *
  // 100 = 4960.
  EXPECT_NEAR((*dipole)[0], -29600.0, 0.01);
  EXPECT_NEAR((*dipole)[1], -1960.0, 0.01);
  EXPECT_NEAR((*dipole)[2], 4960.0, 0.01);
}

// Rows count from 1, which leaves 0 for no match. Case and the blanks around a name do not matter,
// but the whole name must match: LOWER does not find LOW.
TEST(Model, FindsRowsByName) {
  base::Result<Model> models = Model::fromBytes(twoModelFile(false));
  ASSERT_TRUE(models.ok());
  EXPECT_EQ(models->find("FIRST"), 1);
  EXPECT_EQ(models->find(" LOW "), 2);
  EXPECT_EQ(models->find("low"), 2);
  EXPECT_EQ(models->find("LOWER"), 0);
  EXPECT_EQ(models->find(""), 0);
}

TEST(LoadedModelFile, RefusesFilesItCannotUse) {
  LoadedModelFile models;
  // A file that loads gives an empty string, in which none of the words below is found, so a
  // wrongly accepted file fails its check.
  auto refusal = [&models](const std::string& path) {
    base::Result<> loaded = models.load(path);
    return loaded ? std::string() : loaded.error().message;
  };
  EXPECT_NE(refusal(testing::makeTempDirectory() + "/absent.dat").find("6416"), std::string::npos);
  EXPECT_NE(
      refusal(writeModelFile(modelFileBytes({coefficientLine(0, 1, "1.0", "0.0")}))).find("6421"),
      std::string::npos);
  // The epoch is not a number; the message has to lead the user to the header at fault.
  EXPECT_NE(refusal(writeModelFile(modelFileBytes(
                        {headerLine("BAD", "20x0.00", "1", "0", "2000.00", "2000.00", "0", "1")})))
                .find("header line 1"),
            std::string::npos);
}

// The coefficients at a date are those the computation uses: on the
// equator at the reference radius, X = -g(1,0) of the dipole.
TEST(LoadedModelFile, CoefficientsAtADate) {
  LoadedModelFile models;
  ASSERT_TRUE(models.load(writeModelFile(twoModelFile(false))).ok());
  base::Result<LoadedModelFile::CoefficientsOfDate> dated = models.coefficientsAt(2002.5f, 1);
  ASSERT_TRUE(dated.ok());
  EXPECT_EQ(dated->degree, 1);
  // Each rate is multiplied by the 2.5 years since the epoch: -29975, -1987.5 and 4950. These are
  // exact in float, so equality can be asked for. Positions count from 1.
  EXPECT_EQ(dated->coefficients.at(1), -30000.0f + 2.5f * 10.0f);
  EXPECT_EQ(dated->coefficients.at(2), -2000.0f + 2.5f * 5.0f);
  EXPECT_EQ(dated->coefficients.at(3), 5000.0f - 2.5f * 20.0f);
  base::Result<LoadedModelFile::CoefficientsOfDate> late = models.coefficientsAt(2006.0f, 1);
  ASSERT_FALSE(late.ok());
  EXPECT_EQ(late.error().message, "model FIRST does not cover the date");
}

TEST(PointSets, ThreadsGiveTheResultsOfOneThreadInOrder) {
  base::Result<Model> models = Model::open(testing::sourcePath("data/igrf14.dat"));
  ASSERT_TRUE(models.ok());
  std::vector<Point> requests;
  // The years are wider than the 1945 to 2029.99 in which each point was asserted as computed
  // above, so that statuses are compared as well as values.
  for (const field::PointOfInterest& p : randomPoints(1940.0f, 2031.0f, 5000)) {
    requests.push_back(
        Point::of(p.decimalDate, p.coordinateSystem, p.latitude, p.longitude, p.elevationKm));
  }
  std::vector<Evaluation> one(requests.size()), many(requests.size());
  models->evaluate(requests, one, 1);
  // 5000 points do not divide evenly by 7, so the threads cannot all have equal shares.
  models->evaluate(requests, many, 7);
  for (size_t i = 0; i < requests.size(); ++i) {
    ASSERT_EQ(one[i].status, many[i].status) << i;
    ASSERT_EQ(one[i].model, many[i].model) << i;
    expectSameBits(one[i].single, many[i].single);
  }
}

TEST(PointSets, GridAxes) {
  struct Case {
    GridAxis axis;
    std::vector<float> values;
  };
  // An axis is first, last and step. The direction comes from the ends and the sign of the step is
  // ignored. In double 0.3 / 0.1 falls just below 3, yet the last value still counts, while 0 to 1
  // by 0.3 stops at 0.9. Equal ends give one value and a step of 0 gives none.
  const Case cases[] = {
      {{-90, 90, 45}, {-90, -45, 0, 45, 90}},
      {{90, -90, 45}, {90, 45, 0, -45, -90}},
      {{90, -90, -45}, {90, 45, 0, -45, -90}},
      {{0, 1, 0.3}, {0, 0.3f, 0.6f, static_cast<float>(0.9)}},
      {{0, 0.3, 0.1}, {0, 0.1f, 0.2f, static_cast<float>(0.3)}},
      {{5, 5, 1}, {5}},
      {{0, 10, 0}, {}},
  };
  for (const Case& c : cases) {
    // Fatal, because the loop below asks the axis for as many values as the case lists.
    ASSERT_EQ(c.axis.count(), c.values.size()) << c.axis.first << ":" << c.axis.last;
    for (size_t i = 0; i < c.values.size(); ++i) EXPECT_EQ(c.axis.at(i), c.values[i]);
  }
}

TEST(PointSets, GridRowsRunFromNorthToSouth) {
  base::Result<Model> models = Model::open(testing::sourcePath("data/igrf14.dat"));
  ASSERT_TRUE(models.ok());
  Grid grid{{-10, 10, 10}, {170, 190, 10}};
  ASSERT_EQ(grid.size(), 9u);
  // The walk takes date and height from this point; its latitude and longitude of 0 are replaced
  // at each node.
  const GridWalk walk(*models, grid, Point::of(2001, geodetic, 0, 0, 3));
  // The longitude runs fastest, so node 4 is latitude 0, longitude 180. A longitude past 180 comes
  // back into range, 190 as -170, while 180 itself stays.
  const float latitudes[] = {10, 10, 10, 0, 0, 0, -10, -10, -10};
  const float longitudes[] = {170, 180, -170, 170, 180, -170, 170, 180, -170};
  for (size_t i = 0; i < 9; ++i) {
    const Point p = walk.node(i);
    // A node must set floats and doubles alike, since which of them is used depends on the kind of
    // file.
    EXPECT_EQ(p.single.latitude, latitudes[i]) << i;
    EXPECT_EQ(p.single.longitude, longitudes[i]) << i;
    EXPECT_EQ(p.latitude, latitudes[i]) << i;
    EXPECT_EQ(p.longitude, longitudes[i]) << i;
    EXPECT_EQ(p.date, 2001);
    EXPECT_EQ(p.height, 3);
  }
}

}  // namespace
}  // namespace corvane::engine
