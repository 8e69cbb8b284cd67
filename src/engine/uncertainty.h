#pragma once

/// The uncertainty of the field as the makers of a model publish it: for
/// WMM2025 and WMMHR2025 the 1-sigma error of each element, stated once
/// here. Other models (IGRF, the fixed-format files) publish none, and
/// their points have no uncertainty.
///
/// A model is known by its identity, not its file name: the name its
/// header gives and its coefficients as published, so that a renamed copy
/// of WMM.COF still has its error model and a changed one has none.

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/evaluation.h"

namespace corvane::engine {

/// The 1-sigma error of each element: X, Y, Z, H and F in nT, I in
/// degrees, D in degrees as sqrt(dFloor^2 + (dOverH / H)^2) with H in nT,
/// so that D is the less certain the weaker the horizontal field.
struct ErrorModel {
  double x, y, z, h, f;
  double i;
  double dFloor, dOverH;
};

// The published error models of the WMM2025 and WMMHR2025 technical
// reports (their tables of the total error of each element).
inline constexpr ErrorModel wmm2025Errors{131, 94, 157, 128, 145, 0.21, 0.26, 5625};
inline constexpr ErrorModel wmmhr2025Errors{134, 85, 133, 130, 133, 0.19, 0.25, 5199};

/// The error of D (degrees) where the horizontal intensity is `h` nT.
double declinationError(const ErrorModel& errors, double h);

/// The error of element `q` (D to F) at a point of horizontal intensity
/// `h` nT; nothing for a rate, or for D where H is 0 (D is undefined).
std::optional<double> errorOf(const ErrorModel& errors, Quantity q, double h);

/// The error model of a published model named `name` (blanks and hyphens
/// left out) whose coefficients have the digest `digest`
/// (PublishedModel::coefficientDigest), or null when its makers publish
/// none.
const ErrorModel* publishedErrorModel(std::string_view name, std::uint64_t digest);

}  // namespace corvane::engine
