// The layout of a chart read back from its SVG: labels that never overlap
// (boxes from each text's own position, rotation, anchor and font size),
// a legend whose ticks, colours and entries are those of what the chart
// holds, and the default spacing of the levels for each view and element.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "chart/view.h"
#include "map/map_run.h"
#include "map/svg_reading.h"

namespace corvane::testing {
namespace {

constexpr double pi = 3.14159265358979323846;

// The date is fixed at 2025.5 for all charts, so the levels and labels expected below do not drift
// with the day of the run. A function that returns a value cannot use the ASSERT macros, so a
// failed run is only recorded here and the document goes back to the caller regardless.
XmlDocument chartOf(std::vector<std::string> arguments) {
  arguments.insert(arguments.end(), {"--date", "2025.5"});
  ProgramRun run = runMap(arguments);
  EXPECT_EQ(run.status, 0) << run.err;
  XmlDocument doc = readXml(run.out);
  EXPECT_TRUE(doc.ok()) << doc.error;
  return doc;
}

// Reads the inherited map, not the element's own attributes, for the properties a group can set
// for its texts, such as font size and anchor. A name that is not found gives the caller's
// default. Positions are read from the element's own attributes instead.
std::string attribute(const XmlElement& e, const std::string& name, const std::string& otherwise) {
  auto found = e.inherited.find(name);
  return found == e.inherited.end() ? otherwise : found->second;
}

// A text's extent as four corners: characters 0.55 em wide (a space or a
// point 0.3 em), from 0.7 em above the baseline to 0.2 em below it, or
// half an em either side of the middle for a centred baseline.
struct Corners {
  // The corners go round the box in order, so that i and i + 1 (modulo 4) are the ends of one
  // edge. The overlap test takes its edges that way, and a box written by hand has to keep to it.
  std::array<double, 4> x, y;
};

Corners textCorners(const XmlElement& e) {
  double size = std::stod(attribute(e, "font-size", "16"));
  double width = 0;
  for (size_t i = 0; i < e.text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(e.text[i]);
    // UTF-8 continuation bytes have 10 as their top bits. "120°W" is six bytes, of which the
    // second byte of the degree sign is passed over, leaving five characters, 2.75 em wide.
    if ((c & 0xc0) == 0x80) continue;  // inside a character of several bytes
    width += (c == ' ' || c == '.') ? 0.3 : 0.55;
  }
  width *= size;
  double x = 0, y = 0, angle = 0;
  if (e.attributes.count("transform")) {
    // A text placed by a transform has its position and turn read together, and all three numbers
    // must be there. A text placed by x and y keeps the angle 0.
    const std::string& t = e.attributes.at("transform");
    EXPECT_EQ(std::sscanf(t.c_str(), "translate(%lf %lf) rotate(%lf)", &x, &y, &angle), 3) << t;
  } else {
    x = std::stod(e.attributes.at("x"));
    y = std::stod(e.attributes.at("y"));
  }
  std::string anchor = attribute(e, "text-anchor", "start");
  // The left end of the text relative to its anchor point, before any turn. For a width of 40 that
  // is -20 for a middle anchor, -40 for an end anchor and 0 for a start anchor.
  double start = anchor == "middle" ? -width / 2 : anchor == "end" ? -width : 0;
  bool centred = attribute(e, "dominant-baseline", "") == "central";
  double top = centred ? -0.5 * size : -0.7 * size, bottom = centred ? 0.5 * size : 0.2 * size;
  // As in SVG, the corner offsets are turned first and moved to (x, y) afterwards. The y axis
  // points down, so a positive angle turns clockwise on the screen: at 90 degrees an offset of 10
  // along the text becomes 10 pixels downwards.
  double c = std::cos(angle * pi / 180), s = std::sin(angle * pi / 180);
  Corners k;
  const double us[] = {start, start + width, start + width, start};
  const double vs[] = {top, top, bottom, bottom};
  for (int i = 0; i < 4; ++i) {
    k.x[i] = x + us[i] * c - vs[i] * s;
    k.y[i] = y + us[i] * s + vs[i] * c;
  }
  return k;
}

// Two convex quadrilaterals overlap unless an edge of one separates them.
bool overlap(const Corners& a, const Corners& b) {
  for (const Corners* p : {&a, &b}) {
    for (int i = 0; i < 4; ++i) {
      // The direction perpendicular to this edge. Its length does not matter, because both shapes
      // are projected on it and only compared with each other.
      double nx = p->y[(i + 1) % 4] - p->y[i], ny = p->x[i] - p->x[(i + 1) % 4];
      double aMin = 1e300, aMax = -1e300, bMin = 1e300, bMax = -1e300;
      for (int j = 0; j < 4; ++j) {
        double pa = a.x[j] * nx + a.y[j] * ny, pb = b.x[j] * nx + b.y[j] * ny;
        aMin = std::min(aMin, pa);
        aMax = std::max(aMax, pa);
        bMin = std::min(bMin, pb);
        bMax = std::max(bMax, pb);
      }
      // One gap between the projections is enough to prove the shapes apart. Touching counts as
      // apart: spans of 0 to 10 and 10 to 20 do not overlap.
      if (aMax <= bMin || bMax <= aMin) return false;
    }
  }
  return true;
}

TEST(MapLayout, NoTwoLabelsOnTheMapOverlap) {
  const std::vector<std::vector<std::string>> charts = {
      {"--view", "world"},
      {"--view", "world", "--element", "F"},
      {"--view", "north", "--track", "--series", "1945", "2030", "5"},
      {"--view", "south"},
      {"--view", "south", "--element", "Z"},
      {"--view", "25:50:-125:-65"},
      {"--view", "-45:-10:110:160", "--element", "F"},
      {"--view", "-60:15:-85:-30", "--element", "I"},  // tall and narrow
  };
  for (const auto& arguments : charts) {
    std::string name;
    for (const std::string& a : arguments) name += a + " ";
    SCOPED_TRACE(name);
    XmlDocument doc = chartOf(arguments);
    std::vector<const XmlElement*> texts;
    for (const XmlElement& e : doc.elements) {
      if (e.name != "text") continue;
      // The groups are taken to be separate from one another. A text found in two of them would be
      // listed twice and then be reported as overlapping itself.
      for (const char* group : {"labels", "graticule-labels", "poles", "track-labels"}) {
        if (doc.inGroup(e, group)) texts.push_back(&e);
      }
    }
    // Without a minimum number of texts the loops below could pass on a chart that had hardly any
    // labels. The same goes for the contour labels, which are counted apart because the other
    // groups alone could reach ten.
    ASSERT_GE(texts.size(), 10u);
    size_t contourLabels = 0;
    for (const XmlElement* t : texts) contourLabels += doc.inGroup(*t, "labels") ? 1 : 0;
    EXPECT_GE(contourLabels, 8u);
    std::vector<Corners> boxes;
    // Kept in step with texts: box i belongs to text i, which is how the messages below name the
    // right labels.
    for (const XmlElement* t : texts) boxes.push_back(textCorners(*t));
    // Nor a label over a pole's mark (a cross 14 pixels wide).
    for (const XmlElement& e : doc.elements) {
      if (e.name != "use" || !doc.inGroup(e, "poles")) continue;
      double x = std::stod(e.attributes.at("x")), y = std::stod(e.attributes.at("y"));
      for (const XmlElement* t : texts) {
        EXPECT_FALSE(
            overlap(textCorners(*t), {{x - 7, x + 7, x + 7, x - 7}, {y - 7, y - 7, y + 7, y + 7}}))
            << "\"" << t->text << "\" over the pole mark at (" << x << ", " << y << ")";
      }
    }
    for (size_t i = 0; i < boxes.size(); ++i) {
      for (size_t j = i + 1; j < boxes.size(); ++j) {
        EXPECT_FALSE(overlap(boxes[i], boxes[j]))
            << "\"" << texts[i]->text << "\" and \"" << texts[j]->text << "\"";
      }
    }
  }
}

// The levels that have at least one contour line, in rising order. A level drawn as several paths
// counts once, because the set drops repeats; the tests rely on the order when they take the gap
// between neighbours.
std::set<double> drawnLevels(const XmlDocument& doc) {
  std::set<double> levels;
  for (const XmlElement& e : doc.elements) {
    if (e.name == "path" && doc.inGroup(e, "contours")) {
      levels.insert(std::stod(e.attributes.at("data-level")));
    }
  }
  return levels;
}

// Removes spaces only, so a minus sign and a decimal point survive. Without it std::stod would
// stop at the first space and read "-10 000" as -10 instead of -10000.
std::string digitsOnly(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != ' ') out += c;
  }
  return out;
}

