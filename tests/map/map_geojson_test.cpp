// The GeoJSON of a chart read back: a FeatureCollection whose every
// feature is valid by RFC 7946 (positions in range with at most 5
// decimals, lines of two positions or more, polygon rings closed, the
// exterior counter-clockwise and the holes clockwise), no segment across
// the antimeridian, each contour's positions on its level within the
// field's change over one grid step (the dialog's own computation); the
// weak-field zones simple polygons, their holes inside them, covering
// where H is below 2000 or 6000 nT; and every geometry valid for GDAL.
// Each --layer holds one geometry type, as a shapefile does; the bands
// are valid polygons tiling the chart, each place in the one band whose
// lower and upper values hold the field there.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "map/map_run.h"
#include "map/svg_reading.h"
#include "support/program_run.h"

#ifdef CORVANE_HAVE_GEOGRAPHICLIB
#include <GeographicLib/MagneticModel.hpp>
#endif

namespace corvane::testing {
namespace {

// A JSON value: enough of a reader for the features written here.
struct Json {
  // A default-built value is null, and parse sets only the field its kind needs, so check kind
  // where null, zero and an empty text must be told apart.
  enum class Kind { null, boolean, number, string, array, object } kind = Kind::null;
  double number = 0;
  std::string text;
  std::vector<Json> items;
  std::map<std::string, Json> members;

  // A missing key yields a shared null value instead of an error, so lookups chain: doc["a"]["b"]
  // on an empty document is null with number 0 and empty text. A test that needs the member to
  // exist has to compare its content or kind.
  const Json& operator[](const std::string& key) const {
    static const Json none;
    auto found = members.find(key);
    return found == members.end() ? none : found->second;
  }
};

// A recursive descent over the text with one cursor, at_. A false from any level ends the whole
// read and leaves the value half filled, so use it only after read returns true.
class JsonReader {
 public:
  explicit JsonReader(const std::string& text) : s_(text) {}

  bool read(Json& value) {
    if (!parse(value)) return false;
    blanks();
    // Anything but blanks after the first value makes the read fail.
    return at_ == s_.size();
  }

 private:
  void blanks() {
    while (at_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[at_]))) ++at_;
  }

  // Reads one value at the cursor and leaves the cursor just past it. Looking at s_[at_] at the
  // very end is defined and gives a null character, which matches no bracket or comma, so a text
  // cut short between members fails.
  bool parse(Json& v) {
    blanks();
    if (at_ >= s_.size()) return false;
    char c = s_[at_];
    if (c == '{') {
      v.kind = Json::Kind::object;
      ++at_;
      blanks();
      if (s_[at_] == '}') return ++at_, true;
      for (;;) {
        Json key, item;
        // The key goes through the same parse as any value, so its kind must be checked. After a
        // trailing comma the closing brace falls through to the number branch, finds no digits and
        // is refused.
        if (!parse(key) || key.kind != Json::Kind::string) return false;
        blanks();
        if (s_[at_++] != ':' || !parse(item)) return false;
        // emplace does not overwrite, so a key given twice in one object is refused.
        if (!v.members.emplace(key.text, item).second) return false;
        blanks();
        if (s_[at_] == ',') {
          ++at_;
          continue;
        }
        return s_[at_++] == '}';
      }
    }
    if (c == '[') {
      v.kind = Json::Kind::array;
      ++at_;
      blanks();
      if (s_[at_] == ']') return ++at_, true;
      for (;;) {
        Json item;
        if (!parse(item)) return false;
        v.items.push_back(std::move(item));
        blanks();
        if (s_[at_] == ',') {
          ++at_;
          continue;
        }
        return s_[at_++] == ']';
      }
    }
    if (c == '"') {
      v.kind = Json::Kind::string;
      for (++at_; at_ < s_.size() && s_[at_] != '"'; ++at_) {
        if (static_cast<unsigned char>(s_[at_]) < 32) return false;
        if (s_[at_] == '\\') ++at_;
        v.text += s_[at_];
      }
      return at_++ < s_.size();
    }
    for (const char* word : {"null", "true", "false"}) {
      if (s_.compare(at_, std::strlen(word), word) == 0) {
        // true and false both become boolean; which of the two it was is not kept.
        v.kind = word[0] == 'n' ? Json::Kind::null : Json::Kind::boolean;
        at_ += std::strlen(word);
        return true;
      }
    }
    // Whatever is not one of the forms above must be a number; a stray character leaves digits
    // empty and is refused below.
    v.kind = Json::Kind::number;
    size_t start = at_;
    while (at_ < s_.size() && std::strchr("-+.eE0123456789", s_[at_])) ++at_;
    std::string digits = s_.substr(start, at_ - start);
    size_t point = digits.find('.');
    if (point != std::string::npos)
      decimalsMost = std::max(decimalsMost, digits.size() - point - 1);
    char* end = nullptr;
    v.number = std::strtod(digits.c_str(), &end);
    // strtod must use up every character collected, so 1-2, gathered as one run, is refused.
    return !digits.empty() && *end == '\0';
  }

  // A reference, not a copy: the text given to the constructor has to outlive the reader.
  const std::string& s_;
  size_t at_ = 0;

 public:
  // The longest run after a decimal point over all numbers read, properties as well as
  // coordinates. -12.34567 has 9 characters with the point at 3, so 9 - 3 - 1 = 5.
  size_t decimalsMost = 0;
};

struct Position {
  double lon, lat;
};

// A position with an altitude, or of any length but two, is reported and left out, so the result
// can be shorter than the list.
std::vector<Position> positionsOf(const Json& list) {
  std::vector<Position> out;
  for (const Json& p : list.items) {
    EXPECT_EQ(p.items.size(), 2u);
    if (p.items.size() != 2) continue;
    out.push_back({p.items[0].number, p.items[1].number});
    EXPECT_GE(out.back().lon, -180);
    EXPECT_LE(out.back().lon, 180);
    EXPECT_GE(out.back().lat, -90);
    EXPECT_LE(out.back().lat, 90);
  }
  return out;
}

