// The C API (capi/corvane.h) on the built library: its arguments, its
// statuses and errors, its threads and its blocks of points. The values
// themselves are checked against corvane-batch by tests/library/library.sh.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "capi/corvane.h"
#include "support/allocation_count.h"
#include "support/model_lines.h"

namespace {

using corvane::testing::coefficientLine;
using corvane::testing::headerLine;
using corvane::testing::modelFileBytes;

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

struct Model {
  corvane_model* handle;
  explicit Model(const std::string& bytes)
      : handle(corvane_open_bytes(bytes.data(), bytes.size())) {}
  ~Model() { corvane_close(handle); }
};

// Points as columns, evaluated into values and statuses.
struct Points {
  std::vector<double> dates, latitudes, longitudes, heights;
  std::vector<int> geodetic;
  std::vector<double> values;
  std::vector<int> status;

  void add(double date, double latitude, double longitude, double height, int isGeodetic = 1) {
    dates.push_back(date);
    latitudes.push_back(latitude);
    longitudes.push_back(longitude);
    heights.push_back(height);
    geodetic.push_back(isGeodetic);
  }
  int evaluate(const corvane_model* model, unsigned threads = 0) {
    values.assign(dates.size() * CORVANE_VALUES, -1);
    status.assign(dates.size(), -1);
    return corvane_evaluate(model, dates.size(), dates.data(), latitudes.data(), longitudes.data(),
                            heights.data(), geodetic.data(), values.data(), status.data(), threads);
  }
  double value(std::size_t i, int q) const { return values[i * CORVANE_VALUES + q]; }
};

const std::string published = std::string(CORVANE_SOURCE_DIR) + "/data/published/IGRF14.shc";
const std::string fixedFormat = std::string(CORVANE_SOURCE_DIR) + "/data/igrf14.dat";

// A fixed-format file of three models with a gap of years between the
// first two, the first of lower altitudes than the file, the third
// damaged: together, each status the file's checks give.
std::string threeModelFile() {
  return modelFileBytes({
      headerLine("A", "2000.00", "1", "0", "2000.00", "2003.00", "-1.0", "100.0"),
      coefficientLine(0, 1, "-30000.0", "0.0"),
      coefficientLine(1, 1, "-2000.0", "5000.0"),
      headerLine("B", "2005.00", "1", "0", "2005.00", "2010.00", "-1.0", "600.0"),
      coefficientLine(0, 1, "-29000.0", "0.0"),
      coefficientLine(1, 1, "-1900.0", "4900.0"),
      headerLine("C", "2010.00", "1", "0", "2010.00", "2015.00", "-1.0", "600.0"),
      coefficientLine(0, 1, "-29000.0", "0.0"),
      coefficientLine(1, 2, "-1900.0", "4900.0"),
  });
}

TEST(CApi, EachPointStatusAndTheFirstPointNotComputedInTheError) {
  Model model(threeModelFile());
  ASSERT_NE(model.handle, nullptr) << corvane_last_error();
  struct Case {
    double date, latitude, longitude, height;
    int geodetic;
    int status;
  };
  const Case cases[] = {
      {2001, 10, 20, 50, 1, CORVANE_COMPUTED},
      {2001, 10, 20, 200, 1, CORVANE_HEIGHT_OUTSIDE_MODEL},
      {2004, 10, 20, 0, 1, CORVANE_NO_MODEL},
      {2009, 10, 20, 0, 1, CORVANE_UNREADABLE_MODEL},
      {2012, 10, 20, 0, 1, CORVANE_DATE_OUTSIDE_MODEL},
      {1999, 10, 20, 0, 1, CORVANE_DATE_OUTSIDE_FILE},
      {2001, 10, 20, 700, 1, CORVANE_HEIGHT_OUTSIDE_FILE},
      {2001, 10, 20, 6000, 0, CORVANE_HEIGHT_OUTSIDE_FILE},
      {2001, 10, 20, 6400, 0, CORVANE_COMPUTED},
      {2001, 90, 0, 0, 1, CORVANE_COMPUTED},
      {2001, -90, 0, 0, 1, CORVANE_COMPUTED},
      {2001, 90.000001, 0, 0, 1, CORVANE_BAD_POINT},
      {2001, -90.000001, 0, 0, 1, CORVANE_BAD_POINT},
      {2001, 0, -180, 0, 1, CORVANE_COMPUTED},
      {2001, 0, 360, 0, 1, CORVANE_COMPUTED},
      {2001, 0, -180.000001, 0, 1, CORVANE_BAD_POINT},
      {2001, 0, 360.000001, 0, 1, CORVANE_BAD_POINT},
      {NAN, 0, 0, 0, 1, CORVANE_BAD_POINT},
      {2001, NAN, 0, 0, 1, CORVANE_BAD_POINT},
      {2001, 0, NAN, 0, 1, CORVANE_BAD_POINT},
      {2001, 0, 0, NAN, 1, CORVANE_BAD_POINT},
      {INFINITY, 0, 0, 0, 1, CORVANE_BAD_POINT},
      {2001, 0, 0, -INFINITY, 1, CORVANE_BAD_POINT},
  };
  Points points;
  for (const Case& c : cases) points.add(c.date, c.latitude, c.longitude, c.height, c.geodetic);
  EXPECT_EQ(points.evaluate(model.handle), CORVANE_ERROR_POINT);
  EXPECT_EQ(corvane_last_error_kind(), CORVANE_ERROR_POINT);
  EXPECT_STREQ(corvane_last_error(),
               "17 of 23 points not computed; index 1: height outside the altitudes of model A");
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(points.status[i], cases[i].status);
    for (int q = 0; q < CORVANE_VALUES; ++q) {
      EXPECT_EQ(std::isnan(points.value(i, q)), cases[i].status != CORVANE_COMPUTED) << q;
    }
  }
}

