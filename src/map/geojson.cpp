#include "map/geojson.h"

#include <algorithm>
#include <cmath>

#include "field/compass_zones.h"
#include "map/pole_report.h"
#include "map/svg.h"
#include "text/shown_text.h"

namespace corvane::map {

namespace {

constexpr int decimals = 5;

using Positions = std::vector<GeoPoint>;  // longitudes unwrapped: continuous along a line

/// The grid points as places, each longitude within 180 degrees of the
/// one before, so that a line across the antimeridian stays continuous.
Positions places(const View& view, const std::vector<GridPoint>& points) {
  Positions found;
  found.reserve(points.size());
  for (const GridPoint& g : points) {
    GeoPoint p = view.unproject(view.gridToChart(g));
    if (!std::isfinite(p.latitude) || !std::isfinite(p.longitude)) continue;
    p.latitude = std::clamp(p.latitude, -90.0, 90.0);
    found.push_back(p);
  }
  // A geographic pole has every longitude: it takes its neighbour's, so
  // that a line ending there does not turn along the pole.
  for (size_t i = 0; i < found.size(); ++i) {
    if (std::abs(found[i].latitude) < 90 || found.size() < 2) continue;
    found[i].longitude = found[i > 0 ? i - 1 : 1].longitude;
  }
  Positions out;
  out.reserve(found.size());
  for (GeoPoint p : found) {
    if (!out.empty()) {
      double before = out.back().longitude;
      p.longitude = before + std::remainder(p.longitude - before, 360.0);
    } else {
      p.longitude = std::remainder(p.longitude, 360.0);
    }
    out.push_back(p);
  }
  return out;
}

/// Which copy of the globe a longitude lies in: 0 for -180 to 180.
double copyOf(double longitude) { return std::floor((longitude + 180) / 360); }

/// A line cut where it crosses an odd multiple of 180 degrees, each piece
/// brought within -180 to 180. A segment's copy of the globe is that of
/// its middle, so one ending on the antimeridian belongs to the side it
/// comes from.
std::vector<Positions> cutLine(const Positions& line) {
  std::vector<std::pair<double, Positions>> pieces;
  auto extend = [&](double copy, const GeoPoint& from, const GeoPoint& to) {
    if (pieces.empty() || pieces.back().first != copy) pieces.push_back({copy, {from}});
    pieces.back().second.push_back(to);
  };
  for (size_t i = 1; i < line.size(); ++i) {
    const GeoPoint &q = line[i - 1], &p = line[i];
    double west = std::min(q.longitude, p.longitude), east = std::max(q.longitude, p.longitude);
    double edge = 360 * std::floor((east + 180) / 360) - 180;
    if (edge > west && edge < east) {
      double t = (edge - q.longitude) / (p.longitude - q.longitude);
      GeoPoint crossing{q.latitude + t * (p.latitude - q.latitude), edge};
      extend(copyOf((q.longitude + edge) / 2), q, crossing);
      extend(copyOf((edge + p.longitude) / 2), crossing, p);
    } else {
      extend(copyOf((q.longitude + p.longitude) / 2), q, p);
    }
  }
  std::vector<Positions> out;
  for (auto& [copy, piece] : pieces) {
    for (GeoPoint& p : piece) p.longitude -= 360 * copy;
    out.push_back(std::move(piece));
  }
  return out;
}

/// The part of a closed ring on one side of the meridian `edge`
/// (Sutherland and Hodgman's clipping against one half-plane).
Positions clipRing(const Positions& ring, double edge, bool keepWest) {
  auto inside = [&](const GeoPoint& p) {
    return keepWest ? p.longitude <= edge : p.longitude >= edge;
  };
  Positions out;
  for (size_t i = 0; i + 1 < ring.size(); ++i) {
    const GeoPoint &a = ring[i], &b = ring[i + 1];
    if (inside(a)) out.push_back(a);
    if (inside(a) != inside(b)) {
      double t = (edge - a.longitude) / (b.longitude - a.longitude);
      out.push_back({a.latitude + t * (b.latitude - a.latitude), edge});
    }
  }
  if (!out.empty()) out.push_back(out.front());
  return out;
}

double signedArea(const Positions& ring) {
  double area = 0;
  for (size_t i = 0; i + 1 < ring.size(); ++i) {
    area += ring[i].longitude * ring[i + 1].latitude - ring[i + 1].longitude * ring[i].latitude;
  }
  return area / 2;
}

/// A ring of the grid as a closed ring of places; one that turns round a
/// geographic pole is closed along the pole's parallel.
Positions placeRing(const View& view, const std::vector<GridPoint>& ring) {
  Positions out = places(view, ring);
  if (out.size() < 3) return {};
  double turned = out.back().longitude - out.front().longitude;
  if (std::abs(turned) > 180) {
    double pole = view.kind() == ViewKind::south ? -90 : 90;
    out.push_back({pole, out.back().longitude});
    out.push_back({pole, out.front().longitude});
  }
  if (out.back().latitude != out.front().latitude ||
      out.back().longitude != out.front().longitude) {
    out.push_back(out.front());
  }
  return out;
}

/// The ring cut into the copies of the globe it spans, each brought within
/// -180 to 180; rings of fewer than four positions left out.
std::vector<std::pair<double, Positions>> cutRing(const Positions& ring) {
  double west = 1e300, east = -1e300;
  for (const GeoPoint& p : ring) {
    west = std::min(west, p.longitude);
    east = std::max(east, p.longitude);
  }
  std::vector<std::pair<double, Positions>> out;
  for (double k = copyOf(west); k <= copyOf(east); ++k) {
    Positions part = clipRing(clipRing(ring, 360 * k - 180, false), 360 * k + 180, true);
    // A sliver along the edge meridian has no area.
    if (part.size() < 4 || std::abs(signedArea(part)) < 1e-9) continue;
    for (GeoPoint& p : part) p.longitude -= 360 * k;
    out.push_back({k, std::move(part)});
  }
  return out;
}

/// Whether a grid point lies inside a ring of the grid (even-odd).
bool insideRing(const GridPoint& p, const std::vector<GridPoint>& ring) {
  bool inside = false;
  for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    const GridPoint &a = ring[i], &b = ring[j];
    if ((a.row > p.row) != (b.row > p.row) &&
        p.column < a.column + (p.row - a.row) / (b.row - a.row) * (b.column - a.column)) {
      inside = !inside;
    }
  }
  return inside;
}

class GeoJsonWriter {
 public:
  GeoJsonWriter(const ChartRequest& request, const View& view, const ChartField& field,
                const DatedModel& model)
      : view_(view), field_(field), info_(elementInfo(request.element)) {
    common_ = ",\"model\":" + jsonString(model.name) + ",\"date\":" + formatNumber(model.date, 4) +
              ",\"height_km\":" + formatNumber(model.height, 3);
  }

