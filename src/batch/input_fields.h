#pragma once

/// The fields of a corvane-batch input line, read as a user would type
/// them and turned into the PointOfInterest the dialog would fill from the
/// same values: a decimal year or YYYY-MM-DD, latitude and longitude in
/// decimal degrees or degrees:minutes[:seconds] with an optional sign or
/// hemisphere letter, and a height with an optional unit. The numbers are
/// read to the nearest float, as the dialog reads them; the conversions
/// and range checks are the dialog's own (field/typed_values.h).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "field/point_of_interest.h"

namespace corvane {

/// Why a line or a field was refused. The texts are in fieldErrorText.
enum class FieldError {
  none,
  lineLength,
  fieldCount,
  date,
  month,
  day,
  latitude,
  longitude,
  latitudeRange,
  longitudeRange,
  minutesRange,
  height,
};

std::string fieldErrorText(FieldError error);

/// "WHAT outside LOWEST to HIGHEST", the numbers in their shortest form.
std::string rangeText(const char* what, float lowest, float highest);

/// Lines longer than this are refused.
constexpr std::size_t longestLine = 4096;

/// A number with an optional sign, to the nearest value; the whole text
/// must be the number, which starts with a digit or a point after its
/// sign (no "inf" or "nan").
bool readNumber(std::string_view text, float& value);
bool readNumber(std::string_view text, double& value);

/// A date: a decimal year, or a calendar date as the dialog takes year,
/// month and day.
struct TypedDate {
  bool calendar = false;
  float decimalYear = 0;
  double exactYear = 0;  // the decimal year as typed, for a published model
  float year = 0;
  float month = 0;
  float day = 0;
};

/// An angle: decimal degrees, or whole degrees, minutes and seconds, with
/// its sign apart (a minus sign, S or W).
struct TypedAngle {
  bool negative = false;
  bool dms = false;
  float value = 0;  // decimal degrees, without the sign
  float degrees = 0;
  float minutes = 0;
  float seconds = 0;
};

enum class HeightUnit { kilometres, metres, feet, miles };

struct TypedHeight {
  float value = 0;
  HeightUnit unit = HeightUnit::kilometres;
};

/// How heights without a unit and latitudes and heights in general are
/// taken.
struct PointConventions {
  HeightUnit defaultUnit = HeightUnit::kilometres;
  bool geocentric = false;  // LAT geocentric, HEIGHT the distance from the centre
};

FieldError readDate(std::string_view field, TypedDate& date);
/// The decimal year of a date, a calendar date as the dialog turns it into
/// one (the month must lie in 1 to 12).
float decimalYearOf(const TypedDate& date);
/// The same in double: a decimal year as typed (a published model takes
/// it so), a calendar date as decimalYearOf gives it.
double exactYearOf(const TypedDate& date);
/// `positive` and `negative` are the hemisphere letters (N and S, or E and
/// W), in either case.
FieldError readAngle(std::string_view field, char positive, char negative, TypedAngle& angle);
FieldError readHeight(std::string_view field, HeightUnit defaultUnit, TypedHeight& height);
/// A unit name: km, m, ft or mi.
bool readHeightUnit(std::string_view text, HeightUnit& unit);

/// The point of these typed values, with the dialog's checks of month,
/// day, latitude, longitude and minutes (the date's years and the height's
/// range are checked with the model file, LoadedModelFile::evaluate).
FieldError makePoint(const TypedDate& date, const TypedAngle& latitude, const TypedAngle& longitude,
                     const TypedHeight& height, const PointConventions& conventions,
                     PointOfInterest& point);

/// The fields of one line: DATE LAT LON HEIGHT, separated by blanks,
/// tabs or one comma (with blanks around it or not).
enum class LineKind { skipped, point, refused };
struct LineFields {
  LineKind kind = LineKind::skipped;
  FieldError error = FieldError::none;
  PointOfInterest point;
  double date = 0;  // exactYearOf the typed date
};

/// Blank lines and lines whose first non-blank character is '#' are
/// skipped. A CR before the end of the line is ignored.
LineFields readPointLine(std::string_view line, const PointConventions& conventions);

/// Whether a line is a header: it is not skipped and its first field is
/// not a date.
bool isHeaderLine(std::string_view line);

}  // namespace corvane
