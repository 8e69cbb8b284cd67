#pragma once

/// The values a user types for a point, turned into what the computation
/// takes, and the ranges they must lie in. The dialogs and corvane-batch
/// both use these, so that they accept the same points and give them the
/// same single-precision values.

#include <cstdint>

#include "field/field_point.h"
#include "modelfile/catalogue.h"

namespace corvane::field {

constexpr float kilometresPerMile = 1.60935f;
constexpr float kilometresPerFoot = 0.0003048f;
/// Distances from the centre of the Earth accepted for geocentric points.
constexpr float lowestGeocentricKm = 6370.2f;
constexpr float highestGeocentricKm = 6971.2f;

constexpr float lowestLatitude = -90.0f;
constexpr float highestLatitude = 90.0f;
constexpr float lowestLongitude = -180.0f;
constexpr float highestLongitude = 360.0f;
/// Minutes and seconds lie within this of zero.
constexpr float largestMinutes = 59.0f;

constexpr std::int32_t lastMonth = 12;
/// The day is tested against 31 whatever the month.
constexpr std::int32_t lastDay = 31;

/// Whether a real typed where a whole number is asked for (a year, month,
/// day, degrees, minutes or seconds) is one: it equals its truncation
/// toward zero to a 32-bit integer. Values beyond the 32-bit range are not
/// whole.
bool isWholeNumber(float x);

/// An elevation typed after its units letter (k, m for miles, f for feet,
/// either case) in kilometres; false for any other letter.
bool elevationInKilometres(char units, float entered, float& kilometres);

/// Whole degrees, minutes and seconds as decimal degrees, each step rounded
/// to single precision. Minutes and seconds count away from zero in the
/// direction of the degrees' sign; degrees above 180 are east longitudes
/// beyond 180 and are brought into the western range, except 360 itself,
/// which stays 360. Degrees of 90, 180 or 360 in size take no minutes or
/// seconds (they are passed as 0).
float decimalDegrees(float degrees, float minutes, float seconds);

/// Degrees of latitude or longitude at an end of their range, which take
/// no minutes or seconds.
bool isLatitudeEnd(float degrees);
bool isLongitudeEnd(float degrees);

/// A decimal longitude above 180 (an east longitude up to 360) brought into
/// the western range.
float westernLongitude(float longitude);

/// A range of whole numbers, both ends included.
struct WholeRange {
  std::int32_t lowest = 0;
  std::int32_t highest = 0;
};

/// The file-wide years, truncated toward zero, which every date must lie in.
WholeRange fileYears(const modelfile::ModelCatalogue& catalogue);
/// Whether a decimal date, or the year of a calendar date, lies in them.
bool yearsCoverDate(WholeRange years, float decimalDate);
bool yearsCoverYear(WholeRange years, float year);

/// The file-wide altitudes in km, truncated toward zero, which every
/// geodetic elevation must lie in.
WholeRange fileAltitudes(const modelfile::ModelCatalogue& catalogue);

/// The elevations in km accepted for a coordinate system (geocentric: the
/// distance from the centre; geodetic: the file's altitudes), both ends
/// included.
struct ElevationRange {
  float lowest = 0;
  float highest = 0;
};
ElevationRange elevationRange(const modelfile::ModelCatalogue& catalogue,
                              CoordinateSystem coordinateSystem);
bool rangeCoversElevation(ElevationRange range, float elevationKm);

/// Whether the row's altitudes cover a geodetic elevation; geocentric
/// points are not tested against the row.
bool modelCoversElevation(const modelfile::ModelEntry& row, CoordinateSystem coordinateSystem,
                          float elevationKm);

}  // namespace corvane::field
