// Published models against GeographicLib's MagneticModel in the same run,
// one thread, as ratios (the machine is shared: times vary, ratios less):
// - random points of WMMHR2025, values and rates, through the engine
//   (Model::evaluate on all of them, several at a time, and one call a
//   point), against the peer's loop over the same points and
//   MagneticModel::FieldComponents (target at most 0.2);
// - the same of WMM2025 and IGRF-14 (1900 to 2030), the computation the
//   batch by name (-m wmm2025, -m igrf14) makes of each point;
// - the nodes of a 0.1-degree world grid of WMMHR2025 at one date and
//   height (Model::circle, a circle of latitude a row), per node, against
//   our own per-point times.
//   published_bench [SOURCE_DIR]

#include <GeographicLib/MagneticModel.hpp>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "engine/model.h"
#include "engine/published/published_model.h"

namespace {

using corvane::engine::Evaluation;
using corvane::engine::Model;
using corvane::engine::Quantity;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Place {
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

corvane::engine::Point pointOf(const Place& p) {
  return corvane::engine::Point::of(p.date, corvane::field::CoordinateSystem::geodetic, p.latitude,
                                    p.longitude, p.height);
}

double sink = 0;

/// Seconds a point: ours at a time, ours one call a point, the peer's.
struct Times {
  double atATime, oneByOne, peer;
};

Times timePoints(const Model& model, const GeographicLib::MagneticModel& peer, int count,
                 unsigned seed) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> unit(0, 1);
  const std::array<double, 2> years = model.years();
  std::vector<Place> places(static_cast<std::size_t>(count));
  for (Place& p : places)
    p = {years[0] + (years[1] - years[0]) * unit(random), 180 * unit(random) - 90,
         360 * unit(random) - 180, 10 * unit(random)};
  std::vector<corvane::engine::Point> points;
  for (const Place& p : places) points.push_back(pointOf(p));
  std::vector<Evaluation> out(points.size());
  auto total = [&] {
    for (const Evaluation& e : out) sink += *e.value(Quantity::F) + *e.value(Quantity::dF);
  };
  Times t{};
  t.atATime = bestOf(5, [&] {
    model.evaluate(points, out, 1);
    total();
  });
  t.oneByOne = bestOf(5, [&] {
    for (std::size_t i = 0; i < points.size(); ++i) out[i] = model.evaluate(points[i]);
    total();
  });
  t.peer = bestOf(5, [&] {
    for (const Place& p : places) {
      double bx, by, bz, bxt, byt, bzt, h, f, d, i, ht, ft, dt, it;
      peer(p.date, p.latitude, p.longitude, p.height * 1000, bx, by, bz, bxt, byt, bzt);
      GeographicLib::MagneticModel::FieldComponents(bx, by, bz, bxt, byt, bzt, h, f, d, i, ht, ft,
                                                    dt, it);
      sink += f + ft;
    }
  });
  t.atATime /= count;
  t.oneByOne /= count;
  t.peer /= count;
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  std::string source = argc > 1 ? argv[1] : CORVANE_SOURCE_DIR;
  const std::string peerDirectory = source + "/tests/reference";
  struct Case {
    const char* file;
    const char* peerName;
    int points;
    double target;
  };
  const Case cases[] = {{"WMMHR2025.COF", "wmmhr2025", 4000, 0.2},
                        {"WMM2025.COF", "wmm2025", 200000, 0},
                        {"IGRF14.shc", "igrf14", 200000, 0}};
  for (const Case& c : cases) {
    auto model = Model::open(source + "/data/published/" + c.file);
    if (!model) {
      std::fprintf(stderr, "published_bench: %s\n", model.error().message.c_str());
      return 1;
    }
    GeographicLib::MagneticModel peer(c.peerName, peerDirectory);
    Times t = timePoints(*model, peer, c.points, 1);
    std::printf(
        "published: %s random points, one thread, %d lanes: %.3f us a point (one call a point "
        "%.3f us), MagneticModel's loop %.3f us: ratio %.3f (one call a point %.3f)",
        model->models().front().name.c_str(), corvane::engine::published::pointLanes(),
        t.atATime * 1e6, t.oneByOne * 1e6, t.peer * 1e6, t.atATime / t.peer, t.oneByOne / t.peer);
    if (c.target > 0) std::printf(" (target <= %.2f)", c.target);
    std::printf("\n");
  }

  // A 0.1-degree world grid of WMMHR2025: 1801 latitudes by 3601
  // longitudes, against its random points one call a point.
  auto model = Model::open(source + "/data/published/WMMHR2025.COF");
  if (!model) return 1;
  GeographicLib::MagneticModel peer("wmmhr2025", peerDirectory);
  const Times point = timePoints(*model, peer, 1000, 2);
  const int rows = 1801, columns = 3601;
  std::vector<double> longitudes(columns);
  for (int c = 0; c < columns; ++c) longitudes[static_cast<std::size_t>(c)] = -180 + 0.1 * c;
  std::vector<Evaluation> row(longitudes.size());
  double grid = bestOf(1, [&] {
    for (int r = 0; r < rows; ++r) {
      model->circle(pointOf({2027.5, 90 - 0.1 * r, 0, 0}), longitudes, row);
      for (const Evaluation& e : row) sink += *e.value(Quantity::F);
    }
  });
  double perNode = grid / (double(rows) * columns);
  std::printf(
      "published: WMMHR2025 0.1-degree world grid: %.3f us a node, %.4f of a point alone, %.4f of "
      "a point in a batch\n",
      perNode * 1e6, perNode / point.oneByOne, perNode / point.atATime);
  return sink == 0.125 ? 2 : 0;
}
