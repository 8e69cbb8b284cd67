// corvane-batch gives the dialog's numbers: random points, typed in every
// form the dialog takes (decimal and calendar dates, decimal degrees and
// degrees, minutes and seconds, kilometres, miles and feet, geodetic and
// geocentric), go through a scripted dialog session and through
// corvane-batch; each batch row, laid out by the report's own lines, must
// print exactly what the dialog's report printed for the same point.

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "engine/columns.h"
#include "field/degree_split.h"
#include "report/results_report.h"
#include "support/program_run.h"

namespace corvane::testing {
namespace {

// One point in the two notations, with the flag that tells which of the two batch runs its line
// goes to.
struct TypedPoint {
  std::string answers;  // the dialog's answers, summary confirmed
  std::string line;     // the same point as a batch input line
  bool geocentric = false;
};

std::string format(const char* pattern, double value) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

std::string whole(int value) { return std::to_string(value); }

std::string dms(int degrees, int minutes, int seconds) {
  std::string text = whole(degrees);
  text += ':';
  text += whole(minutes);
  text += ':';
  text += whole(seconds);
  return text;
}

// Century years are leap only when 400 divides them: 2000 is, 2100 is not.
bool isLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }
double daysIn(int year) { return isLeap(year) ? 366 : 365; }
// month must be 1 to 12, since it indexes the table unchecked.
int daysInMonth(int year, int month) {
  const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return days[month - 1] + (month == 2 && isLeap(year) ? 1 : 0);
}
/// The days of the year before the date.
double daysBefore(int year, int month, int day) {
  // 1 January counts 0 days and 2 July 2026 counts 181 + 1 = 182, which make() turns into 2026 +
  // 182/365, about 2026.4986.
  int before = day - 1;
  for (int m = 1; m < month; ++m) before += daysInMonth(year, m);
  return before;
}

// Makes the points one by one. The index chooses the forms and the generator the values, so the
// mix of forms comes round every 120 points, fewer than either test asks for.
class PointMaker {
 public:
  PointMaker(double firstYear, double lastYear, double highestKm)
      : firstYear_(firstYear), lastYear_(lastYear), highestKm_(highestKm) {}

  TypedPoint make(int i) {
    TypedPoint p;
    std::string date;
    if (i % 3 == 0) {
      // A calendar date is its decimal year, typed to the dialog in nine
      // digits (which read back to the same float).
      int year = static_cast<int>(firstYear_) + pick(static_cast<int>(lastYear_ - firstYear_));
      // pick() includes its bound, hence 1 + pick(11) for months 1 to 12. The month is set first
      // because the day's range depends on it.
      int month = 1 + pick(11), day = 1 + pick(daysInMonth(year, month) - 1);
      float decimal = static_cast<float>(year + daysBefore(year, month, day) / daysIn(year));
      // The dialog gets a decimal year in both branches; only the batch line carries the calendar
      // form.
      p.answers = "y\n" + format("%.9g", decimal) + "\n";
      date = whole(year) + "-" + whole(month) + "-" + whole(day);
    } else {
      // The margins keep the date inside the span after rounding: 1945 to 2029 gives 1945.001 to
      // about 2028.991.
      date = format("%.3f", firstYear_ + 0.001 + unit() * (lastYear_ - firstYear_ - 0.01));
      p.answers = "y\n" + date + "\n";
    }
    p.geocentric = i % 5 == 4;
    std::string height;
    if (p.geocentric) {
      // A geocentric height is a distance from the centre, here 6371.2 to 6961.2 km whatever
      // highestKm_ is.
      std::string km = format("%.1f", 6371.2 + unit() * 590.0);
      p.answers += "2\nk" + km + "\n";
      height = km;
    } else if (i % 5 == 1) {
      // The limit is converted to feet and kept 10 below: 600 km gives at most 1968493 ft, just
      // under 600 km.
      std::string feet = whole(pick(static_cast<int>(highestKm_ / 0.0003048) - 10));
      p.answers += "1\nf" + feet + "\n";
      height = feet + "ft";
    } else if (i % 5 == 2) {
      std::string miles = format("%.2f", unit() * (highestKm_ / 1.60935 - 1.0));
      p.answers += "1\nm" + miles + "\n";
      height = miles + "mi";
    } else {
      // Heights start slightly below zero, so negative ones are compared too.
      std::string km = format("%.2f", -0.99 + unit() * (highestKm_ - 1.0));
      p.answers += "1\nk" + km + "\n";
      // Odd points leave the unit out, which holds the batch program to reading a bare height as
      // kilometres.
      height = i % 2 ? km : km + "km";
    }
    std::string latitude, longitude;
    if (i % 4 == 0) {
      // The dialog takes the sign on the degrees alone, the batch line as a letter: -33, 54, 7
      // becomes 33:54:7S.
      int d = pick(178) - 89, m = pick(59), s = pick(59);
      // Degrees run from -179 to 359, so longitudes are also typed past 180 east.
      int e = pick(538) - 179, n = pick(59), t = pick(59);
      if (e == 180) e = 179;
      p.answers += "n\n" + whole(d) + "\n" + whole(m) + "\n" + whole(s) + "\n" + whole(e) + "\n" +
                   whole(n) + "\n" + whole(t) + "\n";
      latitude = dms(d < 0 ? -d : d, m, s) + (d < 0 ? "S" : "N");
      if (e >= 0) {
        // East longitudes carry no letter. West ones take a leading minus when i is 4, 12, 20 and
        // so on, and a W when i is a multiple of 8.
        longitude = dms(e, n, t);
      } else if (i % 8 != 0) {
        longitude = dms(-e, n, t);
        longitude.insert(longitude.begin(), '-');
      } else {
        longitude = dms(-e, n, t) + "W";
      }
    } else {
      latitude = format("%.3f", unit() * 179.998 - 89.999);
      longitude = format("%.3f", unit() * 539.998 - 179.999);
      p.answers += "y\n" + latitude + "\n" + longitude + "\n";
    }
    p.answers += "y\n";
    // Comma, space and tab are mixed within one line on purpose of coverage: the date's separator
    // changes with the index, and a tab comes before the height.
    p.line = date + (i % 2 ? "," : " ") + latitude + " " + longitude + "\t" + height;
    return p;
  }

