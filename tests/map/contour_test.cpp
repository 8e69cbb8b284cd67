#include "chart/contour.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <span>
#include <vector>

namespace corvane::chart {
namespace {

// Values at the nodes, row by row from the top.
struct ValueGrid {
  int columns = 0;
  int rows = 0;
  bool circular = false;
  std::vector<double> values;
};

ValueGrid gridOf(int columns, int rows, const std::function<double(int, int)>& value,
                 bool circular = false) {
  ValueGrid g;
  g.columns = columns;
  g.rows = rows;
  g.circular = circular;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) g.values.push_back(value(c, r));
  }
  return g;
}

// The levels traced over the grid's rows, given one at a time.
LevelTracer traced(const ValueGrid& g, std::vector<double> levels) {
  LevelTracer tracer(g.columns, g.rows, g.circular, std::move(levels));
  for (int r = 0; r < g.rows; ++r) {
    tracer.addRow(std::span(g.values).subspan(static_cast<size_t>(r * g.columns),
                                              static_cast<size_t>(g.columns)));
  }
  return tracer;
}

LevelLines traceLevel(const ValueGrid& g, double level, const PolePoint& pole) {
  return traced(g, {level}).lines(0, pole);
}

GridShape shapeOf(const ValueGrid& g) { return traced(g, {}).shape(); }

std::vector<std::vector<GridPoint>> superlevelRings(const ValueGrid& g, const LevelLines& level,
                                                    const LevelLines* wrap) {
  return chart::superlevelRings(shapeOf(g), level, wrap);
}

// Shoelace area of a closed ring (first point repeated at the end).
double ringArea(const std::vector<GridPoint>& ring) {
  double sum = 0;
  for (size_t i = 0; i + 1 < ring.size(); ++i) {
    sum += ring[i].column * ring[i + 1].row - ring[i + 1].column * ring[i].row;
  }
  return std::abs(sum) / 2;
}

// Even-odd area of a set of disjoint or nested rings, from a fine sample
// of points: an independent check of what a renderer fills.
double evenOddArea(const std::vector<std::vector<GridPoint>>& rings, double width, double height) {
  const int n = 400;
  int inside = 0;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      double x = (i + 0.5) * width / n, y = (j + 0.5) * height / n;
      bool in = false;
      for (const auto& ring : rings) {
        for (size_t k = 0; k + 1 < ring.size(); ++k) {
          const GridPoint& a = ring[k];
          const GridPoint& b = ring[k + 1];
          if ((a.row > y) != (b.row > y) &&
              x < a.column + (y - a.row) * (b.column - a.column) / (b.row - a.row)) {
            in = !in;
          }
        }
      }
      inside += in;
    }
  }
  return inside * width * height / (n * n);
}

struct RegionCase {
  const char* name;
  std::function<double(int, int)> value;
  double level;
  double area;  // of the grid's 5 x 3 cells at or above the level
};

