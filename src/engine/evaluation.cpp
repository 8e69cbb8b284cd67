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
  if (notFinite) add("notfinite");
  return words;
}

namespace {

double rawValue(const Evaluation& e, Quantity q) {
  if (e.precision == Precision::precise) return e.precise[static_cast<std::size_t>(q)];
  return singleValue(e.single, q);
}

// How an angle without a value is held: 999 from the dialog's arithmetic,
// NaN from the published models' evaluation.
bool isUndefinedAngle(const Evaluation& e, Quantity q, double v) {
  if (!isAngle(q)) return false;
  return e.precision == Precision::precise ? std::isnan(v) : v == notAvailable;
}

}  // namespace

std::optional<double> Evaluation::value(Quantity q) const {
  if (status != PointStatus::computed) return std::nullopt;
  const double v = rawValue(*this, q);
  // A model file of huge coefficients can overflow single precision: such
  // a value is no number to print.
  if (!std::isfinite(v) || isUndefinedAngle(*this, q, v)) return std::nullopt;
  return v;
}

Flags Evaluation::flags() const {
  Flags f;
  for (std::size_t i = 0; i < quantityCount && status == PointStatus::computed; ++i) {
    const Quantity q = static_cast<Quantity>(i);
    const double v = rawValue(*this, q);
    f.notFinite = f.notFinite || (!std::isfinite(v) && !isUndefinedAngle(*this, q, v));
  }
  // A field too large to hold says nothing of the compass zones.
  double h = value(Quantity::H).value_or(0);
  f.blackout = !f.notFinite && h < blackoutIntensity;
  f.caution = !f.notFinite && !f.blackout && h < cautionIntensity;
  f.predicted = predicted;
  f.undefined = !value(Quantity::D) || !value(Quantity::I);
  return f;
}

}  // namespace corvane::engine
