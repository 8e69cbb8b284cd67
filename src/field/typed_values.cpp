/*
 * Turns typed entries into single-precision kilometres and decimal degrees, and tests points
 * against file-wide and per-model limits. The functions keep no state; the ranges are built from
 * the catalogue first and then handed to the matching cover tests. File-wide limits are cut to
 * whole numbers, while a model row's own limits are compared as stored.
 */
#include "field/typed_values.h"

#include "field/single_math.h"

namespace corvane::field {

bool isWholeNumber(float x) { return x - static_cast<float>(truncateToInt32(x)) == 0.0f; }

// On an unknown letter `kilometres` is left as it was, so use it only after a true result. 1000
// with 'f' gives about 0.3048.
bool elevationInKilometres(char units, float entered, float& kilometres) {
  switch (units) {
    case 'm':
    case 'M':
      kilometres = entered * kilometresPerMile;
      return true;
    case 'f':
    case 'F':
      kilometres = entered * kilometresPerFoot;
      return true;
    case 'k':
    case 'K':
      kilometres = entered;
      return true;
    default:
      return false;
  }
}

float decimalDegrees(float degrees, float minutes, float seconds) {
  // 360 is the prime meridian typed as an east longitude; it stays as typed.
  if (degrees == highestLongitude) return degrees;
  // Subtracting moves away from zero: -10, 30, 0 gives -10.5, where adding would give -9.5.
  if (degrees < 0.0f) return (degrees - minutes / 60.0f) - seconds / 3600.0f;
  // Zero degrees also come here, so the minutes and seconds bring their own sign: 0, -30, 0 gives
  // -0.5.
  float value = (degrees + minutes / 60.0f) + seconds / 3600.0f;
  // 190, 30, 0 becomes 190.5 and then -169.5.
  if (degrees > 180.0f) value = value - 360.0f;
  return value;
}

bool isLatitudeEnd(float degrees) {
  return degrees == highestLatitude || degrees == lowestLatitude;
}

bool isLongitudeEnd(float degrees) {
  return degrees == 180.0f || degrees == lowestLongitude || degrees == highestLongitude;
}

float westernLongitude(float longitude) {
  return longitude > 180.0f ? longitude - 360.0f : longitude;
}

WholeRange fileYears(const modelfile::ModelCatalogue& catalogue) {
  return {truncateToInt32(catalogue.earliestYear), truncateToInt32(catalogue.latestYear)};
}

bool yearsCoverDate(WholeRange years, float decimalDate) {
  // The date keeps its fraction: with a highest year of 2020, 2020.0 is covered but 2020.5 is not.
  return !(static_cast<float>(years.lowest) > decimalDate ||
           static_cast<float>(years.highest) < decimalDate);
}

bool yearsCoverYear(WholeRange years, float year) {
  // Here the fraction is dropped first, so 2020.5 counts as 2020.
  std::int32_t whole = truncateToInt32(year);
  return !(whole < years.lowest || whole > years.highest);
}

WholeRange fileAltitudes(const modelfile::ModelCatalogue& catalogue) {
  return {truncateToInt32(catalogue.lowestAltitude), truncateToInt32(catalogue.highestAltitude)};
}

ElevationRange elevationRange(const modelfile::ModelCatalogue& catalogue,
                              CoordinateSystem coordinateSystem) {
  if (coordinateSystem == CoordinateSystem::geocentric)
    return {lowestGeocentricKm, highestGeocentricKm};
  WholeRange altitudes = fileAltitudes(catalogue);
  return {static_cast<float>(altitudes.lowest), static_cast<float>(altitudes.highest)};
}

bool rangeCoversElevation(ElevationRange range, float elevationKm) {
  return !(elevationKm < range.lowest || elevationKm > range.highest);
}

bool modelCoversElevation(const modelfile::ModelEntry& row, CoordinateSystem coordinateSystem,
                          float elevationKm) {
  if (coordinateSystem != CoordinateSystem::geodetic) return true;
  // Both limits are included.
  return !(row.maxAltitude < elevationKm || row.minAltitude > elevationKm);
}

}  // namespace corvane::field