TEST(Contour, SuperlevelRingsCoverExactlyTheRegionAtOrAboveTheLevel) {
  const RegionCase cases[] = {
      // A ramp along the columns: the region right of column 2.5.
      {"ramp by column", [](int c, int) { return 1.0 * c; }, 2.5, 2.5 * 3},
      // Falling down the rows: the region above row 1.25.
      {"ramp by row", [](int, int r) { return 10.0 - 4.0 * r; }, 5.0, 5 * 1.25},
      {"level below every value", [](int c, int r) { return 1.0 * c + r; }, -1, 15},
      {"level above every value", [](int c, int r) { return 1.0 * c + r; }, 100, 0},
      // A diagonal ramp: the triangle beyond c + r = 6, of legs 2.
      {"diagonal", [](int c, int r) { return 1.0 * c + r; }, 6, 2.0 * 2 / 2},
      // A single high node in the middle: a diamond of half-diagonal 0.5.
      {"peak", [](int c, int r) { return c == 2 && r == 1 ? 1.0 : 0.0; }, 0.5, 0.5},
      // A single low node: everything but that diamond.
      {"pit", [](int c, int r) { return c == 2 && r == 1 ? 0.0 : 1.0; }, 0.5, 15 - 0.5},
      // Levels at node values: the nodes at the level are in the region.
      {"level at the peak's value", [](int c, int r) { return c == 2 && r == 1 ? 1.0 : 0.0; }, 1,
       0},
      {"level at the pit's value", [](int c, int r) { return c == 2 && r == 1 ? 0.0 : 1.0; }, 0,
       15},
      {"level at a column of nodes", [](int c, int) { return 1.0 * c; }, 2, 3 * 3},
      {"level at the last column", [](int c, int) { return 1.0 * c; }, 5, 0},
      {"level at every node", [](int, int) { return 3.0; }, 3, 15},
      // Two lines meeting at a node of the top row: the region widening
      // down from it, |c - 2| <= r.
      {"lines meeting on the border", [](int c, int r) { return r - std::abs(c - 2.0); }, 0,
       4 + 4.5},
  };
  for (const RegionCase& k : cases) {
    SCOPED_TRACE(k.name);
    ValueGrid g = gridOf(6, 4, k.value);
    LevelLines lines = traceLevel(g, k.level, nullptr);
    auto rings = superlevelRings(g, lines, nullptr);
    EXPECT_NEAR(evenOddArea(rings, 5, 3), k.area, 0.05);
    for (const auto& ring : rings) {
      ASSERT_GE(ring.size(), 4u);
      EXPECT_EQ(ring.front().column, ring.back().column);
      EXPECT_EQ(ring.front().row, ring.back().row);
      for (size_t i = 0; i + 1 < ring.size(); ++i) {
        EXPECT_FALSE(ring[i].column == ring[i + 1].column && ring[i].row == ring[i + 1].row)
            << "(" << ring[i].column << ", " << ring[i].row << ") repeated";
      }
      EXPECT_GT(ringArea(ring), 0);
    }
  }
}

TEST(Contour, LineOfARampCrossesTheGridWhereTheValueEqualsTheLevel) {
  ValueGrid g = gridOf(6, 4, [](int c, int) { return 10.0 * c; });
  LevelLines lines = traceLevel(g, 25, nullptr);
  ASSERT_EQ(lines.lines.size(), 1u);
  const ContourLine& line = lines.lines[0];
  EXPECT_FALSE(line.closed);
  ASSERT_EQ(line.points.size(), 4u);  // one crossing on each row
  for (const GridPoint& p : line.points) EXPECT_DOUBLE_EQ(p.column, 2.5);
}

TEST(Contour, ClosedLineRoundAPeakHasTheHigherValuesInside) {
  // A cone: 10 at (3, 3) falling by 1 per unit of distance.
  ValueGrid g = gridOf(7, 7, [](int c, int r) { return 10 - std::hypot(c - 3.0, r - 3.0); });
  LevelLines lines = traceLevel(g, 8, nullptr);
  ASSERT_EQ(lines.lines.size(), 1u);
  EXPECT_TRUE(lines.lines[0].closed);
  auto rings = superlevelRings(g, lines, nullptr);
  ASSERT_EQ(rings.size(), 1u);
  // The circle of radius 2 drawn through its crossings on the grid lines.
  EXPECT_NEAR(ringArea(rings[0]), 3.14159 * 4, 1.2);
  EXPECT_NEAR(evenOddArea(rings, 6, 6), ringArea(rings[0]), 0.1);
}

TEST(Contour, SaddleLinesDoNotCross) {
  // High corners (0,0) and (1,1), low (1,0) and (0,1); the centre, their
  // mean 0.5, is above 0.4 and below 0.6.
  ValueGrid g = gridOf(2, 2, [](int c, int r) { return c == r ? 1.0 : 0.0; });
  for (double level : {0.4, 0.6}) {
    LevelLines lines = traceLevel(g, level, nullptr);
    ASSERT_EQ(lines.lines.size(), 2u);
    auto rings = superlevelRings(g, lines, nullptr);
    // Level 0.4: the high corners joined through the middle, everything
    // but two corner triangles of legs 0.4 (area 0.08 each); level 0.6:
    // two corner triangles of legs 0.4.
    double expected = level < 0.5 ? 1 - 2 * 0.08 : 2 * 0.08;
    EXPECT_NEAR(evenOddArea(rings, 1, 1), expected, 0.01);
  }
}

