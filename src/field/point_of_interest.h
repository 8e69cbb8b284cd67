#pragma once

/// PointOfInterest: the date and place the user entered. Written by the
/// date, elevation and location dialogs; read by the summary, the model
/// choice, the point computation and the report. Fields that hold the
/// calendar date or the degrees, minutes and seconds keep their last values
/// when the other form is used. fieldPoint gives the place as the field
/// computation takes it.

#include "field/field_point.h"

namespace corvane::field {

struct PointOfInterest {
  float decimalDate = 0;
  bool dateEnteredDecimal = false;
  float dateYear = 0;
  float dateMonth = 0;
  float dateDay = 0;
  CoordinateSystem coordinateSystem = CoordinateSystem::geodetic;
  float elevationEntered = 0;
  char elevationUnits = ' ';
  float elevationKm = 0;
  float latitude = 0;
  float longitude = 0;
  bool locationEnteredDms = false;
  float latitudeDegrees = 0;
  float latitudeMinutes = 0;
  float latitudeSeconds = 0;
  float longitudeDegrees = 0;
  float longitudeMinutes = 0;
  float longitudeSeconds = 0;
};

inline FieldPoint fieldPoint(const PointOfInterest& point) {
  return {point.coordinateSystem, point.latitude, point.longitude, point.elevationKm};
}

}  // namespace corvane::field
