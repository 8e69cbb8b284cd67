#pragma once

// An independent double-precision evaluation of a spherical harmonic model
// of the main field, for checking the program against published models:
// unnormalised associated Legendre functions from the classical
// recurrences, Schmidt factors from factorials, derivatives from the
// derivative identity, a direct sum over every degree and order, and a
// geodetic position through Earth-centred coordinates on the program's
// ellipsoid (not WGS84), so that both work at the same place.

#include <array>

#include "field/field_point.h"

namespace corvane::testing {

constexpr int referenceDegreeLimit = 14;

/// Schmidt semi-normalised Gauss coefficients g(n,m) and h(n,m) in nT (or
/// nT per year), indexed [n][m], for n = 1 to `degree`.
struct GaussCoefficients {
  using Table = std::array<std::array<double, referenceDegreeLimit + 1>, referenceDegreeLimit + 1>;
  int degree = 0;
  Table g{};
  Table h{};
};

/// North, east and down components, nT.
struct ReferenceVector {
  double x = 0;
  double y = 0;
  double z = 0;
};

/// The field at a geodetic point (height above the ellipsoid, km) or a
/// geocentric one (distance from the Earth's centre, km); latitude north and longitude east in
/// degrees. A latitude within 1e-5 degrees of a pole is taken 1e-5 degrees from it on the meridian
/// of the longitude, where north and east still exist.
ReferenceVector referenceField(const GaussCoefficients& model, field::CoordinateSystem system,
                               double latitude, double longitude, double elevation);

/// The elements derived from a field vector: D and I in degrees, H and F
/// in nT, X, Y, Z as given.
struct ReferenceElements {
  double x = 0;
  double y = 0;
  double z = 0;
  double h = 0;
  double f = 0;
  double d = 0;
  double i = 0;
};

ReferenceElements referenceElements(const ReferenceVector& v);

}  // namespace corvane::testing