// Angles rising eastward through the jump from +180 to -180:
// columns 150, 170, -170, -150, -130.
ValueGrid wrappingRamp() {
  return gridOf(
      5, 3,
      [](int c, int) {
        double v = 150 + 20.0 * c;
        return v > 180 ? v - 360 : v;
      },
      true);
}

TEST(Contour, NoLineWhereTheAnglesJumpFromPlusToMinus180) {
  ValueGrid g = wrappingRamp();
  struct Expected {
    double level;
    double column;  // where its line runs; -1 for no line
  };
  const Expected rows[] = {{160, 0.5}, {180, 1.5}, {-180, 1.5}, {-160, 2.5},   {-140, 3.5},
                           {0, -1},    {90, -1},   {-90, -1},   {170.5, 1.025}};
  for (const Expected& e : rows) {
    SCOPED_TRACE(e.level);
    LevelLines lines = traceLevel(g, e.level, nullptr);
    if (e.column < 0) {
      EXPECT_TRUE(lines.lines.empty());
      continue;
    }
    ASSERT_EQ(lines.lines.size(), 1u);
    for (const GridPoint& p : lines.lines[0].points) EXPECT_NEAR(p.column, e.column, 1e-12);
  }
}

TEST(Contour, BandsOfWrappingAnglesEndAt180) {
  ValueGrid g = wrappingRamp();
  LevelLines wrap = traceLevel(g, 180, nullptr);
  // At or above 160: from column 0.5 to the jump at 1.5; at or above
  // -160: from 2.5 to the east edge, and from the west edge to the jump.
  LevelLines high = traceLevel(g, 160, nullptr);
  EXPECT_NEAR(evenOddArea(superlevelRings(g, high, &wrap), 4, 2), 1.0 * 2, 0.02);
  LevelLines low = traceLevel(g, -160, nullptr);
  EXPECT_NEAR(evenOddArea(superlevelRings(g, low, &wrap), 4, 2), (1.5 + 1.5) * 2, 0.02);
}

TEST(Contour, LinesThatTurnRoundAPoleEndAtThePolePoint) {
  // The angle of each node seen from (2.5, 2.5), counter-clockwise from
  // the east as the rows go up: every level has one line from the pole.
  ValueGrid g = gridOf(
      6, 6,
      [](int c, int r) { return std::atan2(2.5 - r, c - 2.5) * 180 / 3.14159265358979323846; },
      true);
  const GridPoint pole{2.4, 2.6};
  PolePoint at = [&](int c, int r) {
    EXPECT_EQ(c, 2);
    EXPECT_EQ(r, 2);
    return pole;
  };
  for (double level : {0.0, 45.0, 90.0, -90.0, 180.0, -135.0}) {
    SCOPED_TRACE(level);
    LevelLines lines = traceLevel(g, level, at);
    ASSERT_EQ(lines.lines.size(), 1u);
    const ContourLine& line = lines.lines[0];
    EXPECT_FALSE(line.closed);
    const GridPoint& end =
        line.points.front().column == pole.column ? line.points.front() : line.points.back();
    EXPECT_EQ(end.column, pole.column);
    EXPECT_EQ(end.row, pole.row);
  }
  // The half at or above 0 (north of the pole's row), closed through the
  // pole by the line of 180: half the grid, give or take the pole's shift.
  LevelLines wrap = traceLevel(g, 180, at);
  LevelLines zero = traceLevel(g, 0, at);
  EXPECT_NEAR(evenOddArea(superlevelRings(g, zero, &wrap), 5, 5), 12.5, 0.6);
}

void expectSameLines(const LevelLines& a, const LevelLines& b) {
  ASSERT_EQ(a.lines.size(), b.lines.size());
  EXPECT_EQ(a.first, b.first);
  EXPECT_EQ(a.last, b.last);
  for (size_t i = 0; i < a.lines.size(); ++i) {
    EXPECT_EQ(a.lines[i].closed, b.lines[i].closed);
    ASSERT_EQ(a.lines[i].points.size(), b.lines[i].points.size());
    for (size_t k = 0; k < a.lines[i].points.size(); ++k) {
      EXPECT_EQ(a.lines[i].points[k].column, b.lines[i].points[k].column);
      EXPECT_EQ(a.lines[i].points[k].row, b.lines[i].points[k].row);
    }
  }
}

