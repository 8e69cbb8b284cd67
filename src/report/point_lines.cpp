/*
 * Lays out the text lines that describe a point of interest, a model name and a row of the model
 * table. Each function builds one TextLine from fixed labels and fields of fixed width and returns
 * it by value, with no state kept between calls. The flags in the point choose the form: decimal
 * or calendar date, decimal degrees or the three typed parts. pointLines gathers the four lines of
 * a point for callers that show them together.
 */
#include "report/point_lines.h"

namespace corvane::report {

namespace {

// Degrees, minutes and seconds as typed, each truncated to 4 columns.
void appendDms(TextLine& text, float degrees, float minutes, float seconds,
               std::string_view degreeMark) {
  // Truncation is toward zero and drops the sign of a part that becomes 0: 30.9 fills the columns
  // as "  30", and -0.5 as "   0".
  text.appendTruncated(degrees, 4).append(degreeMark);
  text.appendTruncated(minutes, 4).append("'");
  text.appendTruncated(seconds, 4).append("\"");
}

// One coordinate: decimal degrees, or the degrees, minutes and seconds typed.
TextLine coordinateLine(std::string_view label, bool dms, float decimal, float degrees,
                        float minutes, float seconds, std::string_view degreeMark) {
  TextLine text(label);
  if (!dms) {
    text.appendFixed(decimal, 8, 3);
  } else {
    appendDms(text, degrees, minutes, seconds, degreeMark);
  }
  return text;
}

}  // namespace

TextLine modelLine(std::string_view name) {
  TextLine text(" Model: ");
  // A name longer than 20 characters is not cut; it makes the line longer instead.
  text.appendRight(name, 20);
  return text;
}

TextLine dateLine(const field::PointOfInterest& point) {
  if (point.dateEnteredDecimal) {
    TextLine text(" Date: ");
    text.appendFixed(point.decimalDate, 8, 3);
    return text;
  }
  TextLine text(" Year: ");
  text.appendTruncated(point.dateYear, 5).append(" Month: ").appendTruncated(point.dateMonth, 2);
  text.append(" Day: ").appendTruncated(point.dateDay, 2);
  return text;
}

TextLine elevationLine(const field::PointOfInterest& point) {
  TextLine text(" Elevation: ");
  text.appendFixed(point.elevationEntered, 15, 2);
  // The unit is a single character with no terminating NUL, so the view is given its length of 1.
  // Two columns put a blank between the number and the unit.
  text.appendRight(std::string_view(&point.elevationUnits, 1), 2);
  return text;
}

TextLine latitudeLine(const field::PointOfInterest& point, std::string_view degreeMark) {
  return coordinateLine(" Latitude:  ", point.locationEnteredDms, point.latitude,
                        point.latitudeDegrees, point.latitudeMinutes, point.latitudeSeconds,
                        degreeMark);
}

TextLine longitudeLine(const field::PointOfInterest& point, std::string_view degreeMark) {
  return coordinateLine(" Longitude: ", point.locationEnteredDms, point.longitude,
                        point.longitudeDegrees, point.longitudeMinutes, point.longitudeSeconds,
                        degreeMark);
}

PointLines pointLines(const field::PointOfInterest& point, std::string_view degreeMark) {
  return {dateLine(point), elevationLine(point), latitudeLine(point, degreeMark),
          longitudeLine(point, degreeMark)};
}

TextLine modelTableRow(int rowNumber, const modelfile::ModelEntry& entry) {
  TextLine text(" ");
  // Two columns hold row numbers up to 99; from 100 on the number shows as "**". The name goes in
  // at its own length, so the columns after it line up only between names of equal length.
  text.appendInteger(rowNumber, 2).append(":").append(entry.name);
  text.append("     ").appendFixed(entry.firstYear, 8, 2);
  text.append(" -").appendFixed(entry.lastYear, 8, 2);
  text.append("     ").appendFixed(entry.minAltitude, 7, 1);
  text.append(" -").appendFixed(entry.maxAltitude, 7, 1);
  return text;
}

}  // namespace corvane::report
