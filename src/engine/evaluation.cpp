#include "engine/evaluation.h"

#include <cmath>

#include "field/compass_zones.h"

namespace corvane::engine {

namespace {

// The fourteen values of a PointResult in the order of Quantity: read by
// index, as every row reads them all.
constexpr std::array<float field::PointResult::*, quantityCount> singleMembers = {
    &field::PointResult::declination,         &field::PointResult::inclination,
    &field::PointResult::horizontalIntensity, &field::PointResult::northComponent,
    &field::PointResult::eastComponent,       &field::PointResult::verticalComponent,
    &field::PointResult::totalIntensity,      &field::PointResult::declinationChange,
    &field::PointResult::inclinationChange,   &field::PointResult::horizontalChange,
    &field::PointResult::northChange,         &field::PointResult::eastChange,
    &field::PointResult::verticalChange,      &field::PointResult::totalChange};

float singleValue(const field::PointResult& r, Quantity q) {
  return r.*singleMembers[static_cast<std::size_t>(q)];
}

constexpr unsigned angleBits =
    1u << static_cast<unsigned>(Quantity::D) | 1u << static_cast<unsigned>(Quantity::I) |
    1u << static_cast<unsigned>(Quantity::dD) | 1u << static_cast<unsigned>(Quantity::dI);

bool isAngle(Quantity q) { return (angleBits >> static_cast<unsigned>(q) & 1u) != 0; }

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
  if (noUncertainty) add("no_uncertainty");
  if (below) add("below");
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
  return e.precision == Precision::precise ? std::isnan(v) : v == field::notAvailable;
}

/// Whether a value is infinite or not a number (and not an angle without
/// a value).
bool anyNotFinite(const Evaluation& e) {
  for (std::size_t i = 0; i < quantityCount && e.status == PointStatus::computed; ++i) {
    const Quantity q = static_cast<Quantity>(i);
    const double v = rawValue(e, q);
    if (!std::isfinite(v) && !isUndefinedAngle(e, q, v)) return true;
  }
  return false;
}

}  // namespace

std::optional<double> Evaluation::value(Quantity q) const {
  if (status != PointStatus::computed) return std::nullopt;
  const double v = rawValue(*this, q);
  // A model file of huge coefficients can overflow: such a value is no
  // number to print, and the others, computed from it (D = 180 from an
  // infinite X), are none either.
  if (!std::isfinite(v) || isUndefinedAngle(*this, q, v) || anyNotFinite(*this)) {
    return std::nullopt;
  }
  return v;
}

std::array<double, quantityCount> Evaluation::values() const {
  std::array<double, quantityCount> all;
  all.fill(std::numeric_limits<double>::quiet_NaN());
  if (status != PointStatus::computed || anyNotFinite(*this)) return all;
  for (std::size_t i = 0; i < quantityCount; ++i) {
    const Quantity q = static_cast<Quantity>(i);
    const double v = rawValue(*this, q);
    if (!isUndefinedAngle(*this, q, v)) all[i] = v;
  }
  return all;
}

Flags Evaluation::flags() const { return flags(values()); }

Flags Evaluation::flags(const std::array<double, quantityCount>& all) const {
  Flags f;
  // H is no angle: it has no value only when a value is not finite.
  f.notFinite =
      status == PointStatus::computed && std::isnan(all[static_cast<std::size_t>(Quantity::H)]);
  const auto has = [&all](Quantity q) { return !std::isnan(all[static_cast<std::size_t>(q)]); };
  // A field too large to hold says nothing of the compass zones.
  double h = has(Quantity::H) ? all[static_cast<std::size_t>(Quantity::H)] : 0;
  f.blackout = !f.notFinite && h < field::blackoutIntensity;
  f.caution = !f.notFinite && !f.blackout && h < field::cautionIntensity;
  f.predicted = predicted;
  f.undefined = !f.notFinite && (!has(Quantity::D) || !has(Quantity::I));
  f.noUncertainty = status == PointStatus::computed && errors == nullptr;
  f.below = below;
  return f;
}

}  // namespace corvane::engine