// Why each bad value is bad, when it is the first point not computed.
TEST(CApi, TheErrorSaysWhichValueOfAPointIsBad) {
  Model model(fileBytes(published));
  struct Case {
    double date, latitude, longitude, height;
    const char* text;
  };
  const Case cases[] = {
      {NAN, 0, 0, 0, "the date is not a finite number"},
      {2027, INFINITY, 0, 0, "the latitude is not a finite number"},
      {2027, 0, NAN, 0, "the longitude is not a finite number"},
      {2027, 0, 0, NAN, "the height is not a finite number"},
      {2027, 91, 0, 0, "latitude outside -90 to 90"},
      {2027, 0, 361, 0, "longitude outside -180 to 360"},
      {1800, 0, 0, 0, "date outside the years of IGRF14, 1900 to 2030"},
  };
  for (const Case& c : cases) {
    Points points;
    points.add(2027, 0, 0, 0);
    points.add(c.date, c.latitude, c.longitude, c.height);
    EXPECT_EQ(points.evaluate(model.handle), CORVANE_ERROR_POINT);
    EXPECT_EQ(std::string(corvane_last_error()),
              std::string("1 of 2 points not computed; index 1: ") + c.text);
  }
}

// A published model takes a longitude above 180 as the same place west
// of 0; a fixed-format file takes it as corvane-batch does, the float
// less 360, which for these longitudes is the float of the western one.
TEST(CApi, ALongitudeAbove180IsTheWesternOne) {
  for (const std::string& path : {published, fixedFormat}) {
    SCOPED_TRACE(path);
    Model model(fileBytes(path));
    Points points;
    points.add(2026.5, 35.5, 200.25, 1);
    points.add(2026.5, 35.5, -159.75, 1);
    points.add(2026.5, 35.5, 360, 1);
    points.add(2026.5, 35.5, 0, 1);
    points.add(2026.5, 35.5, 180.5, 1);
    points.add(2026.5, 35.5, -179.5, 1);
    EXPECT_EQ(points.evaluate(model.handle), CORVANE_OK);
    for (int q = 0; q < CORVANE_VALUES; ++q) {
      EXPECT_EQ(points.value(0, q), points.value(1, q)) << q;
      EXPECT_EQ(points.value(2, q), points.value(3, q)) << q;
      EXPECT_EQ(points.value(4, q), points.value(5, q)) << q;
    }
  }
}

// A fixed-format file gives single-precision values; a published model
// doubles; geodetic is any nonzero flag.
TEST(CApi, ValuesOfEachKindOfFileAndTheGeodeticFlag) {
  Points points;
  points.add(2026.5, 35.5, 20.25, 1, 1);
  points.add(2026.5, 35.5, 20.25, 1, 7);
  points.add(2026.5, 35.5, 20.25, 6380, 0);
  Model fixed(fileBytes(fixedFormat));
  EXPECT_EQ(points.evaluate(fixed.handle), CORVANE_OK);
  for (int q = 0; q < CORVANE_VALUES; ++q) {
    EXPECT_EQ(points.value(0, q), static_cast<float>(points.value(0, q))) << q;
    EXPECT_EQ(points.value(0, q), points.value(1, q)) << q;
    EXPECT_NE(points.value(0, q), points.value(2, q)) << q;
  }
  Model precise(fileBytes(published));
  EXPECT_EQ(points.evaluate(precise.handle), CORVANE_OK);
  EXPECT_NE(points.value(0, 6), static_cast<float>(points.value(0, 6)));
  EXPECT_EQ(points.value(0, 6), points.value(1, 6));
}

