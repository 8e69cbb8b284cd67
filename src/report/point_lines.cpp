#include "report/point_lines.h"

#include "report/number_layout.h"

namespace corvane {

namespace {

// Degrees, minutes and seconds as typed, each truncated to 4 columns.
std::string dmsFields(float degrees, float minutes, float seconds, std::string_view degreeMark) {
  std::string text = formatTruncated(degrees, 4);
  text.append(degreeMark);
  text.append(formatTruncated(minutes, 4)).append("'");
  text.append(formatTruncated(seconds, 4)).append("\"");
  return text;
}

}  // namespace

std::string modelLine(std::string_view name) { return " Model: " + rightAligned(name, 20); }

std::string dateLine(const PointOfInterest& point) {
  if (point.dateEnteredDecimal) return " Date: " + formatFixed(point.decimalDate, 8, 3);
  return " Year: " + formatTruncated(point.dateYear, 5) +
         " Month: " + formatTruncated(point.dateMonth, 2) +
         " Day: " + formatTruncated(point.dateDay, 2);
}

std::string elevationLine(const PointOfInterest& point) {
  return " Elevation: " + formatFixed(point.elevationEntered, 15, 2) +
         rightAligned(std::string(1, point.elevationUnits), 2);
}

std::string latitudeLine(const PointOfInterest& point, std::string_view degreeMark) {
  if (!point.locationEnteredDms) return " Latitude:  " + formatFixed(point.latitude, 8, 3);
  return " Latitude:  " +
         dmsFields(point.latitudeDegrees, point.latitudeMinutes, point.latitudeSeconds, degreeMark);
}

std::string longitudeLine(const PointOfInterest& point, std::string_view degreeMark) {
  if (!point.locationEnteredDms) return " Longitude: " + formatFixed(point.longitude, 8, 3);
  return " Longitude: " + dmsFields(point.longitudeDegrees, point.longitudeMinutes,
                                    point.longitudeSeconds, degreeMark);
}

std::string ruleLine() { return " " + std::string(72, '-'); }

std::string modelTableHead() { return " Model     Applicable years       Altitude"; }

std::string modelTableRow(int rowNumber, const ModelEntry& entry) {
  std::string text = " ";
  text.append(formatInteger(rowNumber, 2)).append(":").append(entry.name);
  text.append("     ").append(formatFixed(entry.firstYear, 8, 2));
  text.append(" -").append(formatFixed(entry.lastYear, 8, 2));
  text.append("     ").append(formatFixed(entry.minAltitude, 7, 1));
  text.append(" -").append(formatFixed(entry.maxAltitude, 7, 1));
  return text;
}

}  // namespace corvane
