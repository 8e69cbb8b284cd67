// The GeoJSON of a chart read back: a FeatureCollection whose every
// feature is valid by RFC 7946 (positions in range with at most 5
// decimals, lines of two positions or more, polygon rings closed, the
// exterior counter-clockwise and the holes clockwise), no segment across
// the antimeridian, each contour's positions on its level within the
// field's change over one grid step (the dialog's own computation), and,
// where GDAL's ogrinfo is installed, the file loaded by it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "map/map_run.h"
#include "support/program_run.h"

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

struct GeoCase {
  std::string element;
  std::string view;
  double gridStep;  // degrees of latitude between the nodes
};

TEST(MapGeoJson, EveryFeatureIsValidAndEveryLineOnItsLevel) {
  // A grid step of 0 marks the view given as a box, which is checked with half a degree instead.
  // That box runs east from 150 over the antimeridian to -120, so lines have to be cut there too.
  const GeoCase cases[] = {
      {"D", "world", 1},          {"D", "north", 0.5}, {"F", "south", 0.5},
      {"Z", "40:75:150:-120", 0}, {"I", "world", 1},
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
    EXPECT_LE(reader.decimalsMost, 5u);
    EXPECT_EQ(doc["type"].text, "FeatureCollection");
    // An absent member and an explicit null both pass here.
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
        // Pointers into doc, which stays unchanged while they are used; a single line is handled
        // as a list of one.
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
          // Starting at 0, every seventh position is evaluated, so even a line of two positions is
          // tested at its first.
          for (size_t i = 0; i < line.size(); i += 7) {
            const Position& q = line[i];
            // Gives false where a comparison means nothing: a step past a pole, a value of 999.0,
            // or a horizontal intensity of 2000 or less, where declination turns quickly over
            // short distances.
            auto at = [&](double lat, double lon, double& v) {
              if (std::abs(lat) > 90) return false;
              engine::Evaluation e =
                  dialogPoint(models, 2025.5f, 0, static_cast<float>(lat), static_cast<float>(lon));
              const PointResult& r = e.single;
              v = k.element == "D"   ? r.declination
                  : k.element == "I" ? r.inclination
                  : k.element == "F" ? r.totalIntensity
                                     : r.verticalComponent;
              return v != 999.0 && r.horizontalIntensity > 2000;
            };
            double v = 0;
            if (!at(q.lat, q.lon, v)) continue;
            // Within the change over one grid step either way; a step of
            // longitude spans less ground towards the poles, so a polar
            // view's steps are taken as ground distance.
            double lonStep = step / std::max(0.05, std::cos(q.lat * 3.14159265358979 / 180));
            // The cosine's floor of 0.05 caps the widening at 20 times the step. World and box
            // views keep the plain step in longitude.
            if (k.gridStep == 0 || k.view == "world") lonStep = step;
            double tolerance = 1e-3;
            for (auto [dlat, dlon] : {std::pair{step, 0.0}, std::pair{-step, 0.0},
                                      std::pair{0.0, lonStep}, std::pair{0.0, -lonStep}}) {
              double w = 0;
              if (!at(q.lat + dlat, q.lon + dlon, w)) continue;
              double d = w - v;
              // Takes the short way round the circle: from 179 to -179 the difference -358 becomes
              // 2. Without this the tolerance near the 180 degree line would swell to hundreds of
              // degrees and hide real misses.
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
              // The sixth miss ends the whole test, later views included, to keep the output
              // readable.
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
          // Four is the least for a closed ring: a triangle with its first position repeated.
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
        // A point's coordinates are one bare position, so they are wrapped in a list to pass
        // through the same range checks.
        list.items.push_back(g["coordinates"]);
        std::vector<Position> point = positionsOf(list);
        ASSERT_EQ(point.size(), 1u);
        EXPECT_TRUE(p["pole"].text == "north dip" || p["pole"].text == "south dip");
        engine::Evaluation e = dialogPoint(models, 2025.5f, 0, static_cast<float>(point[0].lat),
                                           static_cast<float>(point[0].lon));
        // At a dip pole the field is vertical, so the horizontal part must nearly vanish; the
        // margin leaves room for rounded coordinates.
        EXPECT_LT(e.single.horizontalIntensity, 100);
      } else {
        ADD_FAILURE() << "geometry " << g["type"].text;
      }
    }
    // Skipped positions are not counted, so these minimums keep the test from passing on an empty
    // chart or one where nothing was compared.
    EXPECT_GT(sampled, 100u);
    EXPECT_GE(kinds["LineString"] + kinds["MultiLineString"], 5u);
    if (k.view != "40:75:150:-120") {
      EXPECT_GE(kinds["Polygon"], 2u);
      EXPECT_GE(kinds["Point"], 1u);
    }

    if (!haveCommand("ogrinfo")) continue;
    std::string dir = makeTempDirectory();
    writeFile(dir + "/chart.geojson", run.out);
    // Standard error is merged into the output, so the search for ERROR below also sees what
    // ogrinfo reports there.
    ProgramRun info =
        runProgram("/bin/sh", {"-c", "ogrinfo -ro -al -so " + dir + "/chart.geojson 2>&1"}, "");
    EXPECT_EQ(info.status, 0) << info.out;
    EXPECT_NE(info.out.find("Feature Count: " + std::to_string(doc["features"].items.size())),
              std::string::npos)
        << info.out;
    EXPECT_EQ(info.out.find("ERROR"), std::string::npos) << info.out;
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

}  // namespace
}  // namespace corvane::testing
