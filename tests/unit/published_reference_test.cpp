// Published models against GeographicLib's MagneticModel, an independent
// double-precision evaluation of the same coefficients (Clenshaw summation,
// its own geocentric conversion), on random points and at the poles: every
// element within 0.001 nT (nT per year) and 0.0001 minute of arc (per
// year). The three shipped files against the peer's copies of them in
// tests/reference/, and a made-up model of degree 720 written by the test
// in both formats from one set of random coefficients.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "engine/published/published_model.h"
#include "support/program_run.h"

#ifdef CORVANE_HAVE_GEOGRAPHICLIB
#include <GeographicLib/MagneticModel.hpp>
#endif

namespace corvane::engine::published {
namespace {

#ifdef CORVANE_HAVE_GEOGRAPHICLIB

constexpr double nanotesla = 0.001;
constexpr double arcMinute = 0.0001;

struct Point {
  double date, latitude, longitude, height;  // height in km
};

PublishedElements peerElements(const GeographicLib::MagneticModel& peer, const Point& p) {
  double bx, by, bz, bxt, byt, bzt, h, f, d, i, ht, ft, dt, it;
  peer(p.date, p.latitude, p.longitude, p.height * 1000, bx, by, bz, bxt, byt, bzt);
  GeographicLib::MagneticModel::FieldComponents(bx, by, bz, bxt, byt, bzt, h, f, d, i, ht, ft, dt,
                                                it);
  return {by, bx, -bz, h, f, d, i, byt, bxt, -bzt, ht, ft, dt * 60, it * 60};
}

void expectAgreement(const PublishedElements& ours, const PublishedElements& peer, const Point& p) {
  SCOPED_TRACE(::testing::Message() << "date " << p.date << " lat " << p.latitude << " lon "
                                    << p.longitude << " h " << p.height);
  EXPECT_NEAR(ours.x, peer.x, nanotesla);
  EXPECT_NEAR(ours.y, peer.y, nanotesla);
  EXPECT_NEAR(ours.z, peer.z, nanotesla);
  EXPECT_NEAR(ours.h, peer.h, nanotesla);
  EXPECT_NEAR(ours.f, peer.f, nanotesla);
  EXPECT_NEAR(ours.d * 60, peer.d * 60, arcMinute);
  EXPECT_NEAR(ours.i * 60, peer.i * 60, arcMinute);
  EXPECT_NEAR(ours.dx, peer.dx, nanotesla);
  EXPECT_NEAR(ours.dy, peer.dy, nanotesla);
  EXPECT_NEAR(ours.dz, peer.dz, nanotesla);
  EXPECT_NEAR(ours.dh, peer.dh, nanotesla);
  EXPECT_NEAR(ours.df, peer.df, nanotesla);
  EXPECT_NEAR(ours.dd, peer.dd, arcMinute);
  EXPECT_NEAR(ours.di, peer.di, arcMinute);
}

/// Random places over the whole sphere (uniform in area), heights from -1
/// to 850 km, dates over the years; then the poles and places within
/// 1e-9 degrees of them, and the edges of the range.
std::vector<Point> randomPoints(int count, double firstYear, double lastYear, unsigned seed) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<Point> points;
  for (int k = 0; k < count; ++k) {
    double latitude = std::asin(2 * unit(random) - 1) * 180 / std::numbers::pi;
    points.push_back({firstYear + (lastYear - firstYear) * unit(random), latitude,
                      360 * unit(random) - 180, -1 + 851 * unit(random)});
  }
  for (double latitude : {90.0, -90.0, 90 - 1e-9, -90 + 1e-9})
    points.push_back({firstYear + 0.3 * (lastYear - firstYear), latitude, 37.5, 0.0});
  // The antimeridian from both sides, 12 km below the ellipsoid (as below
  // range allows) and the top, the first and the last date.
  for (double longitude : {180.0, -180.0, 179.9999999, -179.9999999})
    for (double height : {-12.0, 850.0})
      for (double date : {firstYear, lastYear}) points.push_back({date, -41.5, longitude, height});
  return points;
}

base::Result<PublishedModel> shippedModel(const std::string& file) {
  return PublishedModel::read(testing::readFile(testing::sourcePath("data/published/" + file)));
}

/// Each point against the peer, the points evaluated several at a time
/// as the engine takes a batch of them.
void expectAgreementAtATime(const PublishedModel& model, const GeographicLib::MagneticModel& peer,
                            const std::vector<Point>& points) {
  std::vector<PlacedPoint> placed;
  for (const Point& p : points)
    placed.push_back(placedPoint(p.date, geocentricPlace(p.latitude, p.height), p.longitude));
  std::vector<FieldAndChange> fields(points.size());
  PointWork work;
  model.at(placed, fields, work, pointLanes());
  for (std::size_t i = 0; i < points.size(); ++i)
    expectAgreement(elementsOf(fields[i]), peerElements(peer, points[i]), points[i]);
}

void expectShippedAgreement(const std::string& file, const std::string& peerName, int count) {
  auto model = shippedModel(file);
  ASSERT_TRUE(model.ok()) << model.error().message;
  GeographicLib::MagneticModel peer(peerName, testing::sourcePath("tests/reference"));
  expectAgreementAtATime(*model, peer,
                         randomPoints(count, model->firstYear(), model->lastYear(), 19));
}

TEST(PublishedReference, Wmm2025) { expectShippedAgreement("WMM2025.COF", "wmm2025", 400); }

TEST(PublishedReference, Wmmhr2025) { expectShippedAgreement("WMMHR2025.COF", "wmmhr2025", 200); }

TEST(PublishedReference, Igrf14From1900To2030) {
  expectShippedAgreement("IGRF14.shc", "igrf14", 600);
}

TEST(PublishedReference, Igrf14AtEachEpoch) {
  auto model = shippedModel("IGRF14.shc");
  ASSERT_TRUE(model.ok()) << model.error().message;
  GeographicLib::MagneticModel peer("igrf14", testing::sourcePath("tests/reference"));
  for (double epoch : model->epochs()) {
    Point p{epoch, 48.5, -123.25, 2.5};
    expectAgreement(elementsOf(model->at(p.date, p.latitude, p.longitude, p.height)),
                    peerElements(peer, p), p);
  }
}

/// A made-up model of degree 720 (change to degree 20): random multiples
/// of 0.0001 nT, so that the decimal text of the COF file and the binary
/// numbers of the peer's file hold the same values.
struct MadeUpModel {
  static constexpr int degree = 720, changeDegree = 20;
  std::vector<std::vector<double>> g, h, gdot, hdot;  // [n][m]

