#pragma once

/// gridVariation: the declination referred to grid north of the polar
/// stereographic grids, whose north is the direction of the meridian of
/// longitude 0 (north cap) or 180 (south cap): GV = D - longitude north of
/// 55 degrees N, GV = D + longitude south of 55 degrees S, reduced to
/// -180 to 180 (180 rather than -180). Between the caps it has no meaning:
/// no value. Degrees in, degrees out.

#include <cmath>
#include <optional>

namespace corvane::engine {

constexpr double gridCapLatitude = 55;

inline std::optional<double> gridVariation(double declination, double latitude, double longitude) {
  double gv;
  if (latitude > gridCapLatitude)
    gv = declination - longitude;
  else if (latitude < -gridCapLatitude)
    gv = declination + longitude;
  else
    return std::nullopt;
  gv = std::remainder(gv, 360.0);
  return gv == -180 ? 180 : gv;
}

}  // namespace corvane::engine
