#pragma once

/// PointOfInterest: the date and place the user entered. Written by the
/// date, elevation and location dialogs; read by the summary, the model
/// choice, the point computation and the report. Fields that hold the
/// calendar date or the degrees, minutes and seconds keep their last values
/// when the other form is used.

#include <cstdint>

namespace corvane {

struct PointOfInterest {
  float decimalDate = 0;
  std::int32_t dateEnteredDecimal = 0;
  float dateYear = 0;
  float dateMonth = 0;
  float dateDay = 0;
  char coordinateSystem = ' ';  // '1' geodetic, '2' geocentric
  float elevationEntered = 0;
  char elevationUnits = ' ';
  float elevationKm = 0;
  float latitude = 0;
  float longitude = 0;
  std::int32_t locationEnteredDms = 0;
  float latitudeDegrees = 0;
  float latitudeMinutes = 0;
  float latitudeSeconds = 0;
  float longitudeDegrees = 0;
  float longitudeMinutes = 0;
  float longitudeSeconds = 0;
};

}  // namespace corvane
