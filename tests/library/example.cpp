/// A program of a library user, built against the installed library
/// outside the source tree, on the engine's C++ headers. Reads points from
/// standard input, one a line: DATE LAT LON HEIGHT GEODETIC (1 or 0);
/// writes one line a point, as the C example does: 0 or 1 (computed or
/// not) and the fourteen values ("nan" for none).
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine.h"

using corvane::engine::Evaluation;
using corvane::engine::Model;
using corvane::engine::Point;
using corvane::engine::Quantity;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: example_cpp MODEL <POINTS\n";
    return 2;
  }
  corvane::base::Result<Model> model = Model::open(argv[1]);
  if (!model) {
    std::cout << "error " << model.error().message << "\n";
    return 1;
  }
  std::vector<Point> points;
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream fields(line);
    double date, latitude, longitude, height;
    int geodetic;
    if (!(fields >> date >> latitude >> longitude >> height >> geodetic)) continue;
    // A longitude above 180 counted west, as the engine takes it.
    if (longitude > 180) longitude -= 360;
    points.push_back(Point::of(date,
                               geodetic != 0 ? corvane::field::CoordinateSystem::geodetic
                                             : corvane::field::CoordinateSystem::geocentric,
                               latitude, longitude, height));
  }
  std::vector<Evaluation> out(points.size());
  model->evaluate(points, out, 0);
  for (const Evaluation& e : out) {
    std::printf("%d", e.status == corvane::engine::PointStatus::computed ? 0 : 1);
    for (int q = 0; q < 14; ++q) {
      std::optional<double> v = e.value(static_cast<Quantity>(q));
      if (v) {
        std::printf(" %.17g", *v);
      } else {
        std::printf(" nan");
      }
    }
    std::printf("\n");
  }
  return 0;
}