// A segment along a geographic pole (both ends at latitude 90, or -90)
// is a point of the sphere: a polygon round the pole is closed so.
void expectNoAntimeridianCrossing(const std::vector<Position>& line) {
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    if (std::abs(line[i].lat) == 90 && line[i + 1].lat == line[i].lat) continue;
    // From 179 to -179 the difference is 358, which shows a segment drawn the long way round the
    // map instead of cut at the edge.
    EXPECT_LT(std::abs(line[i + 1].lon - line[i].lon), 180)
        << "(" << line[i].lon << ", " << line[i].lat << ") to (" << line[i + 1].lon << ", "
        << line[i + 1].lat << ")";
  }
}

// The shoelace sum with longitude as x and latitude as y, positive for counter-clockwise. The ring
// must repeat its first position at the end, as no closing edge is added. (0,0), (1,0), (1,1),
// (0,0) gives 0 + 1 + 0, halved to 0.5.
double signedArea(const std::vector<Position>& ring) {
  double area = 0;
  for (size_t i = 0; i + 1 < ring.size(); ++i) {
    area += ring[i].lon * ring[i + 1].lat - ring[i + 1].lon * ring[i].lat;
  }
  return area / 2;
}

bool haveCommand(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

double cross(const Position& o, const Position& p, const Position& q) {
  return (p.lon - o.lon) * (q.lat - o.lat) - (p.lat - o.lat) * (q.lon - o.lon);
}

// Whether segments ab and cd have a point in common.
bool segmentsMeet(const Position& a, const Position& b, const Position& c, const Position& d) {
  auto onSegment = [](const Position& p, const Position& q, const Position& r) {
    return std::min(p.lon, q.lon) <= r.lon && r.lon <= std::max(p.lon, q.lon) &&
           std::min(p.lat, q.lat) <= r.lat && r.lat <= std::max(p.lat, q.lat);
  };
  double d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) {
    return true;
  }
  return (d1 == 0 && onSegment(c, d, a)) || (d2 == 0 && onSegment(c, d, b)) ||
         (d3 == 0 && onSegment(a, b, c)) || (d4 == 0 && onSegment(a, b, d));
}

bool insideRing(const Position& p, const std::vector<Position>& ring) {
  bool inside = false;
  for (size_t i = 0; i + 1 < ring.size(); ++i) {
    const Position &a = ring[i], &b = ring[i + 1];
    if ((a.lat > p.lat) != (b.lat > p.lat) &&
        p.lon < a.lon + (p.lat - a.lat) / (b.lat - a.lat) * (b.lon - a.lon)) {
      inside = !inside;
    }
  }
  return inside;
}

using Polygon = std::vector<std::vector<Position>>;  // the exterior, then the holes

// A simple polygon: rings closed, of three places or more, none repeated
// in a row, the exterior counter-clockwise and the holes clockwise, no two
// segments meeting but neighbours at their common end, and every hole
// inside the exterior and outside the other holes.
void expectSimplePolygon(const Polygon& polygon) {
  struct Segment {
    size_t ring, index;
  };
  std::vector<Segment> segments;
  for (size_t r = 0; r < polygon.size(); ++r) {
    const std::vector<Position>& ring = polygon[r];
    ASSERT_GE(ring.size(), 4u);
    EXPECT_EQ(ring.front().lon, ring.back().lon);
    EXPECT_EQ(ring.front().lat, ring.back().lat);
    for (size_t i = 0; i + 1 < ring.size(); ++i) {
      EXPECT_FALSE(ring[i].lon == ring[i + 1].lon && ring[i].lat == ring[i + 1].lat)
          << "(" << ring[i].lon << ", " << ring[i].lat << ") repeated in ring " << r;
      // Along a pole a ring turns only at its ends.
      if (i + 2 < ring.size()) {
        EXPECT_FALSE(std::abs(ring[i].lat) == 90 && ring[i + 1].lat == ring[i].lat &&
                     ring[i + 2].lat == ring[i].lat)
            << "three positions in a row at the pole, from " << ring[i].lon;
      }
      segments.push_back({r, i});
    }
    if (r == 0) {
      EXPECT_GT(signedArea(ring), 0);
    } else {
      EXPECT_LT(signedArea(ring), 0);
      for (const Position& p : ring) {
        EXPECT_TRUE(insideRing(p, polygon[0]))
            << "hole " << r << " at (" << p.lon << ", " << p.lat << ") outside its exterior";
        for (size_t h = 1; h < polygon.size(); ++h) {
          if (h == r) continue;
          EXPECT_FALSE(insideRing(p, polygon[h])) << "hole " << r << " in hole " << h;
        }
      }
    }
  }
  size_t met = 0;
  for (size_t i = 0; i < segments.size(); ++i) {
    const std::vector<Position>& ri = polygon[segments[i].ring];
    size_t si = segments[i].index, last = ri.size() - 2;
    for (size_t j = i + 1; j < segments.size(); ++j) {
      size_t sj = segments[j].index;
      if (segments[j].ring == segments[i].ring && (sj == si + 1 || (si == 0 && sj == last))) {
        continue;
      }
      const std::vector<Position>& rj = polygon[segments[j].ring];
      if (segmentsMeet(ri[si], ri[si + 1], rj[sj], rj[sj + 1]) && ++met <= 3) {
        ADD_FAILURE() << "segment (" << ri[si].lon << ", " << ri[si].lat << ") to ("
                      << ri[si + 1].lon << ", " << ri[si + 1].lat << ") meets (" << rj[sj].lon
                      << ", " << rj[sj].lat << ") to (" << rj[sj + 1].lon << ", " << rj[sj + 1].lat
                      << ")";
      }
    }
  }
}