  std::string write() {
    out_ = "{\"type\":\"FeatureCollection\",\"features\":[";
    writeContours();
    writeZones();
    writePoles();
    out_ += "\n]}\n";
    return std::move(out_);
  }

 private:
  void position(const GeoPoint& p) {
    out_ += '[';
    out_ += formatNumber(p.longitude, decimals);
    out_ += ',';
    out_ += formatNumber(p.latitude, decimals);
    out_ += ']';
  }

  void positions(const Positions& list) {
    out_ += '[';
    for (size_t i = 0; i < list.size(); ++i) {
      if (i > 0) out_ += ',';
      position(list[i]);
    }
    out_ += ']';
  }

  void feature(const std::string& geometryType, const std::string& properties) {
    out_ += first_ ? "\n" : ",\n";
    first_ = false;
    out_ += "{\"type\":\"Feature\",\"properties\":{" + properties + common_ +
            "},\"geometry\":{\"type\":\"" + geometryType + "\",\"coordinates\":";
  }

  void writeContours() {
    std::string element = jsonString(info_.code);
    std::string unit = jsonString(info_.unit);
    for (size_t i = 0; i < field_.levels.size(); ++i) {
      std::vector<Positions> lines;
      for (const ContourLine& line : field_.lines[i].lines) {
        for (Positions& piece : cutLine(places(view_, line.points))) {
          lines.push_back(std::move(piece));
        }
      }
      if (lines.empty()) continue;
      feature(lines.size() == 1 ? "LineString" : "MultiLineString",
              "\"element\":" + element + ",\"level\":" + formatNumber(field_.levels[i], 6) +
                  ",\"unit\":" + unit);
      if (lines.size() == 1) {
        positions(lines[0]);
      } else {
        out_ += '[';
        for (size_t k = 0; k < lines.size(); ++k) {
          if (k > 0) out_ += ',';
          positions(lines[k]);
        }
        out_ += ']';
      }
      out_ += "}}";
    }
  }