 private:
  double unit() { return std::uniform_real_distribution<double>(0.0, 1.0)(random_); }
  // Both ends are included, so most must not be negative.
  int pick(int most) { return std::uniform_int_distribution<int>(0, most)(random_); }

  double firstYear_;
  double lastYear_;
  double highestKm_;
  // The fixed seed repeats the same points on each run with the same standard library. Every draw
  // advances it, so adding or reordering draws changes all later points.
  std::mt19937 random_{2027};
};

// A final line feed adds no empty line, which the row counts at the end of expectDialogNumbers
// rely on.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Empty fields are kept, also at the end: "a,,b," gives four. Quotes are not understood, so a
// quoted comma would split its field.
std::vector<std::string> splitFields(const std::string& line, char separator) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t at; (at = line.find(separator, start)) != std::string::npos; start = at + 1)
    fields.push_back(line.substr(start, at - start));
  fields.push_back(line.substr(start));
  return fields;
}

// The model and the two lines of values of each report in the output.
struct ReportValues {
  std::string model;
  std::string elements;
  std::string changes;
};

std::vector<ReportValues> reportValues(const std::string& out) {
  std::vector<ReportValues> reports;
  std::vector<std::string> lines = splitLines(out);
  // Stops one line early because the values are read from line k + 1; written as a sum, it also
  // holds for no lines at all.
  for (size_t k = 0; k + 1 < lines.size(); ++k) {
    if (lines[k].rfind("Model:", 0) == 0) {
      reports.emplace_back();
      std::istringstream words(lines[k].substr(6));
      words >> reports.back().model;
    } else if (!reports.empty() && lines[k].rfind("     (deg)", 0) == 0) {
      reports.back().elements = lines[k + 1];
    } else if (!reports.empty() && lines[k].rfind("   (min/yr)", 0) == 0) {
      reports.back().changes = lines[k + 1];
    }
  }
  return reports;
}