bool insidePolygons(const Position& p, const std::vector<Polygon>& polygons) {
  for (const Polygon& polygon : polygons) {
    if (!insideRing(p, polygon[0])) continue;
    bool inHole = false;
    for (size_t h = 1; h < polygon.size(); ++h) inHole = inHole || insideRing(p, polygon[h]);
    if (!inHole) return true;
  }
  return false;
}

struct GeoCase {
  std::string element;
  std::string view;
  double gridStep;  // degrees of latitude between the nodes
};

TEST(MapGeoJson, EveryFeatureIsValidAndEveryLineOnItsLevel) {
  const GeoCase cases[] = {
      {"D", "world", 1},          {"D", "north", 0.5},        {"F", "south", 0.5},
      {"Z", "40:75:150:-120", 0}, {"H", "40:75:150:-120", 0}, {"H", "north", 0.5},
      {"I", "world", 1},
  };
  const engine::Model& models = shippedModels("igrf14.dat");
  for (const GeoCase& k : cases) {
    SCOPED_TRACE(k.element + " " + k.view);
    ProgramRun run = runMap(
        {"--element", k.element, "--view", k.view, "--date", "2025.5", "--format", "geojson"});
    ASSERT_EQ(run.status, 0) << run.err;
    if (k.element == "D" && k.view == "world") {
      EXPECT_LE(run.out.size(), 2000000u);
    }
    Json doc;
    JsonReader reader(run.out);
    ASSERT_TRUE(reader.read(doc)) << run.out.substr(0, 200);
    EXPECT_EQ(reader.decimalsMost, 5u);  // about a metre
    EXPECT_EQ(doc["type"].text, "FeatureCollection");
    EXPECT_TRUE(doc["crs"].kind == Json::Kind::null);  // RFC 7946 has none
    std::map<std::string, size_t> kinds;
    size_t sampled = 0, off = 0;
    double step = k.gridStep > 0 ? k.gridStep : 0.5;
    for (const Json& f : doc["features"].items) {
      EXPECT_EQ(f["type"].text, "Feature");
      const Json& g = f["geometry"];
      const Json& p = f["properties"];
      kinds[g["type"].text]++;
      EXPECT_EQ(p["model"].text, "IGRF2025");
      EXPECT_DOUBLE_EQ(p["date"].number, 2025.5);
      EXPECT_EQ(p["height_km"].kind, Json::Kind::number);
      if (g["type"].text == "LineString" || g["type"].text == "MultiLineString") {
        EXPECT_EQ(p["element"].text, k.element);
        EXPECT_EQ(p["unit"].text, k.element == "D" || k.element == "I" ? "\u00b0" : "nT");
        double level = p["level"].number;
        std::vector<const Json*> lines;
        if (g["type"].text == "LineString") {
          lines.push_back(&g["coordinates"]);
        } else {
          for (const Json& l : g["coordinates"].items) lines.push_back(&l);
        }
        for (const Json* l : lines) {
          std::vector<Position> line = positionsOf(*l);
          EXPECT_GE(line.size(), 2u);
          expectNoAntimeridianCrossing(line);
          for (size_t i = 0; i < line.size(); i += 7) {
            const Position& q = line[i];
            auto at = [&](double lat, double lon, double& v) {
              if (std::abs(lat) > 90) return false;
              engine::Evaluation e =
                  dialogPoint(models, 2025.5f, 0, static_cast<float>(lat), static_cast<float>(lon));
              const field::PointResult& r = e.single;
              v = k.element == "D"   ? r.declination
                  : k.element == "I" ? r.inclination
                  : k.element == "F" ? r.totalIntensity
                  : k.element == "H" ? r.horizontalIntensity
                                     : r.verticalComponent;
              return v != 999.0 && r.horizontalIntensity > 2000;
            };
            double v = 0;
            if (!at(q.lat, q.lon, v)) continue;
            // Within the change over one grid step either way; a step of
            // longitude spans less ground towards the poles, so a polar
            // view's steps are taken as ground distance.
            double lonStep = step / std::max(0.05, std::cos(q.lat * 3.14159265358979 / 180));
            if (k.gridStep == 0 || k.view == "world") lonStep = step;
            double tolerance = 1e-3;
            for (auto [dlat, dlon] : {std::pair{step, 0.0}, std::pair{-step, 0.0},
                                      std::pair{0.0, lonStep}, std::pair{0.0, -lonStep}}) {
              double w = 0;
              if (!at(q.lat + dlat, q.lon + dlon, w)) continue;
              double d = w - v;
              if (k.element == "D") d -= 360 * std::round(d / 360);
              tolerance = std::max(tolerance, std::abs(d));
            }
            double miss = v - level;
            if (k.element == "D") miss -= 360 * std::round(miss / 360);
            ++sampled;
            if (std::abs(miss) > tolerance) {
              ++off;
              ADD_FAILURE() << "level " << level << " at (" << q.lon << ", " << q.lat
                            << ") where the value is " << v << ", tolerance " << tolerance;
              if (off > 5) return;
            }
          }
        }
      } else if (g["type"].text == "Polygon") {
        EXPECT_TRUE(p["zone"].text == "blackout" || p["zone"].text == "caution") << p["zone"].text;
        const auto& rings = g["coordinates"].items;
        ASSERT_FALSE(rings.empty());
        for (size_t r = 0; r < rings.size(); ++r) {
          std::vector<Position> ring = positionsOf(rings[r]);
          ASSERT_GE(ring.size(), 4u);
          EXPECT_EQ(ring.front().lon, ring.back().lon);
          EXPECT_EQ(ring.front().lat, ring.back().lat);
          expectNoAntimeridianCrossing(ring);
          // The right-hand rule: the exterior counter-clockwise, holes clockwise.
          if (r == 0) {
            EXPECT_GT(signedArea(ring), 0);
          } else {
            EXPECT_LT(signedArea(ring), 0);
          }
        }
      } else if (g["type"].text == "Point") {
        Json list;
        list.items.push_back(g["coordinates"]);
        std::vector<Position> point = positionsOf(list);
        ASSERT_EQ(point.size(), 1u);
        EXPECT_TRUE(p["pole"].text == "north dip" || p["pole"].text == "south dip");
        engine::Evaluation e = dialogPoint(models, 2025.5f, 0, static_cast<float>(point[0].lat),
                                           static_cast<float>(point[0].lon));
        EXPECT_LT(e.single.horizontalIntensity, 100);
      } else {
        ADD_FAILURE() << "geometry " << g["type"].text;
      }
    }
    EXPECT_GT(sampled, 100u);
    EXPECT_GE(kinds["LineString"] + kinds["MultiLineString"], 5u);
    if (k.view != "40:75:150:-120") {
      EXPECT_GE(kinds["Polygon"], 2u);
      EXPECT_GE(kinds["Point"], 1u);
    }
  }
}