// The entries are the complete set expected of the legend: one too many fails the case just as one
// missing does, and an empty set means that no entry may appear at all.
struct LegendCase {
  std::vector<std::string> arguments;
  std::set<std::string> entries;
};

TEST(MapLayout, LegendShowsTheLevelsAndOnlyWhatTheChartHolds) {
  const LegendCase cases[] = {
      {{"--view", "world"}, {"blackout", "caution", "zero", "pole"}},
      {{"--view", "world", "--element", "F"}, {"blackout", "caution", "pole"}},
      {{"--view", "25:50:-125:-65"}, {"zero"}},
      {{"--view", "25:50:-125:-65", "--element", "H"}, {}},
      {{"--view", "north", "--track"}, {"blackout", "caution", "zero", "pole", "track"}},
      {{"--view", "-45:-10:110:160", "--element", "Z"}, {}},
      {{"--view", "-80:-50:100:170", "--element", "I"}, {"blackout", "caution", "pole"}},
      // Many levels: the values thinned to round multiples; a step below one.
      {{"--view", "world", "--interval", "1"}, {"blackout", "caution", "zero", "pole"}},
      {{"--view", "25:50:-125:-65", "--interval", "0.5"}, {"zero"}},
  };
  for (const LegendCase& k : cases) {
    std::string name;
    for (const std::string& a : k.arguments) name += a + " ";
    SCOPED_TRACE(name);
    XmlDocument doc = chartOf(k.arguments);
    // The levels the chart holds: those of its lines, and those where its
    // bands start (round a pole a line may be left out).
    std::set<double> levels = drawnLevels(doc);
    for (const XmlElement& e : doc.elements) {
      if (e.name == "path" && doc.inGroup(e, "bands")) {
        levels.insert(std::stod(e.attributes.at("data-from")));
      }
    }
    ASSERT_FALSE(levels.empty());
    std::vector<double> ticks;
    std::vector<const XmlElement*> tickTexts;
    std::set<std::string> entries;
    std::vector<std::array<double, 2>> ranges;
    for (const XmlElement& e : doc.elements) {
      if (!doc.inGroup(e, "legend")) continue;
      // The ticks are kept in document order and not sorted here, since the test that they rise
      // would otherwise prove nothing.
      if (e.name == "text" && e.attributes.count("data-tick")) {
        double tick = std::stod(e.attributes.at("data-tick"));
        ticks.push_back(tick);
        tickTexts.push_back(&e);
        // The value written is the level, its digits grouped by threes.
        EXPECT_DOUBLE_EQ(std::stod(digitsOnly(e.text)), tick) << e.text;
        // Grouping is demanded only from five digits on. A value such as 5000 passes with or
        // without a space.
        if (std::abs(tick) >= 10000) {
          EXPECT_NE(e.text.find(' '), std::string::npos) << e.text;
        }
      }
      if (e.name == "text" && e.attributes.count("data-entry")) {
        entries.insert(e.attributes.at("data-entry"));
      }
      if (e.name == "rect" && e.attributes.count("data-from")) {
        ranges.push_back(
            {std::stod(e.attributes.at("data-from")), std::stod(e.attributes.at("data-to"))});
      }
    }
    // Every value written is a level drawn; at least three of them; in
    // order, and their texts apart.
    ASSERT_GE(ticks.size(), 3u);
    for (double t : ticks) EXPECT_TRUE(levels.count(t)) << t;
    EXPECT_TRUE(std::is_sorted(ticks.begin(), ticks.end()));
    // Written at round multiples of the step: every 1, 2 or 5 x 10^k levels.
    double step = *std::next(levels.begin()) - *levels.begin();
    for (size_t i = 0; i + 1 < ticks.size(); ++i) {
      // The number of levels from one tick to the next. With levels 1 apart and ticks at 0, 20 and
      // 40 it is 20.
      double every = std::round((ticks[i + 1] - ticks[i]) / step);
      // The power of ten at or below that count, so that 20 gives 10 and a mantissa of 2. The
      // small addition keeps a logarithm that falls a hair short of a whole number from being
      // rounded down to the next lower power.
      double power = std::pow(10, std::floor(std::log10(every) + 1e-9));
      double mantissa = every / power;
      EXPECT_TRUE(mantissa == 1 || mantissa == 2 || mantissa == 5) << every;
      // Ticks evenly spaced are not enough, they must also fall on multiples counted from zero.
      // With a step of 1 and 20 levels between ticks, -40 passes, while 30 leaves a remainder of
      // 10 and fails.
      EXPECT_EQ(std::fmod(std::round(ticks[i] / step), every), 0) << ticks[i];
    }
    // No two of the legend's texts overlap: values, entries and title.
    std::vector<const XmlElement*> legendTexts;
    for (const XmlElement& e : doc.elements) {
      if (e.name == "text" && doc.inGroup(e, "legend")) legendTexts.push_back(&e);
    }
    for (size_t i = 0; i < legendTexts.size(); ++i) {
      for (size_t j = i + 1; j < legendTexts.size(); ++j) {
        EXPECT_FALSE(overlap(textCorners(*legendTexts[i]), textCorners(*legendTexts[j])))
            << legendTexts[i]->text << " and " << legendTexts[j]->text;
      }
    }
    // The colour boxes: one per band, end to end, their inner edges the
    // levels drawn.
    ASSERT_GE(ranges.size(), levels.size());
    std::set<double> edges;
    for (size_t i = 0; i + 1 < ranges.size(); ++i) {
      // Compared exactly, because a shared edge is one level written twice, and the two must read
      // back as the same number. Any difference is a gap or an overlap between neighbouring boxes.
      EXPECT_EQ(ranges[i][1], ranges[i + 1][0]);
      edges.insert(ranges[i][1]);
    }
    // Boxes have one inner edge fewer than their own number. Levels 0, 10 and 20 make four boxes
    // whose three inner edges are those levels. When there are only as many boxes as levels, the
    // highest level is the upper end of the last box and has to be added by hand.
    if (ranges.size() == levels.size()) edges.insert(ranges.back()[1]);  // the declination's 180
    EXPECT_EQ(edges, levels);
    EXPECT_EQ(entries, k.entries);
    // What the entries stand for is on the chart.
    bool pole = false, track = false;
    for (const XmlElement& e : doc.elements) {
      pole = pole || (doc.inGroup(e, "poles") && e.name == "use");
      track = track || (doc.inGroup(e, "track") && e.name == "circle");
    }
    // Checked in both directions: a legend entry without its mark on the chart fails, and so does
    // a mark without its entry.
    EXPECT_EQ(pole, entries.count("pole") == 1);
    EXPECT_EQ(track, entries.count("track") == 1);
    // F and H are magnitudes and cannot go below zero, so no zero line is expected for them even
    // where a level 0 is present. For the other elements the entry must appear exactly when 0 is
    // among the levels.
    bool intensity = std::find(k.arguments.begin(), k.arguments.end(), "F") != k.arguments.end() ||
                     std::find(k.arguments.begin(), k.arguments.end(), "H") != k.arguments.end();
    EXPECT_EQ(entries.count("zero"), intensity ? 0 : levels.count(0));
  }
}

