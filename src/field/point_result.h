#pragma once

/// PointResult: the values of one computed point, printed by the report.
/// Angles in degrees (999.0 when undefined), their changes in minutes of
/// arc per year, intensities in nT and their changes in nT per year.

#include <cstdint>

namespace corvane::field {

constexpr float notAvailable = 999.0f;

struct PointResult {
  float northComponent = 0;
  float eastComponent = 0;
  float verticalComponent = 0;
  float horizontalIntensity = 0;
  float totalIntensity = 0;
  float declination = 0;
  float inclination = 0;
  float declinationChange = 0;
  float inclinationChange = 0;
  float horizontalChange = 0;
  float northChange = 0;
  float eastChange = 0;
  float verticalChange = 0;
  float totalChange = 0;
  std::int32_t declinationDegrees = 0;
  float declinationMinutes = 0;
  std::int32_t inclinationDegrees = 0;
  float inclinationMinutes = 0;
};

}  // namespace corvane::field
