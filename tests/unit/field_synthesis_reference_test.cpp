// The synthesis against an independent double-precision evaluation of a
// published model (IGRF-14 at 2025.0, degree 13): unnormalised associated
// Legendre functions from the classical recurrences, Schmidt factors from
// factorials, derivatives from the derivative identity, and the geodetic
// position through Earth-centred coordinates on the same ellipsoid.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "field/synthesis.h"

namespace corvane {
namespace {

constexpr int degree = 13;
constexpr double degreeFactor = 0.01745329;  // the system's degrees to radians
constexpr double a2 = 40680924.0;
constexpr double b2 = 40408588.0;
constexpr double radius = 6371.2;

using Table = std::array<std::array<double, degree + 2>, degree + 2>;

struct Model {
  Table g{};
  Table h{};
};

// Reads the column of the given epoch from the SHC file: after comment
// lines, a line of sizes, a line of epochs, then rows "n m values..." where
// a negative m is h of order |m|.
Model readShcColumn(const std::string& path, const std::string& epoch) {
  std::ifstream in(path);
  std::string line;
  do std::getline(in, line);
  while (line.rfind('#', 0) == 0);
  std::getline(in, line);
  std::istringstream epochs(line);
  int column = 0;
  for (std::string e; epochs >> e && e != epoch;) ++column;
  Model model;
  while (std::getline(in, line)) {
    std::istringstream row(line);
    int n = 0;
    int m = 0;
    double value = 0;
    row >> n >> m;
    for (int c = 0; c <= column; ++c) row >> value;
    if (n > degree) continue;
    (m >= 0 ? model.g[n][m] : model.h[n][-m]) = value;
  }
  return model;
}

CoefficientArray packed(const Model& model) {
  CoefficientArray c;
  int k = 1;
  for (int n = 1; n <= degree; ++n) {
    c.at(k++) = static_cast<float>(model.g[n][0]);
    for (int m = 1; m <= n; ++m) {
      c.at(k++) = static_cast<float>(model.g[n][m]);
      c.at(k++) = static_cast<float>(model.h[n][m]);
    }
  }
  return c;
}

double factorial(int n) { return n <= 1 ? 1.0 : n * factorial(n - 1); }

struct Vector {
  double x = 0;
  double y = 0;
  double z = 0;
};

// North, east, down at geocentric colatitude theta, longitude phi, radius r.
Vector geocentricField(const Model& model, double theta, double phi, double r) {
  const double x = std::cos(theta);
  const double s = std::sin(theta);
  Table p{};
  p[0][0] = 1.0;
  for (int m = 1; m <= degree; ++m) p[m][m] = (2 * m - 1) * s * p[m - 1][m - 1];
  for (int m = 0; m < degree; ++m) p[m + 1][m] = x * (2 * m + 1) * p[m][m];
  for (int m = 0; m <= degree; ++m)
    for (int n = m + 2; n <= degree; ++n)
      p[n][m] = (x * (2 * n - 1) * p[n - 1][m] - (n + m - 1) * p[n - 2][m]) / (n - m);
  Vector v;
  for (int n = 1; n <= degree; ++n) {
    const double rn = std::pow(radius / r, n + 2);
    for (int m = 0; m <= n; ++m) {
      const double schmidt = m == 0 ? 1.0 : std::sqrt(2.0 * factorial(n - m) / factorial(n + m));
      const double pnm = schmidt * p[n][m];
      const double previous = n - 1 >= m ? p[n - 1][m] : 0.0;
      const double dpnm = schmidt * (n * x * p[n][m] - (n + m) * previous) / s;
      const double cm = std::cos(m * phi);
      const double sm = std::sin(m * phi);
      const double along = model.g[n][m] * cm + model.h[n][m] * sm;
      v.x += rn * along * dpnm;
      v.y += rn * m * (model.g[n][m] * sm - model.h[n][m] * cm) * pnm / s;
      v.z -= rn * (n + 1) * along * pnm;
    }
  }
  return v;
}

Vector referenceField(const Model& model, char system, double latitude, double longitude,
                      double elevation) {
  const double lat = latitude * degreeFactor;
  const double phi = longitude * degreeFactor;
  if (system != '1') return geocentricField(model, M_PI / 2 - lat, phi, elevation);
  // Earth-centred position in the meridian plane (rho, z).
  const double nu = a2 / std::sqrt(a2 * std::cos(lat) * std::cos(lat) +
                                   b2 * std::sin(lat) * std::sin(lat));
  const double rho = (nu + elevation) * std::cos(lat);
  const double z = (nu * b2 / a2 + elevation) * std::sin(lat);
  const double psi = std::atan2(z, rho);
  const Vector c = geocentricField(model, M_PI / 2 - psi, phi, std::hypot(rho, z));
  // North and down unit vectors at a latitude, in the meridian plane.
  auto north = [](double a) { return std::array<double, 2>{-std::sin(a), std::cos(a)}; };
  auto down = [](double a) { return std::array<double, 2>{-std::cos(a), -std::sin(a)}; };
  const std::array<double, 2> b = {c.x * north(psi)[0] + c.z * down(psi)[0],
                                   c.x * north(psi)[1] + c.z * down(psi)[1]};
  Vector v;
  v.x = b[0] * north(lat)[0] + b[1] * north(lat)[1];
  v.y = c.y;
  v.z = b[0] * down(lat)[0] + b[1] * down(lat)[1];
  return v;
}

TEST(SynthesizeFieldReference, Igrf2025AgreesWithinOneNanotesla) {
  const Model model =
      readShcColumn(std::string(CORVANE_SOURCE_DIR) + "/tests/fixtures/IGRF14.shc", "2025.0");
  ASSERT_EQ(model.g[1][0], -29350.0);
  ASSERT_EQ(model.h[13][13], -0.5);
  const CoefficientArray coefficients = packed(model);
  const struct {
    char system;
    float latitude, longitude, elevation;
  } points[] = {
      {'2', 0.0f, 0.0f, 6371.2f},      {'2', 45.0f, -120.0f, 6500.0f},
      {'2', -60.0f, 135.0f, 7000.0f},  {'2', 80.5f, 10.0f, 6371.2f},
      {'2', -33.9f, 18.4f, 6380.0f},   {'2', -89.0f, 45.0f, 6371.2f},
      {'1', 50.0f, 5.0f, 0.0f},        {'1', -75.0f, 100.0f, 3.5f},
      {'1', 10.0f, -110.7f, 100.0f},   {'1', 80.0f, -30.0f, 0.0f},
      {'1', -45.5f, 170.2f, 1000.0f},  {'1', 89.5f, -60.0f, 0.0f},
  };
  for (const auto& p : points) {
    FieldVector v = synthesizeField(p.system, p.latitude, p.longitude, p.elevation,
                                    referenceRadius, equatorialRadiusSquared, polarRadiusSquared,
                                    degree, coefficients);
    Vector expected = referenceField(model, p.system, p.latitude, p.longitude, p.elevation);
    SCOPED_TRACE(testing::Message() << p.system << " " << p.latitude << " " << p.longitude
                                    << " " << p.elevation);
    EXPECT_NEAR(v.x, expected.x, 1.0);
    EXPECT_NEAR(v.y, expected.y, 1.0);
    EXPECT_NEAR(v.z, expected.z, 1.0);
  }
}

}  // namespace
}  // namespace corvane
