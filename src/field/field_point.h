#pragma once

/// FieldPoint: where the field is computed. A geodetic point lies at a
/// height above the reference ellipsoid; a geocentric point at a distance
/// from the centre of the Earth.

namespace corvane::field {

enum class CoordinateSystem { geodetic, geocentric };

struct FieldPoint {
  CoordinateSystem system = CoordinateSystem::geodetic;
  float latitude = 0;   // degrees, positive north
  float longitude = 0;  // degrees, positive east
  float elevation = 0;  // km: the height, or the distance from the centre
};

}  // namespace corvane::field