// Empty or unreadable text gives 0. Reading straight to float avoids rounding twice.
float number(const std::string& text) {
  float value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// A batch row as the report lays it out: its values put back into a
// PointResult (an empty angle is the dialog's 999), then reported.
ReportValues layOut(const std::vector<std::string>& row) {
  auto angle = [&](size_t column) { return row[column].empty() ? 999.0f : number(row[column]); };
  field::PointResult r;
  r.declination = angle(6);
  r.inclination = angle(7);
  r.horizontalIntensity = number(row[8]);
  r.northComponent = number(row[9]);
  r.eastComponent = number(row[10]);
  r.verticalComponent = number(row[11]);
  r.totalIntensity = number(row[12]);
  r.declinationChange = angle(13);
  r.inclinationChange = angle(14);
  r.horizontalChange = number(row[15]);
  r.northChange = number(row[16]);
  r.eastChange = number(row[17]);
  r.verticalChange = number(row[18]);
  r.totalChange = number(row[19]);
  // The row has only decimal angles, so the degrees and minutes the report prints are split from
  // them again.
  field::DegreeSplit d = field::splitDegrees(r.declination);
  r.declinationDegrees = d.degrees;
  r.declinationMinutes = d.minutes;
  field::DegreeSplit i = field::splitDegrees(r.inclination);
  r.inclinationDegrees = i.degrees;
  r.inclinationMinutes = i.minutes;
  std::istringstream in;
  std::ostringstream out, err;
  console::Console console(in, out, err, {});
  report::reportResults(console, nullptr, row[5], field::PointOfInterest{}, r);
  console.flush();
  std::vector<ReportValues> reports = reportValues(out.str());
  // Without a report the values stay empty, and the comparison fails instead of reading past the
  // end.
  return reports.empty() ? ReportValues{} : reports[0];
}

void expectDialogNumbers(const std::string& file, double firstYear, double lastYear,
                         double highestKm, int count) {
  PointMaker maker(firstYear, lastYear, highestKm);
  std::string answers = "\n\nn\n";
  std::string geodetic, geocentric;
  std::vector<TypedPoint> points;
  for (int i = 0; i < count; ++i) {
    points.push_back(maker.make(i));
    // "2" goes on to another point and "0" ends the session, so the dialog answers all points in
    // one run.
    answers += points.back().answers + (i + 1 < count ? "2\n" : "0\n");
    (points.back().geocentric ? geocentric : geodetic) += points.back().line + "\n";
  }
  const std::string path = sourcePath(file);
  ProgramRun dialog = runBinary({path}, answers);
  ASSERT_EQ(dialog.status, 0) << dialog.err;
  std::vector<ReportValues> shown = reportValues(dialog.out);
  ASSERT_EQ(shown.size(), points.size());

  // --geocentric holds for a whole run, so the points are divided between two.
  ProgramRun onSurface = runBatchProgram({"-m", path, "-"}, geodetic);
  ProgramRun fromCentre = runBatchProgram({"-m", path, "--geocentric", "-"}, geocentric);
  ASSERT_EQ(onSurface.status, 0) << onSurface.err;
  ASSERT_EQ(fromCentre.status, 0) << fromCentre.err;
  std::vector<std::string> surfaceRows = splitLines(onSurface.out);
  std::vector<std::string> centreRows = splitLines(fromCentre.out);
  size_t nextSurface = 1, nextCentre = 1;  // past the header lines
  for (size_t k = 0; k < points.size(); ++k) {
    // Each output keeps its input's order, so one counter for each puts the rows back in the
    // dialog's order.
    const std::string& row =
        points[k].geocentric ? centreRows.at(nextCentre++) : surfaceRows.at(nextSurface++);
    std::vector<std::string> fields = splitFields(row, ',');
    ASSERT_EQ(fields.size(), engine::runColumns(false, {}).size()) << row;
    // Without the comment column, the fields are those layOut reads.
    std::vector<std::string> names = splitFields(surfaceRows.at(0), ',');
    fields.erase(fields.begin() +
                 (std::find(names.begin(), names.end(), "comment") - names.begin()));
    ReportValues batch = layOut(fields);
    EXPECT_EQ(batch.model, shown[k].model) << points[k].line;
    EXPECT_EQ(batch.elements, shown[k].elements) << points[k].line;
    EXPECT_EQ(batch.changes, shown[k].changes) << points[k].line;
  }
  // Rows left over in either output fail the test too.
  EXPECT_EQ(nextSurface, surfaceRows.size());
  EXPECT_EQ(nextCentre, centreRows.size());
}

TEST(BatchDialog, SameNumbersAsTheDialogOnIgrf) {
  expectDialogNumbers("data/igrf14.dat", 1945.0, 2029.0, 600.0, 400);
}

TEST(BatchDialog, SameNumbersAsTheDialogOnWmm) {
  expectDialogNumbers("data/wmm2025.dat", 2025.0, 2029.0, 850.0, 150);
}

}  // namespace
}  // namespace corvane::testing
