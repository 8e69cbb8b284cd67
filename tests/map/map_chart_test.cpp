// The charts of corvane-map, run as a program: well-formed SVG with every
// part in its group, contour lines where the field has their value, no
// line across the jump of the declination, and a real renderer's PNG.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "chart/view.h"
#include "map/map_run.h"
#include "map/svg_reading.h"
#include "support/program_run.h"

namespace corvane::testing {
namespace {

using chart::ChartPoint;
using chart::GeoPoint;
using chart::View;
using chart::ViewBox;
using chart::ViewKind;

// Must name the same date as the text below: the program draws the chart from the text, while the
// tests compute the field from this number, and two different dates would compare two different
// fields.
constexpr float chartDate = 2025.5f;
const std::string chartDateText = "2025.5";

// Takes its arguments by value, so the date is added to a copy. A failed run is recorded but does
// not stop the test here, since gtest's ASSERT macros need a function that returns void; the
// caller goes on with whatever output there was.
std::string chart(std::vector<std::string> arguments) {
  arguments.insert(arguments.end(), {"--date", chartDateText});
  ProgramRun run = runMap(arguments);
  EXPECT_EQ(run.status, 0) << run.err;
  return run.out;
}

chart::ViewBox viewSpec(const std::string& text) {
  base::Result<chart::ViewBox> box = chart::parseView(text);
  EXPECT_TRUE(box) << box.error().message;
  return box ? *box : chart::ViewBox{};
}

// The value of an element in the dialog's result, by its code.
double elementOf(const std::string& code, const field::PointResult& r) {
  if (code == "D") return r.declination;
  if (code == "I") return r.inclination;
  if (code == "H") return r.horizontalIntensity;
  if (code == "Z") return r.verticalComponent;
  if (code == "F") return r.totalIntensity;
  if (code == "dD") return r.declinationChange;
  if (code == "dF") return r.totalChange;
  ADD_FAILURE() << code;
  return 0;
}

// For angles the nearest whole number of turns is taken off, so the result lies within -180 to
// 180. For 179 and -179, d is 358, 358 / 360 rounds to 1, and the difference is -2.
double difference(double a, double b, bool angle) {
  double d = a - b;
  if (angle) d -= 360 * std::round(d / 360);
  return d;
}

// One path element of the contours group: a single level, with as many separate lines as the path
// has subpaths.
struct ContourPath {
  double level;
  std::vector<std::vector<PathPoint>> lines;
};

std::vector<ContourPath> contourPaths(const XmlDocument& doc) {
  std::vector<ContourPath> paths;
  for (const XmlElement& e : doc.elements) {
    if (e.name != "path" || !doc.inGroup(e, "contours")) continue;
    ContourPath p;
    p.level = std::stod(e.attributes.at("data-level"));
    EXPECT_TRUE(readPathData(e.attributes.at("d"), p.lines)) << e.attributes.at("d");
    paths.push_back(p);
  }
  return paths;
}

bool insideFrame(const chart::View& view, const chart::ChartPoint& p) {
  if (view.polar()) {
    double cx = view.left() + view.width() / 2, cy = view.top() + view.height() / 2;
    return std::hypot(p.x - cx, p.y - cy) <= view.width() / 2;
  }
  return p.x >= view.left() && p.x <= view.left() + view.width() && p.y >= view.top() &&
         p.y <= view.top() + view.height();
}

struct ContourCase {
  std::string element;
  std::string view;
};

// At the middle of every drawn segment the field has the line's level,
// within how much it changes over one grid step from there: the true line
// passes within a grid step of every drawn point.
TEST(MapChart, EveryContourLiesWhereTheFieldHasItsLevel) {
  const ContourCase cases[] = {
      {"D", "world"}, {"D", "north"},        {"D", "south"},  {"I", "world"},  {"F", "north"},
      {"H", "south"}, {"Z", "20:60:-20:40"}, {"dD", "world"}, {"dF", "world"},
  };
  const engine::Model& models = shippedModels("igrf14.dat");
  for (const ContourCase& k : cases) {
    SCOPED_TRACE(k.element + " " + k.view);
    XmlDocument doc = readXml(chart({"--element", k.element, "--view", k.view}));
    ASSERT_TRUE(doc.ok()) << doc.error;
    chart::View view(viewSpec(k.view), 0);
    chart::ChartPoint origin = view.gridToChart({0, 0}), corner = view.gridToChart({1, 1});
    double stepX = corner.x - origin.x, stepY = corner.y - origin.y;
    bool angle = k.element == "D";
    auto value = [&](const chart::ChartPoint& p, double& v) {
      chart::GeoPoint g = view.unproject(p);
      if (g.latitude > 90 || g.latitude < -90) return false;
      engine::Evaluation e = dialogPoint(models, chartDate, 0, static_cast<float>(g.latitude),
                                         static_cast<float>(g.longitude));
      v = elementOf(k.element, e.single);
      return e.status == engine::PointStatus::computed && v != 999.0;
    };
    size_t sampled = 0, wrong = 0;
    std::vector<ContourPath> paths = contourPaths(doc);
    ASSERT_FALSE(paths.empty());
    for (const ContourPath& path : paths) {
      for (const auto& line : path.lines) {
        for (size_t i = 0; i + 1 < line.size(); ++i) {
          chart::ChartPoint mid{(line[i].x + line[i + 1].x) / 2, (line[i].y + line[i + 1].y) / 2};
          double v = 0;
          if (!insideFrame(view, mid) || !value(mid, v)) continue;
          double tolerance = 1e-3;
          for (chart::ChartPoint q :
               {chart::ChartPoint{mid.x + stepX, mid.y}, chart::ChartPoint{mid.x - stepX, mid.y},
                chart::ChartPoint{mid.x, mid.y + stepY}, chart::ChartPoint{mid.x, mid.y - stepY}}) {
            double w = 0;
            if (insideFrame(view, q) && value(q, w)) {
              tolerance = std::max(tolerance, std::abs(difference(w, v, angle)));
            }
          }
          ++sampled;
          if (std::abs(difference(v, path.level, angle)) > tolerance) {
            ++wrong;
            ADD_FAILURE() << "level " << path.level << " drawn at (" << mid.x << ", " << mid.y
                          << ") where the value is " << v << " (tolerance " << tolerance << ")";
            if (wrong > 5) return;
          }
        }
      }
    }
    EXPECT_GT(sampled, 200u);
  }
}

// A contour segment across the jump of the declination from +180 to -180
// would join places whose declinations differ by more than 180 degrees.
// Near a dip pole the direction turns within a cell and a line of 170
// may end at 178 and start at -179; the check runs where H is at least
// 6000 nT, which a false line along the jump would reach on its way from
// pole to pole, and away from the geographic poles, where every line ends
// and the declination turns with the meridian.
TEST(MapChart, NoContourSegmentCrossesTheJumpOfTheDeclination) {
  const engine::Model& models = shippedModels("igrf14.dat");
  for (const std::string viewText : {"world", "north", "south"}) {
    SCOPED_TRACE(viewText);
    XmlDocument doc = readXml(chart({"--view", viewText}));
    ASSERT_TRUE(doc.ok()) << doc.error;
    chart::View view(viewSpec(viewText), 0);
    size_t checked = 0;
    for (const ContourPath& path : contourPaths(doc)) {
      if (std::abs(path.level) == 180) continue;
      for (const auto& line : path.lines) {
        for (size_t i = 0; i + 1 < line.size(); ++i) {
          field::PointResult ends[2];
          bool nearPole = false;
          for (int e = 0; e < 2; ++e) {
            chart::GeoPoint g = view.unproject({line[i + e].x, line[i + e].y});
            ends[e] = dialogPoint(models, chartDate, 0, static_cast<float>(g.latitude),
                                  static_cast<float>(g.longitude))
                          .single;
            nearPole = nearPole || ends[e].horizontalIntensity < 6000 || std::abs(g.latitude) > 89;
          }
          if (nearPole) continue;
          ++checked;
          ASSERT_LE(std::abs(ends[0].declination - ends[1].declination), 180)
              << "level " << path.level << " at (" << line[i].x << ", " << line[i].y << ")";
        }
      }
    }
    EXPECT_GT(checked, 1000u);
  }
}

std::set<std::string> groupIds(const XmlDocument& doc) {
  std::set<std::string> ids;
  for (const XmlElement& e : doc.elements) {
    if (e.name == "g" && e.attributes.count("id")) ids.insert(e.attributes.at("id"));
  }
  return ids;
}

// The pointers lead into doc.elements, so the document must outlive them and must not be assigned
// anew while they are in use. Elements come in document order.
std::vector<const XmlElement*> inGroup(const XmlDocument& doc, const std::string& id,
                                       const std::string& name) {
  std::vector<const XmlElement*> found;
  for (const XmlElement& e : doc.elements) {
    if (e.name == name && doc.inGroup(e, id)) found.push_back(&e);
  }
  return found;
}

TEST(MapChart, WorldChartOfDeclinationHoldsEveryPartInItsGroup) {
  // No option but the date is given, so the checks below also pin the program's defaults: the
  // world view and the declination.
  std::string svg = chart({});
  EXPECT_LE(svg.size(), 1500000u);
  XmlDocument doc = readXml(svg);
  ASSERT_TRUE(doc.ok()) << doc.error;
  ASSERT_EQ(doc.elements.front().name, "svg");
  for (const char* id : {"map", "bands", "graticule", "coastlines", "zones", "contours", "labels",
                         "poles", "graticule-labels", "legend", "title"}) {
    EXPECT_TRUE(groupIds(doc).count(id)) << id;
  }
  // The levels every 10 degrees, -170 to 180, each drawn.
  std::set<double> levels;
  for (const XmlElement* e : inGroup(doc, "contours", "path")) {
    levels.insert(std::stod(e->attributes.at("data-level")));
  }
  std::set<double> expected;
  // That makes 36 levels, 350 / 10 + 1. There is no -180, which is the same direction as 180.
  // Comparing whole sets catches a surplus level as well as a missing one.
  for (int level = -170; level <= 180; level += 10) expected.insert(level);
  EXPECT_EQ(levels, expected);
  // Labels read as levels; the agonic line drawn heavier than the others.
  auto labels = inGroup(doc, "labels", "text");
  EXPECT_GE(labels.size(), 20u);
  for (const XmlElement* t : labels) EXPECT_TRUE(expected.count(std::stod(t->text))) << t->text;
  for (const XmlElement* e : inGroup(doc, "contours", "path")) {
    // Heavier is judged by the path having a stroke-width of its own, whatever its value. The
    // level is compared as text, so the agonic line must be written "0"; "-0" or "0.0" would fail.
    bool heavy = e->attributes.count("stroke-width") > 0;
    EXPECT_EQ(heavy, e->attributes.at("data-level") == "0");
  }
  EXPECT_GE(inGroup(doc, "bands", "path").size(), 30u);
  // Coastlines: the land outlines, one subpath per piece.
  auto coast = inGroup(doc, "coastlines", "path");
  ASSERT_EQ(coast.size(), 1u);
  std::vector<std::vector<PathPoint>> pieces;
  ASSERT_TRUE(readPathData(coast[0]->attributes.at("d"), pieces));
  EXPECT_GE(pieces.size(), 100u);
  // Both zones, hatched.
  std::set<std::string> zones;
  for (const XmlElement* e : inGroup(doc, "zones", "path")) {
    zones.insert(e->attributes.at("class"));
    // rfind with position 0 can match only at the start, so this asks whether the fill begins with
    // a reference to something defined in the SVG, as a hatch pattern is.
    EXPECT_EQ(e->attributes.at("fill").rfind("url(#", 0), 0u);
  }
  EXPECT_EQ(zones, (std::set<std::string>{"blackout", "caution"}));
  std::string poles;
  for (const XmlElement* t : inGroup(doc, "poles", "text")) poles += t->text + "\n";
  EXPECT_NE(poles.find("North dip pole"), std::string::npos) << poles;
  EXPECT_NE(poles.find("South dip pole"), std::string::npos) << poles;
  // at(0) throws when the group has no text, which gtest reports as a failure; indexing with []
  // would be undefined there.
  std::string title = inGroup(doc, "title", "text").at(0)->text;
  for (const char* part : {"Declination", "IGRF2025", "igrf14.dat", "2025.5", "height 0 km"}) {
    EXPECT_NE(title.find(part), std::string::npos) << title;
  }
  std::string legend;
  for (const XmlElement* t : inGroup(doc, "legend", "text")) legend += t->text + "\n";
  EXPECT_NE(legend.find("H < 2000 nT"), std::string::npos) << legend;
  EXPECT_NE(legend.find("(\u00b0)"), std::string::npos) << legend;
}

TEST(MapChart, EveryViewIsWellFormedWithItsParts) {
  // Each row begins with an option and its value, because the trace below names the row by its
  // second entry. In the date line row the west edge, 150, is greater than the east edge, -120:
  // the view runs 90 degrees eastward through 180.
  const std::vector<std::vector<std::string>> views = {
      {"--view", "north", "--element", "I"},
      {"--view", "south", "--element", "F"},
      {"--view", "-45:-10:110:160", "--element", "Z"},
      {"--view", "40:75:150:-120", "--element", "H"},  // across the date line
      {"--view", "north", "--track", "--series", "1980", "2020", "10"},
      {"--element", "dZ", "--height", "400", "--resolution", "2"},
      {"--view", "north", "--element", "GV"},
      {"--view", "south", "--element", "GV", "-m", "wmm2025"},
  };
  for (const auto& arguments : views) {
    SCOPED_TRACE(arguments[1]);
    XmlDocument doc = readXml(chart(arguments));
    ASSERT_TRUE(doc.ok()) << doc.error;
    // Only the groups are asked for, not what they hold, so a region without any blackout or
    // caution zone still passes. The contours alone must hold a path.
    for (const char* id :
         {"bands", "contours", "labels", "coastlines", "zones", "legend", "title"}) {
      EXPECT_TRUE(groupIds(doc).count(id)) << id;
    }
    EXPECT_FALSE(inGroup(doc, "contours", "path").empty());
  }
}

// SVG paints in document order: the coasts come after the zones' hatching,
// so that they stay visible where the zones are widest, round the poles.
TEST(MapChart, CoastsAreDrawnOverTheZones) {
  for (const char* view : {"world", "north", "south"}) {
    SCOPED_TRACE(view);
    XmlDocument doc = readXml(chart({"--view", view, "--resolution", "2"}));
    ASSERT_TRUE(doc.ok()) << doc.error;
    long zones = -1, coasts = -1;
    for (size_t i = 0; i < doc.elements.size(); ++i) {
      const XmlElement& e = doc.elements[i];
      if (e.name != "g" || !e.attributes.count("id")) continue;
      if (e.attributes.at("id") == "zones") zones = static_cast<long>(i);
      if (e.attributes.at("id") == "coastlines") coasts = static_cast<long>(i);
    }
    ASSERT_GE(zones, 0);
    EXPECT_GT(coasts, zones);
    EXPECT_FALSE(inGroup(doc, "zones", "path").empty());
  }
}

// Sums the points of all subpaths in the group, as a measure of its detail. A group that is absent
// gives 0.
size_t outlinePoints(const XmlDocument& doc, const std::string& group) {
  size_t points = 0;
  for (const XmlElement* e : inGroup(doc, group, "path")) {
    std::vector<std::vector<PathPoint>> pieces;
    EXPECT_TRUE(readPathData(e->attributes.at("d"), pieces));
    for (const auto& piece : pieces) points += piece.size();
  }
  return points;
}

// The 1:50m outlines hold about twelve times the points of the 1:110m
// ones; borders only when asked; a region keeps only the outlines near it.
TEST(MapChart, DetailAndBordersChangeTheOutlines) {
  const std::string europe = "35:60:-12:30";
  XmlDocument coarse = readXml(chart({"--view", europe}));
  XmlDocument fine = readXml(chart({"--view", europe, "--detail", "50m", "--borders"}));
  XmlDocument world = readXml(chart({"--detail", "50m"}));
  ASSERT_TRUE(coarse.ok() && fine.ok() && world.ok());
  EXPECT_FALSE(groupIds(coarse).count("borders"));
  EXPECT_TRUE(groupIds(fine).count("borders"));
  EXPECT_GT(outlinePoints(fine, "borders"), 1000u);
  size_t coarsePoints = outlinePoints(coarse, "coastlines");
  EXPECT_GT(coarsePoints, 200u);
  EXPECT_GT(outlinePoints(fine, "coastlines"), 4 * coarsePoints);
  // Both charts use the 1:50m outlines here, so the ratio measures the selection by region: a
  // Europe chart that carried the outlines of the whole world would fail.
  EXPECT_GT(outlinePoints(world, "coastlines"), 5 * outlinePoints(fine, "coastlines"));
}

TEST(MapChart, ChartWithoutAnyLevelIsOneBand) {
  // F lies between about 20,000 and 70,000 nT: no multiple of 100,000.
  XmlDocument doc = readXml(chart({"--element", "F", "--interval", "100000"}));
  ASSERT_TRUE(doc.ok()) << doc.error;
  // With no level there is nothing to trace, so neither contours nor band paths appear; the one
  // rectangle under the bands colours the map.
  EXPECT_TRUE(inGroup(doc, "contours", "path").empty());
  EXPECT_TRUE(inGroup(doc, "bands", "path").empty());
  EXPECT_EQ(inGroup(doc, "bands", "rect").size(), 1u);
  std::string legend;
  for (const XmlElement* t : inGroup(doc, "legend", "text")) legend += t->text + "\n";
  EXPECT_NE(legend.find("no contour level"), std::string::npos) << legend;
}

TEST(MapChart, TrackMarksTheDipPoleAtEveryDateOfTheSeries) {
  XmlDocument doc =
      readXml(chart({"--view", "north", "--track", "--series", "1980", "2020", "10"}));
  ASSERT_TRUE(doc.ok()) << doc.error;
  EXPECT_EQ(inGroup(doc, "track", "circle").size(), 5u);  // 1980, 1990, 2000, 2010, 2020
  // Without a series: the file's years, 1945 to 2030, every 5 years.
  doc = readXml(chart({"--view", "south", "--track"}));
  ASSERT_TRUE(doc.ok()) << doc.error;
  // 1945 to 2030 in steps of 5 is 85 / 5 + 1 = 18 circles, both end years included.
  EXPECT_EQ(inGroup(doc, "track", "circle").size(), 18u);
}

// Each date of a track labelled stands beside its dot: 5 pixels right
// (or left, the text ending there) and below (12 pixels, the text's
// height) or above (5 pixels); the first and last dates, and between
// them only multiples of 20 years.
TEST(MapChart, TrackLabelsStandBesideTheirDots) {
  for (const std::string viewText : {"north", "south"}) {
    SCOPED_TRACE(viewText);
    XmlDocument doc =
        readXml(chart({"--view", viewText, "--track", "--series", "1945", "2030", "5"}));
    ASSERT_TRUE(doc.ok()) << doc.error;
    std::vector<const XmlElement*> dots = inGroup(doc, "track", "circle");
    ASSERT_EQ(dots.size(), 18u);
    std::set<int> labelled;
    for (const XmlElement* t : inGroup(doc, "track-labels", "text")) {
      int date = std::stoi(t->text);
      ASSERT_EQ((date - 1945) % 5, 0) << t->text;
      const XmlElement& dot = *dots[static_cast<size_t>((date - 1945) / 5)];
      double dx = std::stod(t->attributes.at("x")) - std::stod(dot.attributes.at("cx"));
      double dy = std::stod(t->attributes.at("y")) - std::stod(dot.attributes.at("cy"));
      bool ending = t->attributes.count("text-anchor") && t->attributes.at("text-anchor") == "end";
      EXPECT_NEAR(dx, ending ? -5 : 5, 0.15) << t->text;
      EXPECT_TRUE(std::abs(dy - 12) < 0.15 || std::abs(dy + 5) < 0.15) << t->text << " " << dy;
      if (date != 1945 && date != 2030) {
        EXPECT_EQ(date % 20, 0) << t->text;
      }
      labelled.insert(date);
    }
    EXPECT_TRUE(labelled.count(1945) && labelled.count(2030));
    EXPECT_GE(labelled.size(), viewText == "north" ? 3u : 2u);  // the south's track is short
  }
}

// A polar cap's graticule: the parallels 60, 70 and 80 whole, and a
// meridian every 10 degrees from the rim to 80 degrees, those of 0, 90,
// 180 and 270 on to the pole.
TEST(MapChart, PolarGraticuleHasItsParallelsAndMeridians) {
  for (std::string viewText : {"north", "south"}) {
    SCOPED_TRACE(viewText);
    double sign = viewText == "north" ? 1 : -1;
    chart::View view(viewSpec(viewText), 0);
    XmlDocument doc = readXml(chart({"--view", viewText}));
    ASSERT_TRUE(doc.ok()) << doc.error;
    std::set<double> parallels, meridians, toThePole;
    for (const XmlElement* e : inGroup(doc, "graticule", "path")) {
      std::vector<std::vector<PathPoint>> lines;
      ASSERT_TRUE(readPathData(e->attributes.at("d"), lines));
      for (const auto& line : lines) {
        std::vector<chart::GeoPoint> places;
        for (const PathPoint& p : line) places.push_back(view.unproject({p.x, p.y}));
        if (line.size() > 2) {
          double lat = std::round(places[0].latitude);
          for (const chart::GeoPoint& g : places) EXPECT_NEAR(g.latitude, lat, 0.05);
          parallels.insert(lat);
          continue;
        }
        ASSERT_EQ(line.size(), 2u);
        double lon = std::round(places[0].longitude);
        if (lon == -180) lon = 180;
        EXPECT_NEAR(places[0].latitude, 50 * sign, 0.05);
        meridians.insert(lon);
        if (std::abs(places[1].latitude) > 89.9) {
          toThePole.insert(lon);
        } else {
          EXPECT_NEAR(places[1].longitude, lon, 0.1);
          EXPECT_NEAR(places[1].latitude, 80 * sign, 0.05);
        }
      }
    }
    EXPECT_EQ(parallels, (std::set<double>{60 * sign, 70 * sign, 80 * sign}));
    EXPECT_EQ(meridians.size(), 36u);
    EXPECT_EQ(toThePole, (std::set<double>{-90, 0, 90, 180}));
  }
}

TEST(MapChart, ChartIsTheSameWhateverTheNumberOfThreads) {
  for (const std::string viewText : {"world", "south"}) {
    SCOPED_TRACE(viewText);
    // The chart drawn with one thread is the reference. The others must equal it byte for byte,
    // the last with the program's own choice of thread count.
    std::string one = chart({"--view", viewText, "-j", "1"});
    EXPECT_EQ(chart({"--view", viewText, "-j", "7"}), one);
    EXPECT_EQ(chart({"--view", viewText}), one);
  }
}

bool haveCommand(const std::string& name) {
  // The shell's "command -v" exits with 0 when it finds the name; its output is discarded. Tests
  // that need an outside tool use this to skip, not fail, where it is missing.
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(MapChart, XmlToolAcceptsTheChart) {
  if (!haveCommand("xmllint"))
    GTEST_SKIP() << "xmllint is not installed (Debian package libxml2-utils)";
  std::string dir = makeTempDirectory();
  writeFile(dir + "/chart.svg", chart({"--view", "south"}));
  EXPECT_EQ(std::system(("xmllint --noout " + dir + "/chart.svg").c_str()), 0);
}

// Width and height from a PNG's header chunk.
bool pngSize(const std::string& png, unsigned& width, unsigned& height) {
  // The length is tested first, so that the later positions exist. The width fills bytes 16 to 19
  // and the height bytes 20 to 23, hence the least size of 24.
  if (png.size() < 24 || png.compare(1, 3, "PNG") != 0 || png.compare(12, 4, "IHDR") != 0) {
    return false;
  }
  auto word = [&](size_t at) {
    unsigned v = 0;
    // The most significant byte comes first: 0, 0, 3, 32 gives 3 * 256 + 32 = 800. The cast keeps
    // a byte of 128 or more from being extended as a negative char.
    for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(png[at + i]);
    return v;
  };
  width = word(16);
  height = word(20);
  return true;
}

TEST(MapChart, RendererDrawsEveryViewAtItsSize) {
  if (!haveCommand("rsvg-convert"))
    GTEST_SKIP() << "rsvg-convert is not installed (Debian package librsvg2-bin)";
  std::string dir = makeTempDirectory();
  for (const std::string viewText : {"world", "north", "south", "30:60:-130:-60"}) {
    SCOPED_TRACE(viewText);
    std::string svg = chart({"--view", viewText});
    XmlDocument doc = readXml(svg);
    ASSERT_TRUE(doc.ok());
    double width = std::stod(doc.elements[0].attributes.at("width"));
    double height = std::stod(doc.elements[0].attributes.at("height"));
    writeFile(dir + "/chart.svg", svg);
    // A blank page of the same size, for how small an empty render is.
    writeFile(dir + "/blank.svg",
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                  doc.elements[0].attributes.at("width") + "\" height=\"" +
                  doc.elements[0].attributes.at("height") +
                  "\"><rect width=\"100%\" height=\"100%\" fill=\"#fff\"/></svg>");
    for (const char* name : {"chart", "blank"}) {
      std::string command =
          "rsvg-convert -w 800 -o " + dir + "/" + name + ".png " + dir + "/" + name + ".svg";
      ASSERT_EQ(std::system(command.c_str()), 0);
    }
    std::string png = readFile(dir + "/chart.png"), blank = readFile(dir + "/blank.png");
    unsigned w = 0, h = 0;
    ASSERT_TRUE(pngSize(png, w, h));
    EXPECT_EQ(w, 800u);
    EXPECT_NEAR(h, 800 * height / width, 1.0);
    EXPECT_GT(png.size(), 20 * blank.size()) << "a chart that renders nearly blank";
  }
}

// "#rrggbb" colours that differ by at most `by` in each channel.
bool nearColour(const std::string& a, const std::string& b, int by) {
  // Any other form, such as "#fff" or "none", never matches. The loop then reads the pairs of
  // digits at 1, 3 and 5: with `by` 2, "#ff8000" matches "#fd8000" (255 against 253) but not
  // "#fc8000".
  if (a.size() != 7 || b.size() != 7) return false;
  for (int i = 1; i < 7; i += 2) {
    int x = std::stoi(a.substr(i, 2), nullptr, 16), y = std::stoi(b.substr(i, 2), nullptr, 16);
    if (std::abs(x - y) > by) return false;
  }
  return true;
}

// Each view rendered at its own size (one pixel a unit of the SVG) and
// read back by tests/map/png_pixels.py: every colour box of the legend
// shows its fill, the map is neither blank nor of one colour, and most
// places of it show the fill of one of the bands.
TEST(MapChart, RenderShowsWhatTheSvgHolds) {
  if (!haveCommand("rsvg-convert") || !haveCommand("python3")) {
    GTEST_SKIP()
        << "rsvg-convert or python3 is not installed (Debian packages librsvg2-bin python3)";
  }
  std::string dir = makeTempDirectory();
  const std::vector<std::vector<std::string>> views = {
      {"--view", "world"},
      {"--view", "north", "--element", "F"},
      {"--view", "south", "--element", "I"},
      {"--view", "25:50:-125:-65", "--detail", "50m", "--borders"},
      {"--view", "-45:-10:110:160", "--element", "Z"},
      {"--view", "40:75:150:-120", "--element", "H"},
  };
  for (const auto& arguments : views) {
    SCOPED_TRACE(arguments[1]);
    std::string svg = chart(arguments);
    XmlDocument doc = readXml(svg);
    ASSERT_TRUE(doc.ok());
    writeFile(dir + "/chart.svg", svg);
    std::string width = doc.elements[0].attributes.at("width");
    ASSERT_EQ(
        std::system(("rsvg-convert -w " + width + " -o " + dir + "/chart.png " + dir + "/chart.svg")
                        .c_str()),
        0);
    chart::View view(viewSpec(arguments[1]), 0);
    // Within the frame: the square inside the circle of a polar view.
    double inset = view.polar() ? view.width() * (1 - 1 / std::sqrt(2.0)) / 2 : 0;
    double left = view.left() + inset + 2, top = view.top() + inset + 2;
    double right = view.left() + view.width() - inset - 2,
           bottom = view.top() + view.height() - inset - 2;
    std::vector<std::string> legendFills, bandFills;
    // The box first, then the places whose colours are asked for.
    std::string asked = " " + dir;
    asked += "/chart.png";
    auto add = [&](double x, double y) {
      for (double v : {x, y}) {
        asked += ' ';
        asked += std::to_string(v);
      }
    };
    add(left, top);
    add(right, bottom);
    // Outside the frame, the white page: the corners of a polar view's box.
    std::vector<chart::ChartPoint> outside = {{view.left() + 3, view.top() + 3},
                                              {view.left() + view.width() - 3, view.top() + 3},
                                              {view.left() + 3, view.top() + view.height() - 3}};
    if (!view.polar()) outside = {{view.left() - 3, view.top() + view.height() / 2}};
    for (const chart::ChartPoint& p : outside) add(p.x, p.y);
    for (const XmlElement& e : doc.elements) {
      if (e.name == "rect" && doc.inGroup(e, "legend") && e.attributes.count("data-from")) {
        double w = std::stod(e.attributes.at("width"));
        if (w < 4) continue;
        legendFills.push_back(e.attributes.at("fill"));
        add(std::stod(e.attributes.at("x")) + w / 2,
            std::stod(e.attributes.at("y")) + std::stod(e.attributes.at("height")) / 2);
      }
      if (doc.inGroup(e, "bands") && e.attributes.count("fill")) {
        bandFills.push_back(e.attributes.at("fill"));
      }
    }
    ASSERT_GE(legendFills.size(), 3u);
    constexpr int across = 20;
    for (int a = 0; a < across; ++a) {
      for (int b = 0; b < across; ++b) {
        add(left + (right - left) * (a + 0.5) / across, top + (bottom - top) * (b + 0.5) / across);
      }
    }
    std::string command = "python3 " + sourcePath("tests/map/png_pixels.py");
    command += asked;
    ProgramRun read = runProgram("/bin/sh", {"-c", command}, "");
    ASSERT_EQ(read.status, 0) << read.err;
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = read.out.find('\n', at)) != std::string::npos; at = end + 1) {
      lines.push_back(read.out.substr(at, end - at));
    }
    ASSERT_EQ(lines.size(), outside.size() + legendFills.size() + across * across + 2);
    for (size_t i = 0; i < outside.size(); ++i) {
      EXPECT_EQ(lines[i], "#ffffff")
          << "outside the frame at (" << outside[i].x << ", " << outside[i].y << ")";
    }
    lines.erase(lines.begin(), lines.begin() + static_cast<long>(outside.size()));
    for (size_t i = 0; i < legendFills.size(); ++i) {
      EXPECT_TRUE(nearColour(lines[i], legendFills[i], 2))
          << "legend box " << i << " shows " << lines[i] << ", not " << legendFills[i];
    }
    size_t onBand = 0;
    for (size_t i = legendFills.size(); i < legendFills.size() + across * across; ++i) {
      for (const std::string& fill : bandFills) {
        if (nearColour(lines[i], fill, 2)) {
          ++onBand;
          break;
        }
      }
    }
    EXPECT_GE(onBand, across * across / 3) << "places showing a band's colour";
    EXPECT_GE(std::stoul(lines[lines.size() - 2]), 20u) << "colours in the map";
    EXPECT_LT(std::stod(lines.back()), 0.01) << "white in the map";
  }
}

// The dip poles marked on a chart, and the geographic pole of a polar
// view: where the lines of the declination converge.
std::vector<PathPoint> convergencePoints(const XmlDocument& doc, const chart::View& view) {
  std::vector<PathPoint> points;
  for (const XmlElement& e : doc.elements) {
    if (e.name == "use" && doc.inGroup(e, "poles")) {
      points.push_back({std::stod(e.attributes.at("x")), std::stod(e.attributes.at("y"))});
    }
  }
  if (view.polar()) {
    chart::ChartPoint pole = view.project(view.kind() == chart::ViewKind::north ? 90 : -90, 0);
    points.push_back({pole.x, pole.y});
  }
  return points;
}

double distanceTo(const PathPoint& p, const std::vector<PathPoint>& points) {
  double nearest = 1e300;
  for (const PathPoint& q : points) nearest = std::min(nearest, std::hypot(p.x - q.x, p.y - q.y));
  return nearest;
}

// Within 45 pixels of a point where the lines of the declination converge
// only every fifth level (and 180) is drawn, and no label stands within
// 55 pixels; the other elements' lines are drawn whole.
TEST(MapChart, LinesOfTheDeclinationAreThinnedRoundThePoles) {
  for (std::string viewText : {"world", "north", "south"}) {
    SCOPED_TRACE(viewText);
    chart::View view(viewSpec(viewText), 0);
    XmlDocument doc = readXml(chart({"--view", viewText, "--interval", "2"}));
    ASSERT_TRUE(doc.ok()) << doc.error;
    std::vector<PathPoint> poles = convergencePoints(doc, view);
    ASSERT_GE(poles.size(), 2u);
    double keptNearest = 1e300, thinnedNearest = 1e300;
    for (const ContourPath& path : contourPaths(doc)) {
      bool kept = std::fmod(std::round(path.level / 2), 5) == 0 || std::abs(path.level) == 180;
      for (const auto& line : path.lines) {
        for (const PathPoint& p : line) {
          double d = distanceTo(p, poles);
          (kept ? keptNearest : thinnedNearest) = std::min(kept ? keptNearest : thinnedNearest, d);
        }
      }
    }
    EXPECT_LT(keptNearest, 20);
    EXPECT_GT(thinnedNearest, 44.8);
    EXPECT_LT(thinnedNearest, 60);
    for (const XmlElement& e : doc.elements) {
      if (e.name != "text" || !doc.inGroup(e, "labels")) continue;
      PathPoint at;
      ASSERT_EQ(
          std::sscanf(e.attributes.at("transform").c_str(), "translate(%lf %lf)", &at.x, &at.y), 2);
      EXPECT_GE(distanceTo(at, poles), 55) << e.text << " at (" << at.x << ", " << at.y << ")";
    }
  }
  // The lines of the other elements do not meet: drawn whole near the
  // dip pole.
  chart::View north(viewSpec("north"), 0);
  for (const auto& [element, interval] : {std::pair{"Z", 200.0}, std::pair{"dI", 1.0}}) {
    SCOPED_TRACE(element);
    XmlDocument doc = readXml(
        chart({"--view", "north", "--element", element, "--interval", std::to_string(interval)}));
    ASSERT_TRUE(doc.ok()) << doc.error;
    double nearest = 1e300;
    std::vector<PathPoint> poles = convergencePoints(doc, north);
    for (const ContourPath& path : contourPaths(doc)) {
      if (std::fmod(std::round(path.level / interval), 5) == 0) continue;
      for (const auto& line : path.lines) {
        for (const PathPoint& p : line) nearest = std::min(nearest, distanceTo(p, poles));
      }
    }
    EXPECT_LT(nearest, 40);
  }
}

// Where few lines are drawn, each long, every level has its label.
TEST(MapChart, EveryLevelOfASparseChartIsLabelled) {
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"--element", "F", "--interval", "10000"},
           {"--view", "25:50:-125:-65", "--interval", "5"},
           {"--view", "south", "--element", "I", "--interval", "10"}}) {
    SCOPED_TRACE(arguments[1]);
    XmlDocument doc = readXml(chart(arguments));
    ASSERT_TRUE(doc.ok()) << doc.error;
    std::set<double> drawn, labelled;
    for (const ContourPath& path : contourPaths(doc)) {
      if (!path.lines.empty()) drawn.insert(path.level);
    }
    for (const XmlElement& e : doc.elements) {
      if (e.name != "text" || !doc.inGroup(e, "labels")) continue;
      std::string digits;
      for (char c : e.text) {
        if (c != ' ') digits += c;
      }
      labelled.insert(std::stod(digits));
    }
    EXPECT_GE(drawn.size(), 3u);
    EXPECT_EQ(labelled, drawn);
  }
}