  /// The region of H below `intensity` as polygons: each ring of the grid
  /// lying within an even number of others is an exterior, and the rings
  /// directly within it its holes.
  void writeZone(const char* name, double intensity) {
    const ValueGrid& grid = field_.negatedHorizontal;
    auto rings = superlevelRings(grid, traceLevel(grid, -intensity, nullptr), nullptr);
    std::vector<int> depth(rings.size(), 0);
    for (size_t i = 0; i < rings.size(); ++i) {
      for (size_t j = 0; j < rings.size(); ++j) {
        if (i != j && !rings[i].empty() && insideRing(rings[i][0], rings[j])) ++depth[i];
      }
    }
    std::string properties =
        "\"zone\":\"" + std::string(name) + "\",\"H_below_nT\":" + formatNumber(intensity, 0);
    for (size_t e = 0; e < rings.size(); ++e) {
      if (depth[e] % 2 != 0) continue;
      std::vector<size_t> holes;
      for (size_t h = 0; h < rings.size(); ++h) {
        if (depth[h] == depth[e] + 1 && insideRing(rings[h][0], rings[e])) holes.push_back(h);
      }
      Positions exterior = placeRing(view_, rings[e]);
      if (signedArea(exterior) < 0) std::reverse(exterior.begin(), exterior.end());
      for (auto& [copy, part] : cutRing(exterior)) {
        feature("Polygon", properties);
        out_ += '[';
        positions(part);
        for (size_t h : holes) {
          Positions hole = placeRing(view_, rings[h]);
          if (signedArea(hole) > 0) std::reverse(hole.begin(), hole.end());
          for (auto& [holeCopy, holePart] : cutRing(hole)) {
            if (holeCopy != copy) continue;
            out_ += ',';
            positions(holePart);
          }
        }
        out_ += "]}}";
      }
    }
  }

  void writeZones() {
    writeZone("blackout", blackoutIntensity);
    writeZone("caution", cautionIntensity);
  }

  void writePoles() {
    const Poles& poles = field_.poles;
    for (const DipPole* dip : {&poles.northDip, &poles.southDip}) {
      if (!dip->found || !view_.contains(dip->where.latitude, dip->where.longitude)) continue;
      feature("Point", std::string("\"pole\":\"") +
                           (dip == &poles.northDip ? "north dip" : "south dip") +
                           "\",\"H_nT\":" + formatNumber(dip->horizontal, 4));
      position({dip->where.latitude, std::remainder(dip->where.longitude, 360.0)});
      out_ += "}}";
    }
  }

  const View& view_;
  const ChartField& field_;
  const ElementInfo& info_;
  std::string common_;
  std::string out_;
  bool first_ = true;
};

}  // namespace

std::string chartGeoJson(const ChartRequest& request, const View& view, const ChartField& field,
                         const DatedModel& model) {
  return GeoJsonWriter(request, view, field, model).write();
}

}  // namespace corvane::map