TEST(MapGeoJson, WorldLinesMeetAtTheAntimeridianFromBothSides) {
  ProgramRun run = runMap({"--date", "2025.5", "--format", "geojson"});
  ASSERT_EQ(run.status, 0) << run.err;
  Json doc;
  ASSERT_TRUE(JsonReader(run.out).read(doc));
  size_t east = 0, west = 0;
  for (const Json& f : doc["features"].items) {
    const Json& g = f["geometry"];
    std::vector<const Json*> lines;
    if (g["type"].text == "LineString") lines.push_back(&g["coordinates"]);
    if (g["type"].text == "MultiLineString") {
      for (const Json& l : g["coordinates"].items) lines.push_back(&l);
    }
    for (const Json* l : lines) {
      for (const Position& p : positionsOf(*l)) {
        // Exact comparison is meant: a cut line has to end on the edge itself, and 179.99999 would
        // not count.
        east += p.lon == 180 ? 1 : 0;
        west += p.lon == -180 ? 1 : 0;
      }
    }
  }
  // The lines of declination cross the date line: each ends at +180 and
  // goes on from -180.
  EXPECT_GE(east, 5u);
  // Each side has its own minimum, so lines that stop at one edge without going on from the other
  // fail.
  EXPECT_GE(west, 5u);
}

// Contours that cross the date line and come back across it: the F
// lines of 2025.5 and the D lines of 2000 on the world chart. Each piece
// lies within -180 to 180 with no segment across the antimeridian, and
// every piece ending at +180 is met at -180 at the same latitude.
TEST(MapGeoJson, LinesCrossingTheAntimeridianTwiceAreCutAtEachCrossing) {
  struct Chart {
    const char* element;
    const char* date;
  };
  for (const Chart& k : {Chart{"F", "2025.5"}, Chart{"D", "2000.0"}}) {
    SCOPED_TRACE(std::string(k.element) + " " + k.date);
    ProgramRun run = runMap({"--element", k.element, "--date", k.date, "--format", "geojson"});
    ASSERT_EQ(run.status, 0) << run.err;
    Json doc;
    ASSERT_TRUE(JsonReader(run.out).read(doc));
    size_t twice = 0;
    for (const Json& f : doc["features"].items) {
      const Json& g = f["geometry"];
      if (g["type"].text != "MultiLineString") continue;
      std::multiset<double> east, west;
      for (const Json& l : g["coordinates"].items) {
        std::vector<Position> line = positionsOf(l);
        ASSERT_GE(line.size(), 2u);
        expectNoAntimeridianCrossing(line);
        for (const Position& end : {line.front(), line.back()}) {
          if (end.lon == 180) east.insert(end.lat);
          if (end.lon == -180) west.insert(end.lat);
        }
      }
      // Paired in order of latitude; the chart's own edge columns at +180
      // and -180 are evaluated apart, so a line the grid ends there may
      // differ in its last written decimal.
      ASSERT_EQ(east.size(), west.size()) << f["properties"]["level"].number;
      for (auto e = east.begin(), w = west.begin(); e != east.end(); ++e, ++w) {
        EXPECT_NEAR(*e, *w, 5e-5) << f["properties"]["level"].number;
      }
      twice += east.size() >= 2 ? 1 : 0;
    }
    // The charts do hold such lines.
    EXPECT_GE(twice, 5u);
  }
}

// Where no column of the grid lies on the antimeridian, a line is cut
// inside a segment: the piece ending at one side and the next starting at
// the other meet where the straight segment between their neighbours
// crosses 180 degrees (region 170.15 to -169.85 on a 0.3 degree grid).
TEST(MapGeoJson, LineCutInsideASegmentMeetsItWhereItCrosses) {
  ProgramRun run = runMap({"--element", "F", "--date", "2025.5", "--view", "-50:50:170.15:-169.85",
                           "--resolution", "0.3", "--format", "geojson"});
  ASSERT_EQ(run.status, 0) << run.err;
  Json doc;
  ASSERT_TRUE(JsonReader(run.out).read(doc));
  size_t cuts = 0;
  for (const Json& f : doc["features"].items) {
    const Json& g = f["geometry"];
    if (g["type"].text != "MultiLineString") continue;
    const std::vector<Json>& lines = g["coordinates"].items;
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
      std::vector<Position> a = positionsOf(lines[i]), b = positionsOf(lines[i + 1]);
      ASSERT_GE(a.size(), 2u);
      ASSERT_GE(b.size(), 2u);
      const Position &end = a.back(), &start = b.front();
      if (std::abs(end.lon) != 180 || start.lon != -end.lon) continue;
      ++cuts;
      EXPECT_EQ(end.lat, start.lat);
      const Position &q = a[a.size() - 2], &p = b[1];
      double east = p.lon + (end.lon > 0 ? 360 : -360);
      double t = (end.lon - q.lon) / (east - q.lon);
      // Each position written to five decimals.
      EXPECT_NEAR(end.lat, q.lat + t * (p.lat - q.lat), 3e-5) << f["properties"]["level"].number;
    }
  }
  EXPECT_GE(cuts, 10u);
}

