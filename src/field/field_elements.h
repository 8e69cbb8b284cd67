#pragma once

/// computeFieldElements: declination D and inclination I (radians, or the
/// marker undefinedAngle where no direction exists), horizontal intensity H
/// and total intensity F from the field vector.

namespace corvane::field {

constexpr float undefinedAngle = 57238.484f;

struct FieldElements {
  float declination = 0;
  float inclination = 0;
  float horizontal = 0;
  float total = 0;
};

FieldElements computeFieldElements(float x, float y, float z);

}  // namespace corvane::field
