#include "chart/contour.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace corvane::chart {

namespace {

/// An angle difference taken the short way round, in -180 to 180.
/// Within half a turn the difference is its own (the sum makes -0 into 0,
/// as the subtraction does): most steps between nodes take no rounding.
double shortTurn(double difference) {
  if (std::abs(difference) < 180.0) return difference + 0.0;
  return difference - 360.0 * std::round(difference / 360.0);
}

/// Vertices are numbered: the crossings of the horizontal edges, then of
/// the vertical edges, then one pole point per cell.
struct Numbering {
  long columns;
  long rows;
  long horizontal;  // edges (c, r)-(c + 1, r)
  long vertical;    // edges (c, r)-(c, r + 1)

  explicit Numbering(const GridShape& g)
      : columns(g.columns),
        rows(g.rows),
        horizontal(static_cast<long>(g.rows) * (g.columns - 1)),
        vertical(static_cast<long>(g.rows - 1) * g.columns) {}

  long horizontalEdge(int c, int r) const { return r * (columns - 1) + c; }
  long verticalEdge(int c, int r) const { return horizontal + r * columns + c; }
  long pole(int c, int r) const { return horizontal + vertical + r * (columns - 1) + c; }
  bool isPole(long v) const { return v >= horizontal + vertical; }
};

/// Where a level crosses the edge from node a to node b, as a fraction of
/// the way from a; the same for both cells that share the edge.
double crossingFraction(double a, double b, double level, bool circular) {
  if (circular) {
    b = a + shortTurn(b - a);
    for (int k = -3; k <= 3; ++k) {
      double shifted = level + 360.0 * k;
      if (std::min(a, b) < shifted && shifted <= std::max(a, b)) {
        level = shifted;
        break;
      }
    }
  }
  return b == a ? 0.5 : std::clamp((level - a) / (b - a), 0.0, 1.0);
}

/// The values along the walk round a cell from its corners (c, r),
/// (c + 1, r), (c + 1, r + 1), (c, r + 1), continued round for a circular
/// grid, the last back at the first corner; false where a corner has no
/// value.
bool cellWalk(const std::array<double, 4>& v, bool circular, std::array<double, 5>& u) {
  for (double x : v) {
    if (std::isnan(x)) return false;
  }
  u[0] = v[0];
  for (int i = 1; i <= 4; ++i) {
    double step = v[i % 4] - v[i - 1];
    u[i] = u[i - 1] + (circular ? shortTurn(step) : step);
  }
  return true;
}

/// The angles of the walk turn once round the cell.
bool turnsRound(const std::array<double, 5>& u) { return std::abs(u[4] - u[0]) > 180.0; }

/// The lowest and highest value on the walk round a cell.
struct CellSpan {
  double low = 0;
  double high = 0;
};

CellSpan spanOf(const std::array<double, 5>& u) {
  return {*std::min_element(u.begin(), u.begin() + 4), *std::max_element(u.begin(), u.begin() + 4)};
}

using Segment = LevelTracer::Segment;

/// One cell's crossings of a level, in the order of the walk round the
/// cell: (c, r), (c + 1, r), (c + 1, r + 1), (c, r + 1).
struct Crossing {
  long vertex;
  bool upward;  // the walk goes from below the level to above it
};

/// One cell's segments of one level, pushed as the walk round the cell
/// meets them; the places of their ends are found by `place`.
template <typename Place>
class CellLevel {
 public:
  CellLevel(const std::array<long, 4>& edges, std::vector<Segment>& segments, Place place)
      : edges_(edges), segments_(segments), place_(place) {}

