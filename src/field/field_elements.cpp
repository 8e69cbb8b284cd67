#include "field/field_elements.h"

#include "field/single_math.h"

namespace corvane::field {

namespace {

constexpr float zeroThreshold = 0.0001f;
/// Below this H + X (nT) the half-angle form 2 atan2(Y, H + X) loses its
/// accuracy (the field points nearly south, or is very weak); the direction
/// is then taken from atan2(Y, X) directly.
constexpr float southThreshold = 200.0f;

}  // namespace

FieldElements computeFieldElements(float x, float y, float z) {
  FieldElements elements;
  float s = x * x + y * y;
  elements.horizontal = singleSqrt(s);
  elements.total = singleSqrt(s + z * z);
  if (elements.total < zeroThreshold) {
    elements.declination = undefinedAngle;
    elements.inclination = undefinedAngle;
    return elements;
  }
  elements.inclination = singleAtan2(z, elements.horizontal);
  if (elements.horizontal < zeroThreshold) {
    elements.declination = undefinedAngle;
    return elements;
  }
  float t = elements.horizontal + x;
  if (t < southThreshold) {
    elements.declination = singleAtan2(y, x);
  } else {
    elements.declination = 2.0f * singleAtan2(y, t);
  }
  return elements;
}

}  // namespace corvane::field