// The legend names the zero line for what it is.
TEST(MapLayout, LegendNamesTheZeroLine) {
  const std::pair<const char*, const char*> names[] = {
      {"D", "agonic line (D = 0)"}, {"I", "dip equator (I = 0)"}, {"Z", "zero line (Z = 0)"}};
  for (const auto& [element, name] : names) {
    SCOPED_TRACE(element);
    XmlDocument doc = chartOf({"--view", "world", "--element", element});
    std::vector<std::string> zero;
    for (const XmlElement& e : doc.elements) {
      if (e.name == "text" && doc.inGroup(e, "legend") && e.attributes.count("data-entry") &&
          e.attributes.at("data-entry") == "zero") {
        zero.push_back(e.text);
      }
    }
    // Comparing the whole vector checks the wording and also that the legend has exactly one such
    // entry.
    EXPECT_EQ(zero, std::vector<std::string>{name});
  }
}

// The legend's entries share a row while they fit in its width: the
// world's first three, then the dip pole on a second row.
TEST(MapLayout, LegendEntriesShareARowWhileTheyFit) {
  XmlDocument doc = chartOf({"--view", "world"});
  std::vector<const XmlElement*> entries;
  for (const XmlElement& e : doc.elements) {
    if (e.name == "text" && doc.inGroup(e, "legend") && e.attributes.count("data-entry")) {
      entries.push_back(&e);
    }
  }
  // The number has to be settled first, because the two lambdas below index the entries without
  // checking. The entries are in document order, which the test expects to be the reading order
  // too.
  ASSERT_EQ(entries.size(), 4u);
  auto x = [&](size_t i) { return std::stod(entries[i]->attributes.at("x")); };
  auto y = [&](size_t i) { return std::stod(entries[i]->attributes.at("y")); };
  EXPECT_EQ(y(0), y(1));
  EXPECT_EQ(y(1), y(2));
  EXPECT_GT(y(3), y(2));
  EXPECT_LT(x(0), x(1));
  EXPECT_LT(x(1), x(2));
  // The second row starts at the same left edge as the first.
  EXPECT_EQ(x(3), x(0));
}

