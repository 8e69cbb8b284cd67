#pragma once

/// computePoint: the whole computation of one point with the chosen
/// catalogue row: the last date check, the coefficient reads, the
/// coefficients at the date and one year later, both field evaluations and
/// the PointResult with the annual changes. It writes nothing; the caller
/// shows the out-of-range block or stops the run as the outcome says.
/// `reuse` keeps the last parse of the coefficient lines for the next point.

#include <cstdint>

#include "field/point_of_interest.h"
#include "field/point_result.h"
#include "modelfile/catalogue.h"
#include "modelfile/coefficient_reuse.h"
#include "modelfile/model_file.h"

namespace corvane {

enum class PointOutcome { computed, dateOutOfRange, unreadable };

PointOutcome computePoint(const PointOfInterest& point, const ModelCatalogue& catalogue,
                          std::int32_t selectedModel, const ModelFile& file,
                          CoefficientReuse& reuse, PointResult& result);

}  // namespace corvane
