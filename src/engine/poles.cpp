/*
 * Finds the geomagnetic and dip poles of a model at one date. findPoles gets the geomagnetic pair
 * directly from the three dipole coefficients, then starts one search for a dip pole from each. A
 * search moves in a plane fixed at its starting place: each trial point is projected onto the
 * sphere, the field is evaluated there, and its horizontal part is turned back into the plane's
 * directions. The working state is local to each call, so searches do not affect one another.
 */
#include "engine/poles.h"

#include <array>
#include <cmath>

namespace corvane::engine {

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double radians = pi / 180.0;

// The search: steps of at most 640 km, derivatives over 640 m, ended when
// a step shrinks below a millimetre or no step lowers H any further.
constexpr double longestStep = 0.1;
// Plane coordinates are in Earth radii: 1e-4 of about 6400 km is 640 m. Positions reach the engine
// as floats, spaced nearly a metre apart at latitude 80, so a much shorter step would be swamped
// by rounding.
constexpr double derivativeStep = 1e-4;
constexpr double shortestStep = 1e-10;
// With four probes for the derivatives and up to 40 trial steps a round, a search makes at most 1
// + 60 * 44 = 2641 evaluations.
constexpr int iterationLimit = 60;
constexpr int halvingLimit = 40;
constexpr float acceptedHorizontal = 10.0f;

using Vector = std::array<double, 3>;

Vector unitVector(double latitude, double longitude) {
  double phi = latitude * radians, lambda = longitude * radians;
  return {std::cos(phi) * std::cos(lambda), std::cos(phi) * std::sin(lambda), std::sin(phi)};
}

double dot(const Vector& a, const Vector& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

/// The tangent plane at a place: its east and north directions (any two
/// perpendicular ones at a geographic pole).
struct TangentPlane {
  Vector centre;
  Vector east;
  Vector north;

  // The directions come from the longitude given, not from the position, so they stay
  // perpendicular unit vectors at a pole: latitude 90, longitude 0 gives east (0, 1, 0) and north
  // (-1, 0, 0).
  explicit TangentPlane(const PolePlace& at) {
    centre = unitVector(at.latitude, at.longitude);
    double lambda = at.longitude * radians, phi = at.latitude * radians;
    east = {-std::sin(lambda), std::cos(lambda), 0};
    north = {-std::sin(phi) * std::cos(lambda), -std::sin(phi) * std::sin(lambda), std::cos(phi)};
  }

  /// The place at plane coordinates (u, v), as floats for the engine.
  void place(double u, double v, float& latitude, float& longitude) const {
    Vector p;
    // The point is at least one unit from the sphere's centre, so dividing by its length is sound.
    // A step of 0.1 from the origin turns through atan(0.1), about 5.7 degrees.
    for (int i = 0; i < 3; ++i) p[i] = centre[i] + u * east[i] + v * north[i];
    double length = std::sqrt(dot(p, p));
    latitude = static_cast<float>(std::asin(p[2] / length) / radians);
    longitude = static_cast<float>(std::atan2(p[1], p[0]) / radians);
  }
};

struct Probe {
  float latitude = 0;
  float longitude = 0;
  field::PointResult result;
  std::array<double, 2> horizontal{};  // along the plane's east and north
  double size() const { return std::hypot(horizontal[0], horizontal[1]); }
};

Probe probe(const FieldSource& field, const DatedModel& model, const TangentPlane& plane, double u,
            double v) {
  Probe p;
  plane.place(u, v, p.latitude, p.longitude);
  p.result = field.evaluate(model, p.latitude, p.longitude);
  // North and east where the field was computed, to carry its horizontal
  // part into the plane's fixed directions.
  TangentPlane local(PolePlace{p.latitude, p.longitude});
  Vector h;
  for (int i = 0; i < 3; ++i) {
    h[i] = p.result.northComponent * local.north[i] + p.result.eastComponent * local.east[i];
  }
  // Away from the starting place the local horizontal is tilted against the plane, so size() can
  // be a little less than H. The tilt stays below 90 degrees, so both parts are zero only where H
  // is.
  p.horizontal = {dot(h, plane.east), dot(h, plane.north)};
  return p;
}

}  // namespace

PolePlace geomagneticNorthPole(const DatedModel& model) {
  double g10 = model.dipole[0], g11 = model.dipole[1], h11 = model.dipole[2];
  double b0 = std::sqrt(g10 * g10 + g11 * g11 + h11 * h11);
  // Without a dipole there is no axis, and the division below would be by zero.
  if (b0 == 0) return {90, 0};
  // For g10 = -4, g11 = -3, h11 = 0: b0 = 5, the colatitude is acos(0.8) = 36.87, the latitude
  // 53.13 and the longitude 0.
  double colatitude = std::acos(-g10 / b0) / radians;
  return {90 - colatitude, std::atan2(-h11, -g11) / radians};
}

PolePlace antipode(const PolePlace& p) {
  // Keeps the longitude within -180 to 180: 100 becomes -80, and 0 becomes 180.
  return {-p.latitude, p.longitude > 0 ? p.longitude - 180 : p.longitude + 180};
}

DipPole findDipPole(const FieldSource& field, const DatedModel& model, const PolePlace& start) {
  TangentPlane plane(start);
  double u = 0, v = 0;
  Probe here = probe(field, model, plane, u, v);
  for (int iteration = 0; iteration < iterationLimit; ++iteration) {
    Probe east = probe(field, model, plane, u + derivativeStep, v);
    Probe west = probe(field, model, plane, u - derivativeStep, v);
    Probe north = probe(field, model, plane, u, v + derivativeStep);
    Probe south = probe(field, model, plane, u, v - derivativeStep);
    // Central differences: a and b are the changes of the east part along u and v, c and d those
    // of the north part.
    double a = (east.horizontal[0] - west.horizontal[0]) / (2 * derivativeStep);
    double b = (north.horizontal[0] - south.horizontal[0]) / (2 * derivativeStep);
    double c = (east.horizontal[1] - west.horizontal[1]) / (2 * derivativeStep);
    double d = (north.horizontal[1] - south.horizontal[1]) / (2 * derivativeStep);
    double determinant = a * d - b * c;
    if (determinant == 0) break;
    // Solves the two linear equations for the step that would cancel both parts. With a = d = 2, b
    // = c = 0 and parts (4, -2), the step is (-2, 1).
    double du = -(d * here.horizontal[0] - b * here.horizontal[1]) / determinant;
    double dv = -(-c * here.horizontal[0] + a * here.horizontal[1]) / determinant;
    double length = std::hypot(du, dv);
    // Both parts shrink by the same factor, which keeps the direction: (0.3, 0.4) becomes (0.06,
    // 0.08).
    if (length > longestStep) {
      du *= longestStep / length;
      dv *= longestStep / length;
    }
    bool lowered = false;
    for (int halving = 0; halving < halvingLimit; ++halving) {
      Probe next = probe(field, model, plane, u + du, v + dv);
      // Only a strictly smaller field is accepted, so here is the best point so far. A NaN fails
      // every comparison, which ends the search through lowered.
      if (next.size() < here.size()) {
        u += du;
        v += dv;
        here = next;
        lowered = true;
        break;
      }
      du /= 2;
      dv /= 2;
    }
    // The break above skips the halving, so du and dv still hold the step actually taken.
    if (!lowered || std::hypot(du, dv) < shortestStep) break;
  }
  DipPole pole;
  pole.where = {here.latitude, here.longitude};
  pole.horizontal = here.result.horizontalIntensity;
  // The loop can also end at its limit, on a zero determinant or where no step helps, so success
  // is judged by H itself; a NaN fails this test too.
  pole.found = pole.horizontal < acceptedHorizontal && std::isfinite(pole.where.latitude) &&
               std::isfinite(pole.where.longitude);
  return pole;
}

Poles findPoles(const FieldSource& field, const DatedModel& model) {
  Poles poles;
  poles.northGeomagnetic = geomagneticNorthPole(model);
  poles.southGeomagnetic = antipode(poles.northGeomagnetic);
  // The two searches are identical but for their starting place, so that alone decides which pole
  // each one reaches.
  poles.northDip = findDipPole(field, model, poles.northGeomagnetic);
  poles.southDip = findDipPole(field, model, poles.southGeomagnetic);
  return poles;
}

bool complete(const Poles& poles) {
  auto finite = [](const PolePlace& p) {
    return std::isfinite(p.latitude) && std::isfinite(p.longitude);
  };
  // found already requires a finite position, so only the geomagnetic poles are tested separately.
  return poles.northDip.found && poles.southDip.found && finite(poles.northGeomagnetic) &&
         finite(poles.southGeomagnetic);
}

}  // namespace corvane::engine