// The spacing of the levels by default: the largest of 1, 2, 5 x 10^k (for
// D and I 1, 2, 5 or 10 degrees) giving at least 10 levels over the range
// of the element on the view. The ranges below were read off the field
// (sampled in the test as well) for 2025.5.
struct IntervalCase {
  std::string view;
  std::string element;
  double interval;
  // Used only in the trace message, so that a failing case explains the interval it expects.
  const char* why;
};

// Knows the elements in the table of cases and no others. A new case with another element fails
// here by name until a branch is added for it, rather than being measured on a wrong value.
double valueOf(const std::string& element, const field::PointResult& r) {
  if (element == "D") return r.declination;
  if (element == "I") return r.inclination;
  if (element == "H") return r.horizontalIntensity;
  if (element == "Z") return r.verticalComponent;
  if (element == "F") return r.totalIntensity;
  if (element == "dD") return r.declinationChange;
  ADD_FAILURE() << element;
  return 0;
}

TEST(MapLayout, DefaultIntervalSuitsTheRangeOverTheView) {
  const IntervalCase cases[] = {
      {"world", "D", 10, "-180 to 180: 36 levels"},
      {"world", "I", 10, "-90 to 90: 17 levels (5 gives 35)"},
      {"world", "F", 2000, "about 22 000 to 67 000: 22 levels (5000 gives 9)"},
      {"world", "Z", 10000, "about -67 000 to 61 000: 12 levels"},
      {"world", "H", 2000, "0 to about 41 000: 20 levels (5000 gives 8)"},
      {"25:50:-125:-65", "D", 2, "about -16 to 15: 15 levels (5 gives 6)"},
      {"25:50:-125:-65", "F", 1000, "about 39 500 to 56 500: 17 levels (2000 gives 9)"},
      {"north", "I", 2, "about 58 to 90: 16 levels (5 gives 6)"},
      {"35:45:-10:5", "D", 1, "about -4 to 2: 6 levels even at 1 degree"},
      {"35:45:-10:5", "dD", 0.2,
       "minutes a year, not degrees: about 6.1 to 9.5, 17 levels (0.5 gives 7)"},
  };
  // The range is sampled from the field model directly and not from the chart, so the rule for the
  // spacing is tested independently of the levels the chart chose.
  const engine::Model& models = shippedModels("igrf14.dat");
  for (const IntervalCase& k : cases) {
    SCOPED_TRACE(k.view + " " + k.element + ": " + k.why);
    std::set<double> levels = drawnLevels(chartOf({"--view", k.view, "--element", k.element}));
    ASSERT_GE(levels.size(), 2u);
    std::vector<double> sorted(levels.begin(), levels.end());
    // Each gap between neighbours is checked, so a level missing from the middle shows up as a gap
    // of twice the interval. The tolerance is relative, to suit 0.2 as well as 10000.
    for (size_t i = 0; i + 1 < sorted.size(); ++i) {
      EXPECT_NEAR(sorted[i + 1] - sorted[i], k.interval, 1e-9 * k.interval);
    }
    // The rule, on the field's range sampled over the view.
    base::Result<chart::ViewBox> box = chart::parseView(k.view);
    ASSERT_TRUE(box) << box.error().message;
    chart::View view(*box, 0);
    double low = 1e300, high = -1e300;
    // A grid of 61 by 61 points, even in canvas pixels and including the edges of the view, where
    // the extremes often lie.
    for (int a = 0; a <= 60; ++a) {
      for (int b = 0; b <= 60; ++b) {
        chart::GeoPoint g = view.unproject(
            {view.left() + view.width() * a / 60, view.top() + view.height() * b / 60});
        // Written as a negated comparison so that a latitude that is not a number is dropped too.
        // The points of the grid that fall outside the view, such as the corners round a polar
        // cap, are dropped by the second test.
        if (!(std::abs(g.latitude) <= 90) || !view.contains(g.latitude, g.longitude)) continue;
        engine::Evaluation e = dialogPoint(models, 2025.5f, 0, static_cast<float>(g.latitude),
                                           static_cast<float>(g.longitude));
        double v = valueOf(k.element, e.single);
        // A result of exactly 999 stays out of the range. Let in, it would become the top of a
        // range such as that of D, which ends at 180.
        if (v == 999.0) continue;
        low = std::min(low, v);
        high = std::max(high, v);
      }
    }
    // The number of multiples of the step from low to high, both ends included. For 39 500 to 56
    // 500 a step of 1000 gives 56 - 40 + 1 = 17, and a step of 2000 gives 28 - 20 + 1 = 9.
    auto count = [&](double step) { return std::floor(high / step) - std::ceil(low / step) + 1; };
    bool degrees = k.element == "D" || k.element == "I";
    double power = std::pow(10, std::floor(std::log10(k.interval) + 1e-9));
    double mantissa = std::round(k.interval / power);
    // The next step up in the series 1, 2, 5, 10. An interval of 0.2 has the power 0.1 and the
    // mantissa 2, so the larger one is 0.5; an interval of 5 leads to 10.
    double larger = (mantissa == 1 ? 2 : mantissa == 2 ? 5 : 10) * power;
    // The sampled range lies a little within the true one: one level less.
    if (!(degrees && k.interval == 1)) {
      EXPECT_GE(count(k.interval), 9) << low << " to " << high;
    }
    // Ten degrees is the largest step allowed for D and I, so there the larger step may well give
    // ten levels or more. In the same way one degree is the smallest, and the test above lets it
    // give too few.
    if (!(degrees && k.interval == 10)) {
      EXPECT_LT(count(larger), 10) << low << " to " << high;
    }
  }
  // --interval decides.
  std::set<double> levels = drawnLevels(chartOf({"--view", "25:50:-125:-65", "--interval", "5"}));
  // The same view has levels 2 apart by default, so these seven can only come from the option.
  EXPECT_EQ(levels, (std::set<double>{-15, -10, -5, 0, 5, 10, 15}));
}

