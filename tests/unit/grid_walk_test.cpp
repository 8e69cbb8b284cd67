// The grid walk hands back every node of a grid in the grid's order, each
// the evaluation the node has alone, whatever the threads and however its
// rows are cut into stretches; refused rows and columns are told; a walk
// stopped by its caller stops.

#include "engine/grid_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "field/typed_values.h"
#include "support/program_run.h"

namespace corvane::engine {
namespace {

Model opened(const std::string& relative) {
  base::Result<Model> model = Model::open(testing::sourcePath(relative));
  if (!model) throw std::runtime_error(relative + ": " + model.error().message);
  return std::move(*model);
}

Point base(float date, float height) {
  return Point::of(date, field::CoordinateSystem::geodetic, 0, 0, height);
}

// The node as a point of its own: the grid's floats.
Point node(const Point& base, const Grid& grid, std::size_t i) {
  Point p = base;
  p.latitude = p.single.latitude = grid.latitudeOfRow(i / grid.columns());
  p.longitude = p.single.longitude =
      field::westernLongitude(grid.longitudeOfColumn(i % grid.columns()));
  return p;
}

// PointResult holds only 4-byte fields, so its bytes are its bits.
bool sameSingle(const Evaluation& a, const Evaluation& b) {
  return a.status == b.status && a.model == b.model &&
         std::memcmp(&a.single, &b.single, sizeof a.single) == 0;
}

double relativeGap(const Evaluation& a, const Evaluation& b) {
  double gap = 0;
  for (Quantity q :
       {Quantity::X, Quantity::Y, Quantity::Z, Quantity::dX, Quantity::dY, Quantity::dZ}) {
    double x = *a.value(q), y = *b.value(q);
    gap = std::max(gap, std::fabs(x - y) / std::max(1.0, std::fabs(y)));
  }
  return gap;
}

struct Walked {
  std::vector<Evaluation> nodes;
  std::vector<char> seen;
  std::vector<char> refusedRow;
  bool inOrder = true;
  bool slotsShared = false;
};

// Every stretch's evaluations copied by index on the workers, the order
// checked at delivery, and no slot worked again before it is delivered.
Walked walk(const GridWalk& walker, unsigned threads) {
  const Grid& grid = walker.grid();
  Walked w;
  w.nodes.resize(grid.size());
  w.seen.assign(grid.size(), 0);
  w.refusedRow.assign(grid.rows(), 0);
  std::mutex lock;
  std::vector<char> held(GridWalk::window(threads), 0);
  std::size_t next = 0;
  bool whole = walker.run(
      threads,
      [&](const GridStretch& s) {
        {
          std::lock_guard<std::mutex> guard(lock);
          if (held.at(s.slot)) w.slotsShared = true;
          held[s.slot] = 1;
        }
        EXPECT_LE(s.evaluations.size(), GridWalk::stretchNodes(threads));
        EXPECT_EQ(s.evaluations.size(), s.count);
        EXPECT_EQ(s.first, s.row * grid.columns() + s.firstColumn);
        for (std::size_t k = 0; k < s.evaluations.size(); ++k) {
          w.nodes[s.first + k] = s.evaluations[k];
          ++w.seen[s.first + k];
        }
        w.refusedRow[s.row] = s.latitudeRefused;
      },
      [&](const GridStretch& s) {
        std::lock_guard<std::mutex> guard(lock);
        held[s.slot] = 0;
        if (s.first != next) w.inOrder = false;
        next = s.first + s.count;
        return true;
      });
  EXPECT_TRUE(whole);
  EXPECT_EQ(next, grid.size());
  return w;
}

// Rows of 2701 longitudes, cut into stretches, to 360 (counted west above
// 180, as the dialog takes them); a fixed-format file bit for bit.
TEST(GridWalk, EachNodeIsItsOwnEvaluationInTheGridsOrder) {
  const Model model = opened("data/igrf14.dat");
  const Grid grid{{90, -90, 22.5}, {-180, 360, 0.2}};
  ASSERT_GT(grid.columns(), GridWalk::stretchNodes(1));
  const Point at = base(1987.3f, 120);
  const GridWalk walker(model, grid, at);
  for (unsigned threads : {1u, 3u, 7u}) {
    const Walked w = walk(walker, threads);
    EXPECT_TRUE(w.inOrder) << threads;
    EXPECT_FALSE(w.slotsShared) << threads;
    for (std::size_t i = 0; i < grid.size(); ++i) {
      ASSERT_EQ(w.seen[i], 1) << i;
      ASSERT_TRUE(sameSingle(w.nodes[i], model.evaluate(node(at, grid, i))))
          << "node " << i << " on " << threads << " threads";
    }
  }
}

// A published model takes the date and height as typed, in double.
TEST(GridWalk, APublishedModelTakesTheDateAndHeightInDouble) {
  const Model model = opened("data/published/WMMHR2025.COF");
  const Grid grid{{90, -90, 22.5}, {-180, 180, 40}};
  Point at = base(2028.3f, 3);
  at.date = 2028.3;
  const Walked w = walk(GridWalk(model, grid, at), 2);
  for (std::size_t i = 0; i < grid.size(); ++i) {
    ASSERT_EQ(w.nodes[i].status, PointStatus::computed);
    EXPECT_LE(relativeGap(w.nodes[i], model.evaluate(node(at, grid, i))), 1e-9) << i;
  }
  // Beyond the file's years by the double, not by its float (2030.0f).
  at.date = 2030.0000001;
  at.single.date = 2030;
  for (const Evaluation& e : walk(GridWalk(model, grid, at), 2).nodes)
    EXPECT_EQ(e.status, PointStatus::dateOutsideFile);
}

TEST(GridWalk, LatitudesAndLongitudesOutsideTheirRangesAreRefused) {
  const Model model = opened("data/wmm2025.dat");
  const Grid grid{{95, -95, 5}, {-190, 370, 10}};
  const GridWalk walker(model, grid, base(2026, 0));
  const Walked w = walk(walker, 3);
  for (std::size_t r = 0; r < grid.rows(); ++r) {
    const float latitude = grid.latitudeOfRow(r);
    const bool refused = std::fabs(latitude) > 90;
    EXPECT_EQ(walker.latitudeRefused(r), refused) << latitude;
    EXPECT_EQ(w.refusedRow[r] != 0, refused) << latitude;
  }
  for (std::size_t c = 0; c < grid.columns(); ++c) {
    const float longitude = grid.longitudeOfColumn(c);
    EXPECT_EQ(walker.longitudeRefused(c), longitude < -180 || longitude > 360) << longitude;
  }
}

// A grid of one column (a meridian), and a stretch asked for beyond its
// row's end: only the row's nodes are computed.
TEST(GridWalk, AMeridianAndAStretchLongerThanItsRow) {
  const Model model = opened("data/wmm2025.dat");
  const Grid meridian{{90, -90, 15}, {-105.5, -105.5, 1}};
  const Point at = base(2026.5f, 2);
  const Walked w = walk(GridWalk(model, meridian, at), 2);
  ASSERT_EQ(w.nodes.size(), 13u);
  for (std::size_t i = 0; i < meridian.size(); ++i) {
    ASSERT_EQ(w.seen[i], 1) << i;
    EXPECT_TRUE(sameSingle(w.nodes[i], model.evaluate(node(at, meridian, i)))) << i;
  }
  const Grid grid{{10, 0, 10}, {0, 40, 10}};
  const GridWalk walker(model, grid, at);
  Evaluation untouched;
  untouched.status = PointStatus::noModel;
  std::vector<Evaluation> out(8, untouched);
  walker.compute(1, 2, out);
  for (std::size_t k = 0; k < out.size(); ++k) {
    if (k < 3) {
      EXPECT_TRUE(sameSingle(out[k], model.evaluate(node(at, grid, 7 + k)))) << k;
    } else {
      EXPECT_EQ(out[k].status, PointStatus::noModel) << k;
    }
  }
}

TEST(GridWalk, ADeliveryThatGivesFalseStopsTheWalk) {
  const Model model = opened("data/wmm2025.dat");
  const Grid grid{{89, -89, 1}, {-180, 180, 0.5}};
  const GridWalk walker(model, grid, base(2026, 0));
  for (unsigned threads : {1u, 4u}) {
    std::size_t delivered = 0;
    std::mutex lock;
    std::size_t worked = 0;
    bool whole = walker.run(
        threads,
        [&](const GridStretch&) {
          std::lock_guard<std::mutex> guard(lock);
          ++worked;
        },
        [&](const GridStretch&) { return ++delivered < 3; });
    EXPECT_FALSE(whole);
    EXPECT_EQ(delivered, 3u);
    EXPECT_LE(worked, 3 + GridWalk::window(threads));
  }
}

}  // namespace
}  // namespace corvane::engine