  void trace(const std::array<double, 5>& u, double level) {
    std::array<Crossing, 4> crossings;
    int count = 0;
    for (int i = 0; i < 4; ++i) {
      bool fromAbove = u[i] >= level;
      bool toAbove = u[i + 1] >= level;
      if (fromAbove != toAbove) crossings[count++] = {edges_[i], toAbove};
    }
    if (count == 2) {
      join(crossings[0], crossings[1]);
    } else if (count == 4) {
      // A saddle: the value at the centre says whether the high corners
      // meet through it; the lines then cut off the low corners.
      bool centreHigh = (u[0] + u[1] + u[2] + u[3]) / 4.0 >= level;
      bool firstArcLow = !crossings[0].upward;
      if (centreHigh == firstArcLow) {
        join(crossings[0], crossings[1]);
        join(crossings[2], crossings[3]);
      } else {
        join(crossings[1], crossings[2]);
        join(crossings[3], crossings[0]);
      }
    }
  }

  /// The angles turn once round the cell: every line of `level` crossing
  /// its border goes to the pole point.
  void traceRound(const std::array<double, 5>& u, double level, long pole) {
    for (int i = 0; i < 4; ++i) {
      double a = u[i], b = u[i + 1];
      for (int k = -3; k <= 3; ++k) {
        double shifted = level + 360.0 * k;
        if (!(std::min(a, b) < shifted && shifted <= std::max(a, b))) continue;
        if (a < b) {
          push(pole, edges_[i]);
        } else {
          push(edges_[i], pole);
        }
      }
    }
  }

 private:
  /// The segment between two crossings runs from the one where the walk
  /// goes down to the one where it goes up.
  void join(const Crossing& a, const Crossing& b) {
    if (a.upward) {
      push(b.vertex, a.vertex);
    } else {
      push(a.vertex, b.vertex);
    }
  }

  void push(long from, long to) { segments_.push_back({from, to, place_(from), place_(to)}); }

  const std::array<long, 4>& edges_;
  std::vector<Segment>& segments_;
  Place place_;
};

}  // namespace

LevelTracer::LevelTracer(int columns, int rows, bool circular, std::vector<double> levels)
    : levels_(std::move(levels)), segments_(levels_.size()) {
  shape_.columns = columns;
  shape_.rows = rows;
  shape_.circular = circular;
  shape_.corner = std::numeric_limits<double>::quiet_NaN();
  order_.resize(levels_.size());
  for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = i;
  std::sort(order_.begin(), order_.end(),
            [&](std::size_t a, std::size_t b) { return levels_[a] < levels_[b]; });
  for (std::size_t i : order_) sorted_.push_back(levels_[i]);
}

void LevelTracer::addRow(std::span<const double> values) {
  if (rowsSeen_ == 0 && !values.empty()) shape_.corner = values[0];
  std::swap(above_, below_);
  below_.assign(values.begin(), values.end());
  if (++rowsSeen_ < 2) return;
  for (int c = 0; c + 1 < shape_.columns; ++c) traceCell(c, rowsSeen_ - 2);
}

