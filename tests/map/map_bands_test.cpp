// The filled bands of a chart against the field: at places spread over the
// map, the colour painted there (the last band drawn that covers the
// place, filled by the even-odd rule) is the colour the legend gives to
// the range holding the field's value there, computed as the dialog
// computes it. A band drawn at the wrong level, or a level filled over
// the whole map, paints places with the colour of another range.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "chart/view.h"
#include "map/map_run.h"
#include "map/svg_reading.h"

namespace corvane::testing {
namespace {

using chart::ChartPoint;
using chart::GeoPoint;
using chart::View;
using chart::ViewBox;

constexpr float chartDate = 2025.5f;

struct Fill {
  std::string colour;
  bool wholeRect = false;  // the band under every other, a rectangle
  double left = 0, top = 0, right = 0, bottom = 0;
  std::vector<std::vector<PathPoint>> rings;
};

// Even-odd: the place is inside when a ray from it crosses the rings an
// odd number of times.
bool covers(const Fill& fill, const chart::ChartPoint& p) {
  if (fill.wholeRect) {
    return p.x >= fill.left && p.x <= fill.right && p.y >= fill.top && p.y <= fill.bottom;
  }
  bool inside = false;
  for (const auto& ring : fill.rings) {
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
      const PathPoint &a = ring[i], &b = ring[j];
      if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x)) {
        inside = !inside;
      }
    }
  }
  return inside;
}

struct LegendRange {
  double from, to;
  std::string colour;
};

double valueOf(const std::string& element, const field::PointResult& r) {
  if (element == "D") return r.declination;
  if (element == "I") return r.inclination;
  if (element == "F") return r.totalIntensity;
  if (element == "Z") return r.verticalComponent;
  ADD_FAILURE() << element;
  return 0;
}

struct BandCase {
  std::string element;
  std::string view;
};

TEST(MapBands, EveryPlaceIsPaintedWithTheLegendColourOfItsValue) {
  const BandCase cases[] = {{"D", "world"},          {"F", "world"}, {"D", "north"},
                            {"I", "south"},          {"Z", "world"}, {"D", "25:50:-125:-65"},
                            {"F", "-45:-10:110:160"}};
  const engine::Model& models = shippedModels("igrf14.dat");
  for (const BandCase& k : cases) {
    SCOPED_TRACE(k.element + " " + k.view);
    ProgramRun run = runMap({"--element", k.element, "--view", k.view, "--date", "2025.5"});
    ASSERT_EQ(run.status, 0) << run.err;
    XmlDocument doc = readXml(run.out);
    ASSERT_TRUE(doc.ok()) << doc.error;
    std::vector<Fill> fills;
    std::vector<LegendRange> legend;
    std::set<double> levels;
    for (const XmlElement& e : doc.elements) {
      if (doc.inGroup(e, "bands") && e.name == "rect") {
        Fill f;
        f.colour = e.attributes.at("fill");
        f.wholeRect = true;
        f.left = std::stod(e.attributes.at("x"));
        f.top = std::stod(e.attributes.at("y"));
        f.right = f.left + std::stod(e.attributes.at("width"));
        f.bottom = f.top + std::stod(e.attributes.at("height"));
        fills.push_back(f);
      } else if (doc.inGroup(e, "bands") && e.name == "path") {
        Fill f;
        f.colour = e.attributes.at("fill");
        ASSERT_TRUE(readPathData(e.attributes.at("d"), f.rings));
        fills.push_back(f);
      } else if (doc.inGroup(e, "legend") && e.name == "rect" && e.attributes.count("data-from")) {
        legend.push_back({std::stod(e.attributes.at("data-from")),
                          std::stod(e.attributes.at("data-to")), e.attributes.at("fill")});
      } else if (doc.inGroup(e, "contours") && e.name == "path") {
        levels.insert(std::stod(e.attributes.at("data-level")));
      }
    }
    ASSERT_FALSE(fills.empty());
    ASSERT_GE(legend.size(), 3u);
    chart::View view(
        [&] {
          base::Result<chart::ViewBox> box = chart::parseView(k.view);
          EXPECT_TRUE(box) << box.error().message;
          return box ? *box : chart::ViewBox{};
        }(),
        0);
    bool angle = k.element == "D";
    auto value = [&](const chart::ChartPoint& p, double& v) {
      chart::GeoPoint g = view.unproject(p);
      if (!(std::abs(g.latitude) <= 90)) return false;
      engine::Evaluation e = dialogPoint(models, chartDate, 0, static_cast<float>(g.latitude),
                                         static_cast<float>(g.longitude));
      v = valueOf(k.element, e.single);
      // Near a dip pole the declination turns within a grid cell.
      return e.status == engine::PointStatus::computed && v != 999.0 &&
             (!angle || e.single.horizontalIntensity > 6000);
    };
    chart::ChartPoint origin = view.gridToChart({0, 0}), corner = view.gridToChart({1, 1});
    double stepX = corner.x - origin.x, stepY = corner.y - origin.y;
    std::set<size_t> bandsSeen;
    size_t sampled = 0;
    constexpr int across = 48, down = 30;
    for (int a = 0; a < across; ++a) {
      for (int b = 0; b < down; ++b) {
        chart::ChartPoint p{view.left() + view.width() * (a + 0.5) / across,
                            view.top() + view.height() * (b + 0.5) / down};
        if (view.polar() &&
            std::hypot(p.x - view.left() - view.width() / 2, p.y - view.top() - view.height() / 2) >
                view.width() / 2 - 2 * stepX) {
          continue;
        }
        double v = 0;
        if (!value(p, v)) continue;
        // Away from every level by more than the field changes over two
        // grid steps, where the traced band and the true one may differ.
        double reach = 0;
        bool usable = true;
        for (chart::ChartPoint q :
             {chart::ChartPoint{p.x + 2 * stepX, p.y}, chart::ChartPoint{p.x - 2 * stepX, p.y},
              chart::ChartPoint{p.x, p.y + 2 * stepY}, chart::ChartPoint{p.x, p.y - 2 * stepY}}) {
          double w = 0;
          usable = usable && value(q, w);
          double d = w - v;
          if (angle) d -= 360 * std::round(d / 360);
          reach = std::max(reach, std::abs(d));
        }
        if (!usable) continue;
        for (double level : levels) {
          for (double shift : {-360.0, 0.0, 360.0}) {
            if (!angle && shift != 0) continue;
            usable = usable && std::abs(v - (level + shift)) > reach;
          }
        }
        if (!usable) continue;
        size_t band = legend.size();
        for (size_t i = 0; i < legend.size(); ++i) {
          if (v >= legend[i].from && v < legend[i].to) band = i;
        }
        ASSERT_LT(band, legend.size()) << "no legend range holds " << v;
        std::string painted;
        for (const Fill& f : fills) {
          if (covers(f, p)) painted = f.colour;
        }
        ++sampled;
        bandsSeen.insert(band);
        ASSERT_EQ(painted, legend[band].colour)
            << "at (" << p.x << ", " << p.y << ") the value is " << v << ", in "
            << legend[band].from << " to " << legend[band].to;
      }
    }
    EXPECT_GT(sampled, 200u);
    EXPECT_GE(bandsSeen.size(), std::min<size_t>(legend.size(), 6)) << "too few bands sampled";
  }
}