// A graticule label's value: "120°W" is -120, "180°" 180.
double degreesOf(const std::string& text) {
  // The degree sign takes two bytes in UTF-8, hence the step of 2 past it. In "120°W" it is found
  // at 3, the number is "120" and the rest "W". After "180°" nothing is left, and the value stays
  // positive.
  size_t sign = text.find("\u00b0");
  EXPECT_NE(sign, std::string::npos) << text;
  double value = std::stod(text.substr(0, sign));
  std::string hemisphere = text.substr(sign + 2);
  return hemisphere == "S" || hemisphere == "W" ? -value : value;
}

struct GraticuleCase {
  std::string view;
  double meridianStep;
  double parallelStep;
  std::string why;
};

TEST(MapLayout, GraticuleLabelsStandOnTheCanvasByTheirLines) {
  const GraticuleCase cases[] = {
      {"world", 30, 30, "the world's own"},
      {"25:50:-125:-65", 10, 10, "10 on a region"},
      {"30:50:-10:30", 10, 10, "20 degrees of latitude: two lines of 10 are enough"},
      {"40:42:10:13", 1, 1, "3 and 2 degrees: 1, the first giving two lines"},
      {"40:40.6:10:10.8", 0.2, 0.2, "0.8 and 0.6 degrees: 0.2"},
      {"60:75:150:-150", 10, 5, "across the antimeridian; 15 degrees of latitude: 5"},
      {"-60:60:-180:180", 30, 10, "36 meridians of 10 would crowd 900 pixels"},
      {"-4:4:-180:180", 30, 10, "a strip 20 pixels high: a parallel every 10 degrees"},
  };
  for (const GraticuleCase& k : cases) {
    SCOPED_TRACE(k.view + ": " + k.why);
    XmlDocument doc = chartOf({"--view", k.view});
    ASSERT_FALSE(doc.elements.empty());
    double canvasWidth = std::stod(doc.elements[0].attributes.at("width"));
    double canvasHeight = std::stod(doc.elements[0].attributes.at("height"));
    const XmlElement* frame = nullptr;
    // The frame's rectangle is taken to be the element directly after the clip path in document
    // order. The loop stops one short of the end so that there is a next element to point to.
    for (size_t i = 0; i + 1 < doc.elements.size(); ++i) {
      const XmlElement& e = doc.elements[i];
      if (e.name == "clipPath" && e.attributes.at("id") == "frame") frame = &doc.elements[i + 1];
    }
    ASSERT_NE(frame, nullptr);
    double left = std::stod(frame->attributes.at("x")), top = std::stod(frame->attributes.at("y"));
    double width = std::stod(frame->attributes.at("width"));
    double height = std::stod(frame->attributes.at("height"));
    base::Result<chart::ViewBox> parsed = chart::parseView(k.view);
    ASSERT_TRUE(parsed);
    chart::View view(*parsed, 0);
    // The sums below need an east limit greater than the west one, also for a view from 150 to
    // -150. Otherwise the list of expected meridians would come out empty.
    const chart::ViewBox& box = view.box();
    std::vector<double> meridians, parallels;
    for (const XmlElement& e : doc.elements) {
      if (e.name != "text" || !doc.inGroup(e, "graticule-labels")) continue;
      Corners c = textCorners(e);
      for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(c.x[i] >= 0 && c.x[i] <= canvasWidth && c.y[i] >= 0 && c.y[i] <= canvasHeight)
            << "\"" << e.text << "\" off the canvas at (" << c.x[i] << ", " << c.y[i] << ")";
      }
      double value = degreesOf(e.text);
      double x = std::stod(e.attributes.at("x")), y = std::stod(e.attributes.at("y"));
      // The anchor tells the two kinds of label apart: middle for a meridian, end for a parallel.
      if (e.attributes.at("text-anchor") == "middle") {
        // Below the map, centred on its meridian: 180 degrees at either end.
        EXPECT_GT(y, top + height) << e.text;
        double along = box.west + (x - left) / width * (box.east - box.west);
        // Shifts the label's value by whole turns to the longitude nearest its place. "150°W"
        // standing at 210 becomes 210, and "180°" at the left edge of the world becomes -180, so
        // the values can be compared with limits that run past 180.
        double lon = value + 360 * std::round((along - value) / 360);
        meridians.push_back(lon);
        // A tenth of a pixel, expressed in degrees of longitude at the scale of this map.
        EXPECT_NEAR(along, lon, 0.1 / width * (box.east - box.west)) << e.text;
      } else {
        // Left of the map, by its parallel.
        EXPECT_EQ(e.attributes.at("text-anchor"), "end") << e.text;
        parallels.push_back(value);
        EXPECT_LT(x, left) << e.text;
        // Latitude runs evenly from north at the top: in a view from 25 to 50 degrees the parallel
        // of 40 lies 0.4 of the height down. The baseline of the label may be up to 6 pixels from
        // it.
        EXPECT_NEAR(y, top + (box.north - value) / (box.north - box.south) * height, 6) << e.text;
      }
    }
    auto expected = [](double first, double last, double step) {
      std::vector<double> values;
      // Counts whole steps and multiplies, so that rounding errors do not add up. The margin keeps
      // a limit that is itself a multiple: 10 to 10.8 in steps of 0.2 is 50 to 54, five values,
      // even if a division comes out slightly off.
      for (int i = static_cast<int>(std::ceil(first / step - 1e-6));
           i <= static_cast<int>(std::floor(last / step + 1e-6)); ++i) {
        values.push_back(i * step);
      }
      return values;
    };
    std::vector<double> wantMeridians = expected(box.west, box.east, k.meridianStep);
    std::vector<double> wantParallels = expected(box.south, box.north, k.parallelStep);
    // The labels are compared in document order with rising values, so they must be written from
    // west to east and from south to north. Equal sizes are required first because the loop
    // indexes both lists.
    ASSERT_EQ(meridians.size(), wantMeridians.size());
    for (size_t i = 0; i < meridians.size(); ++i) EXPECT_NEAR(meridians[i], wantMeridians[i], 1e-6);
    ASSERT_EQ(parallels.size(), wantParallels.size());
    for (size_t i = 0; i < parallels.size(); ++i) EXPECT_NEAR(parallels[i], wantParallels[i], 1e-6);
  }
}

