#include "field/point_computation.h"

#include "field/degree_split.h"
#include "field/field_elements.h"
#include "field/single_math.h"
#include "field/synthesis.h"
#include "field/time_adjust.h"
#include "modelfile/coefficients.h"

namespace corvane {

namespace {

constexpr float radiansToDegrees = 57.29578f;
constexpr float minutesPerDegree = 60.0f;
constexpr float singlePi = 3.1415927f;
constexpr float fullTurn = 6.2831855f;
/// Models without rates are interpolated over five-year intervals that
/// start at multiples of five years.
constexpr float intervalYears = 5.0f;

/// Coefficients of the chosen model at the date and one year later.
struct DatedCoefficients {
  std::int32_t degree = 0;
  CoefficientArray atDate;
  CoefficientArray nextYear;
};

/// A model with rates: extrapolated from its epoch within its own years.
PointOutcome extrapolateModel(const ModelEntry& row, float date, const ModelFile& file,
                              DatedCoefficients& dated) {
  if (row.firstYear > date || row.lastYear < date) return PointOutcome::dateOutOfRange;
  CoefficientArray main;
  CoefficientArray rates;
  if (readCoefficients(file, CoefficientLayout::mainField, row.headerLine, row.mainDegree, main) !=
      CoefficientRead::ok) {
    return PointOutcome::unreadable;
  }
  if (readCoefficients(file, CoefficientLayout::rates, row.headerLine, row.secularDegree, rates) !=
      CoefficientRead::ok) {
    return PointOutcome::unreadable;
  }
  extrapolateCoefficients(date, row.epoch, row.mainDegree, main, row.secularDegree, rates,
                          dated.degree, dated.atDate);
  extrapolateCoefficients(date + 1.0f, row.epoch, row.mainDegree, main, row.secularDegree, rates,
                          dated.degree, dated.nextYear);
  return PointOutcome::computed;
}

/// A model without rates: interpolated towards the next model of the file,
/// which is taken to be the model five years later. Without a next model
/// there is nothing to interpolate towards, and the date is refused.
PointOutcome interpolateModel(const ModelCatalogue& catalogue, std::int32_t selected, float date,
                              const ModelFile& file, DatedCoefficients& dated) {
  const ModelEntry& row = catalogue.row(selected);
  float firstEpoch = intervalYears * static_cast<float>(truncateToInt32(date / intervalYears));
  float secondEpoch = firstEpoch + intervalYears;
  if (row.firstYear != firstEpoch) return PointOutcome::dateOutOfRange;
  if (selected >= catalogue.modelCount) return PointOutcome::dateOutOfRange;
  const ModelEntry& next = catalogue.row(selected + 1);
  CoefficientArray first;
  CoefficientArray second;
  if (readCoefficients(file, CoefficientLayout::mainField, row.headerLine, row.mainDegree, first) !=
      CoefficientRead::ok) {
    return PointOutcome::unreadable;
  }
  if (readCoefficients(file, CoefficientLayout::mainField, next.headerLine, next.mainDegree,
                       second) != CoefficientRead::ok) {
    return PointOutcome::unreadable;
  }
  interpolateCoefficients(date, firstEpoch, row.mainDegree, first, secondEpoch, next.mainDegree,
                          second, dated.degree, dated.atDate);
  interpolateCoefficients(date + 1.0f, firstEpoch, row.mainDegree, first, secondEpoch,
                          next.mainDegree, second, dated.degree, dated.nextYear);
  return PointOutcome::computed;
}

enum class Wrap { none, shortWay };

/// An angle in degrees and its change in minutes per year, or 999.0 for
/// both when the angle is undefined at either date. A declination crosses
/// +-180 degrees where the field points south; its change is taken the
/// short way round.
void setAngle(float atDate, float nextYear, Wrap wrap, float& angle, float& change) {
  if (atDate == undefinedAngle || nextYear == undefinedAngle) {
    angle = notAvailable;
    change = notAvailable;
    return;
  }
  float d = nextYear - atDate;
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

void fillResult(const DatedCoefficients& dated, const PointOfInterest& point, PointResult& result) {
  FieldVector v, v1;
  synthesizeFieldPair(fieldPoint(point), dated.degree, dated.atDate, dated.nextYear, v, v1);
  FieldElements e = computeFieldElements(v.x, v.y, v.z);
  FieldElements e1 = computeFieldElements(v1.x, v1.y, v1.z);

  result.northComponent = v.x;
  result.eastComponent = v.y;
  result.verticalComponent = v.z;
  result.horizontalIntensity = e.horizontal;
  result.totalIntensity = e.total;
  setAngle(e.declination, e1.declination, Wrap::shortWay, result.declination,
           result.declinationChange);
  setAngle(e.inclination, e1.inclination, Wrap::none, result.inclination, result.inclinationChange);
  result.horizontalChange = e1.horizontal - e.horizontal;
  result.northChange = v1.x - v.x;
  result.eastChange = v1.y - v.y;
  result.verticalChange = v1.z - v.z;
  result.totalChange = e1.total - e.total;

  DegreeSplit d = splitDegrees(result.declination);
  result.declinationDegrees = d.degrees;
  result.declinationMinutes = d.minutes;
  DegreeSplit i = splitDegrees(result.inclination);
  result.inclinationDegrees = i.degrees;
  result.inclinationMinutes = i.minutes;
}

}  // namespace

PointOutcome computePoint(const PointOfInterest& point, const ModelCatalogue& catalogue,
                          std::int32_t selectedModel, const ModelFile& file, PointResult& result) {
  if (selectedModel < 1 || selectedModel > catalogue.modelCount) {
    return PointOutcome::dateOutOfRange;
  }
  const ModelEntry& row = catalogue.row(selectedModel);
  DatedCoefficients dated;
  PointOutcome outcome =
      row.secularDegree != 0
          ? extrapolateModel(row, point.decimalDate, file, dated)
          : interpolateModel(catalogue, selectedModel, point.decimalDate, file, dated);
  if (outcome != PointOutcome::computed) return outcome;
  fillResult(dated, point, result);
  return PointOutcome::computed;
}

}  // namespace corvane