// A region's outlines reach beyond each edge of its frame where the land
// crosses it (the frame clips them): none stops short of an edge.
TEST(MapChart, RegionOutlinesReachEveryEdgeTheLandCrosses) {
  // Ireland crosses 9 W, France 45 N, Norway 60 N and Germany 10 E.
  chart::View view(viewSpec("45:60:-9:10"), 0);
  XmlDocument doc = readXml(chart({"--view", "45:60:-9:10"}));
  ASSERT_TRUE(doc.ok()) << doc.error;
  double west = 1e300, east = -1e300, north = 1e300, south = -1e300;
  size_t outlines = 0;
  for (const XmlElement& e : doc.elements) {
    if (e.name != "path" || !doc.inGroup(e, "coastlines") || !e.attributes.count("d")) continue;
    std::vector<std::vector<PathPoint>> lines;
    ASSERT_TRUE(readPathData(e.attributes.at("d"), lines));
    for (const auto& line : lines) {
      ++outlines;
      for (const PathPoint& p : line) {
        west = std::min(west, p.x);
        east = std::max(east, p.x);
        north = std::min(north, p.y);
        south = std::max(south, p.y);
      }
    }
  }
  ASSERT_GE(outlines, 5u);
  EXPECT_LE(west, view.left());
  EXPECT_GE(east, view.left() + view.width());
  EXPECT_LE(north, view.top());
  EXPECT_GE(south, view.top() + view.height());
}

}  // namespace
}  // namespace corvane::testing
