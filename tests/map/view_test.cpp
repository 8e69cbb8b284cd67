#include "chart/view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "chart/coastline.h"
#include "support/program_run.h"

namespace corvane::chart {
namespace {

constexpr double pi = 3.14159265358979323846;

chart::View viewOf(const std::string& text) {
  base::Result<chart::ViewBox> box = chart::parseView(text);
  EXPECT_TRUE(box) << box.error().message;
  return chart::View(box ? *box : chart::ViewBox{}, 0);
}

TEST(MapView, WorldIsEquirectangular) {
  chart::View v = viewOf("world");
  chart::ChartPoint centre = v.project(0, 0);
  EXPECT_DOUBLE_EQ(centre.x, v.left() + v.width() / 2);
  EXPECT_DOUBLE_EQ(centre.y, v.top() + v.height() / 2);
  chart::ChartPoint corner = v.project(90, -180);
  EXPECT_DOUBLE_EQ(corner.x, v.left());
  EXPECT_DOUBLE_EQ(corner.y, v.top());
  // Equal steps of latitude and longitude are equal steps on the chart,
  // and a degree is as long either way.
  chart::ChartPoint a = v.project(10, 20), b = v.project(40, 80);
  EXPECT_NEAR((b.x - a.x) / 60, (a.y - b.y) / 30, 1e-9);
  EXPECT_NEAR((b.x - a.x) / 60, v.width() / 360, 1e-9);
}

TEST(MapView, CapsLookDownOnTheirPoleWithGreenwichTowardsTheEquator) {
  struct Case {
    const char* view;
    double pole;
    double greenwichSign;  // +1: Greenwich below the pole on the chart
  };
  for (const Case& k : {Case{"north", 90, 1}, Case{"south", -90, -1}}) {
    SCOPED_TRACE(k.view);
    chart::View v = viewOf(k.view);
    chart::ChartPoint pole = v.project(k.pole, 0);
    EXPECT_NEAR(pole.x, v.left() + v.width() / 2, 1e-9);
    EXPECT_NEAR(pole.y, v.top() + v.height() / 2, 1e-9);
    double rim = k.pole > 0 ? 50 : -50;
    chart::ChartPoint greenwich = v.project(rim, 0), east = v.project(rim, 90);
    // The rim at 50 degrees is the frame's circle.
    EXPECT_NEAR(std::hypot(greenwich.x - pole.x, greenwich.y - pole.y), v.width() / 2, 1e-9);
    EXPECT_NEAR(greenwich.x, pole.x, 1e-9);
    EXPECT_GT((greenwich.y - pole.y) * k.greenwichSign, 0);
    EXPECT_GT(east.x, pole.x);  // 90 degrees east to the right, in both caps
    // Stereographic: distances from the pole as tan(colatitude / 2).
    double sixty = k.pole > 0 ? 60 : -60;
    chart::ChartPoint p = v.project(sixty, 0);
    EXPECT_NEAR(std::abs(p.y - pole.y) / std::abs(greenwich.y - pole.y),
                std::tan(15 * pi / 180) / std::tan(20 * pi / 180), 1e-12);
  }
}

TEST(MapView, UnprojectingGivesThePlaceBack) {
  for (const char* text : {"world", "north", "south", "20:60:-20:40", "40:75:150:-120"}) {
    SCOPED_TRACE(text);
    chart::View v = viewOf(text);
    for (int r = 0; r < v.rows(); r += 7) {
      for (int c = 0; c < v.columns(); c += 7) {
        chart::GeoPoint g = v.node(c, r);
        chart::ChartPoint p = v.project(g.latitude, g.longitude),
                          q = v.gridToChart({1.0 * c, 1.0 * r});
        if (std::abs(g.latitude) > 89.999) continue;  // every longitude is the pole
        EXPECT_NEAR(p.x, q.x, 1e-6);
        EXPECT_NEAR(p.y, q.y, 1e-6);
      }
    }
  }
}

TEST(MapView, RegionsAcrossTheDateLineKeepTheirLongitudesInOrder) {
  chart::View v = viewOf("40:75:150:-120");  // 150 E eastward to 120 W
  EXPECT_LT(v.project(60, 170).x, v.project(60, -170).x);
  EXPECT_TRUE(v.contains(60, 180));
  EXPECT_TRUE(v.contains(60, -130));
  EXPECT_FALSE(v.contains(60, 0));
}

TEST(MapView, BadViewsAreRefused) {
  for (const char* text : {"east", "", "10:20:30", "10:20:30:40:50", "a:b:c:d", "-91:0:0:10",
                           "0:0.2:0:10", "0:10:5:5.2"}) {
    base::Result<chart::ViewBox> box = chart::parseView(text);
    ASSERT_FALSE(box) << text;
    EXPECT_NE(box.error().message, "") << text;
  }
}

// The coast joins land across the edge meridian of a cylindrical view:
// drawn naively, such a step would cross the whole chart.
// A damaged outline file is refused with the line at fault.
TEST(MapView, DamagedOutlinesAreRefusedWithTheirLine) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"", "no ring"},
      {"# only a comment\n", "no ring"},
      {"ring 1\n0 0\n", "line 1: not \"ring N\" with N at least 2"},
      {"rings 2\n0 0\n1 1\n", "line 1: not \"ring N\" with N at least 2"},
      {"ring 2\n0 0\n1 x\n", "line 3: not a \"longitude latitude\" line of its ring"},
      {"# outlines\nring 3\n0 0\n1 1\n", "line 4: not a \"longitude latitude\" line of its ring"},
  };
  for (const auto& c : cases) {
    base::Result<std::vector<chart::Ring>> read = chart::parseCoastline(c.text);
    ASSERT_FALSE(read) << c.text;
    EXPECT_EQ(read.error().message, c.message) << c.text;
  }
  base::Result<std::vector<chart::Ring>> good =
      chart::parseCoastline("ring 2\n0 0\n1 1\n# end\nring 2\n2 2\n3 3\n");
  ASSERT_TRUE(good) << good.error().message;
  EXPECT_EQ(good->size(), 2u);
  // Blanks, tabs and a carriage return around the numbers, a plus sign.
  good = chart::parseCoastline("ring 2\n  10.5   -3.25\r\n\t-170 +80\n");
  ASSERT_TRUE(good) << good.error().message;
  ASSERT_EQ(good->size(), 1u);
  ASSERT_EQ((*good)[0].size(), 2u);
  EXPECT_EQ((*good)[0][0].longitude, 10.5);
  EXPECT_EQ((*good)[0][0].latitude, -3.25);
  EXPECT_EQ((*good)[0][1].longitude, -170);
  EXPECT_EQ((*good)[0][1].latitude, 80);
}