void LevelTracer::traceCell(int c, int r) {
  std::array<double, 5> u;
  if (!cellWalk({above_[c], above_[c + 1], below_[c + 1], below_[c]}, shape_.circular, u)) return;
  const Numbering number(shape_);
  const std::array<long, 4> edges = {number.horizontalEdge(c, r), number.verticalEdge(c + 1, r),
                                     number.horizontalEdge(c, r + 1), number.verticalEdge(c, r)};
  // Where level i crosses an edge of the cell, as a fraction of the way
  // from the edge's first node: the same for both cells that share it.
  auto cellLevel = [&](std::size_t i) {
    const double level = levels_[i];
    auto place = [&, level](long vertex) -> GridPoint {
      if (number.isPole(vertex)) return {};
      if (vertex < number.horizontal) {
        const long row = vertex / (number.columns - 1), column = vertex % (number.columns - 1);
        const std::vector<double>& values = row == r ? above_ : below_;
        const double t =
            crossingFraction(values[column], values[column + 1], level, shape_.circular);
        return {column + t, static_cast<double>(row)};
      }
      const long k = vertex - number.horizontal;
      const long row = k / number.columns, column = k % number.columns;
      const double t = crossingFraction(above_[column], below_[column], level, shape_.circular);
      return {static_cast<double>(column), row + t};
    };
    return CellLevel(edges, segments_[i], place);
  };
  if (turnsRound(u)) {
    for (std::size_t i = 0; i < levels_.size(); ++i) {
      cellLevel(i).traceRound(u, levels_[i], number.pole(c, r));
    }
    return;
  }
  const CellSpan span = spanOf(u);
  const int turns = shape_.circular ? 1 : 0;
  for (int k = -turns; k <= turns; ++k) {
    // The levels whose value k turns away lies in the span.
    const double turn = 360.0 * k;
    if (sorted_.empty() || sorted_.back() + turn < span.low || sorted_.front() + turn > span.high) {
      continue;
    }
    auto it = std::lower_bound(sorted_.begin(), sorted_.end(), span.low,
                               [turn](double level, double low) { return level + turn < low; });
    for (; it != sorted_.end() && *it + turn <= span.high; ++it) {
      const std::size_t i = order_[static_cast<std::size_t>(it - sorted_.begin())];
      cellLevel(i).trace(u, levels_[i] + turn);
    }
  }
}

LevelLines LevelTracer::lines(std::size_t index, const PolePoint& pole) const {
  LevelLines result;
  result.level = levels_[index];
  const std::vector<Segment>& segments = segments_[index];
  const Numbering number(shape_);
  auto polePlace = [&](long vertex) {
    const long k = vertex - number.horizontal - number.vertical;
    const int r = static_cast<int>(k / (number.columns - 1));
    const int c = static_cast<int>(k % (number.columns - 1));
    return pole ? pole(c, r) : GridPoint{c + 0.5, r + 0.5};
  };
  std::unordered_map<long, size_t> leaving;  // not pole points: at most one each
  std::unordered_map<long, int> arriving;
  leaving.reserve(segments.size());
  arriving.reserve(segments.size());
  for (size_t i = 0; i < segments.size(); ++i) {
    if (!number.isPole(segments[i].from)) leaving[segments[i].from] = i;
    ++arriving[segments[i].to];
  }
  std::vector<bool> used(segments.size(), false);
  auto follow = [&](size_t start) {
    ContourLine line;
    long first = segments[start].from;
    line.points.push_back(number.isPole(first) ? polePlace(first) : segments[start].fromPoint);
    size_t i = start;
    long last = first;
    for (;;) {
      used[i] = true;
      last = segments[i].to;
      if (last == first) {
        line.closed = true;
        break;
      }
      // A level at a node's value crosses both edges meeting there at the
      // node: one point.
      GridPoint p = number.isPole(last) ? polePlace(last) : segments[i].toPoint;
      const GridPoint& before = line.points.back();
      if (p.column != before.column || p.row != before.row) line.points.push_back(p);
      if (number.isPole(last)) break;
      auto next = leaving.find(last);
      if (next == leaving.end() || used[next->second]) break;
      i = next->second;
    }
    if (line.closed) {
      const GridPoint &front = line.points.front(), &back = line.points.back();
      if (line.points.size() > 1 && front.column == back.column && front.row == back.row) {
        line.points.pop_back();
      }
      line.points.push_back(line.points.front());
    }
    result.lines.push_back(std::move(line));
    result.first.push_back(first);
    result.last.push_back(last);
  };
  // Open lines start at a pole point or where nothing arrives; what is
  // left is closed.
  for (size_t i = 0; i < segments.size(); ++i) {
    long from = segments[i].from;
    if (!used[i] && (number.isPole(from) || arriving.find(from) == arriving.end())) follow(i);
  }
  for (size_t i = 0; i < segments.size(); ++i) {
    if (!used[i]) follow(i);
  }
  return result;
}

