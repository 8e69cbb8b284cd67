// The peer of corvane's 0.1-degree grid nodes (bench/map.sh): the same
// nodes of the world, a circle of latitude at a time, through
// GeographicLib's MagneticCircle, values and rates, compute only (no text
// in or out); prints the best of RUNS runs (3) in seconds a node.
//   grid_peer PEER_DIR MODEL DATE [RUNS]

#include <GeographicLib/MagneticCircle.hpp>
#include <GeographicLib/MagneticModel.hpp>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: grid_peer PEER_DIR MODEL DATE [RUNS]\n");
    return 2;
  }
  const GeographicLib::MagneticModel model(argv[2], argv[1]);
  const double date = std::atof(argv[3]);
  const int runs = argc == 5 ? std::atoi(argv[4]) : 3;
  constexpr int rows = 1801, columns = 3601;
  double best = 1e300, sink = 0;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < rows; ++r) {
      const GeographicLib::MagneticCircle circle = model.Circle(date, 90 - r / 10.0, 0);
      for (int c = 0; c < columns; ++c) {
        double bx, by, bz, bxt, byt, bzt;
        circle(-180 + c / 10.0, bx, by, bz, bxt, byt, bzt);
        sink += bx + by + bz + bxt + byt + bzt;
      }
    }
    best = std::min(
        best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::printf("%.9g\n", best / (static_cast<double>(rows) * columns));
  return sink == 0.5 ? 1 : 0;
}