// Round a polar cap: a label for every 30 degrees of longitude just
// outside the rim on its meridian, and the parallels 60, 70 and 80 named
// beside where they cross 45 degrees east, 3 pixels right of and above it.
TEST(MapLayout, PolarGraticuleLabelsRingTheCap) {
  for (const std::string& viewText : std::vector<std::string>{"north", "south"}) {
    SCOPED_TRACE(viewText);
    bool north = viewText == "north";
    XmlDocument doc = chartOf({"--view", viewText});
    ASSERT_FALSE(doc.elements.empty());
    double canvasWidth = std::stod(doc.elements[0].attributes.at("width"));
    double canvasHeight = std::stod(doc.elements[0].attributes.at("height"));
    base::Result<chart::ViewBox> parsed = chart::parseView(viewText);
    ASSERT_TRUE(parsed);
    chart::View view(*parsed, 0);
    double cx = view.left() + view.width() / 2, cy = view.top() + view.height() / 2;
    double rim = view.width() / 2;
    std::set<double> longitudes, latitudes;
    for (const XmlElement& e : doc.elements) {
      if (e.name != "text" || !doc.inGroup(e, "graticule-labels")) continue;
      Corners c = textCorners(e);
      for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(c.x[i] >= 0 && c.x[i] <= canvasWidth && c.y[i] >= 0 && c.y[i] <= canvasHeight)
            << "\"" << e.text << "\" off the canvas";
      }
      double value = degreesOf(e.text);
      double x = std::stod(e.attributes.at("x")), y = std::stod(e.attributes.at("y"));
      // Only the parallels end in N or S. Those are checked here and left, so that the code below
      // sees longitudes alone.
      if (e.text.back() == 'N' || e.text.back() == 'S') {
        latitudes.insert(value);
        chart::ChartPoint p = view.project(value, 45);
        EXPECT_NEAR(x, p.x + 3, 0.1) << e.text;
        EXPECT_NEAR(y, p.y - 3, 0.1) << e.text;
        continue;
      }
      // Both signs of 180 are the same meridian and count as one, since the expected set holds
      // only the positive value.
      longitudes.insert(value == -180 ? 180 : value);
      // The middle of the text (its baseline 4 pixels below) on the meridian.
      double mx = x - cx, my = y - 4 - cy;
      // Only the direction of this point from the centre is used. The distance of the label is
      // checked separately, as 14 pixels beyond the rim.
      chart::ChartPoint onRim = view.project(north ? 50 : -50, value);
      double rx = onRim.x - cx, ry = onRim.y - cy;
      EXPECT_NEAR(std::hypot(mx, my), rim + 14, 0.2) << e.text;
      // The signed angle between the label's direction and that of the meridian, from their cross
      // and dot products. Subtracting two separate angles could differ by a full turn at 180
      // degrees. The tolerance is in radians, a little over half a degree.
      EXPECT_NEAR(std::atan2(mx * ry - my * rx, mx * rx + my * ry), 0, 0.01) << e.text;
    }
    std::set<double> everyThirty;
    for (int lon = -150; lon <= 180; lon += 30) everyThirty.insert(lon);
    EXPECT_EQ(longitudes, everyThirty);
    std::set<double> parallels = {60, 70, 80};
    if (!north) parallels = {-60, -70, -80};
    EXPECT_EQ(latitudes, parallels);
  }
}

