/*
 * Reads typed dates, angles, heights, counts and command-line options. Small scanners move a
 * shared position past what they accept, and the readers built on them refuse text left over, so a
 * value is taken whole or not at all. Dates, angles and heights are held twice, as the float a
 * fixed-format file needs and as a double. Refusals come back as errors; OptionReader works in
 * steps, next() first and then value() or valueIf() for the option it gave.
 */
#include "engine/grammar.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "field/typed_values.h"
#include "text/decimal.h"

namespace corvane::engine {

namespace {

using namespace std::chrono;

constexpr double secondsPerDay = 86400;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only blanks and tabs go; a carriage return or line feed stays and makes the readers refuse the
// text.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Only `text` is lowered, so `word` must be given in lower case: "NOW" matches "now", but nothing
// would match "Now".
bool sameWord(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (lower(text[i]) != word[i]) return false;
  }
  return true;
}

/// A sign at most, then a digit or a point.
bool startsNumber(std::string_view text) {
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
  return !text.empty() && (isDigit(text[0]) || text[0] == '.');
}

/// Exactly `digits` digits (or 1 to `digits` when `upTo`) at `text[at]`,
/// moving `at` past them.
bool readDigits(std::string_view text, std::size_t& at, std::size_t digits, bool upTo, int& value) {
  // With two digits wanted, "7-" fails when the count is exact and reads 7 when `upTo` is set. A
  // longer run is cut at the limit and its rest left to the next check. `at` has moved even on
  // failure, so a caller must give up then. The limits used, 2 and 4, keep the value far from
  // overflow.
  std::size_t start = at;
  value = 0;
  while (at < text.size() && at - start < digits && isDigit(text[at])) {
    value = value * 10 + (text[at++] - '0');
  }
  std::size_t count = at - start;
  return upTo ? count > 0 : count == digits;
}

// Moves `at` only on a match, so a caller can try another character at the same place.
bool take(std::string_view text, std::size_t& at, char c) {
  if (at >= text.size() || text[at] != c) return false;
  ++at;
  return true;
}

bool takeEither(std::string_view text, std::size_t& at, char a, char b) {
  return take(text, at, a) || take(text, at, b);
}

/// The decimal year of day `day` (days since 1970-01-01) at `seconds`
/// into it.
double decimalYearOfDay(sys_days day, double seconds) {
  // 1 January counts as day 0 and the year is divided by its own length: noon on 2024-07-01 is
  // 182.5 days of 366, so 2024.4986.
  year_month_day date{day};
  sys_days newYear{date.year() / January / 1};
  double daysInYear = date.year().is_leap() ? 366 : 365;
  double dayOfYear = static_cast<double>((day - newYear).count());
  return static_cast<int>(date.year()) + (dayOfYear + seconds / secondsPerDay) / daysInYear;
}

base::Error notADate() {
  return {"the date is not a decimal year, YYYY-MM-DD, YYYY-MM-DDThh:mm[:ss][Z|+hh:mm] or now", 0,
          base::ErrorKind::notADate};
}

// For a date of the right form that the calendar does not have; its kind lets isMissingDay tell it
// from text that is no date.
base::Error missingDay(std::string message) {
  return {std::move(message), 0, base::ErrorKind::missingDay};
}

/// hh[:mm[:ss[.s]]] from `at`, in seconds; false when malformed or out of
/// range.
bool readTimeOfDay(std::string_view text, std::size_t& at, double& seconds) {
  int hours = 0, minutes = 0;
  if (!readDigits(text, at, 2, false, hours) || hours > 23) return false;
  seconds = hours * 3600.0;
  // A time may end after the hours or the minutes. What follows is left to readZone, which refuses
  // anything but a zone.
  if (!take(text, at, ':')) return true;
  if (!readDigits(text, at, 2, false, minutes) || minutes > 59) return false;
  seconds += minutes * 60.0;
  if (!take(text, at, ':')) return true;
  std::size_t start = at;
  int whole = 0;
  // These two digits are read for their count and range alone, so a second of 60 is refused.
  // from_chars then reads them again with their fraction, "05.25" as 5.25.
  if (!readDigits(text, at, 2, false, whole) || whole > 59) return false;
  if (take(text, at, '.')) {
    while (at < text.size() && isDigit(text[at])) ++at;
  }
  double value = 0;
  std::from_chars(text.data() + start, text.data() + at, value);
  seconds += value;
  return true;
}

/// Z, or +hh[:mm] / -hh[:mm] / +hhmm, as the seconds to add to get UTC.
bool readZone(std::string_view text, std::size_t& at, double& toUtc) {
  toUtc = 0;
  // A time without a zone is taken as UTC. The test for the end also has to come before text[at]
  // is read below.
  if (at == text.size() || takeEither(text, at, 'Z', 'z')) return true;
  bool ahead = text[at] == '+';
  if (!takeEither(text, at, '+', '-')) return false;
  int hours = 0, minutes = 0;
  if (!readDigits(text, at, 2, false, hours) || hours > 23) return false;
  bool colon = take(text, at, ':');
  // Minutes are required after a colon or when any text is left: "+05", "+05:30" and "+0530" pass,
  // "+05:" does not.
  if ((colon || at < text.size()) && (!readDigits(text, at, 2, false, minutes) || minutes > 59)) {
    return false;
  }
  double offset = hours * 3600.0 + minutes * 60.0;
  // A clock ahead of UTC shows a later time, so its offset is taken away: +05:30 gives -19800
  // seconds.
  toUtc = ahead ? -offset : offset;
  return true;
}

/// The day of a date of the Gregorian calendar of the years 0 to 9999.
base::Result<sys_days> dayOf(int y, int m, int d) {
  if (y < 0 || y > 9999) return missingDay("year " + std::to_string(y) + " is not 0 to 9999");
  if (m < 1 || m > 12) return missingDay("month " + std::to_string(m) + " does not exist");
  year_month_day date{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
  // ok() knows the lengths of the months and the leap years: 2024-02-29 passes, 2023-02-29 is
  // refused.
  if (d < 1 || !date.ok()) {
    char yearMonth[16];
    std::snprintf(yearMonth, sizeof yearMonth, "%04d-%02d", y, m);
    return missingDay("day " + std::to_string(d) + " does not exist in " + yearMonth);
  }
  return sys_days{date};
}

base::Result<Date> readCalendarDate(std::string_view text) {
  std::size_t at = 0;
  int y = 0, m = 0, d = 0;
  // The year needs four digits, while month and day may have one: 2024-5-1 is read.
  if (!readDigits(text, at, 4, false, y) || !take(text, at, '-') ||
      !readDigits(text, at, 2, true, m) || !take(text, at, '-') ||
      !readDigits(text, at, 2, true, d)) {
    return notADate();
  }
  double seconds = 0, toUtc = 0;
  if (takeEither(text, at, 'T', 't') &&
      (!readTimeOfDay(text, at, seconds) || !readZone(text, at, toUtc))) {
    return notADate();
  }
  if (at != text.size()) return notADate();
  // The calendar is asked only once the whole text has the right form, so "2024-13-01x" is not a
  // date rather than a missing month.
  base::Result<sys_days> date = dayOf(y, m, d);
  if (!date) return date.error();
  seconds += toUtc;
  // The zone can move the time into a neighbouring day or year. 2024-01-01T01:00+02:00 gives -3600
  // seconds; floor makes that day -1 and 82800 seconds, 23:00 on 2023-12-31. A cast would cut
  // towards 0 and leave the time negative.
  double dayShift = std::floor(seconds / secondsPerDay);
  sys_days utcDay = *date + days{static_cast<int>(dayShift)};
  double exact = decimalYearOfDay(utcDay, seconds - dayShift * secondsPerDay);
  return Date{static_cast<float>(exact), exact};
}

base::Error notANumber(std::string_view text) {
  std::string message(1, '\'');
  message.append(text);
  message.append("' is not a number");
  return base::Error{std::move(message)};
}

}  // namespace

template <class Real>
base::Result<Real> readNumber(std::string_view text) {
  // from_chars would also read "inf" and "nan", which this test keeps out, and it refuses a
  // leading plus, which is cut off below.
  if (!startsNumber(text)) return notANumber(text);
  std::string_view digits = text[0] == '+' ? text.substr(1) : text;
  const char* end = digits.data() + digits.size();
  Real value = 0;
  std::from_chars_result r = std::from_chars(digits.data(), end, value);
  // Refuses a value outside the range of Real as well as text after the number, such as "12km".
  if (r.ec != std::errc() || r.ptr != end) return notANumber(text);
  return value;
}

// The template's body is in this source file, so the two types other files may use are
// instantiated here.
template base::Result<float> readNumber(std::string_view text);
template base::Result<double> readNumber(std::string_view text);

double decimalYearAt(system_clock::time_point time) {
  // floor goes to the earlier midnight before 1970 too, so the seconds into the day are never
  // negative.
  sys_days day = floor<days>(time);
  return decimalYearOfDay(day, duration<double>(time - day).count());
}

bool isMissingDay(const base::Error& refusal) {
  return refusal.kind == base::ErrorKind::missingDay;
}

base::Result<Date> readDate(std::string_view text) {
  text = trimmed(text);
  // The clock is asked only for "now": it costs as much as the rest of a
  // line.
  if (sameWord(text, "now")) {
    double exact = decimalYearAt(system_clock::now());
    return Date{static_cast<float>(exact), exact};
  }
  // A dash in first place is a sign and leaves a decimal year; one further on makes it a calendar
  // date, so "2e-3" is refused as a date.
  std::size_t dash = text.find('-');
  if (dash != std::string_view::npos && dash > 0) return readCalendarDate(text);
  Date date;
  if (!text::readDecimal(text, date.single, date.exact)) return notADate();
  return date;
}

namespace {

// The order matters: readAngleBody uses degrees, minutes and seconds as the indices 0, 1 and 2 and
// compares them to keep the parts in order.
enum class Unit { degrees, minutes, seconds, none };

/// The marks of degrees, minutes and seconds, in ASCII and UTF-8.
struct Mark {
  std::string_view text;
  Unit unit;
};
// readMark takes the first mark that fits, so two apostrophes must stand before one; otherwise
// 30'' would be read as 30 minutes with a stray mark behind.
constexpr Mark marks[] = {
    {"d", Unit::degrees},
    {"D", Unit::degrees},
    {"\xc2\xb0", Unit::degrees},
    {"\xc2\xba", Unit::degrees},
    {"''", Unit::seconds},
    {"'", Unit::minutes},
    {"\xe2\x80\xb2", Unit::minutes},
    {"\xe2\x80\x99", Unit::minutes},
    {"\"", Unit::seconds},
    {"\xe2\x80\xb3", Unit::seconds},
    {"\xe2\x80\x9d", Unit::seconds},
};

Unit readMark(std::string_view text, std::size_t& at) {
  for (const Mark& mark : marks) {
    if (text.substr(at).starts_with(mark.text)) {
      at += mark.text.size();
      return mark.unit;
    }
  }
  return Unit::none;
}

/// Digits with at most one point, at least one digit (readDecimal refuses
/// a point alone); `whole` when there is no point. A part beyond the range
/// of a float (more digits than a number holds) is refused, not read as 0.
bool readPart(std::string_view text, std::size_t& at, float& value, double& exact, bool& whole) {
  std::size_t start = at;
  bool point = false;
  // A second point ends the part; as it is no mark either, "1.5.2" is refused by readAngleBody.
  while (at < text.size() && (isDigit(text[at]) || (text[at] == '.' && !point))) {
    point = point || text[at] == '.';
    ++at;
  }
  whole = !point;
  return text::readDecimal(text.substr(start, at - start), value, exact);
}

std::string angleForms(AngleKind kind) {
  return kind == AngleKind::latitude
             ? "the latitude is not decimal degrees or degrees, minutes and seconds with N or S"
             : "the longitude is not decimal degrees or degrees, minutes and seconds with E or W";
}

/// The parts of an angle without its sign or letter: decimal degrees,
/// colon-separated parts or marked parts.
bool readAngleBody(std::string_view text, Angle& angle) {
  // Each turn reads one number and finds its unit from a mark or from its place. "52:30:15.5"
  // fills 52, 30 and 15.5, and the exact value is 52 + 30/60 + 15.5/3600 = 52.5043. Parts not
  // given stay 0.
  float* parts[] = {&angle.degrees, &angle.minutes, &angle.seconds};
  double exact[] = {0, 0, 0};
  std::size_t at = 0;
  int previous = -1;
  bool colons = false, lastWhole = true;
  // The test of `previous` makes the loop run once on empty text, so that readPart refuses it
  // instead of an angle of 0 being returned.
  while (at < text.size() || previous < 0) {
    if (!lastWhole) return false;  // only the last part may have a fraction
    float value = 0;
    double exactValue = 0;
    if (!readPart(text, at, value, exactValue, lastWhole)) return false;
    // A number without a mark takes the unit after the last one: in "52d30" the 30 is minutes.
    int unit = previous + 1;
    if (at < text.size() && text[at] == ':') {
      // Colons and marks do not mix: this refuses a colon after a marked part, and the test in the
      // other branch a mark after a colon.
      if (previous >= 0 && !colons) return false;
      colons = true;
      ++at;
      if (at == text.size()) return false;
    } else if (at < text.size()) {
      if (colons) return false;
      Unit mark = readMark(text, at);
      // Units must become finer, though one may be left out: "52d15''" is read, "30'52d" is not.
      if (mark == Unit::none || static_cast<int>(mark) <= previous) return false;
      unit = static_cast<int>(mark);
    }
    // Stops a number after the seconds, as in "1:2:3:4", before it could index past the three
    // parts.
    if (unit > 2) return false;
    *parts[unit] = value;
    exact[unit] = exactValue;
    previous = unit;
  }
  angle.dms = previous > 0;
  angle.exact = exact[0] + exact[1] / 60 + exact[2] / 3600;
  // Minutes and seconds must stay below 60; the range of the degrees is not checked here.
  return !(angle.minutes >= 60.0f || angle.seconds >= 60.0f);
}

}  // namespace

base::Result<Angle> readAngle(std::string_view text, AngleKind kind) {
  text = trimmed(text);
  const char positive = kind == AngleKind::latitude ? 'n' : 'e';
  const char negative = kind == AngleKind::latitude ? 's' : 'w';
  Angle angle;
  bool lettered = false;
  // Takes a hemisphere letter from either end, but only one: in "N52N" the second stays in the
  // text and readAngleBody refuses it. For a latitude a final s is south, as seconds have no
  // letter among the marks.
  auto letter = [&](char c) {
    char l = lower(c);
    if (l != positive && l != negative) return false;
    if (lettered) return false;
    lettered = true;
    angle.negative = l == negative;
    return true;
  };
  if (!text.empty() && letter(text.front())) text.remove_prefix(1);
  if (!text.empty() && letter(text.back())) text.remove_suffix(1);
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    if (lettered) return base::Error{angleForms(kind) + " (a sign and a letter)"};
    // The sign is kept apart and the parts, `exact` included, stay magnitudes: "-0:30" has 0
    // degrees and could not carry its sign there.
    angle.negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (!readAngleBody(text, angle)) return base::Error{angleForms(kind)};
  return angle;
}

std::optional<HeightUnit> readHeightUnit(std::string_view text) {
  struct Name {
    std::string_view name;
    HeightUnit unit;
  };
  constexpr Name names[] = {{"km", HeightUnit::kilometres},
                            {"m", HeightUnit::metres},
                            {"ft", HeightUnit::feet},
                            {"mi", HeightUnit::miles}};
  for (const Name& n : names) {
    if (sameWord(text, n.name)) return n.unit;
  }
  return std::nullopt;
}

base::Result<Height> readHeight(std::string_view text, HeightUnit bareUnit) {
  const char* const refused = "the height is not a number with an optional unit km, m, ft or mi";
  text = trimmed(text);
  std::size_t end = text.size();
  // Walks back over the unit to the last digit, point or blank, so "1200ft" and "1200 ft" both
  // split into 1200 and ft. With nothing after the number, bareUnit holds.
  while (end > 0 && !isDigit(text[end - 1]) && text[end - 1] != '.' && !isBlank(text[end - 1])) {
    --end;
  }
  Height height{0, bareUnit};
  if (end < text.size()) {
    std::optional<HeightUnit> unit = readHeightUnit(text.substr(end));
    if (!unit) return base::Error{refused};
    height.unit = *unit;
  }
  std::string_view number = trimmed(text.substr(0, end));
  if (!text::readDecimal(number, height.value, height.exact)) {
    return base::Error{refused};
  }
  return height;
}

// The float result, for fixed-format files: feet and miles go through the dialog's own conversion
// so that the bits agree, where exactKilometres works in double.
float kilometres(const Height& height) {
  float km = height.value;
  switch (height.unit) {
    case HeightUnit::metres:
      return height.value / 1000.0f;
    case HeightUnit::feet:
      field::elevationInKilometres('f', height.value, km);
      return km;
    case HeightUnit::miles:
      // In this call 'm' means miles; metres never reach it.
      field::elevationInKilometres('m', height.value, km);
      return km;
    case HeightUnit::kilometres:
      break;
  }
  return km;
}

double exactKilometres(const Height& height) {
  switch (height.unit) {
    case HeightUnit::metres:
      return height.exact / 1000;
    case HeightUnit::feet:
      return height.exact * 0.3048 / 1000;
    case HeightUnit::miles:
      return height.exact * 1.609344;
    case HeightUnit::kilometres:
      break;
  }
  return height.exact;
}

base::Result<int> readCount(std::string_view text, int lowest, int highest) {
  int value = 0;
  const char* end = text.data() + text.size();
  std::from_chars_result r = std::from_chars(text.data(), end, value);
  // Both bounds are allowed values. from_chars takes a minus but neither a plus nor blanks, and a
  // number too large for an int comes back as an error, so "+5" and "99999999999" are refused.
  if (text.empty() || r.ec != std::errc() || r.ptr != end || value < lowest || value > highest) {
    return base::Error{std::string(text) + ": not a whole number from " + std::to_string(lowest) +
                       " to " + std::to_string(highest)};
  }
  return value;
}

OptionReader::OptionReader(const std::vector<std::string>& arguments,
                           std::string_view shortWithValue)
    : arguments_(arguments), shortWithValue_(shortWithValue) {}

std::optional<OptionReader::Argument> OptionReader::next() {
  // Forgets the previous option and its attached text, so that value() cannot hand them to this
  // one.
  attached_.reset();
  option_.clear();
  while (next_ < arguments_.size()) {
    const std::string& text = arguments_[next_++];
    // A lone "-" and everything after "--" are plain arguments, even when they begin with a dash.
    if (optionsEnded_ || text.size() < 2 || text[0] != '-') return Argument{false, text};
    if (text == "--") {
      optionsEnded_ = true;
      continue;
    }
    std::size_t equals = text.find('=');
    // Splits at the first equals sign: "--out=a=b" gives "--out" and "a=b". "--out=" attaches an
    // empty text, which still counts as a value.
    if (text[1] == '-' && equals != std::string::npos) {
      option_ = text.substr(0, equals);
      attached_ = text.substr(equals + 1);
    } else if (text[1] != '-' && text.size() > 2 &&
               shortWithValue_.find(text[1]) != std::string_view::npos) {
      option_ = text.substr(0, 2);
      // With o among the letters that take a value, "-o5" becomes "-o" and "5"; other short
      // options stay whole.
      attached_ = text.substr(2);
    } else {
      option_ = text;
    }
    return Argument{true, option_};
  }
  return std::nullopt;
}

base::Result<std::string> OptionReader::value() {
  if (attached_) {
    std::string text = std::move(*attached_);
    attached_.reset();
    return text;
  }
  if (next_ >= arguments_.size()) return base::Error{option_ + " needs a value"};
  // The next argument is taken whatever it looks like, so a value may begin with a dash, as -5
  // does. Each further call takes one more.
  return arguments_[next_++];
}

std::optional<std::string> OptionReader::valueIf(bool (*accepts)(std::string_view)) {
  if (attached_) {
    std::string text = std::move(*attached_);
    attached_.reset();
    return text;
  }
  // Only a separate argument is put to `accepts`; attached text was returned above unasked. One
  // that is not accepted stays in place for next().
  if (next_ >= arguments_.size() || !accepts(arguments_[next_])) return std::nullopt;
  return arguments_[next_++];
}

}  // namespace corvane::engine
