#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "commands/input_fields.h"

namespace corvane {
namespace {

// The point a line gives, or the error it is refused with. Expected values
// follow the conversions as described for the dialog: minutes / 60 and
// seconds / 3600 each rounded to single precision before they are added,
// miles times 1.60935 and feet times 0.0003048 in single precision, a
// calendar date as year + (day of the year - 1) / days of the year.
struct LineCase {
  const char* line;
  // Compared as a prefix, so a row can give just the part of the message that matters to it.
  const char* error;  // the start of the reason, or "" when read
  // Held in double and narrowed once at the comparison, so that the day fraction is not rounded
  // before it is added to the year.
  double date;        // expected decimalDate
  float latitude;
  float longitude;
  float km;
};

// The f suffix keeps the division in single precision. A quotient in double could round to a
// different sum, and EXPECT_EQ allows no tolerance.
float minutes(float m) { return m / 60.0f; }
float seconds(float s) { return s / 3600.0f; }

TEST(BatchInput, LinesAndTheirValues) {
  const LineCase cases[] = {
      {"2027 40 -105.25 0.5", "", 2027.0, 40.0f, -105.25f, 0.5f},
      {"2026.5,52.5,13.4,0", "", 2026.5, 52.5f, 13.4f, 0.0f},
      {"2026.5 , 52.5,\t13.4 ,0", "", 2026.5, 52.5f, 13.4f, 0.0f},
      {"  2026.5\t52.5\t13.4\t0\r", "", 2026.5, 52.5f, 13.4f, 0.0f},
      {"+2026.5 +52.5 +13.4 +7", "", 2026.5, 52.5f, 13.4f, 7.0f},
      // Calendar dates: 2 July 1990 is day 183 of 365; 1 March 1996 day 61
      // of 366; 3 February 1995 day 34.
      {"1990-07-02 0 0 0", "", 1990.0 + 182.0 / 365.0, 0, 0, 0},
      {"1996-03-01 0 0 0", "", 1996.0 + 60.0 / 366.0, 0, 0, 0},
      {"1995-2-3 0 0 0", "", 1995.0 + 33.0 / 365.0, 0, 0, 0},
      {"2026-07-01T12:00Z 0 0 0", "", 2026.0 + 181.5 / 365.0, 0, 0, 0},
      // Hemisphere letters, either case.
      {"2026 33.9S 151.2W 0", "", 2026.0, -33.9f, -151.2f, 0},
      {"2026 52.5n 13.4e 0", "", 2026.0, 52.5f, 13.4f, 0},
      {"2026 52.5N 13.4E 0", "", 2026.0, 52.5f, 13.4f, 0},
      // Degrees, minutes and seconds.
      {"2026 52:31:00N 13:24E 0", "", 2026.0, 52.0f + minutes(31), 13.0f + minutes(24), 0},
      {"2026 -45:30 0 0", "", 2026.0, -45.5f, 0, 0},
      {"2026 45:30S 0 0", "", 2026.0, -45.5f, 0, 0},
      {"2026 0:30:00S 0:15W 0", "", 2026.0, -0.5f, -0.25f, 0},
      {"2026 -0:30 0 0", "", 2026.0, -0.5f, 0, 0},
      {"2026 89:59:59 0 0", "", 2026.0, (89.0f + minutes(59)) + seconds(59), 0, 0},
      {"2026 90:00:00 0 0", "", 2026.0, 90.0f, 0, 0},
      {"2026 0 270:30:00 0", "", 2026.0, 0, -89.5f, 0},
      {"2026 0 359:59:59 0", "", 2026.0, 0, ((359.0f + minutes(59)) + seconds(59)) - 360.0f, 0},
      {"2026 0 360:00 0", "", 2026.0, 0, 360.0f, 0},
      // Decimal longitudes above 180 count west.
      {"2026 0 360 0", "", 2026.0, 0, 0.0f, 0},
      {"2026 0 180 0", "", 2026.0, 0, 180.0f, 0},
      {"2026 0 180.5 0", "", 2026.0, 0, -179.5f, 0},
      {"2026 0 -180 0", "", 2026.0, 0, -180.0f, 0},
      // Heights and their units.
      {"2026 0 0 34m", "", 2026.0, 0, 0, 0.034f},
      {"2026 0 0 1.5km", "", 2026.0, 0, 0, 1.5f},
      {"2026 0 0 1200ft", "", 2026.0, 0, 0, 1200.0f * 0.0003048f},
      {"2026 0 0 100mi", "", 2026.0, 0, 0, 100.0f * 1.60935f},
      {"2026 0 0 100MI", "", 2026.0, 0, 0, 100.0f * 1.60935f},
      {"2026 0 0 -0.5", "", 2026.0, 0, 0, -0.5f},
      // Refusals.
      {"2026 1 2", "", 2026.0, 1, 2, 0},
      {"2026 0 0 0 0", "expected DATE LAT LON [HEIGHT]", 0, 0, 0, 0},
      {"2026 0", "expected DATE LAT LON [HEIGHT]", 0, 0, 0, 0},
      // A unit after the height joins it only across blanks.
      {"2026 40 -105 1, km", "expected DATE LAT LON [HEIGHT]", 0, 0, 0, 0},
      {"2026,,0,0", "the latitude is not", 0, 0, 0, 0},
      {"2026,0,0,0,", "expected DATE LAT LON [HEIGHT]", 0, 0, 0, 0},
      {"soon 0 0 0", "the date is not", 0, 0, 0, 0},
      {"inf 0 0 0", "the date is not", 0, 0, 0, 0},
      {"2026-07 0 0 0", "the date is not", 0, 0, 0, 0},
      {"2026-07-01x 0 0 0", "the date is not", 0, 0, 0, 0},
      {"2026-13-01 0 0 0", "month ", 0, 0, 0, 0},
      {"2026-00-01 0 0 0", "month ", 0, 0, 0, 0},
      {"2026-02-32 0 0 0", "day ", 0, 0, 0, 0},
      {"2026-02-00 0 0 0", "day ", 0, 0, 0, 0},
      {"2026 nan 0 0", "the latitude is not", 0, 0, 0, 0},
      {"2026 -12N 0 0", "the latitude is not", 0, 0, 0, 0},
      {"2026 12E 0 0", "the latitude is not", 0, 0, 0, 0},
      {"2026 12:3.5 0 0", "", 2026.0, 12.0f + minutes(3.5f), 0, 0},
      {"2026 40d30'15\"N 105\xc2\xb0"
       "15'W 0",
       "", 2026.0, (40.0f + minutes(30)) + seconds(15), -(105.0f + minutes(15)), 0},
      {"2026 12:30:15:01 0 0", "the latitude is not", 0, 0, 0, 0},
      {"2026 0 12N 0", "the longitude is not", 0, 0, 0, 0},
      {"2026 90.001 0 0", "latitude outside -90 to 90", 0, 0, 0, 0},
      {"2026 90:30 0 0", "latitude outside -90 to 90", 0, 0, 0, 0},
      {"2026 91:00S 0 0", "latitude outside -90 to 90", 0, 0, 0, 0},
      {"2026 10:60 0 0", "the latitude is not", 0, 0, 0, 0},
      {"2026 10:59:60 0 0", "the latitude is not", 0, 0, 0, 0},
      {"2026 0 360.5 0", "longitude outside -180 to 360", 0, 0, 0, 0},
      {"2026 0 180.5W 0", "longitude outside -180 to 360", 0, 0, 0, 0},
      {"2026 0 180:30W 0", "longitude outside -180 to 360", 0, 0, 0, 0},
      {"2026 0 0 5furlongs", "the height is not", 0, 0, 0, 0},
      {"2026 0 0 km", "the height is not", 0, 0, 0, 0},
  };
  commands::LineReader reader;
  for (const LineCase& c : cases) {
    const commands::LineFields& fields =
        reader.read(c.line, commands::InputLayout{}, commands::PointConventions{});
    if (*c.error != '\0') {
      EXPECT_EQ(fields.kind, commands::LineKind::refused) << c.line;
      EXPECT_EQ(fields.error.rfind(c.error, 0), 0u) << c.line << ": " << fields.error;
      continue;
    }
    ASSERT_EQ(fields.kind, commands::LineKind::point) << c.line << ": " << fields.error;
    EXPECT_EQ(fields.point.single.date, static_cast<float>(c.date)) << c.line;
    EXPECT_EQ(fields.point.single.latitude, c.latitude) << c.line;
    EXPECT_EQ(fields.point.single.longitude, c.longitude) << c.line;
    EXPECT_EQ(fields.point.single.height, c.km) << c.line;
    EXPECT_EQ(fields.point.system, field::CoordinateSystem::geodetic) << c.line;
  }
}

TEST(BatchInput, BlankAndCommentLinesAreSkipped) {
  commands::LineReader reader;
  for (const char* line : {"", "   ", "\t", "\r", "# a comment", "   # indented", "#2026 0 0 0"}) {
    EXPECT_EQ(reader.read(line, commands::InputLayout{}, commands::PointConventions{}).kind,
              commands::LineKind::skipped)
        << line;
    EXPECT_EQ(commands::readFirstLine(line, {})->kind, commands::FirstLine::Kind::skipped) << line;
  }
}

// What a first line makes of the columns: the fields of the date,
// latitude, longitude and height, the carried columns' names, the unit of
// bare heights; or why the file is refused.
struct HeaderCase {
  const char* line;
  commands::FirstLine::Kind kind;
  std::vector<std::size_t> fields;  // date, latitude, longitude, height
  std::vector<std::string> carried;
  std::optional<engine::HeightUnit> unit;
  const char* error = nullptr;  // refused: the start of the reason
};

TEST(BatchInput, HeaderLines) {
  using Kind = commands::FirstLine::Kind;
  using engine::HeightUnit;
  const std::size_t none = commands::noField;
  const auto refused = [](const char* line, const char* error) {
    return HeaderCase{line, Kind::skipped, {}, {}, std::nullopt, error};
  };
  const std::string tooLong = "date,lat,lon," + std::string(commands::longestLine, 'x');
  const HeaderCase cases[] = {
      {"date,lat,lon", Kind::header, {0, 1, 2, none}, {}, std::nullopt},
      {"timestamp,lng,lat", Kind::header, {0, 2, 1, none}, {}, std::nullopt},
      {"date,lat,lon,elev_m,name", Kind::header, {0, 1, 2, 3}, {"name"}, HeightUnit::metres},
      {"station,lon,Lat,Year", Kind::header, {3, 2, 1, none}, {"station"}, std::nullopt},
      {"time\tlatitude\tlongitude\taltitude (ft)\tid",
       Kind::header,
       {0, 1, 2, 3},
       {"id"},
       HeightUnit::feet},
      // Between blanks, a bracketed unit belongs to the name before it.
      {"epoch lat long height (m)", Kind::header, {0, 1, 2, 3}, {}, HeightUnit::metres},
      {"epoch lat long elevation (feet) note",
       Kind::header,
       {0, 1, 2, 3},
       {"note"},
       HeightUnit::feet},
      {"epoch lat long alt[mi] note", Kind::header, {0, 1, 2, 3}, {"note"}, HeightUnit::miles},
      {"h_km,lon,lat,date", Kind::header, {3, 2, 1, 0}, {}, HeightUnit::kilometres},
      {"DateTime (UTC),Lat [deg],Longitude (\xc2\xb0),Height_Meters",
       Kind::header,
       {0, 1, 2, 3},
       {},
       HeightUnit::metres},
      {"datetime,latitude,longitude,ellipsoidal height (m)",
       Kind::header,
       {0, 1, 2, 3},
       {},
       HeightUnit::metres},
      {"\"date\",\"lat\",\"lon\",\"site, town\"",
       Kind::header,
       {0, 1, 2, none},
       {"site, town"},
       std::nullopt},
      // A unit on a column that is not the height does not name it.
      {"date,lat,lon,lat_m", Kind::header, {0, 1, 2, none}, {"lat_m"}, std::nullopt},
      {"date,lat,lon,start_lat", Kind::header, {0, 1, 2, none}, {"start_lat"}, std::nullopt},
      // Digits and no names: data, read as a point (and refused, if it is
      // not one).
      {"2026.5,1,2,3", Kind::data, {0, 1, 2, 3}, {}, std::nullopt},
      {"2026/07/01 51.47 -0.45 0", Kind::data, {0, 1, 2, 3}, {}, std::nullopt},
      {"col1,col2,col3", Kind::data, {0, 1, 2, 3}, {}, std::nullopt},
      // Names, but not the three a point needs; words that name nothing
      // known are names too.
      refused("date,lat,height_km", "the header names no lon column (lon, lng, long or longitude)"),
      refused("lat lon", "the header names no date column (date, time,"),
      refused("when,where",
              "the header names no date column (date, time, timestamp, datetime, "
              "year or epoch), no lat column (lat or latitude), no lon column"),
      refused("Latitude;x", "the header names no date column"),
      refused("id2,lat,lon", "the header names no date column"),
      // Twice the same, or a height that cannot be taken.
      refused("date,lat,lon,elevation,elev_m",
              "the header names two height columns: elevation "
              "and elev_m"),
      refused("date,timestamp,lat,lon", "the header names two date columns: date and timestamp"),
      refused("date,lat,lon,altitude",
              "the height column altitude has no unit: name it with one "
              "(altitude_m, \"altitude (ft)\") or give --units"),
      refused("DATE LAT LON HEIGHT\r", "the height column HEIGHT has no unit"),
      refused("date,lat,lon,altitude_msl",
              "the height column altitude_msl: the models take "
              "heights above the WGS 84 ellipsoid, not above mean "
              "sea level (the two are up to about 100 m apart)"),
      refused("date,lat,lon,Height above sea level (m)",
              "the height column Height above sea "
              "level (m): the models take heights"),
      refused("date,lat,lon,alt_amsl_ft", "the height column alt_amsl_ft: the models"),
      refused(tooLong.c_str(), "the header is longer than 4096 bytes"),
  };
  for (const HeaderCase& c : cases) {
    base::Result<commands::FirstLine> first = commands::readFirstLine(c.line, {});
    if (c.error != nullptr) {
      ASSERT_FALSE(first.ok()) << c.line;
      EXPECT_EQ(first.error().message.rfind(c.error, 0), 0u)
          << c.line << ": " << first.error().message;
      continue;
    }
    ASSERT_TRUE(first.ok()) << c.line << ": " << first.error().message;
    EXPECT_EQ(first->kind, c.kind) << c.line;
    EXPECT_EQ(first->layout.header, c.kind == Kind::header) << c.line;
    const commands::InputLayout& l = first->layout;
    EXPECT_EQ((std::vector<std::size_t>{l.date, l.latitude, l.longitude, l.height}), c.fields)
        << c.line;
    EXPECT_EQ(l.time, commands::noField) << c.line;
    EXPECT_EQ(l.carriedNames, c.carried) << c.line;
    EXPECT_EQ(l.heightUnit, c.unit) << c.line;
  }
  // With --units, a height column may leave its unit out (and its bare
  // numbers are in the unit of --units); above sea level it is refused
  // still.
  commands::PointConventions units;
  units.unitGiven = true;
  base::Result<commands::FirstLine> given = readFirstLine("DATE LAT LON HEIGHT", units);
  ASSERT_TRUE(given.ok()) << given.error().message;
  ASSERT_EQ(given->kind, Kind::header);
  EXPECT_EQ(given->layout.height, 3u);
  EXPECT_EQ(given->layout.heightUnit, std::nullopt);
  EXPECT_FALSE(readFirstLine("date,lat,lon,height_msl", units).ok());
}

// A date and a time of day in columns of their own: one date-time.
TEST(BatchInput, DateAndTimeColumnsAreOneDate) {
  for (const char* header : {"Date,Time,Latitude,Longitude", "time,date,lat,lon"}) {
    base::Result<commands::FirstLine> first = commands::readFirstLine(header, {});
    ASSERT_TRUE(first.ok()) << header << first.error().message;
    ASSERT_EQ(first->kind, commands::FirstLine::Kind::header) << header;
    commands::LineReader reader;
    const char* line =
        first->layout.date == 0 ? "2026-07-01,18:00Z,40,-105" : "18:00Z,2026-07-01,40,-105";
    const commands::LineFields& f = reader.read(line, first->layout, {});
    ASSERT_EQ(f.kind, commands::LineKind::point) << f.error;
    EXPECT_EQ(f.date, "2026-07-01T18:00Z");
    // Day 182 of 365 and three quarters.
    EXPECT_EQ(f.point.date, 2026 + (181 + 0.75) / 365);
    EXPECT_TRUE(f.carried.empty());
    // Without a time the date is the day's start; a time that is not one
    // refuses the line.
    EXPECT_EQ(reader
                  .read(first->layout.date == 0 ? "2026-07-01,,40,-105" : ",2026-07-01,40,-105",
                        first->layout, {})
                  .point.date,
              2026 + 181.0 / 365);
    EXPECT_EQ(
        reader
            .read(first->layout.date == 0 ? "2026-07-01,6pm,40,-105" : "6pm,2026-07-01,40,-105",
                  first->layout, {})
            .kind,
        commands::LineKind::refused);
  }
}

TEST(BatchInput, LinesUnderAHeader) {
  base::Result<commands::FirstLine> first =
      commands::readFirstLine("station,lon,lat,date,elev_m,id", {});
  ASSERT_TRUE(first.ok());
  ASSERT_EQ(first->kind, commands::FirstLine::Kind::header);
  commands::LineReader reader;
  const commands::LineFields& f =
      reader.read("\"Zurich, \"\"HB\"\"\",8.54,47.37,2026.5,408,7 # platform 3", first->layout,
                  commands::PointConventions{});
  ASSERT_EQ(f.kind, commands::LineKind::point) << f.error;
  EXPECT_EQ(f.point.single.latitude, 47.37f);
  EXPECT_EQ(f.point.single.longitude, 8.54f);
  EXPECT_EQ(f.point.single.height, 408.0f / 1000.0f);  // metres, from the header
  EXPECT_EQ(f.carried, (std::vector<std::string_view>{"Zurich, \"HB\"", "7"}));
  EXPECT_EQ(f.comment, "platform 3");
  // A unit typed wins over the header's; a missing height is 0; a missing
  // carried field is empty.
  EXPECT_EQ(reader.read("a,8,47,2026,1km,", first->layout, {}).point.single.height, 1.0f);
  const commands::LineFields& shortLine = reader.read("a,8,47,2026", first->layout, {});
  ASSERT_EQ(shortLine.kind, commands::LineKind::point);
  EXPECT_EQ(shortLine.point.single.height, 0.0f);
  EXPECT_EQ(shortLine.carried, (std::vector<std::string_view>{"a", ""}));
  // Refused lines keep their fields as typed.
  const commands::LineFields& refused = reader.read("b,8E,47,2026-02-30,0,9", first->layout, {});
  EXPECT_EQ(refused.kind, commands::LineKind::refused);
  EXPECT_EQ(refused.error, "day 30 does not exist in 2026-02");
  EXPECT_EQ(refused.date, "2026-02-30");
  EXPECT_EQ(refused.longitude, "8E");
  EXPECT_EQ(refused.carried, (std::vector<std::string_view>{"b", "9"}));
  // A quoted field after a comma holds " #"; one left open runs to the
  // end of the line.
  const commands::LineFields& quoted = reader.read("a,8,47,2026,0,\"7 #x\" # y", first->layout, {});
  EXPECT_EQ(quoted.carried, (std::vector<std::string_view>{"a", "7 #x"}));
  EXPECT_EQ(quoted.comment, "y");
  EXPECT_EQ(reader.read("a,8,47,2026,0,\"x y", first->layout, {}).carried,
            (std::vector<std::string_view>{"a", "x y"}));
  EXPECT_EQ(reader.read("a,8,47,2026,0,7,extra", first->layout, {}).error,
            "more fields than the header names");
  EXPECT_EQ(reader.read("a,8,47,2026,0,7,,", first->layout, {}).kind, commands::LineKind::point);
}

TEST(BatchInput, CommentsAndHeightsWithoutAHeader) {
  commands::LineReader reader;
  const commands::LineFields& f =
      reader.read("2026 40 -105 10 km # Boulder, CO\r", commands::InputLayout{}, {});
  ASSERT_EQ(f.kind, commands::LineKind::point) << f.error;
  EXPECT_EQ(f.point.single.height, 10.0f);
  EXPECT_EQ(f.comment, "Boulder, CO");
  EXPECT_EQ(f.height, "10 km");
  // '#' within a field is not a comment; a quoted field keeps " #".
  EXPECT_EQ(reader.read("2026 40 -105 0#x", commands::InputLayout{}, {}).kind,
            commands::LineKind::refused);
  EXPECT_EQ(reader.read("2026,40,-105", commands::InputLayout{}, {}).point.single.height, 0.0f);
  EXPECT_EQ(reader.read("2026\t40\t-105\t0\t#\tx", commands::InputLayout{}, {}).comment, "x");
  EXPECT_EQ(reader.read("2026,40,-105,0,km", commands::InputLayout{}, {}).kind,
            commands::LineKind::refused);
}

TEST(BatchInput, CarriedColumnsFollowTheFirstFile) {
  base::Result<commands::FirstLine> first = commands::readFirstLine("name,date,lat,lon,id", {});
  base::Result<commands::FirstLine> second = commands::readFirstLine("id,date,lat,lon,other", {});
  ASSERT_TRUE(first.ok() && second.ok());
  alignCarried(second->layout, first->layout.carriedNames);
  EXPECT_EQ(second->layout.carriedNames, (std::vector<std::string>{"name", "id"}));
  EXPECT_EQ(second->layout.carriedFields, (std::vector<std::size_t>{commands::noField, 0}));
  commands::LineReader reader;
  EXPECT_EQ(reader.read("7,2026,1,2,x", second->layout, {}).carried,
            (std::vector<std::string_view>{"", "7"}));
}

TEST(BatchInput, LongLinesAreRefused) {
  std::string line = "2026 0 0 0" + std::string(commands::longestLine, ' ');
  commands::LineReader reader;
  EXPECT_EQ(reader.read(line, commands::InputLayout{}, {}).error,
            "line longer than " + std::to_string(commands::longestLine) + " bytes");
  line.resize(commands::longestLine);
  EXPECT_EQ(reader.read(line, commands::InputLayout{}, {}).kind, commands::LineKind::point);
  EXPECT_EQ(reader.read(line + "\r", commands::InputLayout{}, {}).kind, commands::LineKind::point);
}

TEST(BatchInput, BareHeightsTakeTheDefaultUnit) {
  using engine::HeightUnit;
  struct Case {
    HeightUnit unit;
    float km;
  };
  commands::LineReader reader;
  for (const Case& c : {Case{HeightUnit::kilometres, 1200.0f}, Case{HeightUnit::metres, 1.2f},
                        Case{HeightUnit::feet, 1200.0f * 0.0003048f},
                        Case{HeightUnit::miles, 1200.0f * 1.60935f}}) {
    commands::PointConventions conventions;
    conventions.defaultUnit = c.unit;
    EXPECT_EQ(reader.read("2026 0 0 1200", {}, conventions).point.single.height, c.km);
    // A unit given wins over the default.
    EXPECT_EQ(reader.read("2026 0 0 1200km", {}, conventions).point.single.height, 1200.0f);
  }
}

TEST(BatchInput, GeocentricPointsTakeTheDistanceFromTheCentre) {
  commands::PointConventions conventions;
  conventions.geocentric = true;
  commands::LineReader reader;
  const commands::LineFields& fields = reader.read("2026 45 90 6371.2", {}, conventions);
  EXPECT_EQ(fields.point.system, field::CoordinateSystem::geocentric);
  EXPECT_EQ(fields.point.single.height, 6371.2f);
}

}  // namespace
}  // namespace corvane
