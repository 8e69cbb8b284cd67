/*
 * Lays out the field values of one point and their yearly changes, shows them on the console and
 * then, if a file is given, writes them there as one group. The shorter reportResults lays out the
 * point's lines and passes them to the longer one, which does the work. Lines without a degree
 * mark are built once and serve both outputs. Those with one are built again for the file, because
 * its mark is its own.
 */
#include "report/results_report.h"

#include <cmath>

#include "report/point_lines.h"
#include "report/text_line.h"

namespace corvane::report {

namespace {

constexpr std::string_view elementHeads =
    "        D          I           H        X        Y        Z        F";
// Each "(nT)" ends in the last column of the value under it, the first in column 34 and the others
// nine columns apart, given a degree mark one column wide. A change of width in elementValues has
// to be matched here and in elementHeads.
constexpr std::string_view elementUnits =
    "      (deg)      (deg)        (nT)     (nT)     (nT)     (nT)     (nT)";
// The heads end where the fields of changeValues end: columns 9, 20 and 32, then every nine
// columns up to 68.
constexpr std::string_view changeHeads =
    "       dD         dI          dH       dX       dY       dZ       dF";
constexpr std::string_view changeUnits =
    "    (min/yr)   (min/yr)     (nT/yr)  (nT/yr)  (nT/yr)  (nT/yr)  (nT/yr)";

// The minutes as shown: with their own sign only when there are no whole
// degrees to carry it.
float shownMinutes(std::int32_t degrees, float minutes) {
  // With -3 degrees and -12.5 minutes the degrees show the sign and the minutes read 12.5. With 0
  // degrees the integer has no sign to show, so the minutes keep theirs and read -12.5.
  return degrees == 0 ? minutes : std::fabs(minutes);
}

// Whole degrees, the degree mark and the shown minutes of one angle.
void appendAngle(TextLine& text, std::int32_t degrees, float minutes, std::string_view degreeMark) {
  text.appendInteger(degrees, 4).append(degreeMark).append(" ");
  text.appendFixed(shownMinutes(degrees, minutes), 5, 1).append("'");
}

TextLine elementValues(const field::PointResult& result, std::string_view degreeMark) {
  TextLine text(" ");
  appendAngle(text, result.declinationDegrees, result.declinationMinutes, degreeMark);
  text.append(" ");
  appendAngle(text, result.inclinationDegrees, result.inclinationMinutes, degreeMark);
  // Intensities are cut to whole numbers, not rounded: 20999.9 shows as 20999. Six columns hold
  // -99999 to 999999, and anything beyond shows as asterisks.
  text.append("  ").appendTruncated(result.horizontalIntensity, 6);
  // The order must stay that of the heads X, Y, Z and F.
  for (float value : {result.northComponent, result.eastComponent, result.verticalComponent,
                      result.totalIntensity}) {
    text.append("   ").appendTruncated(value, 6);
  }
  return text;
}

TextLine changeValues(const field::PointResult& result) {
  TextLine text(" ");
  // A small negative change can keep its sign although its digits round to zero: -0.04 shows as
  // "-.0", but -0.004, below a tenth of the last decimal place, as ".0".
  text.appendFixed(result.declinationChange, 8, 1);
  text.append("   ").appendFixed(result.inclinationChange, 8, 1);
  text.append("      ").appendFixed(result.horizontalChange, 6, 1);
  for (float value :
       {result.northChange, result.eastChange, result.verticalChange, result.totalChange}) {
    text.append("   ").appendFixed(value, 6, 1);
  }
  return text;
}

void showConsoleReport(console::Console& console, const TextLine& model, const PointLines& lines,
                       const TextLine& values, const TextLine& changes) {
  console.clearScreen();
  for (const TextLine* record :
       {&model, &lines.date, &lines.elevation, &lines.latitude, &lines.longitude}) {
    console.showRecord(record->view());
  }
  console.showBlankLine();
  console.showRecord(ruleLine);
  console.showRecord(elementHeads);
  console.showRecord(elementUnits);
  console.showRecord(values.view());
  console.showBlankLine();
  console.showRecord(changeHeads);
  console.showRecord(changeUnits);
  console.showRecord(changes.view());
  console.showRecord(ruleLine);
  console.showBlankLine();
}

// The file report differs from the console's only in its degree mark and
// its empty lines: one before the model line, none before the first rule.
// Its lines are the console's where they hold no degree mark.
void buildFileReport(std::string& group, const TextLine& model, const PointLines& lines,
                     const field::PointOfInterest& point, const field::PointResult& result,
                     const TextLine& changes) {
  // These own the characters that the two views below may be pointed at, so they are declared
  // outside the if and last until the records have been appended.
  TextLine markedLatitude, markedLongitude;
  std::string_view latitude = lines.latitude.view();
  std::string_view longitude = lines.longitude.view();
  if (point.locationEnteredDms) {
    markedLatitude = latitudeLine(point, fileDegreeMark);
    markedLongitude = longitudeLine(point, fileDegreeMark);
    latitude = markedLatitude.view();
    longitude = markedLongitude.view();
  }
  const TextLine values = elementValues(result, fileDegreeMark);
  // An empty view becomes a record of CR LF alone, which gives the blank lines before the model,
  // between the two tables and at the end.
  for (std::string_view record :
       {std::string_view(), model.view(), lines.date.view(), lines.elevation.view(), latitude,
        longitude, ruleLine, elementHeads, elementUnits, values.view(), std::string_view(),
        changeHeads, changeUnits, changes.view(), ruleLine, std::string_view()}) {
    OutputFile::appendRecord(group, record);
  }
}

}  // namespace

// `lines` must have been laid out from the same `point`: the file report takes date and elevation
// from `lines`, but builds latitude and longitude afresh from `point` when they were typed in
// degrees, minutes and seconds.
void reportResults(console::Console& console, OutputFile* file, std::string_view modelName,
                   const field::PointOfInterest& point, const PointLines& lines,
                   const field::PointResult& result) {
  const TextLine model = modelLine(modelName);
  const TextLine changes = changeValues(result);
  showConsoleReport(console, model, lines, elementValues(result, console.degreeMark()), changes);
  if (file == nullptr) return;
  // newGroup empties the file object's own buffer and hands it out, and writeGroup writes that
  // same buffer, so no other group may be started between the two calls.
  buildFileReport(file->newGroup(), model, lines, point, result, changes);
  if (!file->writeGroup()) {
    console.reportRunTimeError(file->writeFailure());
  }
}

void reportResults(console::Console& console, OutputFile* file, std::string_view modelName,
                   const field::PointOfInterest& point, const field::PointResult& result) {
  reportResults(console, file, modelName, point, pointLines(point, console.degreeMark()), result);
}

}  // namespace corvane::report
