#include "map/coastline.h"

#include <cmath>
#include <sstream>

#include "engine/io.h"

namespace corvane::map {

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

bool readCoastline(const std::string& path, std::vector<Ring>& rings) {
  Result<std::string> text = readWholeFile(path);
  return text && parseCoastline(*text, rings);
}

bool parseCoastline(std::string_view text, std::vector<Ring>& rings) {
  std::istringstream in{std::string(text)};
  std::string line;
  rings.clear();
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream head(line);
    std::string word;
    long count = 0;
    if (!(head >> word >> count) || word != "ring" || count < 2) return false;
    Ring ring;
    for (long i = 0; i < count; ++i) {
      GeoPoint p;
      if (!std::getline(in, line)) return false;
      std::istringstream fields(line);
      if (!(fields >> p.longitude >> p.latitude)) return false;
      ring.push_back(p);
    }
    rings.push_back(std::move(ring));
  }
  return !rings.empty();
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

}  // namespace corvane::map
