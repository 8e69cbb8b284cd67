#include "chart/coastline.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/io.h"

namespace corvane::chart {

namespace {

// A polar view keeps the coast this far beyond its rim; the clip of the
// map's frame trims the rest.
constexpr double capMargin = 5;
// A region keeps the outlines this far beyond its box, degrees.
constexpr double regionMargin = 2;

bool onEdgeMeridian(const GeoPoint& a, const GeoPoint& b) {
  return std::abs(a.longitude) == 180 && a.longitude == b.longitude;
}

}  // namespace

base::Result<std::vector<Ring>> readCoastline(const std::string& path) {
  base::Result<std::string> text = base::readWholeFile(path);
  if (!text) return text.error();
  return parseCoastline(*text);
}

namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

/// The next word of a line, blanks before it skipped; a plain scan, as
/// the files hold tens of thousands of words.
std::string_view nextWord(std::string_view& line) {
  std::size_t start = 0;
  while (start < line.size() && blank(line[start])) ++start;
  std::size_t end = start;
  while (end < line.size() && !blank(line[end])) ++end;
  std::string_view word = line.substr(start, end - start);
  line.remove_prefix(end);
  return word;
}

template <typename Number>
bool readWord(std::string_view& line, Number& value) {
  std::string_view word = nextWord(line);
  if (!word.empty() && word[0] == '+') word.remove_prefix(1);
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  return error == std::errc() && end == word.data() + word.size() && !word.empty();
}

}  // namespace

base::Result<std::vector<Ring>> parseCoastline(std::string_view text) {
  std::vector<Ring> rings;
  long number = 0;
  auto nextLine = [&text, &number](std::string_view& line) {
    if (text.empty()) return false;
    std::size_t end = std::min(text.find('\n'), text.size());
    line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    ++number;
    return true;
  };
  auto damaged = [&number](const char* what) {
    return base::Error{"line " + std::to_string(number) + ": " + what};
  };
  std::string_view line;
  while (nextLine(line)) {
    if (line.empty() || line[0] == '#') continue;
    long count = 0;
    if (nextWord(line) != "ring" || !readWord(line, count) || count < 2) {
      return damaged("not \"ring N\" with N at least 2");
    }
    Ring ring;
    for (long i = 0; i < count; ++i) {
      GeoPoint p;
      if (!nextLine(line) || !readWord(line, p.longitude) || !readWord(line, p.latitude)) {
        return damaged("not a \"longitude latitude\" line of its ring");
      }
      ring.push_back(p);
    }
    rings.push_back(std::move(ring));
  }
  if (rings.empty()) return base::Error{"no ring"};
  return rings;
}

std::vector<std::vector<ChartPoint>> coastlineLines(const std::vector<Ring>& rings,
                                                    const View& view) {
  std::vector<std::vector<ChartPoint>> lines;
  std::vector<ChartPoint> current;
  auto finish = [&]() {
    if (current.size() >= 2) lines.push_back(current);
    current.clear();
  };
  bool northCap = view.kind() == ViewKind::north;
  const ViewBox& box = view.box();
  auto keep = [&](const GeoPoint& p) {
    if (view.kind() == ViewKind::world) return true;
    if (!view.polar()) {
      // A region keeps what lies near it: the 1:50m outlines of the whole
      // world would fill every chart.
      double longitude = view.centredLongitude(p.longitude);
      return p.latitude >= box.south - regionMargin && p.latitude <= box.north + regionMargin &&
             longitude >= box.west - regionMargin && longitude <= box.east + regionMargin;
    }
    return northCap ? p.latitude >= capLatitude - capMargin
                    : p.latitude <= -(capLatitude - capMargin);
  };
  double middle = (box.west + box.east) / 2;
  for (const Ring& ring : rings) {
    for (size_t i = 0; i < ring.size(); ++i) {
      const GeoPoint& p = ring[i];
      if (!keep(p)) {
        finish();
        continue;
      }
      if (i > 0 && !current.empty()) {
        const GeoPoint& q = ring[i - 1];
        if (onEdgeMeridian(q, p)) {
          finish();
        } else if (!view.polar()) {
          double a = view.centredLongitude(q.longitude), b = view.centredLongitude(p.longitude);
          if (std::abs(b - a) > 180) {
            // Across the edge meridian: end at one edge and go on from the
            // other at the latitude where the segment crosses.
            double exitEdge = a > b ? middle + 180 : middle - 180;
            double bUnwrapped = a > b ? b + 360 : b - 360;
            double t = (exitEdge - a) / (bUnwrapped - a);
            double latitude = q.latitude + t * (p.latitude - q.latitude);
            current.push_back(view.projectUnwrapped(latitude, exitEdge));
            finish();
            current.push_back(view.projectUnwrapped(latitude, exitEdge + (a > b ? -360 : 360)));
          }
        }
      }
      current.push_back(view.project(p.latitude, p.longitude));
    }
    finish();
  }
  return lines;
}

}  // namespace corvane::chart