  explicit MadeUpModel(unsigned seed) {
    std::mt19937_64 random(seed);
    std::uniform_int_distribution<std::int64_t> tenThousandths(-200000, 200000);
    // One division of a whole number: the double nearest the decimal.
    auto value = [&](std::int64_t scale, double divisor) {
      return static_cast<double>(tenThousandths(random) * scale) / divisor;
    };
    auto table = [] { return std::vector<std::vector<double>>(degree + 1); };
    g = table(), h = table(), gdot = table(), hdot = table();
    for (int n = 0; n <= degree; ++n) {
      for (int m = 0; m <= n; ++m) {
        bool changes = n >= 1 && n <= changeDegree;
        // Up to 2000 nT to degree 2, 20 nT above; rates up to 2 nT a year.
        std::int64_t scale = n == 0 ? 0 : n <= 2 ? 100 : 1;
        g[n].push_back(value(scale, 1e4));
        h[n].push_back(m == 0 ? 0 : value(scale, 1e4));
        gdot[n].push_back(changes ? value(1, 1e5) : 0);
        hdot[n].push_back(changes && m > 0 ? value(1, 1e5) : 0);
      }
    }
    g[1][0] = -29000;
  }

  std::string cofText() const {
    std::string text = "    2025.0            TEST-720     01/01/2025\n";
    char row[160];
    for (int n = 1; n <= degree; ++n)
      for (int m = 0; m <= n; ++m) {
        std::snprintf(row, sizeof row, "%5d %4d %12.4f %12.4f %10.5f %10.5f\n", n, m, g[n][m],
                      h[n][m], gdot[n][m], hdot[n][m]);
        text += row;
      }
    return text + std::string(48, '9') + "\n" + std::string(48, '9') + "\n";
  }

  // The peer's binary layout: an 8-character identifier, then per set its
  // degree and order (32-bit), the cosine coefficients column by column
  // (m = 0 to M, n = m to N), then the sine ones (m = 1 to M).
  static void appendSet(std::string& bytes, const std::vector<std::vector<double>>& c,
                        const std::vector<std::vector<double>>& s, int top) {
    auto put = [&](const void* data, size_t size) {
      bytes.append(static_cast<const char*>(data), size);
    };
    std::int32_t sizes[2] = {top, top};
    put(sizes, sizeof sizes);
    for (int m = 0; m <= top; ++m)
      for (int n = m; n <= top; ++n) put(&c[n][m], sizeof(double));
    for (int m = 1; m <= top; ++m)
      for (int n = m; n <= top; ++n) put(&s[n][m], sizeof(double));
  }

