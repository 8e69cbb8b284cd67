#include "dialog/date_entry.h"

#include <cstdint>

#include "field/decimal_year.h"
#include "field/single_math.h"
#include "field/typed_values.h"
#include "report/number_layout.h"

namespace corvane::dialog {

namespace {

void enterDecimalDate(Session& session, field::WholeRange range) {
  console::Console& console = session.console;
  field::PointOfInterest& point = session.point;
  point.dateEnteredDecimal = true;
  for (;;) {
    console.showPrompt("Enter the date in decimal years: ");
    point.decimalDate = console.readFreeReal(point.decimalDate, "the decimal date");
    if (yearsCoverDate(range, point.decimalDate)) break;
    console.showLine("Date out of range, please re-enter.");
    console.showBlankLine();
  }
  console.showBlankLine();
}

float enterYear(console::Console& console, field::WholeRange range) {
  for (;;) {
    console.showPrompt("Enter year (integer): ");
    float year = console.readRealField(6, "the year");
    if (!yearsCoverYear(range, year))
      console.showLine("Year out of range, please re-enter.");
    else if (!field::isWholeNumber(year))
      console.showLine("Integer expected, please re-enter.");
    else
      return year;
  }
}

/// The month or the day: the whole-number test comes before the range.
float enterMonthOrDay(console::Console& console, const char* prompt, const char* what,
                      std::int32_t last, const char* rangeMessage) {
  for (;;) {
    console.showPrompt(prompt);
    float value = console.readRealField(4, what);
    std::int32_t whole = field::truncateToInt32(value);
    if (!field::isWholeNumber(value))
      console.showLine("Integer expected, please re-enter.");
    else if (whole < 1 || whole > last)
      console.showLine(rangeMessage);
    else
      return value;
  }
}

void enterCalendarDate(Session& session, field::WholeRange range) {
  console::Console& console = session.console;
  field::PointOfInterest& point = session.point;
  point.dateEnteredDecimal = false;
  point.dateYear = enterYear(console, range);
  point.dateMonth = enterMonthOrDay(console, "Enter month (integer): ", "the month",
                                    field::lastMonth, "Invalid month, please re-enter.");
  point.dateDay = enterMonthOrDay(console, "Enter day (integer): ", "the day", field::lastDay,
                                  "Invalid day, please re-enter.");
  console.showBlankLine();
  point.decimalDate = field::computeDecimalYear(field::truncateToInt32(point.dateYear),
                                                field::truncateToInt32(point.dateMonth),
                                                field::truncateToInt32(point.dateDay));
}

}  // namespace

console::ShownLines dateRangeLines(const modelfile::ModelCatalogue& catalogue) {
  const field::WholeRange range = field::fileYears(catalogue);
  console::ShownLines lines;
  lines.addBlankLine();
  lines.addLine("The date range for model data file " + catalogue.typedFileName);
  lines.addLine("  is " + report::formatInteger(range.lowest, 4) + " to " +
                report::formatInteger(range.highest, 4));
  lines.addBlankLine();
  return lines;
}

DateEntry enterDate(Session& session) {
  session.console.clearScreen();
  if (session.state.reusePoint) return DateEntry::pointKept;
  enterDateQuestions(session);
  return DateEntry::dateEntered;
}

void enterDateQuestions(Session& session) {
  console::Console& console = session.console;
  const field::WholeRange range = field::fileYears(session.catalogue);
  for (;;) {
    console.showPrompt("Date of interest in decimal years (y/n): ");
    char answer = console.readCharAnswer("the answer to the date form");
    console.showLines(session.texts.dateRange);
    if (answer == 'y' || answer == 'Y') return enterDecimalDate(session, range);
    if (answer == 'n' || answer == 'N') return enterCalendarDate(session, range);
    console.showLine("Invalid input, try again.");
    console.showBlankLine();
  }
}

}  // namespace corvane::dialog