// More points than the library gives the engine at once: each block's
// points in their places, the first point not computed named whichever
// block it is in, the counts over all blocks.
TEST(CApi, PointsInManyBlocksEachInItsPlace) {
  Model model(fileBytes(published));
  Points many;
  const std::size_t count = 40000;
  for (std::size_t i = 0; i < count; ++i) {
    many.add(1950 + static_cast<double>(i % 80), -89 + static_cast<double>(i % 179),
             static_cast<double>(i % 360) - 179.5, static_cast<double>(i % 7));
  }
  many.latitudes[33000] = 100;
  many.dates[20000] = 1800;
  EXPECT_EQ(many.evaluate(model.handle), CORVANE_ERROR_POINT);
  EXPECT_STREQ(corvane_last_error(),
               "2 of 40000 points not computed; index 20000: date outside the years of IGRF14, "
               "1900 to 2030");
  EXPECT_EQ(many.status[20000], CORVANE_DATE_OUTSIDE_FILE);
  EXPECT_EQ(many.status[33000], CORVANE_BAD_POINT);
  for (std::size_t i : {std::size_t{0}, std::size_t{16383}, std::size_t{16384}, std::size_t{32767},
                        std::size_t{32768}, std::size_t{32999}, std::size_t{33001}, count - 1}) {
    SCOPED_TRACE(i);
    Points one;
    one.add(many.dates[i], many.latitudes[i], many.longitudes[i], many.heights[i]);
    EXPECT_EQ(one.evaluate(model.handle), CORVANE_OK);
    EXPECT_EQ(many.status[i], CORVANE_COMPUTED);
    for (int q = 0; q < CORVANE_VALUES; ++q) EXPECT_EQ(many.value(i, q), one.value(0, q)) << q;
  }
}

// However many points a call gives, the library asks for memory in
// blocks of a size of its own, never for all the points at once.
TEST(CApi, MemoryStaysBoundedHoweverManyPoints) {
  Model model(fileBytes(published));
  Points many;
  const std::size_t count = 300000;
  for (std::size_t i = 0; i < count; ++i) {
    many.add(2026, static_cast<double>(i % 120) - 60, static_cast<double>(i % 360), 0);
  }
  many.values.resize(count * CORVANE_VALUES);
  many.status.resize(count);
  corvane::testing::resetLargestAllocation();
  EXPECT_EQ(corvane_evaluate(model.handle, count, many.dates.data(), many.latitudes.data(),
                             many.longitudes.data(), many.heights.data(), many.geodetic.data(),
                             many.values.data(), many.status.data(), 0),
            CORVANE_OK);
  // An engine point or its evaluation takes more than 16 bytes.
  EXPECT_LT(corvane::testing::largestAllocation(), count * 16);
}

// One model evaluated by several threads at once, each with its own
// threads or none, gives the same bits; each thread's last error is its
// own.
TEST(CApi, ThreadsShareAModelAndKeepTheirOwnErrors) {
  Model model(fileBytes(published));
  Points reference;
  for (int i = 0; i < 2000; ++i) reference.add(1990 + i % 40, -90 + i % 181, -180 + i % 361, i % 5);
  ASSERT_EQ(reference.evaluate(model.handle, 1), CORVANE_OK);
  std::vector<Points> results(4, reference);
  std::vector<int> kinds(4);
  std::vector<std::string> texts(4);
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      if (t == 3) results[t].dates[5] = 1800;
      results[t].evaluate(model.handle, t);
      kinds[t] = corvane_last_error_kind();
      texts[t] = corvane_last_error();
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (unsigned t = 0; t < 3; ++t) {
    EXPECT_EQ(kinds[t], CORVANE_OK);
    EXPECT_EQ(texts[t], "");
    for (std::size_t i = 0; i < reference.values.size(); ++i) {
      ASSERT_EQ(std::bit_cast<std::uint64_t>(results[t].values[i]),
                std::bit_cast<std::uint64_t>(reference.values[i]))
          << t << " " << i;
    }
  }
  EXPECT_EQ(kinds[3], CORVANE_ERROR_POINT);
  EXPECT_NE(texts[3], "");
}

