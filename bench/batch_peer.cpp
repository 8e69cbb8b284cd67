// GeographicLib's MagneticModel in a bare loop over points held in
// memory: the field and its rates (X Y Z, H F D I and their changes) at
// each, no input or output. The peer of corvane-batch's one thread, which
// reads and writes text as well.
//   batch_peer NAME MODEL_DIR POINTS RUNS
// POINTS: lines "date lat lon height_m"; prints the median over RUNS of
// the microseconds a point.

#include <GeographicLib/MagneticModel.hpp>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: batch_peer NAME MODEL_DIR POINTS RUNS\n");
    return 2;
  }
  const GeographicLib::MagneticModel model(argv[1], argv[2]);
  struct Point {
    double date, latitude, longitude, height;
  };
  std::vector<Point> points;
  std::ifstream in(argv[3]);
  for (Point p; in >> p.date >> p.latitude >> p.longitude >> p.height;) points.push_back(p);
  if (points.empty()) {
    std::fprintf(stderr, "batch_peer: no points in %s\n", argv[3]);
    return 2;
  }
  std::vector<double> times;
  double sum = 0;
  for (int run = 0; run < std::atoi(argv[4]); ++run) {
    const auto start = std::chrono::steady_clock::now();
    for (const Point& p : points) {
      double bx, by, bz, bxt, byt, bzt, h, f, d, i, ht, ft, dt, it;
      model(p.date, p.latitude, p.longitude, p.height, bx, by, bz, bxt, byt, bzt);
      GeographicLib::MagneticModel::FieldComponents(bx, by, bz, bxt, byt, bzt, h, f, d, i, ht, ft,
                                                    dt, it);
      sum += h + f + d + i + ht + ft + dt + it;
    }
    times.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  // The sum keeps the loop from being left out.
  std::printf("%.4f%s\n", times[times.size() / 2] * 1e6 / static_cast<double>(points.size()),
              sum == 0.5 ? " " : "");
  return 0;
}