// Away from the poles and the antimeridian a GeoJSON line is a line of
// the chart, the chart's scale undone: the same number of lines of each
// level, starting at the same places (one here only two positions long).
TEST(MapGeoJson, LinesAreTheChartsLines) {
  for (const std::string element : {"Z", "F"}) {
    SCOPED_TRACE(element);
    const std::string view = "25:50:-125:-65";
    std::vector<std::string> arguments = {"--view", view, "--element", element, "--date", "2025.5"};
    ProgramRun svg = runMap(arguments);
    ASSERT_EQ(svg.status, 0) << svg.err;
    arguments.insert(arguments.end(), {"--format", "geojson"});
    ProgramRun geo = runMap(arguments);
    ASSERT_EQ(geo.status, 0) << geo.err;
    XmlDocument doc = readXml(svg.out);
    ASSERT_TRUE(doc.ok()) << doc.error;
    const XmlElement* frame = nullptr;
    for (size_t i = 0; i + 1 < doc.elements.size(); ++i) {
      const XmlElement& e = doc.elements[i];
      if (e.name == "clipPath" && e.attributes.at("id") == "frame") frame = &doc.elements[i + 1];
    }
    ASSERT_NE(frame, nullptr);
    double left = std::stod(frame->attributes.at("x")), top = std::stod(frame->attributes.at("y"));
    double width = std::stod(frame->attributes.at("width"));
    double height = std::stod(frame->attributes.at("height"));
    std::map<double, std::vector<Position>> chartStarts, geoStarts;
    for (const XmlElement& e : doc.elements) {
      if (e.name != "path" || !doc.inGroup(e, "contours")) continue;
      std::vector<std::vector<PathPoint>> lines;
      ASSERT_TRUE(readPathData(e.attributes.at("d"), lines));
      for (const auto& line : lines) {
        chartStarts[std::stod(e.attributes.at("data-level"))].push_back(
            {-125 + (line[0].x - left) / width * 60, 50 - (line[0].y - top) / height * 25});
      }
    }
    Json json;
    ASSERT_TRUE(JsonReader(geo.out).read(json));
    size_t shortest = 1000;
    for (const Json& f : json["features"].items) {
      const Json& g = f["geometry"];
      std::vector<const Json*> lines;
      if (g["type"].text == "LineString") lines.push_back(&g["coordinates"]);
      if (g["type"].text == "MultiLineString") {
        for (const Json& l : g["coordinates"].items) lines.push_back(&l);
      }
      for (const Json* l : lines) {
        std::vector<Position> line = positionsOf(*l);
        shortest = std::min(shortest, line.size());
        geoStarts[f["properties"]["level"].number].push_back(line.front());
      }
    }
    ASSERT_EQ(geoStarts.size(), chartStarts.size());
    for (const auto& [level, starts] : chartStarts) {
      SCOPED_TRACE(level);
      const std::vector<Position>& found = geoStarts[level];
      ASSERT_EQ(found.size(), starts.size());
      for (size_t i = 0; i < starts.size(); ++i) {
        EXPECT_NEAR(found[i].lon, starts[i].lon, 0.01);
        EXPECT_NEAR(found[i].lat, starts[i].lat, 0.01);
      }
    }
    if (element == "Z") {
      EXPECT_EQ(shortest, 2u);
    }
  }
}

struct ZoneCase {
  std::string element;
  std::string view;
  double date;
  std::string model;  // in data/
  // the box sampled, within the view
  double south, north, west, east;
};

// Dates across the models' span, every view, several elements (the zones
// are those of H whatever the element), regions across the antimeridian
// and up to a pole.
const ZoneCase zoneCases[] = {
    {"D", "world", 1900, "igrf14-1900.dat", -90, 90, -180, 180},
    {"I", "world", 1965, "igrf14.dat", -90, 90, -180, 180},
    {"H", "world", 2000, "igrf14.dat", -90, 90, -180, 180},
    {"F", "world", 2025.5, "igrf14.dat", -90, 90, -180, 180},
    {"D", "world", 2029, "igrf14.dat", -90, 90, -180, 180},
    {"H", "north", 1900, "igrf14-1900.dat", 51, 90, -180, 180},
    {"D", "north", 2000, "igrf14.dat", 51, 90, -180, 180},
    {"I", "north", 2015, "igrf14.dat", 51, 90, -180, 180},
    {"F", "north", 2029, "igrf14.dat", 51, 90, -180, 180},
    {"H", "south", 1965, "igrf14.dat", -90, -51, -180, 180},
    {"F", "south", 2025.5, "igrf14.dat", -90, -51, -180, 180},
    {"H", "60:90:120:-60", 2000, "igrf14.dat", 61, 89, 121, 299},
    {"D", "-80:-45:90:-150", 1945, "igrf14.dat", -79, -46, 91, 209},
};

std::string formatDate(double date) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", date);
  return text;
}

std::string zoneCaseArguments(const ZoneCase& k) {
  return "--element " + k.element + " --view " + k.view + " --date " + formatDate(k.date);
}

ProgramRun runZoneCase(const ZoneCase& k) {
  return runMap({"-m", sourcePath("data/" + k.model), "--element", k.element, "--view", k.view,
                 "--date", formatDate(k.date), "--format", "geojson"});
}

