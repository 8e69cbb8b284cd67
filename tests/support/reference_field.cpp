/*
 * Sums the field of a model in geocentric components and, for a geodetic point, turns the result
 * into the local north and down directions. referenceField keeps the latitude off the poles,
 * converts the position and calls geocentricField, which builds its Legendre table anew on each
 * call. referenceElements then derives angles and intensities from the vector. Angles are radians
 * inside and degrees at the interface.
 */
#include "support/reference_field.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace corvane::testing {
namespace {

constexpr double radians = std::numbers::pi / 180.0;
constexpr double a2 = 40680924.0;  // the program's ellipsoid, km squared
constexpr double b2 = 40408588.0;
constexpr double radius = 6371.2;  // the models' reference sphere, km
// In degrees. It keeps sin(theta) away from zero, by which the north and east terms are divided.
constexpr double poleOffset = 1e-5;

// In double because the sum below needs up to (14 + 14)!, about 3e29, far beyond any integer type.
double factorial(int n) { return n <= 1 ? 1.0 : n * factorial(n - 1); }

// North, east, down at geocentric colatitude theta, longitude phi, radius r.
ReferenceVector geocentricField(const GaussCoefficients& model, double theta, double phi,
                                double r) {
  const int degree = model.degree;
  const double x = std::cos(theta);
  const double s = std::sin(theta);
  GaussCoefficients::Table p{};
  p[0][0] = 1.0;
  // The order matters: the diagonal comes first, then the entry one degree above it, then rising
  // degrees from the two before. For example p[2][0] = (3 * x * x - 1) / 2.
  for (int m = 1; m <= degree; ++m) p[m][m] = (2 * m - 1) * s * p[m - 1][m - 1];
  for (int m = 0; m < degree; ++m) p[m + 1][m] = x * (2 * m + 1) * p[m][m];
  for (int m = 0; m <= degree; ++m)
    for (int n = m + 2; n <= degree; ++n)
      p[n][m] = (x * (2 * n - 1) * p[n - 1][m] - (n + m - 1) * p[n - 2][m]) / (n - m);
  ReferenceVector v;
  for (int n = 1; n <= degree; ++n) {
    const double rn = std::pow(radius / r, n + 2);
    for (int m = 0; m <= n; ++m) {
      const double schmidt = m == 0 ? 1.0 : std::sqrt(2.0 * factorial(n - m) / factorial(n + m));
      const double pnm = schmidt * p[n][m];
      // For n = m the lower-degree function does not exist and counts as zero.
      const double previous = n - 1 >= m ? p[n - 1][m] : 0.0;
      // The derivative by colatitude. For n = 1, m = 0 it is (x * x - 1) / s = -s, the derivative
      // of cos(theta).
      const double dpnm = schmidt * (n * x * p[n][m] - (n + m) * previous) / s;
      const double cm = std::cos(m * phi);
      const double sm = std::sin(m * phi);
      const double along = model.g[n][m] * cm + model.h[n][m] * sm;
      // The signs follow from the field being minus the gradient of the potential. With only
      // g[1][0] = -30000 and r = radius, the equator gives x = 30000 and z = 0, and close to the
      // north pole z comes near 60000, downward.
      v.x += rn * along * dpnm;
      v.y += rn * m * (model.g[n][m] * sm - model.h[n][m] * cm) * pnm / s;
      v.z -= rn * (n + 1) * along * pnm;
    }
  }
  return v;
}

}  // namespace

ReferenceVector referenceField(const GaussCoefficients& model, field::CoordinateSystem system,
                               double latitude, double longitude, double elevation) {
  latitude = std::clamp(latitude, -90.0 + poleOffset, 90.0 - poleOffset);
  const double lat = latitude * radians;
  const double phi = longitude * radians;
  if (system == field::CoordinateSystem::geocentric)
    return geocentricField(model, std::numbers::pi / 2 - lat, phi, elevation);
  // Earth-centred position in the meridian plane (rho, z).
  const double nu =
      a2 / std::sqrt(a2 * std::cos(lat) * std::cos(lat) + b2 * std::sin(lat) * std::sin(lat));
  // At the equator rho is about 6378.16 km plus the height; towards a pole, z nears 6356.77 km
  // plus the height.
  const double rho = (nu + elevation) * std::cos(lat);
  const double z = (nu * b2 / a2 + elevation) * std::sin(lat);
  const double psi = std::atan2(z, rho);
  const ReferenceVector c =
      geocentricField(model, std::numbers::pi / 2 - psi, phi, std::hypot(rho, z));
  // North and down unit vectors at a latitude, in the meridian plane.
  auto north = [](double a) { return std::array<double, 2>{-std::sin(a), std::cos(a)}; };
  auto down = [](double a) { return std::array<double, 2>{-std::cos(a), -std::sin(a)}; };
  // The vector goes through fixed meridian-plane axes: built from north and down at the geocentric
  // latitude psi, then projected on those at the geodetic latitude. East is at right angles to
  // that plane and stays as it is.
  const std::array<double, 2> b = {c.x * north(psi)[0] + c.z * down(psi)[0],
                                   c.x * north(psi)[1] + c.z * down(psi)[1]};
  ReferenceVector v;
  v.x = b[0] * north(lat)[0] + b[1] * north(lat)[1];
  v.y = c.y;
  v.z = b[0] * down(lat)[0] + b[1] * down(lat)[1];
  return v;
}

ReferenceElements referenceElements(const ReferenceVector& v) {
  ReferenceElements e;
  e.x = v.x;
  e.y = v.y;
  e.z = v.z;
  e.h = std::hypot(v.x, v.y);
  e.f = std::hypot(e.h, v.z);
  // atan2 keeps the quadrant, so D covers -180 to 180 degrees, and a zero horizontal part gives 0
  // where a division would fail.
  e.d = std::atan2(v.y, v.x) / radians;
  e.i = std::atan2(v.z, e.h) / radians;
  return e;
}

}  // namespace corvane::testing