  void writePeerFiles(const std::string& directory) const {
    testing::writeFile(directory + "/test720.wmm",
                       "WMMF-2\n"
                       "Name           test720\n"
                       "Radius         6371200\n"
                       "NumModels      1\n"
                       "NumConstants   0\n"
                       "Epoch          2025\n"
                       "MinTime        2025\n"
                       "MaxTime        2030\n"
                       "MinHeight      -1000\n"
                       "MaxHeight      850000\n"
                       "Normalization  schmidt\n"
                       "Type           linear\n"
                       "ByteOrder      little\n"
                       "ID             TEST720A\n");
    std::string bytes = "TEST720A";
    appendSet(bytes, g, h, degree);
    appendSet(bytes, gdot, hdot, changeDegree);
    testing::writeFile(directory + "/test720.wmm.cof", bytes);
  }
};

TEST(PublishedReference, MadeUpModelOfDegree720) {
  MadeUpModel made(720);
  auto model = PublishedModel::read(made.cofText());
  ASSERT_TRUE(model.ok()) << model.error().message;
  EXPECT_EQ(model->fieldDegree(), 720);
  EXPECT_EQ(model->changeDegree(), 20);
  std::string directory = testing::makeTempDirectory();
  made.writePeerFiles(directory);
  GeographicLib::MagneticModel peer("test720", directory);
  expectAgreementAtATime(*model, peer, randomPoints(24, 2025, 2030, 720));
}

/// The elements of each row of corvane-batch's output, in order.
std::vector<PublishedElements> batchElements(const std::string& out) {
  std::vector<PublishedElements> rows;
  for (std::size_t at = out.find('\n') + 1; at < out.size();) {  // after the header
    std::size_t end = out.find('\n', at);
    std::vector<double> columns;
    for (std::size_t field = at; field <= end;) {
      std::size_t next = std::min(out.find(',', field), end);
      columns.push_back(std::strtod(out.substr(field, next - field).c_str(), nullptr));
      field = next + 1;
    }
    at = end + 1;
    if (columns.size() < 21) break;
    PublishedElements e;
    e.d = columns[7], e.i = columns[8], e.h = columns[9], e.x = columns[10];
    e.y = columns[11], e.z = columns[12], e.f = columns[13], e.dd = columns[14];
    e.di = columns[15], e.dh = columns[16], e.dx = columns[17], e.dy = columns[18];
    e.dz = columns[19], e.df = columns[20];
    rows.push_back(e);
  }
  return rows;
}

/// corvane-batch takes each place as typed, read to the nearest double
/// (not its float): decimal degrees, degrees, minutes and seconds, the
/// units of height, a longitude above 180 (west of Greenwich); in input
/// lines, at the place of a series and at the height of a grid.
TEST(PublishedReference, BatchTakesThePlaceAsTyped) {
  struct Case {
    std::vector<std::string> arguments;
    std::string input;
    std::vector<Point> places;
  };
  const std::string model = testing::sourcePath("data/published/WMMHR2025.COF");
  const Case cases[] = {
      {{},
       "2025.5 47.37 8.54 0.408\n"
       "2027.123456789 -33.8688 151.2093 1234.5 m\n"
       "2026.3 47:22:12.3N 8:32:24.7W 1000 ft\n"
       "2029.9 12.345S 359.87 2.5 mi\n"
       "2025.7 80.0000038 -100.0000038 0.408\n",  // half a float's step off 80
       {{2025.5, 47.37, 8.54, 0.408},
        {2027.123456789, -33.8688, 151.2093, 1.2345},
        {2026.3, 47 + 22 / 60.0 + 12.3 / 3600, -(8 + 32 / 60.0 + 24.7 / 3600), 0.3048},
        {2029.9, -12.345, 359.87 - 360, 2.5 * 1.609344},
        {2025.7, 80.0000038, -100.0000038, 0.408}}},
      {{"--series", "2025.1", "2025.3", "0.2", "--at", "-80.0000038", "151.2093", "0.408"},
       "",
       {{2025.1, -80.0000038, 151.2093, 0.408}, {2025.3, -80.0000038, 151.2093, 0.408}}},
      {{"--grid", "47.5:47.5:1", "8.5:9.5:1", "--date", "2026.7", "--height", "1234.5m"},
       "",
       {{2026.7, 47.5, 8.5, 1.2345}, {2026.7, 47.5, 9.5, 1.2345}}},
  };
  GeographicLib::MagneticModel peer("wmmhr2025", testing::sourcePath("tests/reference"));
  for (const Case& c : cases) {
    std::vector<std::string> arguments{"-m", model};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    testing::ProgramRun run = testing::runBatchProgram(arguments, c.input);
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<PublishedElements> rows = batchElements(run.out);
    ASSERT_EQ(rows.size(), c.places.size()) << run.out;
    for (std::size_t i = 0; i < rows.size(); ++i)
      expectAgreement(rows[i], peerElements(peer, c.places[i]), c.places[i]);
  }
}

#else

TEST(PublishedReference, NeedsGeographicLib) {
  GTEST_SKIP() << "GeographicLib (libgeographiclib-dev) is not installed";
}

#endif

}  // namespace
}  // namespace corvane::engine::published