TEST(MapGeoJson, ZonesAreSimplePolygonsCoveringWhereTheFieldIsWeak) {
  for (const ZoneCase& k : zoneCases) {
    SCOPED_TRACE(zoneCaseArguments(k));
    ProgramRun run = runZoneCase(k);
    ASSERT_EQ(run.status, 0) << run.err;
    Json doc;
    ASSERT_TRUE(JsonReader(run.out).read(doc));
    std::map<std::string, std::vector<Polygon>> zones;
    for (const Json& f : doc["features"].items) {
      if (f["geometry"]["type"].text != "Polygon") continue;
      Polygon polygon;
      for (const Json& ring : f["geometry"]["coordinates"].items) {
        polygon.push_back(positionsOf(ring));
        expectNoAntimeridianCrossing(polygon.back());
      }
      ASSERT_FALSE(polygon.empty());
      expectSimplePolygon(polygon);
      zones[f["properties"]["zone"].text].push_back(std::move(polygon));
    }
    // Each place sampled is inside a zone's polygons where H is below its
    // bound, and outside where it is above, but for the places within the
    // field's change over a step of the grid of that bound.
    const engine::Model& models = shippedModels(k.model);
    auto horizontal = [&](double lat, double lon) {
      return dialogPoint(models, static_cast<float>(k.date), 0, static_cast<float>(lat),
                         static_cast<float>(std::remainder(lon, 360.0)))
          .single.horizontalIntensity;
    };
    std::map<std::string, size_t> inside, outside;
    size_t wrong = 0;
    double latStep = k.view == "world" ? 2 : 1;
    for (double lat = k.south + latStep / 4; lat < k.north; lat += latStep) {
      double lonStep = std::min(90.0, latStep / std::cos(lat * 3.14159265358979 / 180));
      for (double lon = k.west + lonStep / 4; lon < k.east; lon += lonStep) {
        double h = horizontal(lat, lon);
        double change = 0;
        double stepLon = std::min(180.0, 1 / std::cos(lat * 3.14159265358979 / 180));
        for (auto [dlat, dlon] : {std::pair{1.0, 0.0}, std::pair{-1.0, 0.0},
                                  std::pair{0.0, stepLon}, std::pair{0.0, -stepLon}}) {
          if (std::abs(lat + dlat) > 90) continue;
          change = std::max(change, std::abs(horizontal(lat + dlat, lon + dlon) - h));
        }
        Position place{std::remainder(lon, 360.0), lat};
        for (auto [zone, bound] : {std::pair{"blackout", 2000.0}, std::pair{"caution", 6000.0}}) {
          if (std::abs(h - bound) <= change) continue;
          bool in = insidePolygons(place, zones[zone]);
          ++(in ? inside : outside)[zone];
          if (in != (h < bound) && ++wrong <= 5) {
            ADD_FAILURE() << "(" << place.lon << ", " << lat << ") with H " << h << " nT is "
                          << (in ? "inside" : "outside") << " the " << zone << " zone";
          }
        }
      }
    }
    for (const char* zone : {"blackout", "caution"}) {
      EXPECT_GT(outside[zone], 10u) << zone;
      if (k.view != "-80:-45:90:-150") {
        EXPECT_GT(inside[zone], 3u) << zone;
      }
    }
  }
}

TEST(MapGeoJson, GisLibraryFindsEveryGeometryValid) {
  if (!haveCommand("ogrinfo")) GTEST_SKIP() << "ogrinfo (gdal-bin) is not installed";
  std::string dir = makeTempDirectory();
  for (const ZoneCase& k : zoneCases) {
    SCOPED_TRACE(zoneCaseArguments(k));
    ProgramRun run = runZoneCase(k);
    ASSERT_EQ(run.status, 0) << run.err;
    Json doc;
    ASSERT_TRUE(JsonReader(run.out).read(doc));
    writeFile(dir + "/chart.geojson", run.out);
    // GEOS's validity, through GDAL's SQLite dialect: simple rings, holes
    // inside their exterior, lines of two places or more.
    ProgramRun info =
        runProgram("/bin/sh",
                   {"-c",
                    "ogrinfo -ro -q -dialect sqlite -sql 'SELECT count(*) AS features, "
                    "sum(ST_IsValid(geometry)) AS valid FROM chart' " +
                        dir + "/chart.geojson 2>&1"},
                   "");
    EXPECT_EQ(info.status, 0) << info.out;
    std::string count = std::to_string(doc["features"].items.size());
    EXPECT_NE(info.out.find("features (Integer) = " + count), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("valid (Integer) = " + count), std::string::npos) << info.out;
    EXPECT_EQ(info.out.find("GEOS"), std::string::npos) << info.out;
  }
}

// What GDAL makes of a GeoJSON file: the SQLite dialect's answer to
// `select`, one "name (Type) = value" per line.
std::string ogrQuery(const std::string& file, const std::string& layer, const std::string& select) {
  ProgramRun info = runProgram("/bin/sh",
                               {"-c", "ogrinfo -ro -q -dialect sqlite -sql 'SELECT " + select +
                                          " FROM " + layer + "' " + file + " 2>&1"},
                               "");
  EXPECT_EQ(info.status, 0) << info.out;
  return info.out;
}

double ogrNumber(const std::string& answer, const std::string& name) {
  size_t at = answer.find(name + " (");
  if (at == std::string::npos) return std::nan("");
  at = answer.find("= ", at);
  return std::strtod(answer.c_str() + at + 2, nullptr);
}

struct LayerCase {
  std::string element;
  std::string view;
};

