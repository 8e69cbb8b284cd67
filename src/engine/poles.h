#pragma once

/// The magnetic poles of a dated model.
///
/// A dip pole is where the field is vertical, H = 0: found by Newton's
/// iteration on the horizontal field, taken as a vector in the plane
/// tangent to the sphere at the starting place (so that neither the
/// geographic pole nor the turning of north and east near it disturbs
/// the iteration), from the geomagnetic pole of the same hemisphere. The
/// north dip pole is the one where the field points down (Z > 0).
///
/// The geomagnetic poles are where the axis of the model's dipole, from
/// g(1,0), g(1,1), h(1,1) at the date, meets the sphere: the north one at
/// colatitude acos(-g(1,0) / B0) and longitude atan2(-h(1,1), -g(1,1)),
/// B0 = sqrt(g(1,0)^2 + g(1,1)^2 + h(1,1)^2); the south one opposite.

#include "engine/field_source.h"

namespace corvane::engine {

/// A place on the Earth, degrees.
struct PolePlace {
  double latitude = 0;
  double longitude = 0;
};

struct DipPole {
  PolePlace where;       // geodetic, at the model's height
  float horizontal = 0;  // H there, nT
  bool found = false;    // H fell below the search's acceptance
};

struct Poles {
  DipPole northDip;
  DipPole southDip;
  PolePlace northGeomagnetic;  // geocentric
  PolePlace southGeomagnetic;
};

PolePlace geomagneticNorthPole(const DatedModel& model);
PolePlace antipode(const PolePlace& p);

DipPole findDipPole(const FieldSource& field, const DatedModel& model, const PolePlace& start);

Poles findPoles(const FieldSource& field, const DatedModel& model);

/// Whether both dip poles were found and every position is a number (a
/// model whose field overflows gives none).
bool complete(const Poles& poles);

}  // namespace corvane::engine
