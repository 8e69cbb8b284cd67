#pragma once

/// The grammar of what a user types for a point, one for every program
/// that reads dates, angles and heights (corvane-batch's lines and options,
/// corvane-map's options, the bindings): text in, a typed value or the
/// reason it was refused out. Nothing here checks a value against a model
/// file or a range of latitudes; the callers do, where they know the range.
///
/// Dates:
///   - a decimal year, "2026.5", its digits read once and rounded from
///     them to the nearest float, as the dialog reads it, and to the nearest
///     double (text/decimal.h);
///   - a calendar date "2026-07-01" (month and day of one or two digits),
///     optionally with a UTC time and a zone as in ISO 8601:
///     "2026-07-01T12:00Z", "2026-07-01T12:00:00.5+02:00" (no zone: UTC);
///     it is year + (day of the year - 1 + fraction of the day) / days in
///     that year, of the UTC date, so 2026-01-01 is 2026.0. The calendar is
///     Gregorian and checked strictly (2027-02-29, month 13, day 0 refused);
///   - "now", the current UTC time.
/// Angles, as GeographicLib's DMS reader takes them, without its sums:
///   decimal degrees (-33.9, 33.9S); degrees, minutes and seconds separated
///   by colons (40:30.5N, 40:30:15.25) or marked with d, ° or º, ' or ′,
///   " or ″ or '' (40d30'15"N, 40°30′15″N), the last part possibly a decimal
///   fraction and the others whole, minutes and seconds below 60; a sign at
///   the start or a hemisphere letter (N S for latitudes, E W for
///   longitudes, either case) at the start or the end, not both.
/// The numbers of angles and heights are read the same way, once each.
/// Heights: a number and an optional unit km, m, ft or mi, either case, with
///   blanks between them or not ("10km", "10 km"); a bare number is in the
///   unit the caller gives.
///
/// OptionReader reads the command lines of the programs the same way:
/// "--name value" and "--name=value", "-j 4" and "-j4", "--" ending the
/// options.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace corvane::engine {

/// A date as a decimal year. For a decimal year as typed, `single` is the
/// float nearest to the text (the dialog's value) and `exact` the nearest
/// double; for a calendar date both are the same year rounded once.
struct Date {
  float single = 0;
  double exact = 0;
};

base::Result<Date> readDate(std::string_view text);

/// Whether a date refused by readDate has the form of one, a calendar
/// date that does not exist (2027-02-29).
bool isMissingDay(const base::Error& refusal);

/// The decimal year of a UTC time.
double decimalYearAt(std::chrono::system_clock::time_point time);

enum class AngleKind { latitude, longitude };

/// An angle as typed, its sign apart: decimal degrees, or whole degrees and
/// minutes with seconds, the last part typed possibly with a fraction.
struct Angle {
  bool negative = false;
  bool dms = false;  // typed with minutes or seconds
  float degrees = 0;
  float minutes = 0;
  float seconds = 0;
  /// degrees + minutes / 60 + seconds / 3600 of the parts read to the
  /// nearest double, its sign apart (a published model takes the place
  /// as typed).
  double exact = 0;
};

/// `kind` says which hemisphere letters the angle may carry.
base::Result<Angle> readAngle(std::string_view text, AngleKind kind);

enum class HeightUnit { kilometres, metres, feet, miles };

struct Height {
  float value = 0;
  HeightUnit unit = HeightUnit::kilometres;
  double exact = 0;  // the number read to the nearest double
};

base::Result<Height> readHeight(std::string_view text, HeightUnit bareUnit);
/// A unit's name: km, m, ft or mi, either case.
std::optional<HeightUnit> readHeightUnit(std::string_view text);
/// The height in km, in single precision as the dialog converts it.
float kilometres(const Height& height);
/// The height in km in double, from Height::exact by the exact factors
/// (a foot is 0.3048 m, a mile 1609.344 m), for a published model.
double exactKilometres(const Height& height);

/// A number with an optional sign, read to the nearest value; the whole
/// text is the number, which starts with a digit or a point after its sign
/// (no "inf" or "nan"). Real is float or double.
template <class Real>
base::Result<Real> readNumber(std::string_view text);

/// A whole number from `lowest` to `highest`.
base::Result<int> readCount(std::string_view text, int lowest, int highest);

/// The arguments of a command line, one at a time. An argument that starts
/// with '-' (and is not "-" itself) is an option until "--"; its value is
/// the rest of the argument after '=' (long options) or after the letter
/// (short options whose letters are given as `shortWithValue`), or else
/// the next argument.
class OptionReader {
 public:
  OptionReader(const std::vector<std::string>& arguments, std::string_view shortWithValue);

  struct Argument {
    bool option = false;
    std::string text;  // an option without its attached value
  };
  /// The next argument, or nothing after the last.
  std::optional<Argument> next();

  /// The value of the option just taken.
  base::Result<std::string> value();
  /// The next argument as a value of the option just taken, when there is
  /// one and `accepts` takes it.
  std::optional<std::string> valueIf(bool (*accepts)(std::string_view));
  /// Whether the option just taken came with "=VALUE" not yet taken (an
  /// error for an option without a value).
  bool valueLeft() const { return attached_.has_value(); }

 private:
  const std::vector<std::string>& arguments_;
  std::string_view shortWithValue_;
  std::size_t next_ = 0;
  bool optionsEnded_ = false;
  std::string option_;
  std::optional<std::string> attached_;
};

}  // namespace corvane::engine