TEST(MapGeoJson, EachLayerHoldsOneGeometryAndBecomesAShapefile) {
  ASSERT_TRUE(haveCommand("ogr2ogr")) << "ogr2ogr (gdal-bin) is not installed";
  const std::map<std::string, std::set<std::string>> geometries = {
      {"contours", {"LineString", "MultiLineString"}},
      {"zones", {"Polygon"}},
      {"poles", {"Point"}},
      {"bands", {"Polygon"}}};
  std::string dir = makeTempDirectory();
  for (const LayerCase& k :
       {LayerCase{"D", "world"}, LayerCase{"F", "north"}, LayerCase{"I", "south"}}) {
    SCOPED_TRACE(k.element + " " + k.view);
    std::vector<std::string> arguments = {"--element", k.element, "--view",   k.view,
                                          "--date",    "2025.5",  "--format", "geojson"};
    ProgramRun all = runMap(arguments);
    ASSERT_EQ(all.status, 0) << all.err;
    Json whole;
    ASSERT_TRUE(JsonReader(all.out).read(whole));
    size_t inLayers = 0;
    for (const auto& [layer, types] : geometries) {
      SCOPED_TRACE(layer);
      std::vector<std::string> withLayer = arguments;
      withLayer.insert(withLayer.end(), {"--layer", layer});
      ProgramRun run = runMap(withLayer);
      ASSERT_EQ(run.status, 0) << run.err;
      Json doc;
      ASSERT_TRUE(JsonReader(run.out).read(doc));
      size_t count = doc["features"].items.size();
      EXPECT_GT(count, 0u);
      for (const Json& f : doc["features"].items) {
        EXPECT_EQ(types.count(f["geometry"]["type"].text), 1u) << f["geometry"]["type"].text;
      }
      if (layer != "bands") inLayers += count;
      writeFile(dir + "/" + layer + ".geojson", run.out);
      ProgramRun convert =
          runProgram("/bin/sh",
                     {"-c", "cd " + dir + " && rm -f " + layer +
                                ".shp && ogr2ogr -f 'ESRI Shapefile' " + layer + ".shp " + layer +
                                ".geojson 2>&1 && ogrinfo -ro -so -al " + layer + ".shp 2>&1"},
                     "");
      EXPECT_EQ(convert.status, 0) << convert.out;
      EXPECT_NE(convert.out.find("Feature Count: " + std::to_string(count)), std::string::npos)
          << convert.out;
    }
    // Without --layer the collection holds the contours, zones and poles.
    EXPECT_EQ(inLayers, whole["features"].items.size());
  }
}

struct BandCase {
  std::string element;
  std::string view;
  double date;
  std::string model;                // in data/
  double south, north, west, east;  // the box sampled, within the view
  bool box;                         // the view is this box: the bands' area is its area
  std::string interval = "";        // none: the chart's own
};

// East and west, both poles, the antimeridian, dates across the models'
// span.
const BandCase bandCases[] = {
    {"D", "world", 2025.5, "igrf14.dat", -90, 90, -180, 180, true},
    {"I", "world", 1965, "igrf14.dat", -90, 90, -180, 180, true},
    {"F", "world", 1900, "igrf14-1900.dat", -90, 90, -180, 180, true},
    {"D", "north", 2000, "igrf14.dat", 51, 90, -180, 180, false},
    {"I", "north", 2029, "igrf14.dat", 51, 90, -180, 180, false},
    {"D", "south", 2015, "igrf14.dat", -90, -51, -180, 180, false},
    {"F", "south", 1945, "igrf14.dat", -90, -51, -180, 180, false},
    {"D", "40:75:150:-120", 1985, "igrf14.dat", 40, 75, 150, 240, true},
    {"Z", "-60:-20:-80:-30", 2025.5, "igrf14.dat", -60, -20, -80, -30, true},
    {"H", "-80:-45:90:-150", 2010, "igrf14.dat", -80, -45, 90, 210, true},
    // One closed line round a maximum: the lowest band holds the whole
    // border and no line reaches it.
    {"F", "61:62:100.5:103", 2025.5, "igrf14.dat", 61, 62, 100.5, 103, true, "10"},
};

// The element at a place, from GeographicLib's evaluation of the same
// coefficients (the dialog's where it is not built).
class Reference {
 public:
  explicit Reference(const BandCase& k)
      : k_(k)
#ifdef CORVANE_HAVE_GEOGRAPHICLIB
        ,
        peer_("igrf14", sourcePath("tests/reference"))
#endif
  {
  }

  double at(double lat, double lon) const {
    lon = std::remainder(lon, 360.0);
#ifdef CORVANE_HAVE_GEOGRAPHICLIB
    double bx, by, bz, h, f, d, i;
    peer_(k_.date, lat, lon, 0, bx, by, bz);
    GeographicLib::MagneticModel::FieldComponents(bx, by, bz, h, f, d, i);
    return k_.element == "D"   ? d
           : k_.element == "I" ? i
           : k_.element == "F" ? f
           : k_.element == "H" ? h
                               : -bz;
#else
    const PointResult& r = dialogPoint(shippedModels(k_.model), static_cast<float>(k_.date), 0,
                                       static_cast<float>(lat), static_cast<float>(lon))
                               .single;
    return k_.element == "D"   ? r.declination
           : k_.element == "I" ? r.inclination
           : k_.element == "F" ? r.totalIntensity
           : k_.element == "H" ? r.horizontalIntensity
                               : r.verticalComponent;
#endif
  }

 private:
  const BandCase& k_;
#ifdef CORVANE_HAVE_GEOGRAPHICLIB
  GeographicLib::MagneticModel peer_;
#endif
};

struct Band {
  double lower, upper;
  Polygon polygon;
};

