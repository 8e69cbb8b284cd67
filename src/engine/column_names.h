#pragma once

/// The names of the columns of a table of points, as data files and data
/// frames name them: which value of a point a column holds, and the unit
/// of its heights. corvane-batch's headers and the Python module's
/// frame_field read them the same way.
///
/// A name is read in any case as words, split at anything but a letter or
/// a digit ("elevation (feet)", "height_meters", "Lat [deg]"): one word
/// names the column and the others may only qualify it.
///   - date: date, time, timestamp, datetime, year, epoch, decyear (with
///     utc, z, iso, iso8601, decimal, "date time");
///   - latitude: lat, latitude; longitude: lon, lng, long, longitude (with
///     deg, degree(s), dd, decimal, °, wgs84);
///   - height: height, alt, altitude, elevation, elev, ele, h, hae, with a
///     unit km, m, ft or mi spelled out or not (kilometres, meters, feet,
///     foot, miles) and words of the ellipsoid (ellipsoid, ellipsoidal,
///     above). A word of the sea level (msl, amsl, asl, "mean sea level",
///     geoid, orthometric) says the heights are not those the models
///     take: aboveSeaLevel;
///   - any of them: gps, wgs84, "wgs 84".
/// Any other word makes the name no column of a point.

#include <optional>
#include <string_view>

#include "engine/grammar.h"

namespace corvane::engine {

enum class ColumnRole { date, latitude, longitude, height, other };

struct ColumnName {
  ColumnRole role = ColumnRole::other;
  std::optional<HeightUnit> unit;  // a height column's unit, when its name gives one
  bool aboveSeaLevel = false;      // a height column above mean sea level
  bool timeOfDay = false;          // a date column named "time" (UTC): perhaps a time of day
};

ColumnName readColumnName(std::string_view name);

/// Why heights above mean sea level are refused.
extern const char* const seaLevelRefusal;

}  // namespace corvane::engine
