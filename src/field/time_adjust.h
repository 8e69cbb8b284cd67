#pragma once

/// Bringing a model's coefficients to a date: linear extrapolation with the
/// model's yearly rates, or linear interpolation towards the next model.
/// Both work on packed positions only; the result has the larger of the two
/// degrees, and positions beyond it are not touched.

#include <cstdint>

#include "modelfile/coefficient_array.h"

namespace corvane::field {

void extrapolateCoefficients(float date, float epoch, std::int32_t mainDegree,
                             const modelfile::CoefficientArray& main, std::int32_t rateDegree,
                             const modelfile::CoefficientArray& rates, std::int32_t& degree,
                             modelfile::CoefficientArray& result);

void interpolateCoefficients(float date, float firstEpoch, std::int32_t firstDegree,
                             const modelfile::CoefficientArray& first, float secondEpoch,
                             std::int32_t secondDegree, const modelfile::CoefficientArray& second,
                             std::int32_t& degree, modelfile::CoefficientArray& result);

}  // namespace corvane::field
