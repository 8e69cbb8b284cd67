/*
 * Computes one point by planning, reading and completing: the plan made for the date fixes which
 * two coefficient sets are read and how they are combined afterwards. The sets are brought to the
 * date and to one year later, the field is synthesised from both, and the yearly changes come from
 * comparing the two evaluations. A plan may be used only after planPoint has returned computed,
 * because a refusal can leave it partly filled.
 */
#include "field/point_computation.h"

#include "field/degree_split.h"
#include "field/field_elements.h"
#include "field/single_math.h"
#include "field/synthesis.h"
#include "field/time_adjust.h"
#include "modelfile/coefficient_reuse.h"

namespace corvane::field {

namespace {

constexpr float radiansToDegrees = 57.29578f;
constexpr float minutesPerDegree = 60.0f;
constexpr float singlePi = 3.1415927f;
constexpr float fullTurn = 6.2831855f;
/// Models without rates are interpolated over five-year intervals that
/// start at multiples of five years.
constexpr float intervalYears = 5.0f;

enum class Wrap { none, shortWay };

/// An angle in degrees and its change in minutes per year, or 999.0 for
/// both when the angle is undefined at either date. A declination crosses
/// +-180 degrees where the field points south; its change is taken the
/// short way round.
void setAngle(float atDate, float nextYear, Wrap wrap, float& angle, float& change) {
  // Exact equality finds the marker because computeFieldElements stores the constant unchanged,
  // and it lies far outside anything the arctangents give.
  if (atDate == undefinedAngle || nextYear == undefinedAngle) {
    angle = notAvailable;
    change = notAvailable;
    return;
  }
  float d = nextYear - atDate;
  // From 3.13 to -3.13 radians d is -6.26; adding a full turn leaves about 0.023, a change of some
  // 80 minutes instead of nearly -360 degrees.
  if (wrap == Wrap::shortWay) {
    if (d > singlePi) {
      d = d - fullTurn;
    } else if (d < -singlePi) {
      d = d + fullTurn;
    }
  }
  change = d * radiansToDegrees * minutesPerDegree;
  angle = radiansToDegrees * atDate;
}

}  // namespace

void adjustToDate(float date, const modelfile::ModelCatalogue& catalogue, const PointPlan& plan,
                  const modelfile::CoefficientArray& first,
                  const modelfile::CoefficientArray& second, DatedCoefficients& dated) {
  dated.degree = coefficientsAtDate(date, catalogue, plan, first, second, dated.atDate);
  // The plan remains that of `date`, even when the later date passes secondEpoch or the row's last
  // year: with an interval of 2010 to 2015, a date of 2014.5 is carried on to 2015.5.
  coefficientsAtDate(date + 1.0f, catalogue, plan, first, second, dated.nextYear);
}

void fillResult(const FieldVector& v, const FieldVector& v1, PointResult& result) {
  FieldElements e = computeFieldElements(v.x, v.y, v.z);
  FieldElements e1 = computeFieldElements(v1.x, v1.y, v1.z);

  result.northComponent = v.x;
  result.eastComponent = v.y;
  result.verticalComponent = v.z;
  result.horizontalIntensity = e.horizontal;
  result.totalIntensity = e.total;
  setAngle(e.declination, e1.declination, Wrap::shortWay, result.declination,
           result.declinationChange);
  // Inclination needs no wrapping: it is the arctangent over a horizontal intensity that is not
  // negative, so it stays between -90 and 90 degrees.
  setAngle(e.inclination, e1.inclination, Wrap::none, result.inclination, result.inclinationChange);
  // The two fields lie one year apart, so a plain difference is already a rate in nT per year.
  result.horizontalChange = e1.horizontal - e.horizontal;
  result.northChange = v1.x - v.x;
  result.eastChange = v1.y - v.y;
  result.verticalChange = v1.z - v.z;
  result.totalChange = e1.total - e.total;

  // The splits read the angles that setAngle stored above, so they have to follow it. A
  // declination of -10.5 becomes -10 degrees and -30 minutes.
  DegreeSplit d = splitDegrees(result.declination);
  result.declinationDegrees = d.degrees;
  result.declinationMinutes = d.minutes;
  DegreeSplit i = splitDegrees(result.inclination);
  result.inclinationDegrees = i.degrees;
  result.inclinationMinutes = i.minutes;
}

std::int32_t coefficientsAtDate(float date, const modelfile::ModelCatalogue& catalogue,
                                const PointPlan& plan, const modelfile::CoefficientArray& first,
                                const modelfile::CoefficientArray& second,
                                modelfile::CoefficientArray& result) {
  const modelfile::ModelEntry& row = catalogue.row(plan.row);
  std::int32_t degree = 0;
  // `second` means different things in the two branches: yearly rates, multiplied by the time
  // since firstEpoch, or the main field of another row, valid at secondEpoch. The sets passed in
  // must therefore be those read for this same plan.
  if (plan.extrapolation) {
    extrapolateCoefficients(date, plan.firstEpoch, row.mainDegree, first, row.secularDegree, second,
                            degree, result);
  } else {
    interpolateCoefficients(date, plan.firstEpoch, row.mainDegree, first, plan.secondEpoch,
                            catalogue.row(plan.second).mainDegree, second, degree, result);
  }
  return degree;
}

PointOutcome planPoint(float date, const modelfile::ModelCatalogue& catalogue,
                       std::int32_t selectedModel, PointPlan& plan) {
  // Rows count from 1, so a selection of 0 is refused here, before the catalogue is asked for a
  // row.
  if (selectedModel < 1 || selectedModel > catalogue.modelCount) {
    return PointOutcome::dateOutOfRange;
  }
  const modelfile::ModelEntry& row = catalogue.row(selectedModel);
  plan.row = selectedModel;
  if (row.secularDegree != 0) {
    // A model with rates: extrapolated from its epoch within its own years.
    if (row.firstYear > date || row.lastYear < date) return PointOutcome::dateOutOfRange;
    plan.extrapolation = true;
    plan.second = selectedModel;
    // secondEpoch is not set on this path; coefficientsAtDate uses it only when interpolating.
    plan.firstEpoch = row.epoch;
    return PointOutcome::computed;
  }
  // A model without rates: interpolated towards the next model of the file.
  // Without a next model there is nothing to interpolate towards, and the
  // date is refused.
  plan.extrapolation = false;
  // For 2013.7 the quotient is about 402.74, cut to 402, which gives the interval 2010 to 2015.
  plan.firstEpoch = intervalYears * static_cast<float>(truncateToInt32(date / intervalYears));
  plan.secondEpoch = plan.firstEpoch + intervalYears;
  // Only the row that starts the interval is accepted. A date of 2015.0 already belongs to the
  // interval from 2015, so a row starting in 2010 refuses it.
  if (row.firstYear != plan.firstEpoch) return PointOutcome::dateOutOfRange;
  if (selectedModel >= catalogue.modelCount) return PointOutcome::dateOutOfRange;
  plan.second = selectedModel + 1;
  return PointOutcome::computed;
}

PointOutcome readPlannedCoefficients(const modelfile::ModelFile& file,
                                     const modelfile::ModelCatalogue& catalogue,
                                     const PointPlan& plan, modelfile::CoefficientReuse& reuse,
                                     modelfile::CoefficientArray& first,
                                     modelfile::CoefficientArray& second) {
  const modelfile::ModelEntry& row = catalogue.row(plan.row);
  const modelfile::ModelEntry& other = catalogue.row(plan.second);
  // Rates are requested under the chosen row's own header, up to its secular degree. That degree
  // may differ from the main one; extrapolateCoefficients copes with either being the larger.
  const modelfile::CoefficientRequest secondRequest =
      plan.extrapolation ? modelfile::CoefficientRequest{modelfile::CoefficientLayout::rates,
                                                         row.headerLine, row.secularDegree}
                         : modelfile::CoefficientRequest{modelfile::CoefficientLayout::mainField,
                                                         other.headerLine, other.mainDegree};
  modelfile::CoefficientRead status =
      reuse.read(file, {modelfile::CoefficientLayout::mainField, row.headerLine, row.mainDegree},
                 secondRequest, first, second);
  // Any status other than ok becomes unreadable, so the caller cannot tell the causes apart.
  return status == modelfile::CoefficientRead::ok ? PointOutcome::computed
                                                  : PointOutcome::unreadable;
}

void completePoint(const PointOfInterest& point, const modelfile::ModelCatalogue& catalogue,
                   const PointPlan& plan, const modelfile::CoefficientArray& first,
                   const modelfile::CoefficientArray& second, PointResult& result) {
  DatedCoefficients dated;
  adjustToDate(point.decimalDate, catalogue, plan, first, second, dated);
  FieldVector v, v1;
  // One call evaluates both dates, so the tables for the place are built once and the two fields
  // differ only through their coefficients.
  synthesizeFieldPair(fieldPoint(point), dated.degree, dated.atDate, dated.nextYear, v, v1);
  fillResult(v, v1, result);
}

PointOutcome computePoint(const PointOfInterest& point, const modelfile::ModelCatalogue& catalogue,
                          std::int32_t selectedModel, const modelfile::ModelFile& file,
                          modelfile::CoefficientReuse& reuse, PointResult& result) {
  PointPlan plan;
  PointOutcome outcome = planPoint(point.decimalDate, catalogue, selectedModel, plan);
  // A refused date returns before any coefficients are read. On this return and the next failure
  // `result` keeps the caller's values.
  if (outcome != PointOutcome::computed) return outcome;
  modelfile::CoefficientArray first;
  modelfile::CoefficientArray second;
  outcome = readPlannedCoefficients(file, catalogue, plan, reuse, first, second);
  if (outcome != PointOutcome::computed) return outcome;
  completePoint(point, catalogue, plan, first, second, result);
  return PointOutcome::computed;
}

}  // namespace corvane::field
