#include "engine/evaluation.h"

#include <cmath>

#include "field/compass_zones.h"

namespace corvane::engine {

namespace {

float singleValue(const PointResult& r, Quantity q) {
  switch (q) {
    case Quantity::D:
      return r.declination;
    case Quantity::I:
      return r.inclination;
    case Quantity::H:
      return r.horizontalIntensity;
    case Quantity::X:
      return r.northComponent;
    case Quantity::Y:
      return r.eastComponent;
    case Quantity::Z:
      return r.verticalComponent;
    case Quantity::F:
      return r.totalIntensity;
    case Quantity::dD:
      return r.declinationChange;
    case Quantity::dI:
      return r.inclinationChange;
    case Quantity::dH:
      return r.horizontalChange;
    case Quantity::dX:
      return r.northChange;
    case Quantity::dY:
      return r.eastChange;
    case Quantity::dZ:
      return r.verticalChange;
    case Quantity::dF:
      return r.totalChange;
  }
  return 0;
}

bool isAngle(Quantity q) {
  return q == Quantity::D || q == Quantity::I || q == Quantity::dD || q == Quantity::dI;
}

}  // namespace

std::string Flags::text() const {
  std::string words;
  auto add = [&words](const char* flag) {
    if (!words.empty()) words += ' ';
    words += flag;
  };
  if (blackout) add("blackout");
  if (caution) add("caution");
  if (predicted) add("predicted");
  if (undefined) add("undefined");
  return words;
}

std::optional<double> Evaluation::value(Quantity q) const {
  if (status != PointStatus::computed) return std::nullopt;
  if (precision == Precision::precise) {
    double v = precise[static_cast<std::size_t>(q)];
    if (isAngle(q) && std::isnan(v)) return std::nullopt;
    return v;
  }
  float v = singleValue(single, q);
  // The computation gives 999 for an undefined angle and its change.
  if (isAngle(q) && v == notAvailable) return std::nullopt;
  return v;
}

Flags Evaluation::flags() const {
  Flags f;
  double h = value(Quantity::H).value_or(0);
  f.blackout = h < blackoutIntensity;
  f.caution = !f.blackout && h < cautionIntensity;
  f.predicted = predicted;
  f.undefined = !value(Quantity::D) || !value(Quantity::I);
  return f;
}

}  // namespace corvane::engine
