/*
 * Turns typed text into a point in two stages. readDate, readAngle and readHeight check the form
 * of one field each and keep what was typed, with the sign of an angle and the unit of a height
 * apart from the number; makePoint then checks dates and angles for range and converts.
 * readPointLine chains the stages for one line and stops at the first error. Bad input comes back
 * as a FieldError, which fieldErrorText puts into words, and no state is kept between calls.
 */
#include "batch/input_fields.h"

#include <array>
#include <charconv>

#include "field/decimal_year.h"
#include "field/single_math.h"
#include "field/typed_values.h"

namespace corvane {

namespace {

constexpr int fieldsPerLine = 4;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

/// A sign at most, then a digit or a point.
bool startsNumber(std::string_view text) {
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
  return !text.empty() && (isDigit(text[0]) || text[0] == '.');
}

// from_chars alone would take "inf" and "nan", which startsNumber keeps out. It takes no plus
// sign, so that is removed first; "+-5" has already failed, since startsNumber allows one sign.
// Text left over, as in "5km", or a number too large for Real is refused.
template <typename Real>
bool readReal(std::string_view text, Real& value) {
  if (!startsNumber(text)) return false;
  if (text[0] == '+') text.remove_prefix(1);
  const char* end = text.data() + text.size();
  std::from_chars_result r = std::from_chars(text.data(), end, value);
  return r.ec == std::errc() && r.ptr == end;
}

}  // namespace

bool readNumber(std::string_view text, float& value) { return readReal(text, value); }
bool readNumber(std::string_view text, double& value) { return readReal(text, value); }

namespace {

/// Digits only, as a whole number held in a float (at most 9 digits, so
/// that it is exact).
bool readWhole(std::string_view text, float& value) {
  // Nine digits keep whole within 32 bits: 999999999 is below 2147483647. An empty part, as in
  // "52:", is refused here too.
  if (text.empty() || text.size() > 9) return false;
  std::int32_t whole = 0;
  for (char c : text) {
    if (!isDigit(c)) return false;
    whole = whole * 10 + (c - '0');
  }
  value = static_cast<float>(whole);
  return true;
}

/// degrees:minutes[:seconds], each part whole digits.
bool readDms(std::string_view body, TypedAngle& angle) {
  // readAngle comes here only when there is a colon, so first is a position. In "52:31:00" the
  // colons are at 2 and 5 and the parts are 52, 31 and 00; a third colon would fall in the
  // seconds, where readWhole refuses it.
  size_t first = body.find(':');
  size_t second = body.find(':', first + 1);
  angle.dms = true;
  angle.seconds = 0;
  if (!readWhole(body.substr(0, first), angle.degrees)) return false;
  if (second == std::string_view::npos) {
    return readWhole(body.substr(first + 1), angle.minutes);
  }
  return readWhole(body.substr(first + 1, second - first - 1), angle.minutes) &&
         readWhole(body.substr(second + 1), angle.seconds);
}

/// The degrees, minutes and seconds a dialog user would type for a signed
/// angle: a minus sign on the degrees, or on the minutes and seconds when
/// the degrees are 0 (a minus sign on 0 degrees would be lost).
float dmsValue(const TypedAngle& angle) {
  if (!angle.negative) return decimalDegrees(angle.degrees, angle.minutes, angle.seconds);
  // 33:54S is passed on as -33, 54 and 0, but 0:30S as 0, -30 and 0.
  if (angle.degrees != 0.0f) return decimalDegrees(-angle.degrees, angle.minutes, angle.seconds);
  return decimalDegrees(0.0f, -angle.minutes, -angle.seconds);
}

// What differs between latitude and longitude, so that makeAngle serves both. isEnd tells whether
// whole degrees stand on an end of the range.
struct AngleLimits {
  float lowest;
  float highest;
  bool (*isEnd)(float degrees);
  FieldError rangeError;
};

FieldError makeAngle(const TypedAngle& angle, const AngleLimits& limits, float& value) {
  if (!angle.dms) {
    value = angle.negative ? -angle.value : angle.value;
    if (value > limits.highest || value < limits.lowest) return limits.rangeError;
    return FieldError::none;
  }
  float degrees = angle.negative ? -angle.degrees : angle.degrees;
  if (degrees > limits.highest || degrees < limits.lowest) return limits.rangeError;
  // One bound serves minutes and seconds; no lower one is needed, since readWhole takes digits
  // without a sign.
  if (angle.minutes > largestMinutes || angle.seconds > largestMinutes) {
    return FieldError::minutesRange;
  }
  // The test of the degrees alone lets an end of the range through, so its minutes and seconds
  // must be 0: if 90 is an end, 90:00 is taken and 90:01 is out of range.
  if (limits.isEnd(degrees)) {
    if (angle.minutes != 0.0f || angle.seconds != 0.0f) return limits.rangeError;
    value = decimalDegrees(degrees, 0.0f, 0.0f);
    return FieldError::none;
  }
  value = dmsValue(angle);
  return FieldError::none;
}

// Here the letter m means miles, so metres have no letter of their own: they fall under k, and
// makePoint converts them itself.
char designator(HeightUnit unit) {
  switch (unit) {
    case HeightUnit::miles:
      return 'm';
    case HeightUnit::feet:
      return 'f';
    default:
      return 'k';
  }
}

/// Splits a line into its fields; false when there are not exactly four
/// or two commas meet.
bool splitFields(std::string_view line, std::array<std::string_view, fieldsPerLine>& fields) {
  // Blanks around a comma belong to it, so "2026.5 , 52.5 13.4,34m" gives four fields. They are
  // views into the line and last only as long as its text.
  size_t i = 0;
  int count = 0;
  auto skipBlanks = [&] {
    while (i < line.size() && isBlank(line[i])) ++i;
  };
  skipBlanks();
  while (i < line.size()) {
    size_t start = i;
    while (i < line.size() && !isBlank(line[i]) && line[i] != ',') ++i;
    // Nothing read means a comma where a field should start, as in ",," or at the start of the
    // line. The second test stops a fifth field before it is written past the array.
    if (i == start || count == fieldsPerLine) return false;
    fields[static_cast<size_t>(count++)] = line.substr(start, i - start);
    skipBlanks();
    if (i < line.size() && line[i] == ',') {
      ++i;
      skipBlanks();
      // A comma promises a further field, so one at the end of the line is refused.
      if (i == line.size()) return false;
    }
  }
  return count == fieldsPerLine;
}

std::string_view withoutCr(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

bool isSkipped(std::string_view line) {
  size_t first = line.find_first_not_of(" \t");
  return first == std::string_view::npos || line[first] == '#';
}

std::string shortest(float value) {
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

}  // namespace

std::string rangeText(const char* what, float lowest, float highest) {
  return std::string(what) + " outside " + shortest(lowest) + " to " + shortest(highest);
}

// The ranges in the words come from the constants makePoint tests against, so the two agree. The
// switch has no default, so that a compiler can warn of an error left without words.
std::string fieldErrorText(FieldError error) {
  switch (error) {
    case FieldError::none:
      return "";
    case FieldError::lineLength:
      return "line longer than " + std::to_string(longestLine) + " bytes";
    case FieldError::fieldCount:
      return "expected four fields: DATE LAT LON HEIGHT";
    case FieldError::date:
      return "the date is neither a decimal year nor YYYY-MM-DD";
    case FieldError::month:
      return "invalid month";
    case FieldError::day:
      return "invalid day";
    case FieldError::latitude:
      return "the latitude is not decimal degrees or degrees:minutes[:seconds] with N or S";
    case FieldError::longitude:
      return "the longitude is not decimal degrees or degrees:minutes[:seconds] with E or W";
    case FieldError::latitudeRange:
      return rangeText("latitude", lowestLatitude, highestLatitude);
    case FieldError::longitudeRange:
      return rangeText("longitude", lowestLongitude, highestLongitude);
    case FieldError::minutesRange:
      return "minutes or seconds above " + shortest(largestMinutes);
    case FieldError::height:
      return "the height is not a number with an optional unit km, m, ft or mi";
  }
  return "";
}

FieldError readDate(std::string_view field, TypedDate& date) {
  size_t firstDash = field.find('-');
  // A dash after the first character makes the field a calendar date; one in front is the sign of
  // a decimal year.
  if (firstDash != std::string_view::npos && firstDash > 0) {
    size_t secondDash = field.find('-', firstDash + 1);
    std::string_view month = field.substr(firstDash + 1, secondDash - firstDash - 1);
    // In "2026-07-04" the dashes are at 4 and 7, so the day has 10 - 7 - 1 = 2 characters. The
    // missing second dash is tested first, since the day's length means nothing without one. The
    // values of month and day are left to makePoint.
    if (secondDash == std::string_view::npos || month.size() > 2 ||
        field.size() - secondDash - 1 > 2 || !readWhole(field.substr(0, firstDash), date.year) ||
        !readWhole(month, date.month) || !readWhole(field.substr(secondDash + 1), date.day)) {
      return FieldError::date;
    }
    date.calendar = true;
    return FieldError::none;
  }
  date.calendar = false;
  // The text is read twice, each time straight to its own precision: the float goes into the
  // point, the double is what exactYearOf gives.
  return readNumber(field, date.decimalYear) && readNumber(field, date.exactYear)
             ? FieldError::none
             : FieldError::date;
}

double exactYearOf(const TypedDate& date) {
  return date.calendar ? decimalYearOf(date) : date.exactYear;
}

// Does not check the month and day; callers have makePoint accept them first.
float decimalYearOf(const TypedDate& date) {
  if (!date.calendar) return date.decimalYear;
  return computeDecimalYear(truncateToInt32(date.year), truncateToInt32(date.month),
                            truncateToInt32(date.day));
}

FieldError readAngle(std::string_view field, char positive, char negative, TypedAngle& angle) {
  const FieldError refused = positive == 'n' ? FieldError::latitude : FieldError::longitude;
  angle = TypedAngle{};
  bool signed_ = false;
  if (!field.empty() && (field[0] == '-' || field[0] == '+')) {
    angle.negative = field[0] == '-';
    signed_ = true;
    field.remove_prefix(1);
  }
  // A last character that is neither a digit nor a point must be the direction, so for a longitude
  // 13E is 13 east, while 1e2 ends in a digit and is read whole as 100. A sign and a letter
  // together, as in -33.9S, are refused.
  if (!field.empty() && !isDigit(field.back()) && field.back() != '.') {
    char letter = lower(field.back());
    if (signed_ || (letter != positive && letter != negative)) return refused;
    angle.negative = letter == negative;
    field.remove_suffix(1);
  }
  // readNumber would take a sign of its own, so a second one, as in "--5", is stopped here. The
  // number is then read without a sign, which angle.negative alone carries.
  if (field.empty() || field[0] == '-' || field[0] == '+') return refused;
  bool read = field.find(':') != std::string_view::npos ? readDms(field, angle)
                                                        : readNumber(field, angle.value);
  return read ? FieldError::none : refused;
}

bool readHeightUnit(std::string_view text, HeightUnit& unit) {
  struct Name {
    std::string_view name;
    HeightUnit unit;
  };
  constexpr Name names[] = {{"km", HeightUnit::kilometres},
                            {"m", HeightUnit::metres},
                            {"ft", HeightUnit::feet},
                            {"mi", HeightUnit::miles}};
  for (const Name& n : names) {
    if (text.size() != n.name.size()) continue;
    bool same = true;
    for (size_t i = 0; i < text.size(); ++i) same = same && lower(text[i]) == n.name[i];
    if (same) {
      unit = n.unit;
      return true;
    }
  }
  return false;
}

FieldError readHeight(std::string_view field, HeightUnit defaultUnit, TypedHeight& height) {
  // Steps back over what follows the last digit or point: "1.5km" splits into 1.5 and km. "km"
  // alone leaves an empty number, which is refused.
  size_t end = field.size();
  while (end > 0 && !isDigit(field[end - 1]) && field[end - 1] != '.') --end;
  height.unit = defaultUnit;
  if (end < field.size() && !readHeightUnit(field.substr(end), height.unit)) {
    return FieldError::height;
  }
  return readNumber(field.substr(0, end), height.value) ? FieldError::none : FieldError::height;
}

// Checks date, latitude and longitude in that order and returns the first error; point may then be
// part filled. The height is converted but not checked for range.
FieldError makePoint(const TypedDate& date, const TypedAngle& latitude, const TypedAngle& longitude,
                     const TypedHeight& height, const PointConventions& conventions,
                     PointOfInterest& point) {
  if (date.calendar) {
    std::int32_t month = truncateToInt32(date.month);
    std::int32_t day = truncateToInt32(date.day);
    if (month < 1 || month > lastMonth) return FieldError::month;
    if (day < 1 || day > lastDay) return FieldError::day;
    point.dateEnteredDecimal = false;
    point.dateYear = date.year;
    point.dateMonth = date.month;
    point.dateDay = date.day;
    point.decimalDate = computeDecimalYear(truncateToInt32(date.year), month, day);
  } else {
    point.dateEnteredDecimal = true;
    point.decimalDate = date.decimalYear;
  }
  const AngleLimits latitudeLimits{lowestLatitude, highestLatitude, isLatitudeEnd,
                                   FieldError::latitudeRange};
  const AngleLimits longitudeLimits{lowestLongitude, highestLongitude, isLongitudeEnd,
                                    FieldError::longitudeRange};
  FieldError error = makeAngle(latitude, latitudeLimits, point.latitude);
  if (error != FieldError::none) return error;
  error = makeAngle(longitude, longitudeLimits, point.longitude);
  if (error != FieldError::none) return error;
  // Comes after makeAngle, so that the range is tested on the longitude as typed.
  if (!longitude.dms) point.longitude = westernLongitude(point.longitude);
  point.locationEnteredDms = latitude.dms || longitude.dms;

  point.coordinateSystem =
      conventions.geocentric ? CoordinateSystem::geocentric : CoordinateSystem::geodetic;
  point.elevationEntered = height.value;
  point.elevationUnits = designator(height.unit);
  if (height.unit == HeightUnit::metres) {
    point.elevationKm = height.value / 1000.0f;
  } else {
    elevationInKilometres(point.elevationUnits, height.value, point.elevationKm);
  }
  return FieldError::none;
}

// Skipped lines are told first, so a comment longer than longestLine is no error. After that the
// kind is refused until every step has passed, and each step runs only while no error is set, so
// the first error is the one reported.
LineFields readPointLine(std::string_view line, const PointConventions& conventions) {
  LineFields result;
  line = withoutCr(line);
  if (isSkipped(line)) return result;
  result.kind = LineKind::refused;
  if (line.size() > longestLine) {
    result.error = FieldError::lineLength;
    return result;
  }
  std::array<std::string_view, fieldsPerLine> fields;
  if (!splitFields(line, fields)) {
    result.error = FieldError::fieldCount;
    return result;
  }
  TypedDate date;
  TypedAngle latitude, longitude;
  TypedHeight height;
  result.error = readDate(fields[0], date);
  if (result.error == FieldError::none) result.error = readAngle(fields[1], 'n', 's', latitude);
  if (result.error == FieldError::none) result.error = readAngle(fields[2], 'e', 'w', longitude);
  if (result.error == FieldError::none) {
    result.error = readHeight(fields[3], conventions.defaultUnit, height);
  }
  if (result.error == FieldError::none) {
    result.error = makePoint(date, latitude, longitude, height, conventions, result.point);
  }
  if (result.error == FieldError::none) {
    result.kind = LineKind::point;
    result.date = exactYearOf(date);
  }
  return result;
}

// A first field that readDate cannot read marks a header. Only its form counts: 2026-00-10 is a
// date here, so its line is later refused as data and not passed over as a header.
bool isHeaderLine(std::string_view line) {
  line = withoutCr(line);
  if (isSkipped(line)) return false;
  size_t start = line.find_first_not_of(" \t");
  size_t end = line.find_first_of(" \t,", start);
  TypedDate date;
  return readDate(line.substr(start, end - start), date) != FieldError::none;
}

}  // namespace corvane
