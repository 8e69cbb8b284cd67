/*
 * Cuts each row of a grid into stretches and evaluates them through Model::circle. The constructor
 * works out the column longitudes once, and every later call only reads them, which lets several
 * threads call compute() on one walk. run() numbers the stretches row by row, has runInOrder
 * compute them on worker threads, and rebuilds a stretch's description from its number for
 * delivery.
 */
#include "engine/grid_walk.h"

#include <algorithm>

#include "base/threads.h"
#include "field/typed_values.h"

namespace corvane::engine {

GridWalk::GridWalk(const Model& model, const Grid& grid, const Point& base)
    : model_(model), grid_(grid), base_(base) {
  const std::size_t columns = grid_.columns();
  columnLongitudes_.reserve(columns);
  pointLongitudes_.reserve(columns);
  longitudes_.reserve(columns);
  for (std::size_t c = 0; c < columns; ++c) {
    columnLongitudes_.push_back(grid_.longitudeOfColumn(c));
    pointLongitudes_.push_back(field::westernLongitude(columnLongitudes_.back()));
    longitudes_.push_back(pointLongitudes_.back());
  }
}

// With 5 columns, node 7 is row 1, column 2. The grid must have at least one column, since the
// index is divided by that count.
Point GridWalk::node(std::size_t i) const {
  Point node = base_;
  node.single.latitude = grid_.latitudeOfRow(i / grid_.columns());
  node.single.longitude = pointLongitudes_[i % grid_.columns()];
  node.latitude = node.single.latitude;
  node.longitude = node.single.longitude;
  return node;
}

bool GridWalk::latitudeRefused(std::size_t row) const {
  const float latitude = grid_.latitudeOfRow(row);
  // Written as a negated inclusion so that a NaN latitude, which fails both comparisons, is
  // refused too.
  return !(latitude >= field::lowestLatitude && latitude <= field::highestLatitude);
}

bool GridWalk::longitudeRefused(std::size_t column) const {
  // Tests the longitude as given, before westernLongitude() has changed it.
  const float longitude = columnLongitudes_[column];
  return !(longitude >= field::lowestLongitude && longitude <= field::highestLongitude);
}

void GridWalk::compute(std::size_t row, std::size_t firstColumn, std::span<Evaluation> out) const {
  if (latitudeRefused(row)) return;
  // firstColumn must not exceed the column count, or the unsigned subtraction wraps. Elements of
  // out beyond the end of the row are left untouched.
  const std::size_t count = std::min(out.size(), grid_.columns() - firstColumn);
  Point circle = base_;
  circle.single.latitude = grid_.latitudeOfRow(row);
  circle.latitude = circle.single.latitude;
  model_.circle(circle, std::span(longitudes_).subspan(firstColumn, count), out.first(count),
                std::span(pointLongitudes_).subspan(firstColumn, count));
}

std::size_t GridWalk::stretchNodes(unsigned threads) {
  constexpr std::size_t mostHeld = 32768, longest = 2048, shortest = 256;
  // 4 threads would get 8192 each and are held to 2048; 32 threads get 1024; 200 threads would get
  // 163 and are raised to 256.
  return std::clamp<std::size_t>(mostHeld / base::threadCount(threads), shortest, longest);
}

std::size_t GridWalk::window(unsigned threads) {
  // Some each, so that a thread the system holds back a while (a machine
  // busy with other work) does not stop the others at once.
  return 4 * static_cast<std::size_t>(base::threadCount(threads));
}

bool GridWalk::run(unsigned threads, const std::function<void(const GridStretch&)>& work,
                   const std::function<bool(const GridStretch&)>& deliver) const {
  const std::size_t columns = grid_.columns();
  if (columns == 0) return true;
  const std::size_t nodes = stretchNodes(threads);
  // Rounded up, so that a short last stretch is counted: 5000 columns at 2048 nodes make 3
  // stretches, of 2048, 2048 and 904.
  const std::size_t perRow = (columns + nodes - 1) / nodes;
  auto stretch = [&](std::size_t item, std::size_t slot) {
    GridStretch s;
    s.row = item / perRow;
    s.firstColumn = item % perRow * nodes;
    s.first = s.row * columns + s.firstColumn;
    s.count = std::min(nodes, columns - s.firstColumn);
    s.latitudeRefused = latitudeRefused(s.row);
    s.slot = slot;
    return s;
  };
  // The evaluations of the stretch a thread works, in the thread's own
  // buffer.
  std::vector<std::vector<Evaluation>> evaluations(base::threadCount(threads));
  return base::runInOrder(
      grid_.rows() * perRow, threads, window(threads),
      [&](std::size_t item, std::size_t slot, unsigned worker) {
        GridStretch s = stretch(item, slot);
        // On a refused row compute() writes nothing and the buffer may still hold the thread's
        // previous stretch, so work must look at latitudeRefused first.
        evaluations[worker].resize(s.count);
        compute(s.row, s.firstColumn, evaluations[worker]);
        s.evaluations = evaluations[worker];
        work(s);
      },
      [&](std::size_t item, std::size_t slot) { return deliver(stretch(item, slot)); });
}

}  // namespace corvane::engine