TEST(MapGeoJson, BandsAreValidPolygonsTilingTheChartByValue) {
  ASSERT_TRUE(haveCommand("ogrinfo")) << "ogrinfo (gdal-bin) is not installed";
  std::string dir = makeTempDirectory();
  for (const BandCase& k : bandCases) {
    std::string arguments =
        "--element " + k.element + " --view " + k.view + " --date " + formatDate(k.date);
    SCOPED_TRACE(arguments);
    std::vector<std::string> options = {"-m",        sourcePath("data/" + k.model),
                                        "--element", k.element,
                                        "--view",    k.view,
                                        "--date",    formatDate(k.date),
                                        "--format",  "geojson",
                                        "--layer",   "bands"};
    if (!k.interval.empty()) options.insert(options.end(), {"--interval", k.interval});
    ProgramRun run = runMap(options);
    ASSERT_EQ(run.status, 0) << run.err;
    Json doc;
    ASSERT_TRUE(JsonReader(run.out).read(doc));
    std::vector<Band> bands;
    for (const Json& f : doc["features"].items) {
      const Json& p = f["properties"];
      EXPECT_EQ(p["element"].text, k.element);
      EXPECT_EQ(p["unit"].text, k.element == "D" || k.element == "I" ? "\u00b0" : "nT");
      EXPECT_EQ(p["fill"].text.size(), 7u);
      Band band{p["lower"].number, p["upper"].number, {}};
      EXPECT_LT(band.lower, band.upper);
      for (const Json& ring : f["geometry"]["coordinates"].items) {
        band.polygon.push_back(positionsOf(ring));
        expectNoAntimeridianCrossing(band.polygon.back());
      }
      ASSERT_FALSE(band.polygon.empty());
      bands.push_back(std::move(band));
    }
    ASSERT_GE(bands.size(), k.interval.empty() ? 5u : 2u);
    // GEOS's validity through GDAL; and no two bands overlapping: their
    // areas add up to the chart's.
    writeFile(dir + "/chart.geojson", run.out);
    std::string answer = ogrQuery(dir + "/chart.geojson", "chart",
                                  "count(*) AS features, sum(ST_IsValid(geometry)) AS valid, "
                                  "sum(ST_Area(geometry)) AS area");
    EXPECT_EQ(ogrNumber(answer, "features"), bands.size()) << answer;
    EXPECT_EQ(ogrNumber(answer, "valid"), bands.size()) << answer;
    if (k.box) {
      double area = (k.north - k.south) * (k.east - k.west);
      EXPECT_NEAR(ogrNumber(answer, "area"), area, area * 1e-6) << answer;
    }
    // Each place sampled lies in exactly one band, the one holding the
    // field's value there, but for the places within the field's change
    // over a step of the grid of a band's edge.
    Reference reference(k);
    size_t sampled = 0, wrong = 0;
    std::set<double> seen;
    double latStep = std::min(k.view == "world" ? 3 : 1.5, (k.north - k.south) / 20);
    double near = std::min(1.0, (k.north - k.south) / 20);  // about the grid's step
    double highest = bands.front().upper;
    for (const Band& b : bands) highest = std::max(highest, b.upper);
    for (double lat = k.south + latStep / 3; lat < k.north; lat += latStep) {
      double cosine = std::cos(lat * 3.14159265358979 / 180);
      double lonStep = std::min(90.0, latStep / cosine);
      for (double lon = k.west + lonStep / 3; lon < k.east; lon += lonStep) {
        double v = reference.at(lat, lon);
        // The shipped files' values differ from the peer's by up to about
        // 1 nT (their own ellipsoid and single precision).
        double change = k.element == "D" || k.element == "I" ? 0.01 : 1;
        double stepLon = std::min(180.0, near / cosine);
        for (auto [dlat, dlon] : {std::pair{near, 0.0}, std::pair{-near, 0.0},
                                  std::pair{0.0, stepLon}, std::pair{0.0, -stepLon}}) {
          if (std::abs(lat + dlat) > 90) continue;
          double d = reference.at(lat + dlat, lon + dlon) - v;
          if (k.element == "D") d -= 360 * std::round(d / 360);
          change = std::max(change, std::abs(d));
        }
        Position place{std::remainder(lon, 360.0), lat};
        std::vector<const Band*> holding;
        bool nearEdge = false;
        for (const Band& b : bands) {
          if (insidePolygons(place, {b.polygon})) holding.push_back(&b);
          for (double edge : {b.lower, b.upper}) {
            double miss = v - edge;
            if (k.element == "D") miss -= 360 * std::round(miss / 360);
            nearEdge = nearEdge || std::abs(miss) <= change;
          }
        }
        if (nearEdge) continue;
        ++sampled;
        bool right = holding.size() == 1 && holding[0]->lower <= v &&
                     (v < holding[0]->upper || (v <= highest && holding[0]->upper == highest));
        if (holding.size() == 1) seen.insert(holding[0]->lower);
        if (!right && ++wrong <= 5) {
          ADD_FAILURE() << "(" << place.lon << ", " << lat << ") with " << k.element << " " << v
                        << " in " << holding.size() << " bands"
                        << (holding.empty() ? std::string()
                                            : ", from " + std::to_string(holding[0]->lower) +
                                                  " to " + std::to_string(holding[0]->upper));
        }
      }
    }
    EXPECT_GT(sampled, 100u);
    EXPECT_GE(seen.size(), std::min<size_t>(4, bands.size() - 1));
  }
}

// The bands are the SVG's: the same values and colours.
TEST(MapGeoJson, BandsAreTheChartsBands) {
  for (const std::string element : {"D", "H"}) {
    SCOPED_TRACE(element);
    std::vector<std::string> arguments = {"--element", element, "--date", "2025.5"};
    ProgramRun svg = runMap(arguments);
    ASSERT_EQ(svg.status, 0) << svg.err;
    arguments.insert(arguments.end(), {"--format", "geojson", "--layer", "bands"});
    ProgramRun geo = runMap(arguments);
    ASSERT_EQ(geo.status, 0) << geo.err;
    XmlDocument doc = readXml(svg.out);
    ASSERT_TRUE(doc.ok()) << doc.error;
    std::map<double, std::string> chartFills;
    std::string firstFill;
    for (const XmlElement& e : doc.elements) {
      if (!doc.inGroup(e, "bands")) continue;
      if (e.name == "rect") firstFill = e.attributes.at("fill");
      if (e.name == "path")
        chartFills[std::stod(e.attributes.at("data-from"))] = e.attributes.at("fill");
    }
    Json json;
    ASSERT_TRUE(JsonReader(geo.out).read(json));
    std::map<double, std::string> geoFills;
    double lowest = 1e300;
    for (const Json& f : json["features"].items) {
      lowest = std::min(lowest, f["properties"]["lower"].number);
      geoFills[f["properties"]["lower"].number] = f["properties"]["fill"].text;
    }
    ASSERT_FALSE(geoFills.empty());
    EXPECT_EQ(geoFills[lowest], firstFill);
    geoFills.erase(lowest);
    EXPECT_EQ(geoFills, chartFills);
  }
}

}  // namespace
}  // namespace corvane::testing