TEST(Contour, SeveralLevelsTracedAtOnceGiveTheLinesOfEachAlone) {
  struct Case {
    const char* name;
    ValueGrid grid;
    std::vector<double> levels;  // in no order, with a repeat
  };
  const double pi = 3.14159265358979323846;
  auto turning = [pi](int c, int r) { return std::atan2(3.5 - r, c - 4.5) * 180 / pi; };
  auto hole = [](int c, int r) { return c == 3 && r == 2 ? NAN : std::sin(c * 0.7) * r; };
  const Case cases[] = {
      // Saddles, the levels at node values, and outside the values.
      {"waves",
       gridOf(9, 7, [](int c, int r) { return (c % 3 - 1.0) * (r % 3 - 1.0); }),
       {0.5, -1, 0, 1, -0.5, 0, 2, -3}},
      {"a node without a value", gridOf(8, 6, hole), {0, 1.5, -2, 0.25}},
      // Grids one cell wide or high: every cell on the border.
      {"one row of cells",
       gridOf(6, 2, [](int c, int r) { return c * (r + 1.0); }),
       {0.5, 2, 3.5, 7, -1}},
      {"one column of cells",
       gridOf(2, 5, [](int c, int r) { return r - 2.0 * c; }),
       {0.5, 1, -1.5, 3}},
      // Angles round a pole, and across the jump at 180, where a level
      // crosses a cell a turn away (-170 as 190).
      {"angles round a pole", gridOf(10, 8, turning, true), {180, -170, 0, 90, -90, 170, 45}},
      {"angles near 180",
       gridOf(
           7, 5, [](int c, int r) { return 150.0 + 12 * c - 3 * r - (c > 3 ? 360 : 0); }, true),
       {-180, 180, 170, -170, 160, -150, 100}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const LevelTracer together = traced(k.grid, k.levels);
    int withLines = 0;
    for (size_t i = 0; i < k.levels.size(); ++i) {
      SCOPED_TRACE(k.levels[i]);
      LevelLines alone = traceLevel(k.grid, k.levels[i], nullptr);
      withLines += alone.lines.empty() ? 0 : 1;
      EXPECT_EQ(together.crosses(i), !alone.lines.empty());
      expectSameLines(together.lines(i, nullptr), alone);
    }
    EXPECT_GE(withLines, 3);
  }
}

// Rings along the border take the grid's first node from the tracer,
// which has seen it pass: a level below every value is the whole grid,
// one above none, with no line to say so.
// A grid whose every node lies at a level: the nodes belong to the band
// above it, none to the band below.
TEST(Contour, NodesAtTheLevelOfABandsTopAreOutsideIt) {
  const ValueGrid g = gridOf(4, 3, [](int, int) { return 3.0; });
  const LevelTracer tracer = traced(g, {1, 3});
  const LevelLines one = tracer.lines(0, nullptr), three = tracer.lines(1, nullptr);
  EXPECT_TRUE(bandRings(tracer.shape(), &one, &three, nullptr).empty());
  EXPECT_NEAR(evenOddArea(bandRings(tracer.shape(), &three, nullptr, nullptr), 3, 2), 6, 0.02);
}

TEST(Contour, TheFirstNodeDecidesARegionWithoutLines) {
  const ValueGrid g = gridOf(4, 3, [](int c, int r) { return 10.0 + c + r; });
  const GridShape shape = shapeOf(g);
  EXPECT_EQ(shape.columns, 4);
  EXPECT_EQ(shape.rows, 3);
  EXPECT_EQ(shape.corner, 10);
  EXPECT_NEAR(evenOddArea(superlevelRings(g, traceLevel(g, 5, nullptr), nullptr), 3, 2), 6, 0.02);
  EXPECT_TRUE(superlevelRings(g, traceLevel(g, 50, nullptr), nullptr).empty());
}

}  // namespace
}  // namespace corvane::chart
