#pragma once

/// Bringing a model's coefficients to a date: linear extrapolation with the
/// model's yearly rates, or linear interpolation towards the next model.
/// Both work on packed positions only; the result has the larger of the two
/// degrees, and positions beyond it are not touched.

#include <cstdint>

#include "modelfile/coefficient_array.h"

namespace corvane {

void extrapolateCoefficients(float date, float epoch, std::int32_t mainDegree,
                             const CoefficientArray& main, std::int32_t rateDegree,
                             const CoefficientArray& rates, std::int32_t& degree,
                             CoefficientArray& result);

void interpolateCoefficients(float date, float firstEpoch, std::int32_t firstDegree,
                             const CoefficientArray& first, float secondEpoch,
                             std::int32_t secondDegree, const CoefficientArray& second,
                             std::int32_t& degree, CoefficientArray& result);

}  // namespace corvane
