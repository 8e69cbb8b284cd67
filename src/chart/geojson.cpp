#include "chart/geojson.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "chart/chart_bands.h"
#include "chart/pole_report.h"
#include "chart/svg.h"
#include "engine/provenance.h"
#include "field/compass_zones.h"
#include "text/shown_text.h"

namespace corvane::chart {

namespace {

constexpr int decimals = 5;

using Positions = std::vector<GeoPoint>;  // longitudes unwrapped: continuous along a line

/// The grid points, on a polar view with points added where the
/// longitude turns by more than a degree from one to the next: a stretch
/// straight on the chart near the pole is far from straight in longitude
/// and latitude.
std::vector<GridPoint> densified(const View& view, const std::vector<GridPoint>& points) {
  if (!view.polar() || points.empty()) return points;
  auto longitude = [&](const GridPoint& g) {
    return view.unproject(view.gridToChart(g)).longitude;
  };
  std::vector<GridPoint> out{points.front()};
  for (size_t i = 1; i < points.size(); ++i) {
    const GridPoint &a = points[i - 1], &b = points[i];
    double turn = std::abs(std::remainder(longitude(b) - longitude(a), 360.0));
    int steps = std::isfinite(turn) ? static_cast<int>(std::ceil(turn)) : 1;
    for (int k = 1; k < steps; ++k) {
      double t = 1.0 * k / steps;
      out.push_back({a.column + t * (b.column - a.column), a.row + t * (b.row - a.row)});
    }
    out.push_back(b);
  }
  return out;
}

/// The grid points as places, each longitude within 180 degrees of the
/// one before, so that a line across the antimeridian stays continuous.
Positions places(const View& view, const std::vector<GridPoint>& line) {
  Positions found;
  for (const GridPoint& g : densified(view, line)) {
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

/// A coordinate as written: to the file's decimals, so that positions
/// compared here are those a reader sees.
double written(double value) {
  const double scale = std::pow(10.0, decimals);
  double rounded = std::round(value * scale) / scale;
  return rounded == 0 ? 0 : rounded;
}

bool samePlace(const GeoPoint& a, const GeoPoint& b) {
  return a.latitude == b.latitude && a.longitude == b.longitude;
}

double signedArea(const Positions& ring) {
  double area = 0;
  for (size_t i = 0; i + 1 < ring.size(); ++i) {
    area += ring[i].longitude * ring[i + 1].latitude - ring[i + 1].longitude * ring[i].latitude;
  }
  return area / 2;
}

/// Whether a place lies inside a closed ring of places (even-odd).
bool insideRing(const GeoPoint& p, const Positions& ring) {
  bool inside = false;
  for (size_t i = 0; i + 1 < ring.size(); ++i) {
    const GeoPoint &a = ring[i], &b = ring[i + 1];
    if ((a.latitude > p.latitude) != (b.latitude > p.latitude) &&
        p.longitude < a.longitude + (p.latitude - a.latitude) / (b.latitude - a.latitude) *
                                        (b.longitude - a.longitude)) {
      inside = !inside;
    }
  }
  return inside;
}

/// A ring of the grid as places, its longitudes unwrapped along it, turned
/// so that the zone lies on its left: the grid's rows run south (or away
/// from the pole), so a ring round the zone turns the other way in
/// longitude and latitude. The last position is the first one, a whole
/// turn away where the ring goes round a geographic pole. A polar view's
/// pole node has no longitude of its own and is left out.
Positions liftRing(const View& view, const std::vector<GridPoint>& gridRing) {
  std::vector<GridPoint> ring = densified(view, gridRing);
  Positions out;
  for (size_t i = ring.size() - 1; i-- > 0;) {
    GeoPoint p = view.unproject(view.gridToChart(ring[i]));
    if (!std::isfinite(p.latitude) || !std::isfinite(p.longitude)) continue;
    p.latitude = written(std::clamp(p.latitude, -90.0, 90.0));
    if (view.polar() && std::abs(p.latitude) == 90) continue;
    p.longitude = written(std::remainder(p.longitude, 360.0));
    if (!out.empty()) p.longitude += 360 * std::round((out.back().longitude - p.longitude) / 360);
    out.push_back(p);
  }
  if (out.size() < 3) return {};
  GeoPoint last = out.front();
  last.longitude += 360 * std::round((out.back().longitude - last.longitude) / 360);
  out.push_back(last);
  return out;
}

/// Whether a longitude is an odd multiple of 180 degrees.
bool onAntimeridian(double longitude) { return std::remainder(longitude - 180, 360.0) == 0; }

/// A straight stretch of a ring within one copy of the globe.
struct Stretch {
  GeoPoint from;
  GeoPoint to;
  double copy;
};

/// A lifted ring cut where it crosses the antimeridian, in positions
/// within -180 to 180: a ring that never crosses it goes to `rings`
/// whole, the pieces of one that does to `pieces`, each from the
/// antimeridian to the antimeridian. A stretch along the antimeridian
/// stays in the copy of the stretch before it.
void cutRing(const Positions& ring, std::vector<Positions>& rings, std::vector<Positions>& pieces) {
  constexpr double along = std::numeric_limits<double>::quiet_NaN();
  std::vector<Stretch> stretches;
  for (size_t i = 0; i + 1 < ring.size(); ++i) {
    const GeoPoint &a = ring[i], &b = ring[i + 1];
    if (samePlace(a, b)) continue;
    double west = std::min(a.longitude, b.longitude), east = std::max(a.longitude, b.longitude);
    double edge = 360 * std::floor((east + 180) / 360) - 180;
    if (edge > west && edge < east) {
      double t = (edge - a.longitude) / (b.longitude - a.longitude);
      GeoPoint crossing{a.latitude + t * (b.latitude - a.latitude), edge};
      stretches.push_back({a, crossing, copyOf((a.longitude + edge) / 2)});
      stretches.push_back({crossing, b, copyOf((edge + b.longitude) / 2)});
    } else if (west == east && onAntimeridian(west)) {
      stretches.push_back({a, b, along});
    } else {
      stretches.push_back({a, b, copyOf((a.longitude + b.longitude) / 2)});
    }
  }
  size_t n = stretches.size();
  size_t placed = 0;
  while (placed < n && std::isnan(stretches[placed].copy)) ++placed;
  if (placed == n) return;
  for (size_t k = 1; k < n; ++k) {
    Stretch& s = stretches[(placed + k) % n];
    if (std::isnan(s.copy)) s.copy = stretches[(placed + k - 1) % n].copy;
  }
  for (Stretch& s : stretches) {
    s.from.longitude -= 360 * s.copy;
    s.to.longitude -= 360 * s.copy;
  }
  // A piece ends where the next stretch starts on the far side.
  auto breaksBefore = [&](size_t k) {
    return std::abs(stretches[(k + n - 1) % n].to.longitude - stretches[k].from.longitude) > 180;
  };
  size_t start = 0;
  while (start < n && !breaksBefore(start)) ++start;
  if (start == n) {
    Positions whole;
    for (const Stretch& s : stretches) whole.push_back(s.from);
    whole.push_back(stretches.front().from);
    rings.push_back(std::move(whole));
    return;
  }
  for (size_t k = 0; k < n; ++k) {
    size_t i = (start + k) % n;
    if (breaksBefore(i)) pieces.push_back({stretches[i].from});
    pieces.back().push_back(stretches[i].to);
  }
}

/// The rim of the globe's rectangle, counter-clockwise from its south-east
/// corner: up the antimeridian's east side (0 to 180), west along the
/// north pole (to 540), down the antimeridian's west side (to 720) and
/// east along the south pole (to 1080).
constexpr double rimLength = 1080;

double rimPosition(const GeoPoint& p) {
  return p.longitude > 0 ? p.latitude + 90 : 540 + (90 - p.latitude);
}

/// The corners of the rim passed going counter-clockwise from `from` to
/// `to`.
void appendCorners(double from, double to, Positions& ring) {
  const std::pair<double, GeoPoint> corners[] = {
      {180, {90, 180}}, {540, {90, -180}}, {720, {-90, -180}}, {1080, {-90, 180}}};
  if (to <= from) to += rimLength;
  for (double lap : {0.0, rimLength}) {
    for (const auto& [at, corner] : corners) {
      if (at + lap > from && at + lap < to) ring.push_back(corner);
    }
  }
}

/// The pieces joined into closed rings along the rim, the zone on their
/// left: from where a piece ends, counter-clockwise to where the next one
/// starts.
void joinPieces(const std::vector<Positions>& pieces, std::vector<Positions>& rings) {
  std::vector<std::pair<double, size_t>> starts;
  for (size_t i = 0; i < pieces.size(); ++i) starts.push_back({rimPosition(pieces[i].front()), i});
  std::sort(starts.begin(), starts.end());
  std::vector<bool> used(pieces.size(), false);
  for (size_t first = 0; first < pieces.size(); ++first) {
    if (used[first]) continue;
    Positions ring;
    for (size_t i = first; !used[i];) {
      used[i] = true;
      ring.insert(ring.end(), pieces[i].begin(), pieces[i].end());
      double end = rimPosition(pieces[i].back());
      auto next =
          std::upper_bound(starts.begin(), starts.end(), std::make_pair(end, pieces.size()));
      if (next == starts.end()) next = starts.begin();
      appendCorners(end, next->first, ring);
      i = next->second;
    }
    ring.push_back(ring.front());
    rings.push_back(std::move(ring));
  }
}

/// A line as written, no position repeated.
Positions cleanLine(const Positions& line) {
  Positions out;
  for (const GeoPoint& p : line) {
    GeoPoint q{written(p.latitude), written(p.longitude)};
    if (out.empty() || !samePlace(out.back(), q)) out.push_back(q);
  }
  return out;
}

/// A ring as written: no position repeated, no stretch that turns straight
/// back, and along a pole only where the ring turns; empty if nothing of
/// it is left.
Positions cleanRing(const Positions& ring) {
  auto pointless = [](const Positions& r, size_t n) {
    const GeoPoint &a = r[n - 3], &b = r[n - 2], &c = r[n - 1];
    return samePlace(a, c) ||
           (std::abs(b.latitude) == 90 && a.latitude == b.latitude && b.latitude == c.latitude);
  };
  Positions out;
  for (size_t i = 0; i + 1 < ring.size(); ++i) {
    GeoPoint p{written(ring[i].latitude), written(ring[i].longitude)};
    if (!out.empty() && samePlace(out.back(), p)) continue;
    out.push_back(p);
    while (out.size() >= 3 && pointless(out, out.size())) {
      bool back = samePlace(out[out.size() - 3], out.back());
      out.erase(out.end() - 2);
      if (back) out.pop_back();
    }
  }
  // The same where the ring closes.
  for (bool changed = true; changed && out.size() >= 3;) {
    changed = false;
    if (samePlace(out.front(), out.back())) {
      out.pop_back();
      changed = true;
      continue;
    }
    GeoPoint first = out[0], second = out[1];
    out.push_back(first);
    out.push_back(second);
    size_t n = out.size();
    bool atLast = pointless(out, n - 1), atFirst = pointless(out, n);
    out.resize(n - 2);
    if (atLast) {
      out.pop_back();
      changed = true;
    } else if (atFirst) {
      out.erase(out.begin());
      changed = true;
    }
  }
  if (out.size() < 3) return {};
  out.push_back(out.front());
  if (std::abs(signedArea(out)) < 1e-9) return {};
  return out;
}

class GeoJsonWriter {
 public:
  GeoJsonWriter(const ChartRequest& request, const View& view, const ChartField& field,
                const engine::DatedModel& model)
      : view_(view), field_(field), info_(elementInfo(request.element)) {
    provenance_ = engine::provenanceJson({model.name, model.sha256},
                                         ",\"date\":" + formatNumber(model.date, 4) +
                                             ",\"height_km\":" + formatNumber(model.height, 3));
    common_ = ",\"model\":" + text::jsonString(model.name) +
              ",\"date\":" + formatNumber(model.date, 4) +
              ",\"height_km\":" + formatNumber(model.height, 3);
  }

  std::string write(GeoLayer layer) {
    out_ = "{\"type\":\"FeatureCollection\",\"corvane\":" + provenance_ + ",\"features\":[";
    if (layer == GeoLayer::all || layer == GeoLayer::contours) writeContours();
    if (layer == GeoLayer::all || layer == GeoLayer::zones) writeZones();
    if (layer == GeoLayer::all || layer == GeoLayer::poles) writePoles();
    if (layer == GeoLayer::bands) writeBands();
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
    std::string element = text::jsonString(info_.code);
    std::string unit = text::jsonString(info_.unit);
    for (size_t i = 0; i < field_.levels.size(); ++i) {
      std::vector<Positions> lines;
      for (const ContourLine& line : field_.lines[i].lines) {
        for (const Positions& piece : cutLine(places(view_, line.points))) {
          Positions clean = cleanLine(piece);
          if (clean.size() >= 2) lines.push_back(std::move(clean));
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

  /// The region of H below `intensity` as polygons.
  void polygonFeatures(const std::vector<Polygon>& polygons, const std::string& properties) {
    for (const Polygon& polygon : polygons) {
      feature("Polygon", properties);
      out_ += '[';
      positions(polygon.exterior);
      for (const Positions& hole : polygon.holes) {
        out_ += ',';
        positions(hole);
      }
      out_ += "]}}";
    }
  }

  void writeZone(const char* name, double intensity) {
    polygonFeatures(
        zonePolygons(view_, field_.horizontalShape,
                     intensity == field::blackoutIntensity ? field_.blackout : field_.caution),
        "\"zone\":\"" + std::string(name) + "\",\"H_below_nT\":" + formatNumber(intensity, 0));
  }

  /// The chart's bands, each the values at or above its lower level (any
  /// for the first) and below its upper one (any for the last, and below
  /// the declination's 180, where the values wrap round).
  void writeBands() {
    BandScale scale(info_, field_);
    // The chart draws the lines turning round a cell to the pole it found
    // nearby, which may lie in a cell beside: across other lines. A band
    // takes them to the cell's middle, within the cell, so that its rings
    // stay simple.
    const bool circular = field_.shape.circular;
    const std::vector<LevelLines>* lines = circular ? &field_.middleLines : &field_.lines;
    const LevelLines* wrap = !field_.hasWrap ? nullptr
                             : circular      ? &field_.middleWrap
                                             : &field_.wrap;
    std::string element = text::jsonString(info_.code);
    std::string unit = text::jsonString(info_.unit);
    for (size_t i = 0; i < scale.count(); ++i) {
      const LevelLines* lower = i > 0 ? &(*lines)[i - 1] : nullptr;
      // The last band has no upper line, nor has the one below the
      // declination's 180, whose line is the wrap.
      const LevelLines* upper = i + 1 < scale.count() ? &(*lines)[i] : nullptr;
      polygonFeatures(gridRingPolygons(view_, bandRings(field_.shape, lower, upper, wrap)),
                      "\"element\":" + element + ",\"lower\":" + formatNumber(scale.from(i), 6) +
                          ",\"upper\":" + formatNumber(scale.to(i), 6) + ",\"unit\":" + unit +
                          ",\"fill\":" + text::jsonString(scale.colour(i)));
    }
  }

  void writeZones() {
    writeZone("blackout", field::blackoutIntensity);
    writeZone("caution", field::cautionIntensity);
  }

  void writePoles() {
    const engine::Poles& poles = field_.poles;
    for (const engine::DipPole* dip : {&poles.northDip, &poles.southDip}) {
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
  std::string provenance_;
  std::string out_;
  bool first_ = true;
};

}  // namespace

std::vector<Polygon> gridRingPolygons(const View& view,
                                      const std::vector<std::vector<GridPoint>>& gridRings) {
  std::vector<Positions> whole, pieces;
  for (const auto& gridRing : gridRings) {
    Positions lifted = liftRing(view, gridRing);
    if (!lifted.empty()) cutRing(lifted, whole, pieces);
  }
  joinPieces(pieces, whole);
  std::vector<Polygon> polygons;
  std::vector<double> areas;
  std::vector<Positions> holes;
  for (const Positions& ring : whole) {
    Positions clean = cleanRing(ring);
    if (clean.empty()) continue;
    double area = signedArea(clean);
    if (area > 0) {
      polygons.push_back({std::move(clean), {}});
      areas.push_back(area);
    } else {
      holes.push_back(std::move(clean));
    }
  }
  for (Positions& hole : holes) {
    size_t best = polygons.size();
    for (size_t i = 0; i < polygons.size(); ++i) {
      if ((best == polygons.size() || areas[i] < areas[best]) &&
          insideRing(hole.front(), polygons[i].exterior)) {
        best = i;
      }
    }
    if (best < polygons.size()) polygons[best].holes.push_back(std::move(hole));
  }
  return polygons;
}

std::vector<Polygon> zonePolygons(const View& view, const GridShape& grid,
                                  const LevelLines& level) {
  return gridRingPolygons(view, superlevelRings(grid, level, nullptr));
}

std::string chartGeoJson(const ChartRequest& request, const View& view, const ChartField& field,
                         const engine::DatedModel& model, GeoLayer layer) {
  return GeoJsonWriter(request, view, field, model).write(layer);
}

}  // namespace corvane::chart
