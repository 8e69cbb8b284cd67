/*
 * Splits console output into lines and walks through them once, filling the newest report from the
 * row below each heading it knows. A model line opens a report, and headings before the first one
 * are passed over. Rows with too few values are padded with NaN, so a missing value differs from a
 * shown 0.
 */
#include "support/shown_report.h"

#include <cmath>
#include <limits>
#include <sstream>

namespace corvane::testing {
namespace {

std::vector<std::string> lines(const std::string& out) {
  std::vector<std::string> all;
  std::size_t from = 0;
  for (std::size_t at; (at = out.find("\r\n", from)) != std::string::npos; from = at + 2)
    all.push_back(out.substr(from, at - from));
  // What follows the last line break is kept too, even when empty, so two breaks give three lines.
  all.push_back(out.substr(from));
  return all;
}

// The numbers of a line once the degree and minute marks are blanks.
std::vector<double> numbers(std::string line) {
  for (char& c : line)
    if (c == '\xF8' || c == '\'') c = ' ';
  std::istringstream words(line);
  std::vector<double> values;
  for (std::string word; words >> word;) {
    std::istringstream in(word);
    double value = std::numeric_limits<double>::quiet_NaN();
    // An asterisk word keeps its NaN but still takes a place, so the values after it do not shift
    // to the wrong field.
    if (word.find('*') == std::string::npos) in >> value;
    values.push_back(value);
  }
  return values;
}

// Whole degrees carry the sign unless they are 0; then the minutes do.
double angle(double degrees, double minutes) {
  // Degrees -12 with minutes 30 give -12.5, and degrees 0 with minutes -30 give -0.5.
  if (degrees == 0) return minutes / 60.0;
  return degrees + std::copysign(minutes, degrees) / 60.0;
}

}  // namespace

std::vector<ShownReport> shownReports(const std::string& out) {
  const std::vector<std::string> all = lines(out);
  std::vector<ShownReport> reports;
  // Stopping one line early means all[k + 1] exists for every heading handled here.
  for (std::size_t k = 0; k + 1 < all.size(); ++k) {
    const std::string& line = all[k];
    if (line.rfind("Model: ", 0) == 0) {
      reports.emplace_back();
      const std::size_t first = line.find_first_not_of(" ", 6);
      reports.back().model = line.substr(first, line.find_last_not_of(" ") + 1 - first);
    } else if (reports.empty()) {
      continue;
    } else if (line.rfind("     (deg)", 0) == 0) {
      std::vector<double> v = numbers(all[k + 1]);
      v.resize(9, std::numeric_limits<double>::quiet_NaN());
      ShownReport& r = reports.back();
      r.d = angle(v[0], v[1]);
      r.i = angle(v[2], v[3]);
      r.h = v[4];
      r.x = v[5];
      r.y = v[6];
      r.z = v[7];
      r.f = v[8];
    } else if (line.rfind("   (min/yr)", 0) == 0) {
      std::vector<double> v = numbers(all[k + 1]);
      v.resize(7, std::numeric_limits<double>::quiet_NaN());
      ShownReport& r = reports.back();
      r.dd = v[0];
      r.di = v[1];
      r.dh = v[2];
      r.dx = v[3];
      r.dy = v[4];
      r.dz = v[5];
      r.df = v[6];
    }
  }
  return reports;
}

}  // namespace corvane::testing
