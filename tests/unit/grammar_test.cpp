// The grammar of dates, angles and heights, and the option reader. The
// expected decimal years are worked by hand from the day of the year
// (January 1 is day 0) and the days of that year; the angles are the parts
// as typed.

#include "engine/grammar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace corvane::engine {
namespace {

struct DateCase {
  const char* text;
  double year;  // the expected decimal year
};

TEST(Grammar, CalendarDatesAndDateTimes) {
  const DateCase cases[] = {
      // First and last days of common and leap years.
      {"2026-01-01", 2026.0},
      {"2026-12-31", 2026.0 + 364.0 / 365.0},
      {"2024-01-01", 2024.0},
      {"2024-12-31", 2024.0 + 365.0 / 366.0},
      {"2024-02-29", 2024.0 + 59.0 / 366.0},
      {"2024-03-01", 2024.0 + 60.0 / 366.0},
      {"2030-01-01", 2030.0},
      // 1900 is a common year, 2000 a leap year.
      {"1900-03-01", 1900.0 + 59.0 / 365.0},
      {"2000-03-01", 2000.0 + 60.0 / 366.0},
      // The first year read, a leap year like 2000.
      {"0000-03-01", 60.0 / 366.0},
      // Month and day of one digit.
      {"2026-7-2", 2026.0 + 182.0 / 365.0},
      // Times of the day, in UTC unless a zone is given.
      {"2026-07-01T12:00Z", 2026.0 + (181.0 + 0.5) / 365.0},
      {"2026-07-01T12:00", 2026.0 + (181.0 + 0.5) / 365.0},
      {"2026-07-01t06z", 2026.0 + (181.0 + 0.25) / 365.0},
      {"2026-07-01T12:00:00+02:00", 2026.0 + (181.0 + 10.0 / 24.0) / 365.0},
      {"2026-07-01T12:00:00-0230", 2026.0 + (181.0 + 14.5 / 24.0) / 365.0},
      {"2026-07-01T00:00:36Z", 2026.0 + (181.0 + 36.0 / 86400.0) / 365.0},
      {"2026-07-01T00:00:00.5Z", 2026.0 + (181.0 + 0.5 / 86400.0) / 365.0},
      {"2026-07-01T23:59:59Z", 2026.0 + (181.0 + 86399.0 / 86400.0) / 365.0},
      {"2026-07-01T12:00:00.5+02:00", 2026.0 + (181.0 + (10 * 3600 + 0.5) / 86400.0) / 365.0},
      // A zone that moves the date into another year.
      {"2026-01-01T00:30+01:00", 2025.0 + (364.0 + 23.5 / 24.0) / 365.0},
      {"2024-12-31T23:00-02:00", 2025.0 + (1.0 / 24.0) / 365.0},
      {"2024-12-31T23:00Z", 2024.0 + (365.0 + 23.0 / 24.0) / 366.0},
  };
  for (const DateCase& c : cases) {
    base::Result<Date> date = readDate(c.text);
    ASSERT_TRUE(date.ok()) << c.text << ": " << date.error().message;
    EXPECT_NEAR(date->exact, c.year, 1e-9) << c.text;
    EXPECT_EQ(date->single, static_cast<float>(date->exact)) << c.text;
  }
}

TEST(Grammar, DecimalYearsAreReadToTheNearestValue) {
  for (const char* text : {"2026.5", "2027", "+2026.25", "-5", "1e3", " 2026.1 "}) {
    base::Result<Date> date = readDate(text);
    ASSERT_TRUE(date.ok()) << text;
    std::string number(text);
    EXPECT_EQ(date->single, std::strtof(number.c_str(), nullptr)) << text;
    EXPECT_EQ(date->exact, std::strtod(number.c_str(), nullptr)) << text;
  }
}

TEST(Grammar, DatesRefused) {
  struct Refusal {
    const char* text;
    const char* reason;
    bool missingDay;
  };
  // A day the calendar lacks is a point refused, a text in no form of a
  // date is not one: the kind tells them apart, not the words.
  const Refusal refusals[] = {
      {"2027-02-29", "day 29 does not exist in 2027-02", true},
      {"2026-04-31", "day 31 does not exist in 2026-04", true},
      {"2026-13-01", "month 13 does not exist", true},
      {"2026-00-01", "month 0 does not exist", true},
      {"2026-01-00", "day 0 does not exist in 2026-01", true},
      {"2026/07/01", "the date is not", false},
      {"26-07-01", "the date is not", false},
      {"2026-07", "the date is not", false},
      {"2026-007-01", "the date is not", false},
      {"2026-07-01x", "the date is not", false},
      {"2026-07-01T", "the date is not", false},
      {"2026-07-01T24:00", "the date is not", false},
      {"2026-07-01T12:60", "the date is not", false},
      {"2026-07-01T12:00:60", "the date is not", false},
      {"2026-07-01T1200", "the date is not", false},
      {"2026-07-01T12:00+", "the date is not", false},
      {"2026-07-01T12:00+02:", "the date is not", false},
      {"2026-07-01T12:00+24:00", "the date is not", false},
      {"2026-07-01T12:00Zulu", "the date is not", false},
      {"soon", "the date is not", false},
      {"inf", "the date is not", false},
      {"nan", "the date is not", false},
      {"", "the date is not", false},
      {"2026.5.1", "the date is not", false},
  };
  for (const Refusal& r : refusals) {
    base::Result<Date> date = readDate(r.text);
    ASSERT_FALSE(date.ok()) << r.text;
    EXPECT_EQ(date.error().message.rfind(r.reason, 0), 0u)
        << r.text << ": " << date.error().message;
    EXPECT_EQ(isMissingDay(date.error()), r.missingDay) << r.text;
    EXPECT_EQ(date.error().kind,
              r.missingDay ? base::ErrorKind::missingDay : base::ErrorKind::notADate)
        << r.text;
  }
}

/// The decimal year of a UTC time by the C library's calendar.
double decimalYearByLibrary(std::time_t t) {
  std::tm utc;
  // Fills the caller's own structure, whereas gmtime returns a shared static one.
  gmtime_r(&t, &utc);
  int year = utc.tm_year + 1900;
  // The Gregorian rule: 1900 is divisible by 100 but not by 400 and has 365 days; 2000 is
  // divisible by 400 and has 366.
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  double seconds = utc.tm_hour * 3600.0 + utc.tm_min * 60.0 + utc.tm_sec;
  // tm_yday is 0 on January 1, which matches the day count used for the expected years above.
  return year + (utc.tm_yday + seconds / 86400.0) / (leap ? 366.0 : 365.0);
}

TEST(Grammar, NowIsTheClock) {
  // time() may read a coarser clock than the one "now" reads, a tick
  // behind it across a second's turn: a second either side allows for it.
  using std::chrono::system_clock;
  std::time_t before = system_clock::to_time_t(system_clock::now()) - 1;
  base::Result<Date> date = readDate("now");
  std::time_t after = system_clock::to_time_t(system_clock::now()) + 1;
  ASSERT_TRUE(date.ok());
  EXPECT_GE(date->exact, decimalYearByLibrary(before));
  EXPECT_LE(date->exact, decimalYearByLibrary(after));
  EXPECT_TRUE(readDate("NOW").ok());

  // The decimal year of a time: 2026-07-01T12:00:00Z.
  auto noon = std::chrono::sys_days{std::chrono::year{2026} / 7 / 1} + std::chrono::hours{12};
  EXPECT_NEAR(decimalYearAt(noon), 2026.0 + 181.5 / 365.0, 1e-9);
  EXPECT_NEAR(decimalYearAt(noon), decimalYearByLibrary(std::chrono::system_clock::to_time_t(noon)),
              1e-9);
}

struct AngleCase {
  const char* text;
  AngleKind kind;
  // The sign is kept apart from the parts, which are magnitudes. "-0:30" shows why: its degrees
  // are zero, so a sign carried by the number of degrees would be easily lost.
  bool negative;
  // True once minutes or seconds are given, even without degrees, as in "5'"; "4.0025d" has a
  // degree mark but stays false.
  bool dms;
  float degrees, minutes, seconds;
};

TEST(Grammar, AngleForms) {
  const AngleKind lat = AngleKind::latitude, lon = AngleKind::longitude;
  const AngleCase cases[] = {
      {"52.5", lat, false, false, 52.5f, 0, 0},
      {"-33.9", lat, true, false, 33.9f, 0, 0},
      {"+33.9", lat, false, false, 33.9f, 0, 0},
      {"33.9S", lat, true, false, 33.9f, 0, 0},
      {"33.9s", lat, true, false, 33.9f, 0, 0},
      {"S33.9", lat, true, false, 33.9f, 0, 0},
      {"151.2W", lon, true, false, 151.2f, 0, 0},
      {"151.2e", lon, false, false, 151.2f, 0, 0},
      {".5", lat, false, false, 0.5f, 0, 0},
      {"40:30", lat, false, true, 40, 30, 0},
      {"40:30.5N", lat, false, true, 40, 30.5f, 0},
      {"40:30:15.25N", lat, false, true, 40, 30, 15.25f},
      {"-0:30", lat, true, true, 0, 30, 0},
      {"04:.15", lat, false, true, 4, 0.15f, 0},
      {"40d30'15\"N", lat, false, true, 40, 30, 15},
      {"40D30'15''N", lat, false, true, 40, 30, 15},
      {"40\xc2\xb0"
       "30'15\"N",
       lat, false, true, 40, 30, 15},
      {"40\xc2\xb0"
       "30\xe2\x80\xb2"
       "15\xe2\x80\xb3"
       "S",
       lat, true, true, 40, 30, 15},
      {"105\xc2\xba"
       "15\xe2\x80\x99"
       "W",
       lon, true, true, 105, 15, 0},
      // The last mark may be left out: the next smaller unit.
      {"33d10", lat, false, true, 33, 10, 0},
      {"4d0'9", lat, false, true, 4, 0, 9},
      {"4d9\"", lat, false, true, 4, 0, 9},
      {"4d0.15", lat, false, true, 4, 0.15f, 0},
      {"4.0025d", lat, false, false, 4.0025f, 0, 0},
      {"20d30.675S", lat, true, true, 20, 30.675f, 0},
      {"5'", lat, false, true, 0, 5, 0},
      {"4:59.99", lat, false, true, 4, 59.99f, 0},
      {"4:59:59.5", lat, false, true, 4, 59, 59.5f},
  };
  for (const AngleCase& c : cases) {
    base::Result<Angle> angle = readAngle(c.text, c.kind);
    ASSERT_TRUE(angle.ok()) << c.text << ": " << angle.error().message;
    EXPECT_EQ(angle->negative, c.negative) << c.text;
    EXPECT_EQ(angle->dms, c.dms) << c.text;
    EXPECT_EQ(angle->degrees, c.degrees) << c.text;
    EXPECT_EQ(angle->minutes, c.minutes) << c.text;
    EXPECT_EQ(angle->seconds, c.seconds) << c.text;
  }
}

TEST(Grammar, AnglesRefused) {
  const AngleKind lat = AngleKind::latitude, lon = AngleKind::longitude;
  struct Refusal {
    const char* text;
    AngleKind kind;
  };
  const Refusal refusals[] = {
      {"", lat},       {"N", lat},         {"-", lat},       {"nan", lat},     {"inf", lat},
      {"1e2", lat},    {"12E", lat},       {"12N", lon},     {"-12N", lat},    {"N-12", lat},
      {"N12S", lat},   {"12NN", lat},      {"4d5\"4'", lat}, {"4::5", lat},    {"4:5:", lat},
      {":4:5", lat},   {"4d4.5'4\"", lat}, {"1.8e2d", lat},  {"4:60", lat},    {"4:59:60", lat},
      {"4.5:30", lat}, {"4:30.5:10", lat}, {"1:2:3:4", lat}, {"4d30:15", lat}, {"4:30'", lat},
      {"4\"5", lat},   {"4'5'", lat},      {"4d5d", lat},    {"1.2.3", lat},   {"12 30", lat},
      {"12x", lat},    {"--12", lat},
  };
  for (const Refusal& r : refusals) {
    base::Result<Angle> angle = readAngle(r.text, r.kind);
    EXPECT_FALSE(angle.ok()) << r.text;
    if (!angle.ok()) {
      const char* start = r.kind == lat ? "the latitude is not" : "the longitude is not";
      EXPECT_EQ(angle.error().message.rfind(start, 0), 0u) << r.text;
    }
  }
}

TEST(Grammar, HeightsAndUnits) {
  struct Case {
    const char* text;
    HeightUnit bare;
    float value;
    HeightUnit unit;
    float km;  // as the dialog converts: m / 1000, ft * 0.0003048, mi * 1.60935
  };
  const HeightUnit km = HeightUnit::kilometres, m = HeightUnit::metres, ft = HeightUnit::feet,
                   mi = HeightUnit::miles;
  const Case cases[] = {
      {"10km", m, 10, km, 10},
      {"10 km", m, 10, km, 10},
      {"10\tKM", m, 10, km, 10},
      {"408", m, 408, m, 0.408f},
      {"408", km, 408, km, 408},
      {"34m", km, 34, m, 34.0f / 1000.0f},
      {"1200ft", km, 1200, ft, 1200.0f * 0.0003048f},
      {"1200", ft, 1200, ft, 1200.0f * 0.0003048f},
      {"100 mi", km, 100, mi, 100.0f * 1.60935f},
      {"-0.5", km, -0.5f, km, -0.5f},
      {"+7", km, 7, km, 7},
      {"1e3m", km, 1e3f, m, 1.0f},
  };
  for (const Case& c : cases) {
    base::Result<Height> height = readHeight(c.text, c.bare);
    ASSERT_TRUE(height.ok()) << c.text;
    EXPECT_EQ(height->value, c.value) << c.text;
    EXPECT_EQ(height->unit, c.unit) << c.text;
    EXPECT_EQ(kilometres(*height), c.km) << c.text;
  }
  for (const char* text : {"", "km", "5furlongs", "10 k m", "ten", "nan", "inf m", "10 km km"}) {
    base::Result<Height> height = readHeight(text, km);
    EXPECT_FALSE(height.ok()) << text;
    if (!height.ok()) {
      EXPECT_EQ(height.error().message.rfind("the height is not", 0), 0u);
    }
  }
}

TEST(Grammar, Counts) {
  EXPECT_EQ(readCount("4", 1, 64).value(), 4);
  EXPECT_EQ(readCount("64", 1, 64).value(), 64);
  EXPECT_EQ(readCount("1", 1, 64).value(), 1);
  for (const char* text : {"0", "65", "", "4x", "x", "-1", "1.5", " 4"}) {
    base::Result<int> count = readCount(text, 1, 64);
    ASSERT_FALSE(count.ok()) << text;
    EXPECT_EQ(count.error().message, std::string(text) + ": not a whole number from 1 to 64");
  }
}

/// The arguments as the reader gives them: options as "OPTION=VALUE" when
/// they take one (those named in `withValue`), operands as "<TEXT>".
std::vector<std::string> readAll(const std::vector<std::string>& arguments,
                                 const std::vector<std::string>& withValue) {
  OptionReader reader(arguments, "jm");
  std::vector<std::string> read;
  while (std::optional<OptionReader::Argument> a = reader.next()) {
    if (!a->option) {
      read.push_back("<" + a->text + ">");
      continue;
    }
    bool takes = std::find(withValue.begin(), withValue.end(), a->text) != withValue.end();
    if (!takes) {
      read.push_back(a->text + (reader.valueLeft() ? "!" : ""));
      continue;
    }
    base::Result<std::string> value = reader.value();
    read.push_back(a->text + "=" + (value.ok() ? *value : "(" + value.error().message + ")"));
  }
  return read;
}

TEST(Grammar, OptionForms) {
  const std::vector<std::string> withValue = {"-j", "--jobs", "-m", "--decimals"};
  using List = std::vector<std::string>;
  EXPECT_EQ(readAll({"-j4", "-j", "4", "--jobs=4", "--jobs", "4"}, withValue),
            (List{"-j=4", "-j=4", "--jobs=4", "--jobs=4"}));
  EXPECT_EQ(readAll({"--decimals=", "-mfile.dat", "--jobs=a=b"}, withValue),
            (List{"--decimals=", "-m=file.dat", "--jobs=a=b"}));
  // The next argument is a value even when it starts with '-'.
  EXPECT_EQ(readAll({"-m", "-", "-j", "-1"}, withValue), (List{"-m=-", "-j=-1"}));
  // And so is an attached one: -m- is -m with the value "-".
  EXPECT_EQ(readAll({"-m-", "-j-1"}, withValue), (List{"-m=-", "-j=-1"}));
  // "-" is an operand; "--" ends the options.
  EXPECT_EQ(readAll({"-", "a", "--", "-j4", "--csv"}, withValue),
            (List{"<->", "<a>", "<-j4>", "<--csv>"}));
  // An option without a value, given one; a short option not taking one.
  EXPECT_EQ(readAll({"--csv=1", "--csv", "-x4"}, withValue), (List{"--csv!", "--csv", "-x4"}));
  EXPECT_EQ(readAll({"--jobs"}, withValue), (List{"--jobs=(--jobs needs a value)"}));
}

// A number alone, of either type: a sign, a point without digits before
// it; no blanks, letters or second sign.
TEST(Grammar, Numbers) {
  struct Case {
    const char* text;
    bool read;
    double value;
  };
  const Case cases[] = {{"+2.5", true, 2.5},  {"-2.5", true, -2.5}, {".5", true, 0.5},
                        {"1e39", true, 1e39}, {"+-1", false, 0},    {"--1", false, 0},
                        {" 1", false, 0},     {"1 ", false, 0},     {"+", false, 0},
                        {"inf", false, 0},    {"", false, 0}};
  for (const Case& c : cases) {
    base::Result<double> value = readNumber<double>(c.text);
    EXPECT_EQ(value.ok(), c.read) << c.text;
    if (c.read) {
      EXPECT_EQ(*value, c.value) << c.text;
    } else {
      EXPECT_EQ(value.error().message, std::string(1, '\'').append(c.text) + "' is not a number");
    }
    base::Result<float> single = readNumber<float>(c.text);
    const bool inFloat = c.read && c.value < 1e38;
    EXPECT_EQ(single.ok(), inFloat) << c.text;
    if (inFloat) {
      EXPECT_EQ(*single, static_cast<float>(c.value)) << c.text;
    }
  }
  // A degree part that is a point alone.
  EXPECT_FALSE(readAngle(".", AngleKind::latitude).ok());
  EXPECT_FALSE(readAngle("10:.", AngleKind::latitude).ok());
}

TEST(Grammar, OptionalValues) {
  auto isNumber = [](std::string_view text) { return readNumber<double>(text).ok(); };
  std::vector<std::string> arguments = {"--at", "-105", "--csv", "--at=x"};
  OptionReader reader(arguments, "");
  ASSERT_TRUE(reader.next().has_value());
  EXPECT_EQ(reader.valueIf(+isNumber), "-105");
  EXPECT_EQ(reader.valueIf(+isNumber), std::nullopt);
  EXPECT_EQ(reader.next()->text, "--csv");
  EXPECT_EQ(reader.next()->text, "--at");
  EXPECT_EQ(reader.valueIf(+isNumber), "x");  // an attached value is taken whatever it is
  EXPECT_FALSE(reader.next().has_value());
}

}  // namespace
}  // namespace corvane::engine