namespace {

/// The border of the grid as one closed path through the border nodes:
/// along the top row to the right, down the last column, back along the
/// bottom row and up the first column, the way the cells walk it.
class Border {
 public:
  explicit Border(const GridShape& grid)
      : columns_(grid.columns - 1), rows_(grid.rows - 1), length_(2.0 * (columns_ + rows_)) {}

  double length() const { return length_; }

  /// The position along the border of a point on it.
  double position(const GridPoint& p, long vertex, const Numbering& number) const {
    if (vertex < number.horizontal) {
      return p.row == 0 ? p.column : columns_ + rows_ + (columns_ - p.column);
    }
    return p.column == columns_ ? columns_ + p.row : 2.0 * columns_ + rows_ + (rows_ - p.row);
  }

  bool onBorder(long vertex, const Numbering& number) const {
    if (vertex < number.horizontal) {
      long r = vertex / (number.columns - 1);
      return r == 0 || r == rows_;
    }
    if (vertex < number.horizontal + number.vertical) {
      long c = (vertex - number.horizontal) % number.columns;
      return c == 0 || c == columns_;
    }
    return false;
  }

  GridPoint node(long k) const {
    if (k <= columns_) return {static_cast<double>(k), 0.0};
    if (k <= columns_ + rows_)
      return {static_cast<double>(columns_), static_cast<double>(k - columns_)};
    if (k <= 2 * columns_ + rows_) {
      return {static_cast<double>(2 * columns_ + rows_ - k), static_cast<double>(rows_)};
    }
    return {0.0, static_cast<double>(2 * columns_ + 2 * rows_ - k)};
  }

  /// The border nodes passed going forward from position a to position b.
  void appendNodes(double a, double b, std::vector<GridPoint>& points) const {
    long total = static_cast<long>(length_);
    if (b < a) b += length_;
    for (long k = static_cast<long>(std::floor(a)) + 1; k < b; ++k)
      points.push_back(node(k % total));
  }

 private:
  long columns_;
  long rows_;
  double length_;
};

struct Piece {
  const std::vector<GridPoint>* points;
  bool reversed;
  long first;
  long last;
};

}  // namespace

namespace {

/// The rings bounding a region from the lines along its edge, each with
/// the region on the same side once the reversed ones are turned round,
/// closed along the border of the grid; the whole border where no line
/// reaches it and the corner node lies in the region.
std::vector<std::vector<GridPoint>> regionRings(
    const GridShape& grid, const std::vector<std::pair<const LevelLines*, bool>>& edges,
    const std::function<bool(double)>& holds) {
  std::vector<std::vector<GridPoint>> rings;
  if (grid.columns < 2 || grid.rows < 2) return rings;
  Numbering number(grid);
  Border border(grid);

  std::vector<Piece> pieces;
  auto add = [&](const LevelLines& lines, bool reversed) {
    for (size_t i = 0; i < lines.lines.size(); ++i) {
      const ContourLine& line = lines.lines[i];
      if (line.closed) {
        rings.push_back(line.points);
        if (reversed) std::reverse(rings.back().begin(), rings.back().end());
        continue;
      }
      pieces.push_back({&line.points, reversed, reversed ? lines.last[i] : lines.first[i],
                        reversed ? lines.first[i] : lines.last[i]});
    }
  };
  for (const auto& [lines, reversed] : edges) add(*lines, reversed);

  auto firstPoint = [](const Piece& p) {
    return p.reversed ? p.points->back() : p.points->front();
  };
  auto lastPoint = [](const Piece& p) { return p.reversed ? p.points->front() : p.points->back(); };

  std::vector<std::pair<double, size_t>> borderStarts;
  std::unordered_multimap<long, size_t> poleStarts;
  bool touchesBorder = false;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const Piece& p = pieces[i];
    if (border.onBorder(p.first, number)) {
      borderStarts.push_back({border.position(firstPoint(p), p.first, number), i});
    } else if (number.isPole(p.first)) {
      poleStarts.insert({p.first, i});
    }
    touchesBorder =
        touchesBorder || border.onBorder(p.first, number) || border.onBorder(p.last, number);
  }
  std::sort(borderStarts.begin(), borderStarts.end());

