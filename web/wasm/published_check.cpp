// A published model's values at many points, as bits: built natively and
// for WebAssembly from the same sources, so that a test can tell that both
// give the same bits. Reads from its standard input the size of a model
// file in bytes on a line, the file's bytes, then a point a line: date,
// latitude, longitude (degrees) and height (km), each as the sixteen hex
// digits of its double. Writes a line a point: the engine's fourteen
// values of the points evaluated all at once (Model::evaluate on them
// all, below the heights allowed), then those of the point alone, then
// for each lane count the field and its change of PublishedModel::at
// with that many lanes; the bits of each in hex, "-" for a value the
// engine does not give.

#include <bit>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "engine/model.h"
#include "engine/published/published_model.h"

namespace {

using corvane::engine::Evaluation;

void putBits(double value, std::string& line) {
  char text[20];
  std::snprintf(text, sizeof text, " %016" PRIx64, std::bit_cast<std::uint64_t>(value));
  line += text;
}

void putEvaluation(const Evaluation& e, std::string& line) {
  line += " |";
  for (std::size_t q = 0; q < corvane::engine::quantityCount; ++q) {
    std::optional<double> v = e.value(static_cast<corvane::engine::Quantity>(q));
    if (v) {
      putBits(*v, line);
    } else {
      line += " -";
    }
  }
}

double fromBits(const std::string& hex) {
  return std::bit_cast<double>(static_cast<std::uint64_t>(std::stoull(hex, nullptr, 16)));
}

}  // namespace

int main() {
  std::string sizeLine;
  if (!std::getline(std::cin, sizeLine)) return 2;
  std::string bytes(std::stoul(sizeLine), '\0');
  if (!std::cin.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return 2;
  auto model = corvane::engine::Model::fromBytes(bytes);
  if (!model) {
    std::fprintf(stderr, "published_check: %s\n", model.error().message.c_str());
    return 1;
  }
  std::vector<corvane::engine::Point> points;
  std::vector<corvane::engine::published::PlacedPoint> placed;
  for (std::string date, latitude, longitude, height;
       std::cin >> date >> latitude >> longitude >> height;) {
    corvane::engine::Point point =
        corvane::engine::Point::of(fromBits(date), corvane::field::CoordinateSystem::geodetic,
                                   fromBits(latitude), fromBits(longitude), fromBits(height));
    point.belowRange = true;
    points.push_back(point);
    placed.push_back(corvane::engine::published::placedPoint(
        point.date, corvane::engine::published::geocentricPlace(point.latitude, point.height),
        point.longitude));
  }
  std::vector<Evaluation> together(points.size());
  model->evaluate(points, together, 1);
  std::vector<std::vector<corvane::engine::published::FieldAndChange>> lanes;
  corvane::engine::published::PointWork work;
  for (int count : corvane::engine::published::laneCounts) {
    lanes.emplace_back(points.size());
    model->published().at(placed, lanes.back(), work, count);
  }
  for (std::size_t i = 0; i < points.size(); ++i) {
    std::string line = std::to_string(static_cast<int>(together[i].status));
    putEvaluation(together[i], line);
    putEvaluation(model->evaluate(points[i]), line);
    for (const auto& field : lanes) {
      line += " |";
      const corvane::engine::published::FieldAndChange& v = field[i];
      for (double value : {v.x, v.y, v.z, v.dx, v.dy, v.dz}) putBits(value, line);
    }
    std::cout << line << '\n';
  }
  return 0;
}