// Each contour label turned along its line where it stands, upright: its
// angle, within -90 to 90 degrees, that of the line over 8 pixels either
// side of its place, a vertex of the line.
TEST(MapLayout, ContourLabelsRunAlongTheirLines) {
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"--view", "world"},
                                             {"--view", "north", "--element", "F"},
                                             {"--view", "25:50:-125:-65", "--element", "I"}}) {
    SCOPED_TRACE(arguments[1]);
    XmlDocument doc = chartOf(arguments);
    base::Result<chart::ViewBox> parsed = chart::parseView(arguments[1]);
    ASSERT_TRUE(parsed);
    chart::View view(*parsed, 0);
    // All lines of the chart by the text of their level, each as a list of points. The map is
    // complete before any label is examined, so the pointers taken into it below stay valid.
    std::map<std::string, std::vector<std::vector<PathPoint>>> lines;
    for (const XmlElement& e : doc.elements) {
      if (e.name != "path" || !doc.inGroup(e, "contours")) continue;
      std::vector<std::vector<PathPoint>> subpaths;
      ASSERT_TRUE(readPathData(e.attributes.at("d"), subpaths));
      auto& all = lines[e.attributes.at("data-level")];
      all.insert(all.end(), subpaths.begin(), subpaths.end());
    }
    size_t checked = 0, turned = 0;
    for (const XmlElement& e : doc.elements) {
      if (e.name != "text" || !doc.inGroup(e, "labels")) continue;
      double x = 0, y = 0, angle = 0;
      ASSERT_EQ(std::sscanf(e.attributes.at("transform").c_str(), "translate(%lf %lf) rotate(%lf)",
                            &x, &y, &angle),
                3);
      EXPECT_GE(angle, -90);
      EXPECT_LE(angle, 90);
      // Within the map's frame, the polar caps' circle.
      Corners box = textCorners(e);
      for (int i = 0; i < 4; ++i) {
        // A polar map is a disc, so a corner inside the bounding rectangle could still lie outside
        // the map. The distance from the centre is measured instead.
        if (view.polar()) {
          EXPECT_LE(std::hypot(box.x[i] - view.left() - view.width() / 2,
                               box.y[i] - view.top() - view.height() / 2),
                    view.width() / 2)
              << e.text;
        } else {
          EXPECT_TRUE(box.x[i] >= view.left() && box.x[i] <= view.left() + view.width() &&
                      box.y[i] >= view.top() && box.y[i] <= view.top() + view.height())
              << e.text;
        }
      }
      std::string level = digitsOnly(e.text);
      // Labels with a decimal point are tested for their angle and their place in the frame only,
      // and do not count towards the totals at the end.
      if (level.find('.') != std::string::npos) continue;
      const std::vector<PathPoint>* line = nullptr;
      size_t at = 0;
      double nearest = 1e300;
      for (const auto& [data, subpaths] : lines) {
        // Compared as numbers, so that the label and the attribute need not be written alike.
        if (std::stod(data) != std::stod(level)) continue;
        for (const auto& path : subpaths) {
          for (size_t i = 0; i < path.size(); ++i) {
            double d = std::hypot(path[i].x - x, path[i].y - y);
            if (d < nearest) nearest = d, line = &path, at = i;
          }
        }
      }
      ASSERT_NE(line, nullptr) << e.text;
      EXPECT_LT(nearest, 0.5) << e.text << " at (" << x << ", " << y << ")";
      // From the nearest vertex, a walks back and b walks forward until each is at least 8 pixels
      // from the label or the line ends. Near an end of the line the stretch measured is therefore
      // shorter on that side.
      size_t a = at, b = at;
      const std::vector<PathPoint>& p = *line;
      while (a > 0 && std::hypot(p[a].x - x, p[a].y - y) < 8) --a;
      while (b + 1 < p.size() && std::hypot(p[b].x - x, p[b].y - y) < 8) ++b;
      double direction = std::atan2(p[b].y - p[a].y, p[b].x - p[a].x) * 180 / pi;
      double off = direction - angle;
      // A line has the same slope whichever way it is drawn, so half turns are taken out. A
      // direction of 170 against a label at -12 differs by 182, which leaves 2 and passes.
      off -= 180 * std::round(off / 180);
      EXPECT_LE(std::abs(off), 3) << e.text << " at (" << x << ", " << y << ") turned " << angle
                                  << ", its line " << direction;
      ++checked;
      turned += std::abs(angle) > 20 ? 1 : 0;
    }
    // Enough labels must have been compared with their lines, and at least two of them turned by
    // more than 20 degrees. Labels that all lay nearly flat would otherwise pass on a chart of
    // nearly level lines.
    EXPECT_GE(checked, 8u);
    EXPECT_GE(turned, 2u);
  }
}

}  // namespace
}  // namespace corvane::testing
