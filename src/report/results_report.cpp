#include "report/results_report.h"

#include <cmath>
#include <string>
#include <vector>

#include "report/number_layout.h"
#include "report/point_lines.h"

namespace corvane {

namespace {

// The minutes as shown: with their own sign only when there are no whole
// degrees to carry it.
float shownMinutes(std::int32_t degrees, float minutes) {
  return degrees == 0 ? minutes : std::fabs(minutes);
}

std::string elementHeads() {
  return "        D          I           H        X        Y        Z        F";
}

std::string elementUnits() {
  return "      (deg)      (deg)        (nT)     (nT)     (nT)     (nT)     (nT)";
}

// Whole degrees, the degree mark and the shown minutes of one angle.
std::string angleFields(std::int32_t degrees, float minutes, std::string_view degreeMark) {
  std::string text = formatInteger(degrees, 4);
  text.append(degreeMark).append(" ");
  text.append(formatFixed(shownMinutes(degrees, minutes), 5, 1)).append("'");
  return text;
}

std::string elementValues(const PointResult& result, std::string_view degreeMark) {
  std::string text = " ";
  text.append(angleFields(result.declinationDegrees, result.declinationMinutes, degreeMark));
  text.append(" ");
  text.append(angleFields(result.inclinationDegrees, result.inclinationMinutes, degreeMark));
  text.append("  ").append(formatTruncated(result.horizontalIntensity, 6));
  for (float value : {result.northComponent, result.eastComponent, result.verticalComponent,
                      result.totalIntensity}) {
    text.append("   ").append(formatTruncated(value, 6));
  }
  return text;
}

std::string changeHeads() {
  return "       dD         dI          dH       dX       dY       dZ       dF";
}

std::string changeUnits() {
  return "    (min/yr)   (min/yr)     (nT/yr)  (nT/yr)  (nT/yr)  (nT/yr)  (nT/yr)";
}

std::string changeValues(const PointResult& result) {
  std::string text = " ";
  text.append(formatFixed(result.declinationChange, 8, 1));
  text.append("   ").append(formatFixed(result.inclinationChange, 8, 1));
  text.append("      ").append(formatFixed(result.horizontalChange, 6, 1));
  for (float value :
       {result.northChange, result.eastChange, result.verticalChange, result.totalChange}) {
    text.append("   ").append(formatFixed(value, 6, 1));
  }
  return text;
}

// The lines that name the model and repeat the point, model line first.
std::vector<std::string> pointRecords(std::string_view modelName, const PointOfInterest& point,
                                      std::string_view degreeMark) {
  return {modelLine(modelName), dateLine(point), elevationLine(point),
          latitudeLine(point, degreeMark), longitudeLine(point, degreeMark)};
}

void showConsoleReport(Console& console, std::string_view modelName, const PointOfInterest& point,
                       const PointResult& result) {
  console.clearScreen();
  for (const std::string& record : pointRecords(modelName, point, console.degreeMark())) {
    console.showRecord(record);
  }
  console.showBlankLine();
  console.showRecord(ruleLine());
  console.showRecord(elementHeads());
  console.showRecord(elementUnits());
  console.showRecord(elementValues(result, console.degreeMark()));
  console.showBlankLine();
  console.showRecord(changeHeads());
  console.showRecord(changeUnits());
  console.showRecord(changeValues(result));
  console.showRecord(ruleLine());
  console.showBlankLine();
}

// The file report differs from the console's only in its degree mark and
// its empty lines: one before the model line, none before the first rule.
std::string fileReport(std::string_view modelName, const PointOfInterest& point,
                       const PointResult& result) {
  std::string group;
  OutputFile::appendRecord(group, "");
  for (const std::string& record : pointRecords(modelName, point, fileDegreeMark)) {
    OutputFile::appendRecord(group, record);
  }
  for (const std::string& record :
       {ruleLine(), elementHeads(), elementUnits(), elementValues(result, fileDegreeMark),
        std::string(), changeHeads(), changeUnits(), changeValues(result), ruleLine(),
        std::string()}) {
    OutputFile::appendRecord(group, record);
  }
  return group;
}

}  // namespace

void reportResults(Console& console, OutputFile* file, std::string_view modelName,
                   const PointOfInterest& point, const PointResult& result) {
  showConsoleReport(console, modelName, point, result);
  if (file == nullptr) return;
  if (!file->writeRecords(fileReport(modelName, point, result))) {
    console.reportRunTimeError(file->writeFailure());
  }
}

}  // namespace corvane