  std::vector<bool> used(pieces.size(), false);
  for (size_t start = 0; start < pieces.size(); ++start) {
    if (used[start]) continue;
    std::vector<GridPoint> ring;
    size_t i = start;
    for (;;) {
      used[i] = true;
      const Piece& p = pieces[i];
      if (p.reversed) {
        ring.insert(ring.end(), p.points->rbegin(), p.points->rend());
      } else {
        ring.insert(ring.end(), p.points->begin(), p.points->end());
      }
      size_t next = pieces.size();
      if (number.isPole(p.last)) {
        auto range = poleStarts.equal_range(p.last);
        for (auto it = range.first; it != range.second; ++it) {
          if (!used[it->second] || it->second == start) {
            next = it->second;
            break;
          }
        }
      } else if (border.onBorder(p.last, number) && !borderStarts.empty()) {
        double from = border.position(lastPoint(p), p.last, number);
        // A line may start where another ends (a level at a border node's
        // value): the border between them has no length.
        auto it = std::lower_bound(borderStarts.begin(), borderStarts.end(),
                                   std::make_pair(from, size_t{0}));
        if (it == borderStarts.end()) it = borderStarts.begin();
        border.appendNodes(from, it->first, ring);
        next = it->second;
      }
      if (next == pieces.size() || next == start || used[next]) break;
      i = next;
    }
    ring.push_back(ring.front());
    rings.push_back(std::move(ring));
  }

  double corner = grid.corner;
  if (!touchesBorder && !std::isnan(corner) && holds(corner)) {
    std::vector<GridPoint> ring;
    border.appendNodes(-0.5, border.length() - 0.5, ring);
    ring.push_back(ring.front());
    rings.push_back(std::move(ring));
  }
  // Where a level meets a node's value, lines touch there and a ring may
  // shrink to a point or a line: no point is repeated, no ring without
  // area kept.
  std::vector<std::vector<GridPoint>> kept;
  for (const auto& ring : rings) {
    std::vector<GridPoint> points;
    double area = 0;
    for (const GridPoint& p : ring) {
      if (!points.empty()) {
        const GridPoint& q = points.back();
        if (p.column == q.column && p.row == q.row) continue;
        area += q.column * p.row - p.column * q.row;
      }
      points.push_back(p);
    }
    if (area != 0) kept.push_back(std::move(points));
  }
  return kept;
}

}  // namespace

std::vector<std::vector<GridPoint>> superlevelRings(const GridShape& grid, const LevelLines& level,
                                                    const LevelLines* wrap) {
  std::vector<std::pair<const LevelLines*, bool>> edges{{&level, false}};
  if (wrap != nullptr) edges.push_back({wrap, true});
  return regionRings(grid, edges, [&](double v) { return v >= level.level; });
}

std::vector<std::vector<GridPoint>> bandRings(const GridShape& grid, const LevelLines* lower,
                                              const LevelLines* upper, const LevelLines* wrap) {
  std::vector<std::pair<const LevelLines*, bool>> edges;
  if (lower != nullptr) edges.push_back({lower, false});
  if (upper != nullptr) edges.push_back({upper, true});
  // The line of 180 bounds the band reaching up to 180 (on its side of
  // the values below) and the one reaching down from -180 (on the other).
  if (wrap != nullptr && (lower == nullptr) != (upper == nullptr)) {
    edges.push_back({wrap, upper == nullptr});
  }
  return regionRings(grid, edges, [&](double v) {
    return (lower == nullptr || v >= lower->level) && (upper == nullptr || v < upper->level);
  });
}

}  // namespace corvane::chart