struct Rgb {
  int r, g, b;
  double luminance() const { return 0.2126 * r + 0.7152 * g + 0.0722 * b; }
};

// The legend's colours, lowest band first, with where each band starts.
std::vector<std::pair<double, Rgb>> legendColours(const std::vector<std::string>& arguments) {
  std::vector<std::string> full = arguments;
  full.insert(full.end(), {"--date", "2025.5"});
  ProgramRun run = runMap(full);
  EXPECT_EQ(run.status, 0) << run.err;
  XmlDocument doc = readXml(run.out);
  EXPECT_TRUE(doc.ok()) << doc.error;
  std::vector<std::pair<double, Rgb>> colours;
  for (const XmlElement& e : doc.elements) {
    if (e.name != "rect" || !doc.inGroup(e, "legend") || !e.attributes.count("data-from")) continue;
    unsigned r = 0, g = 0, b = 0;
    EXPECT_EQ(std::sscanf(e.attributes.at("fill").c_str(), "#%2x%2x%2x", &r, &g, &b), 3);
    Rgb c{static_cast<int>(r), static_cast<int>(g), static_cast<int>(b)};
    colours.push_back({std::stod(e.attributes.at("data-from")), c});
  }
  return colours;
}

// A sequential scale runs from pale yellow (least) to deep blue
// (greatest), darker band by band; a diverging one from blue (negative)
// through a pale neutral at zero to red (positive), lighter towards zero
// from either end. Neighbouring bands differ a little.
TEST(MapBands, ColourScalesRunAsTheirLegendsSay) {
  for (const std::string element : {"F", "H"}) {
    SCOPED_TRACE(element);
    auto colours = legendColours({"--element", element});
    ASSERT_GE(colours.size(), 10u);
    const Rgb &least = colours.front().second, &greatest = colours.back().second;
    EXPECT_TRUE(least.r > 200 && least.g > 200 && least.b < least.g) << least.r;
    EXPECT_TRUE(greatest.b > greatest.r && greatest.b > greatest.g && greatest.luminance() < 80);
    for (size_t i = 1; i < colours.size(); ++i) {
      EXPECT_LT(colours[i].second.luminance(), colours[i - 1].second.luminance()) << i;
    }
  }
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"--element", "D"}, {"--element", "Z"}}) {
    SCOPED_TRACE(arguments[1]);
    auto colours = legendColours(arguments);
    ASSERT_GE(colours.size(), 10u);
    for (size_t i = 0; i < colours.size(); ++i) {
      const Rgb& c = colours[i].second;
      bool below = i + 1 < colours.size() && colours[i + 1].first <= 0;
      if (below) {
        EXPECT_GT(c.b, c.r) << colours[i].first;
      } else if (colours[i].first >= 0) {
        EXPECT_GT(c.r, c.b) << colours[i].first;
      }
      if (i == 0) continue;
      const Rgb& before = colours[i - 1].second;
      if (colours[i].first <= 0) {
        EXPECT_GT(c.luminance(), before.luminance()) << colours[i].first;
      } else {
        EXPECT_LT(c.luminance(), before.luminance()) << colours[i].first;
      }
    }
  }
  for (const std::string element : {"F", "D"}) {
    auto colours = legendColours({"--element", element});
    for (size_t i = 1; i < colours.size(); ++i) {
      const Rgb &a = colours[i - 1].second, &b = colours[i].second;
      EXPECT_LE(std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}), 40)
          << element << " from " << colours[i].first;
    }
  }
}

}  // namespace
}  // namespace corvane::testing
