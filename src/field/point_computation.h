#pragma once

/// computePoint: the whole computation of one point with the chosen
/// catalogue row: the last date check, the coefficient reads, the
/// coefficients at the date and one year later, both field evaluations and
/// the PointResult with the annual changes. It writes nothing; the caller
/// shows the out-of-range block or stops the run as the outcome says.
///
/// The computation is also offered in its three steps, so that a program
/// holding every model's coefficients in memory (corvane-batch) computes
/// each point through exactly the same arithmetic without reading the file
/// again: planPoint makes the date check and says which coefficients are
/// needed, readPlannedCoefficients reads them, completePoint does the rest.
/// `reuse` keeps the parse of the coefficient lines for the points after.

#include <cstdint>

#include "field/point_of_interest.h"
#include "field/point_result.h"
#include "field/synthesis.h"
#include "modelfile/catalogue.h"
#include "modelfile/coefficient_array.h"
#include "modelfile/coefficient_reuse.h"
#include "modelfile/model_file.h"

namespace corvane::field {

enum class PointOutcome { computed, dateOutOfRange, unreadable };

PointOutcome computePoint(const PointOfInterest& point, const modelfile::ModelCatalogue& catalogue,
                          std::int32_t selectedModel, const modelfile::ModelFile& file,
                          modelfile::CoefficientReuse& reuse, PointResult& result);

/// How the chosen row is brought to the date: with its own rates from its
/// epoch (extrapolation), or towards the next row of the file, taken to be
/// the model five years later (interpolation). `row` is the chosen row and
/// `second` the row whose coefficients come second: the chosen row again
/// (its rates) or the next one (its main field).
struct PointPlan {
  bool extrapolation = false;
  std::int32_t row = 0;
  std::int32_t second = 0;
  float firstEpoch = 0;
  float secondEpoch = 0;
};

/// The date check of the chosen row (1 to modelCount): computed when the
/// row covers the date, else dateOutOfRange.
PointOutcome planPoint(float date, const modelfile::ModelCatalogue& catalogue,
                       std::int32_t selectedModel, PointPlan& plan);

/// The two coefficient sets the plan needs, from the file.
PointOutcome readPlannedCoefficients(const modelfile::ModelFile& file,
                                     const modelfile::ModelCatalogue& catalogue,
                                     const PointPlan& plan, modelfile::CoefficientReuse& reuse,
                                     modelfile::CoefficientArray& first,
                                     modelfile::CoefficientArray& second);

/// The planned row's coefficients brought to `date` (by its rates, or
/// towards the next row); gives their degree.
std::int32_t coefficientsAtDate(float date, const modelfile::ModelCatalogue& catalogue,
                                const PointPlan& plan, const modelfile::CoefficientArray& first,
                                const modelfile::CoefficientArray& second,
                                modelfile::CoefficientArray& result);

/// Coefficients of the planned row at the date and one year later.
struct DatedCoefficients {
  std::int32_t degree = 0;
  modelfile::CoefficientArray atDate;
  modelfile::CoefficientArray nextYear;
};

void adjustToDate(float date, const modelfile::ModelCatalogue& catalogue, const PointPlan& plan,
                  const modelfile::CoefficientArray& first,
                  const modelfile::CoefficientArray& second, DatedCoefficients& dated);

/// The PointResult from the field at the date and one year later: the
/// elements, their yearly changes and the angles in degrees and minutes.
void fillResult(const FieldVector& atDate, const FieldVector& nextYear, PointResult& result);

/// Everything after the reads: the coefficients at the date and a year
/// later, both evaluations and the PointResult. adjustToDate, a synthesis
/// and fillResult in turn: points of one date share the first, points of
/// one circle or place the tables of the second (field/synthesis.h).
void completePoint(const PointOfInterest& point, const modelfile::ModelCatalogue& catalogue,
                   const PointPlan& plan, const modelfile::CoefficientArray& first,
                   const modelfile::CoefficientArray& second, PointResult& result);

}  // namespace corvane::field
