#include "dialog/location_entry.h"

#include <string>
#include <string_view>

#include "field/typed_values.h"
#include "report/point_lines.h"

namespace corvane::dialog {

namespace {

/// Reads a real until it lies within [lowest, highest].
float enterDecimalValue(console::Console& console, std::string_view prompt, int width,
                        std::string_view what, float lowest, float highest,
                        std::string_view rangeMessage) {
  for (;;) {
    console.showPrompt(prompt);
    float value = console.readRealField(width, what);
    if (!(value > highest || value < lowest)) return value;
    console.showLine(rangeMessage);
  }
}

void enterDecimalLocation(console::Console& console, field::PointOfInterest& point) {
  point.locationEnteredDms = false;
  point.latitude = enterDecimalValue(console, "Enter decimal latitude: ", 7, "the latitude",
                                     field::lowestLatitude, field::highestLatitude,
                                     "Invalid latitude, please re-enter.");
  console.showBlankLine();
  point.longitude = enterDecimalValue(console, "Enter decimal longitude: ", 8, "the longitude",
                                      field::lowestLongitude, field::highestLongitude,
                                      "Invalid longitude, please re-enter.");
  point.longitude = field::westernLongitude(point.longitude);
}

/// One degrees, minutes or seconds value: the whole-number test comes
/// before the range test.
struct WholeQuestion {
  std::string_view prompt;
  int width;
  std::string_view what;
  // Both bounds are themselves accepted. For minutes and seconds they run from -largestMinutes to
  // largestMinutes, so those parts may carry a minus sign of their own.
  float lowest;
  float highest;
  // Held per question because the latitude seconds word this message differently from the other
  // five questions.
  std::string_view notWholeMessage;
  std::string_view rangeMessage;
};

float enterWholeValue(console::Console& console, const WholeQuestion& question) {
  for (;;) {
    console.showPrompt(question.prompt);
    float value = console.readRealField(question.width, question.what);
    if (!field::isWholeNumber(value))
      console.showLine(question.notWholeMessage);
    else if (value > question.highest || value < question.lowest)
      console.showLine(question.rangeMessage);
    else
      return value;
  }
}

constexpr std::string_view integerExpected = "Integer expected, please re-enter.";
constexpr std::string_view invalidMinutes = "Invalid minutes, please re-enter.";
constexpr std::string_view invalidSeconds = "Invalid seconds, please re-enter.";

void enterDmsLatitude(console::Console& console, field::PointOfInterest& point) {
  console.showLine("Latitude (DEGREES, MINUTES, SECONDS)");
  console.showLine("------------------------------------");
  point.latitudeDegrees = enterWholeValue(
      console, {"Degrees (integer): ", 5, "the latitude degrees", field::lowestLatitude,
                field::highestLatitude, integerExpected, "Invalid latitude, please re-enter."});
  if (field::isLatitudeEnd(point.latitudeDegrees)) {
    point.latitudeMinutes = 0.0f;
    point.latitudeSeconds = 0.0f;
    point.latitude = field::decimalDegrees(point.latitudeDegrees, 0.0f, 0.0f);
  } else {
    point.latitudeMinutes = enterWholeValue(
        console, {"Minutes (integer): ", 4, "the latitude minutes", -field::largestMinutes,
                  field::largestMinutes, integerExpected, invalidMinutes});
    // This message alone has no full stop, on purpose.
    point.latitudeSeconds = enterWholeValue(
        console, {"Seconds (integer): ", 4, "the latitude seconds", -field::largestMinutes,
                  field::largestMinutes, "Integer expected, please re-enter", invalidSeconds});
    console.showBlankLine();
    point.latitude =
        field::decimalDegrees(point.latitudeDegrees, point.latitudeMinutes, point.latitudeSeconds);
  }
  console.showBlankLine();
}

void enterDmsLongitude(console::Console& console, field::PointOfInterest& point) {
  console.showLine("Longitude (DEGREES, MINUTES, SECONDS)");
  console.showLine("-------------------------------------");
  // The three longitude prompts end at the colon, unlike the latitude's.
  point.longitudeDegrees = enterWholeValue(
      console, {"Degrees (integer):", 5, "the longitude degrees", field::lowestLongitude,
                field::highestLongitude, integerExpected, "Invalid longitude, please re-enter."});
  float degrees = point.longitudeDegrees;
  if (field::isLongitudeEnd(degrees)) {
    point.longitudeMinutes = 0.0f;
    point.longitudeSeconds = 0.0f;
    point.longitude = field::decimalDegrees(degrees, 0.0f, 0.0f);
    return;
  }
  point.longitudeMinutes = enterWholeValue(
      console, {"Minutes (integer):", 4, "the longitude minutes", -field::largestMinutes,
                field::largestMinutes, integerExpected, invalidMinutes});
  point.longitudeSeconds = enterWholeValue(
      console, {"Seconds (integer):", 4, "the longitude seconds", -field::largestMinutes,
                field::largestMinutes, integerExpected, invalidSeconds});
  console.showBlankLine();
  point.longitude = field::decimalDegrees(degrees, point.longitudeMinutes, point.longitudeSeconds);
}

}  // namespace

console::ShownLines rangeNoticeLines(std::string_view degreeMark) {
  const std::string degree(degreeMark);
  console::ShownLines lines;
  lines.addRecord(report::ruleLine);
  lines.addLine("Latitude range:   0" + degree + " to  90" + degree + "(Northern Hemisphere)");
  lines.addLine("                  0" + degree + " to -90" + degree + "(Southern Hemisphere)");
  lines.addBlankLine();
  lines.addLine("Longitude range:  0" + degree + " to  180" + degree + "(Eastern Hemisphere)");
  lines.addLine("                  0" + degree + " to -180" + degree + "(Western Hemisphere)");
  lines.addBlankLine();
  lines.addLine("Please enter (-) sign for southern hemisphere latitude");
  lines.addLine("                 or western hemisphere longitude input");
  lines.addRecord(report::ruleLine);
  lines.addBlankLine();
  return lines;
}

void enterLatitudeLongitude(Session& session) {
  console::Console& console = session.console;
  field::PointOfInterest& point = session.point;
  console.clearScreen();
  for (;;) {
    // No blank after the colon: the answer is typed against it.
    console.showPrompt("Latitude & longitude in decimal degrees? (y/n):");
    char answer = console.readCharAnswer("the answer to the location form");
    console.showBlankLine();
    console.showLines(session.texts.rangeNotice);
    if (answer == 'n' || answer == 'N') {
      point.locationEnteredDms = true;
      enterDmsLatitude(console, point);
      enterDmsLongitude(console, point);
      break;
    }
    if (answer == 'y' || answer == 'Y') {
      enterDecimalLocation(console, point);
      break;
    }
    console.showLine("Invalid input, try again.");
  }
  console.showBlankLine();
}

}  // namespace corvane::dialog
