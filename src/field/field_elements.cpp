#include "field/field_elements.h"

#include "field/single_math.h"

namespace corvane {

namespace {

constexpr float singlePi = 3.1415927f;
constexpr float zeroThreshold = 0.0001f;
/// Below this H + X (nT) the half-angle form loses its accuracy; the
/// declination is then taken as pointing south.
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
    elements.declination = singlePi;
  } else {
    elements.declination = 2.0f * singleAtan2(y, t);
  }
  return elements;
}

}  // namespace corvane
