/*
 * Turns a date and a height into a DatedModel, then evaluates places against it. prepare() probes
 * the loaded file at latitude 0, longitude 0 and stores the row that answered; evaluate() passes
 * that row back, so prepare() must have returned "" first. Both build their points in pointAt(),
 * so the probe and the later places carry the same date and height.
 */
#include "map/field_source.h"

namespace corvane::map {

namespace {

// Text of nothing but blanks gives "", since the first search then finds no position to cut from.
std::string trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string refusal(PointStatus status) {
  switch (status) {
    case PointStatus::computed:
      return "";
    case PointStatus::dateOutsideFile:
      return "the date lies outside the model file's years";
    case PointStatus::elevationOutsideFile:
      return "the height lies outside the model file's altitudes";
    case PointStatus::noModel:
    case PointStatus::dateOutsideModel:
      return "no model of the file covers the date";
    case PointStatus::elevationOutsideModel:
      return "the height lies outside the model's altitudes";
    case PointStatus::unreadable:
      return "the model's coefficients cannot be read";
  }
  return "";
}

}  // namespace

PointOfInterest FieldSource::pointAt(const DatedModel& model, float latitude, float longitude) {
  PointOfInterest point;
  point.decimalDate = model.date;
  point.dateEnteredDecimal = true;
  point.coordinateSystem = CoordinateSystem::geodetic;
  point.elevationEntered = model.height;
  point.elevationUnits = 'k';
  point.elevationKm = model.height;
  point.latitude = latitude;
  point.longitude = longitude;
  return point;
}

std::string FieldSource::prepare(float date, float height, DatedModel& model) const {
  model.date = date;
  model.height = height;
  // No row is named here, so the file picks the model itself and reports it in probe.model. A
  // refusal leaves the caller's model with its date and height already overwritten.
  PointEvaluation probe = models_.evaluate(pointAt(model, 0, 0));
  if (probe.status != PointStatus::computed) return refusal(probe.status);
  model.row = probe.model;
  model.name = trimmed(catalogue().row(model.row).name);
  std::int32_t degree = 0;
  CoefficientArray coefficients;
  if (!models_.coefficientsAt(date, model.row, degree, coefficients)) {
    return refusal(PointStatus::dateOutsideModel);
  }
  model.dipole = {coefficients.at(1), coefficients.at(2), coefficients.at(3)};
  return "";
}

PointResult FieldSource::evaluate(const DatedModel& model, float latitude, float longitude) const {
  return models_.evaluate(pointAt(model, latitude, longitude), model.row).result;
}

}  // namespace corvane::map