TEST(MapView, CoastlineNeverJumpsAcrossTheChart) {
  base::Result<std::vector<chart::Ring>> read =
      chart::readCoastline(testing::sourcePath("data/coastline.txt"));
  ASSERT_TRUE(read) << read.error().message;
  const std::vector<chart::Ring>& rings = *read;
  for (const char* text : {"world", "40:75:150:-120", "north", "south"}) {
    SCOPED_TRACE(text);
    chart::View v = viewOf(text);
    double longest = 0;
    for (const auto& line : coastlineLines(rings, v)) {
      for (size_t i = 1; i < line.size(); ++i) {
        longest =
            std::max(longest, std::hypot(line[i].x - line[i - 1].x, line[i].y - line[i - 1].y));
      }
    }
    // The coarse outlines step a few degrees at most; a step across the
    // edge meridian would span most of the width.
    EXPECT_LT(longest, v.width() / 4);
  }
}

// A region: equirectangular, its longitudes shortened by the cosine of
// its middle latitude, 900 pixels wide or at most 640 high; a narrow one
// kept 360 wide by growing downwards, up to 1100 pixels.
TEST(MapView, RegionTakesItsShapeAndSize) {
  struct Case {
    const char* view;
    double width, height;
  };
  constexpr double degree = 3.14159265358979323846 / 180;
  const Case cases[] = {
      // 60 by 25 degrees about 37.5: 900 wide, 25 x 15 / cos 37.5 high.
      {"25:50:-125:-65", 900, 25 * 15 / std::cos(37.5 * degree)},
      // 55 by 75 about -22.5: 640 high, 55 x 640 / 75 x cos 22.5 wide.
      {"-60:15:-85:-30", 55 * 640.0 / 75 * std::cos(22.5 * degree), 640},
      // 20 by 60 about 30: 184 wide at 640 high, too narrow; 360 wide
      // would be 1247 high: the tallest, 1100, and 20 x 1100 / 60 x cos 30.
      {"0:60:0:20", 20 * 1100.0 / 60 * std::cos(30 * degree), 1100},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.view);
    chart::View v = viewOf(k.view);
    EXPECT_NEAR(v.width(), k.width, 1e-9);
    EXPECT_NEAR(v.height(), k.height, 1e-9);
  }
}

// An outline across the edge meridian ends at one edge and goes on from
// the other at the same height, between the heights of the places either
// side: where the segment between them crosses.
TEST(MapView, CoastlineCrossesTheEdgeMeridianWhereItsSegmentDoes) {
  base::Result<std::vector<chart::Ring>> read =
      chart::readCoastline(testing::sourcePath("data/coastline.txt"));
  ASSERT_TRUE(read) << read.error().message;
  chart::View v = viewOf("world");
  double west = v.left(), east = v.left() + v.width();
  auto lines = coastlineLines(*read, v);
  size_t crossings = 0;
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    const auto &a = lines[i], &b = lines[i + 1];
    if (a.size() < 2 || b.size() < 2) continue;
    const chart::ChartPoint &end = a.back(), &start = b.front();
    bool across = (std::abs(end.x - east) < 1e-9 && std::abs(start.x - west) < 1e-9) ||
                  (std::abs(end.x - west) < 1e-9 && std::abs(start.x - east) < 1e-9);
    if (!across) continue;
    ++crossings;
    EXPECT_DOUBLE_EQ(end.y, start.y);
    double before = a[a.size() - 2].y, after = b[1].y;
    EXPECT_GE(end.y, std::min(before, after) - 1e-9);
    EXPECT_LE(end.y, std::max(before, after) + 1e-9);
    // On the straight line between them, the width of the map apart.
    double run = std::abs(end.x - a[a.size() - 2].x) + std::abs(b[1].x - start.x);
    if (run > 0) {
      double t = std::abs(end.x - a[a.size() - 2].x) / run;
      EXPECT_NEAR(end.y, before + t * (after - before), 1e-6);
    }
  }
  EXPECT_GE(crossings, 2u);
}

}  // namespace
}  // namespace corvane::chart
