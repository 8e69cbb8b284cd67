/*
 * Finds the published error model of a field model by name and digest and gives one element's
 * error from it; a null from publishedErrorModel has to be ruled out before errorOf, which takes a
 * reference.
 */
#include "engine/uncertainty.h"

#include <cmath>

namespace corvane::engine {

namespace {

struct KnownModel {
  std::string_view name;
  /// Of the coefficients of the file as published (data/published/).
  std::uint64_t digest;
  const ErrorModel* errors;
};

constexpr KnownModel knownModels[] = {
    {"WMM2025", 0x4c775c023b18d518, &wmm2025Errors},
    {"WMMHR2025", 0xd54670f4947b72bd, &wmmhr2025Errors},
};

}  // namespace

double declinationError(const ErrorModel& errors, double h) {
  const double spread = errors.dOverH / h;
  // At H = 5625 nT the WMM2025 spread is 1 degree, so the error is sqrt(0.26^2 + 1), about 1.03.
  return std::sqrt(errors.dFloor * errors.dFloor + spread * spread);
}

std::optional<double> errorOf(const ErrorModel& errors, Quantity q, double h) {
  switch (q) {
    case Quantity::D:
      // The negated test also refuses a NaN intensity.
      if (!(h > 0)) return std::nullopt;
      return declinationError(errors, h);
    case Quantity::I:
      return errors.i;
    case Quantity::H:
      return errors.h;
    case Quantity::X:
      return errors.x;
    case Quantity::Y:
      return errors.y;
    case Quantity::Z:
      return errors.z;
    case Quantity::F:
      return errors.f;
    default:
      return std::nullopt;
  }
}

const ErrorModel* publishedErrorModel(std::string_view name, std::uint64_t digest) {
  for (const KnownModel& known : knownModels) {
    if (known.name == name && known.digest == digest) return known.errors;
  }
  return nullptr;
}

}  // namespace corvane::engine
