// Published models against GeographicLib's MagneticModel in the same run,
// one thread, as ratios (the machine is shared: times vary, ratios less):
// - random points of WMMHR2025, values and rates, against the peer's loop
//   over the same points (target at most 0.5);
// - the nodes of a 0.1-degree world grid at one date and height (circles
//   of latitude), per node, against our own per-point time (at most 0.02).
//   published_bench [SOURCE_DIR]

#include <GeographicLib/MagneticModel.hpp>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/published/published_model.h"

namespace {

using corvane::engine::published::PublishedModel;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Point {
  double date, latitude, longitude, height;
};

template <class Run>
double bestOf(int runs, Run run) {
  double best = 1e300;
  for (int k = 0; k < runs; ++k) {
    auto start = Clock::now();
    run();
    best = std::min(best, secondsSince(start));
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  std::string source = argc > 1 ? argv[1] : CORVANE_SOURCE_DIR;
  std::ifstream file(source + "/data/published/WMMHR2025.COF", std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  auto model = PublishedModel::read(bytes.str());
  if (!model) {
    std::fprintf(stderr, "published_bench: %s\n", model.error().message.c_str());
    return 1;
  }
  GeographicLib::MagneticModel peer("wmmhr2025", source + "/tests/reference");

  std::mt19937_64 random(1);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<Point> points(4000);
  for (Point& p : points)
    p = {2025 + 5 * unit(random), 180 * unit(random) - 90, 360 * unit(random) - 180,
         10 * unit(random)};

  double sink = 0;
  double ours = bestOf(5, [&] {
    for (const Point& p : points) {
      auto e = corvane::engine::published::elementsOf(
          model->at(p.date, p.latitude, p.longitude, p.height));
      sink += e.f + e.df;
    }
  });
  double theirs = bestOf(5, [&] {
    for (const Point& p : points) {
      double bx, by, bz, bxt, byt, bzt, h, f, d, i, ht, ft, dt, it;
      peer(p.date, p.latitude, p.longitude, p.height * 1000, bx, by, bz, bxt, byt, bzt);
      GeographicLib::MagneticModel::FieldComponents(bx, by, bz, bxt, byt, bzt, h, f, d, i, ht, ft,
                                                    dt, it);
      sink += f + ft;
    }
  });
  double perPoint = ours / points.size();
  std::printf(
      "published: WMMHR2025 random points, one thread: %.1f us a point, peer %.1f us: "
      "ratio %.3f (target <= 0.5)\n",
      perPoint * 1e6, theirs / points.size() * 1e6, ours / theirs);

  // A 0.1-degree world grid: 1801 latitudes by 3601 longitudes.
  const int rows = 1801, columns = 3601;
  double grid = bestOf(1, [&] {
    for (int r = 0; r < rows; ++r) {
      auto circle = model->circle(2027.5, 90 - 0.1 * r, 0);
      for (int c = 0; c < columns; ++c) {
        auto e = corvane::engine::published::elementsOf(circle.at(-180 + 0.1 * c));
        sink += e.d;
      }
    }
  });
  double perNode = grid / (double(rows) * columns);
  std::printf(
      "published: WMMHR2025 0.1-degree world grid: %.3f us a node, %.4f of a point "
      "(target <= 0.02)\n",
      perNode * 1e6, perNode / perPoint);
  return sink == 0.125 ? 2 : 0;
}