TEST(CApi, NullArgumentsAreRefusedAndNothingWritten) {
  Model model(fileBytes(published));
  Points points;
  points.add(2027, 0, 0, 0);
  points.values.assign(CORVANE_VALUES, -1);
  points.status.assign(1, -1);
  double* values = points.values.data();
  int* status = points.status.data();
  const double* d = points.dates.data();
  const int* g = points.geodetic.data();
  struct Case {
    const corvane_model* model;
    const double *dates, *latitudes, *longitudes, *heights;
    const int* geodetic;
    double* values;
    int* status;
  };
  const Case cases[] = {
      {nullptr, d, d, d, d, g, values, status},
      {model.handle, nullptr, d, d, d, g, values, status},
      {model.handle, d, nullptr, d, d, g, values, status},
      {model.handle, d, d, nullptr, d, g, values, status},
      {model.handle, d, d, d, nullptr, g, values, status},
      {model.handle, d, d, d, d, nullptr, values, status},
      {model.handle, d, d, d, d, g, nullptr, status},
      {model.handle, d, d, d, d, g, values, nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(corvane_evaluate(c.model, 1, c.dates, c.latitudes, c.longitudes, c.heights,
                               c.geodetic, c.values, c.status, 0),
              CORVANE_ERROR_ARGUMENT);
    EXPECT_EQ(corvane_last_error_kind(), CORVANE_ERROR_ARGUMENT);
    EXPECT_NE(std::string(corvane_last_error()), "");
    EXPECT_EQ(points.values[0], -1);
    EXPECT_EQ(points.status[0], -1);
  }
  // No points: no array is read, and the call succeeds.
  EXPECT_EQ(corvane_evaluate(model.handle, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, 0),
            CORVANE_OK);
  EXPECT_EQ(corvane_last_error_kind(), CORVANE_OK);
  EXPECT_STREQ(corvane_last_error(), "");

  EXPECT_EQ(corvane_open(nullptr), nullptr);
  EXPECT_EQ(corvane_last_error_kind(), CORVANE_ERROR_ARGUMENT);
  EXPECT_EQ(corvane_open_bytes(nullptr, 10), nullptr);
  EXPECT_EQ(corvane_last_error_kind(), CORVANE_ERROR_ARGUMENT);
  corvane_close(nullptr);
}

// Opening: the kind tells a file that cannot be read from one that is no
// model; the text names the file; a success clears the last error.
TEST(CApi, OpeningGivesTheKindAndTheFilesName) {
  const std::string missing = std::string(CORVANE_SOURCE_DIR) + "/data/no such file.COF";
  EXPECT_EQ(corvane_open(missing.c_str()), nullptr);
  EXPECT_EQ(corvane_last_error_kind(), CORVANE_ERROR_FILE);
  EXPECT_EQ(std::string(corvane_last_error()), missing + ": No such file or directory");
  const std::string notModel = std::string(CORVANE_SOURCE_DIR) + "/CMakeLists.txt";
  EXPECT_EQ(corvane_open(notModel.c_str()), nullptr);
  EXPECT_EQ(corvane_last_error_kind(), CORVANE_ERROR_MODEL);
  EXPECT_EQ(std::string(corvane_last_error()).rfind(notModel + ": ", 0), 0u)
      << corvane_last_error();

  // From bytes, the engine's words alone.
  const std::string pathText = corvane_last_error();
  const std::string bytes = fileBytes(notModel);
  EXPECT_EQ(corvane_open_bytes(bytes.data(), bytes.size()), nullptr);
  EXPECT_EQ(corvane_last_error_kind(), CORVANE_ERROR_MODEL);
  EXPECT_EQ(pathText, notModel + ": " + corvane_last_error());
  EXPECT_EQ(corvane_open_bytes(nullptr, 0), nullptr);
  EXPECT_EQ(corvane_last_error_kind(), CORVANE_ERROR_MODEL);

  corvane_model* model = corvane_open(published.c_str());
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(corvane_last_error_kind(), CORVANE_OK);
  EXPECT_STREQ(corvane_last_error(), "");
  corvane_close(model);
}

TEST(CApi, TheVersionIsTheProjects) { EXPECT_STREQ(corvane_version(), CORVANE_PROJECT_VERSION); }

}  // namespace
