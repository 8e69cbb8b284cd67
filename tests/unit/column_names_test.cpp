/*
 * Feeds column headings, as data files spell them, to readColumnName and checks the role, the
 * optional height unit and the two flags that come back. The cases sit in a single table that one
 * loop walks, so a new spelling needs only a new row.
 */
#include "engine/column_names.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace corvane::engine {
namespace {

// The defaults stand for a heading that tells nothing beyond its role. Rows are filled by
// position, so one that sets timeOfDay has to give the unit and aboveSeaLevel too, as "time" does
// with nullopt, false, true.
struct NameCase {
  const char* name;
  ColumnRole role;
  // No value means the heading names no unit, which is not the same as metres: "height" expects
  // nullopt, "elev_m" expects metres.
  std::optional<HeightUnit> unit = std::nullopt;
  bool aboveSeaLevel = false;
  bool timeOfDay = false;
};

// The names data files and exports give their columns, and what each
// says of a point's column.
TEST(ColumnNames, NamesGiveTheRoleAndTheUnit) {
  using R = ColumnRole;
  using U = HeightUnit;
  // Rows with the role other expect no unit and both flags false as well, so "lat_m" must not come
  // back with metres.
  const NameCase cases[] = {
      {"lat", R::latitude},
      {"LATITUDE", R::latitude},
      {"Lat [deg]", R::latitude},
      {"latitude_dd", R::latitude},
      {"GPS Latitude (WGS 84)", R::latitude},
      {"lng", R::longitude},
      {"Longitude (\xc2\xb0)", R::longitude},
      {"long", R::longitude},
      {"timestamp", R::date},
      {"DateTime (UTC)", R::date},
      {"date_time", R::date},
      {"decimal_year", R::date},
      {"epoch", R::date},
      {"time", R::date, std::nullopt, false, true},
      {"Time (UTC)", R::date, std::nullopt, false, true},
      {"time_iso", R::date},
      {"height", R::height},
      {"h", R::height},
      {"ele", R::height},
      {"elev_m", R::height, U::metres},
      {"height_meters", R::height, U::metres},
      {"Elevation (Metres)", R::height, U::metres},
      {"elevation (feet)", R::height, U::feet},
      {"alt[ft]", R::height, U::feet},
      {"Altitude [km]", R::height, U::kilometres},
      {"h_km", R::height, U::kilometres},
      {"height_miles", R::height, U::miles},
      {"GPS Altitude (m)", R::height, U::metres},
      {"ellipsoidal height (m)", R::height, U::metres},
      {"height above ellipsoid [m]", R::height, U::metres},
      {"HAE_m", R::height, U::metres},
      {"altitude_msl", R::height, std::nullopt, true},
      {"Height above sea level (m)", R::height, U::metres, true},
      {"alt_amsl_ft", R::height, U::feet, true},
      {"orthometric height", R::height, std::nullopt, true},
      // Words that do not qualify the column make it another one.
      {"lat_rad", R::other},
      {"start_lat", R::other},
      {"lat2", R::other},
      {"lat_m", R::other},
      {"height_m_ft", R::other},
      {"station", R::other},
      {"", R::other},
      {"(m)", R::other},
      {"a b c d e f g h lat", R::other},
  };
  for (const NameCase& c : cases) {
    // EXPECT lets the loop go on after a mismatch, and the streamed heading tells which row
    // failed.
    ColumnName column = readColumnName(c.name);
    EXPECT_EQ(column.role, c.role) << c.name;
    EXPECT_EQ(column.unit, c.unit) << c.name;
    EXPECT_EQ(column.aboveSeaLevel, c.aboveSeaLevel) << c.name;
    EXPECT_EQ(column.timeOfDay, c.timeOfDay) << c.name;
  }
}

}  // namespace
}  // namespace corvane::engine
