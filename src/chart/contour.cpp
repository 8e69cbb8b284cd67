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

  explicit Numbering(const ValueGrid& g)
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

/// The values along the walk round cell (c, r), continued round for a
/// circular grid, the last back at the first corner; false where a corner
/// has no value.
bool cellWalk(const ValueGrid& grid, int c, int r, std::array<double, 5>& u) {
  std::array<double, 4> v = {grid.at(c, r), grid.at(c + 1, r), grid.at(c + 1, r + 1),
                             grid.at(c, r + 1)};
  for (double x : v) {
    if (std::isnan(x)) return false;
  }
  u[0] = v[0];
  for (int i = 1; i <= 4; ++i) {
    double step = v[i % 4] - v[i - 1];
    u[i] = u[i - 1] + (grid.circular ? shortTurn(step) : step);
  }
  return true;
}

/// The angles of the walk turn once round the cell.
bool turnsRound(const std::array<double, 5>& u) { return std::abs(u[4] - u[0]) > 180.0; }

CellSpan spanOf(const std::array<double, 5>& u) {
  return {*std::min_element(u.begin(), u.begin() + 4), *std::max_element(u.begin(), u.begin() + 4)};
}

struct Segment {
  long from;
  long to;
};

/// One cell's crossings of a level, in the order of the walk round the
/// cell: (c, r), (c + 1, r), (c + 1, r + 1), (c, r + 1).
struct Crossing {
  long vertex;
  bool upward;  // the walk goes from below the level to above it
};

class CellTracer {
 public:
  CellTracer(const ValueGrid& grid, double level, std::vector<Segment>& segments)
      : grid_(grid), number_(grid), level_(level), segments_(segments) {}

  void trace(int c, int r) {
    std::array<double, 5> u;
    if (!cellWalk(grid_, c, r, u)) return;
    std::array<long, 4> edges = {number_.horizontalEdge(c, r), number_.verticalEdge(c + 1, r),
                                 number_.horizontalEdge(c, r + 1), number_.verticalEdge(c, r)};
    if (turnsRound(u)) {
      tracePoleCell(u, edges, number_.pole(c, r));
      return;
    }
    CellSpan span = spanOf(u);
    for (int k = grid_.circular ? -1 : 0; k <= (grid_.circular ? 1 : 0); ++k) {
      double level = level_ + 360.0 * k;
      if (level < span.low || level > span.high) continue;
      traceLevelInCell(u, edges, level);
    }
  }

 private:
  void traceLevelInCell(const std::array<double, 5>& u, const std::array<long, 4>& edges,
                        double level) {
    std::array<Crossing, 4> crossings;
    int count = 0;
    for (int i = 0; i < 4; ++i) {
      bool fromAbove = u[i] >= level;
      bool toAbove = u[i + 1] >= level;
      if (fromAbove != toAbove) crossings[count++] = {edges[i], toAbove};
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

  /// The angles turn once round the cell: every line crossing its border
  /// goes to the pole point.
  void tracePoleCell(const std::array<double, 5>& u, const std::array<long, 4>& edges, long pole) {
    for (int i = 0; i < 4; ++i) {
      double a = u[i], b = u[i + 1];
      for (int k = -3; k <= 3; ++k) {
        double level = level_ + 360.0 * k;
        if (!(std::min(a, b) < level && level <= std::max(a, b))) continue;
        if (a < b) {
          segments_.push_back({pole, edges[i]});
        } else {
          segments_.push_back({edges[i], pole});
        }
      }
    }
  }

  /// The segment between two crossings runs from the one where the walk
  /// goes down to the one where it goes up.
  void join(const Crossing& a, const Crossing& b) {
    if (a.upward) {
      segments_.push_back({b.vertex, a.vertex});
    } else {
      segments_.push_back({a.vertex, b.vertex});
    }
  }

  const ValueGrid& grid_;
  Numbering number_;
  double level_;
  std::vector<Segment>& segments_;
};

GridPoint vertexPoint(const ValueGrid& grid, const Numbering& number, long vertex, double level,
                      const PolePoint& pole) {
  if (vertex < number.horizontal) {
    int r = static_cast<int>(vertex / (number.columns - 1));
    int c = static_cast<int>(vertex % (number.columns - 1));
    double t = crossingFraction(grid.at(c, r), grid.at(c + 1, r), level, grid.circular);
    return {c + t, static_cast<double>(r)};
  }
  if (vertex < number.horizontal + number.vertical) {
    long k = vertex - number.horizontal;
    int r = static_cast<int>(k / number.columns);
    int c = static_cast<int>(k % number.columns);
    double t = crossingFraction(grid.at(c, r), grid.at(c, r + 1), level, grid.circular);
    return {static_cast<double>(c), r + t};
  }
  long k = vertex - number.horizontal - number.vertical;
  int r = static_cast<int>(k / (number.columns - 1));
  int c = static_cast<int>(k % (number.columns - 1));
  if (pole) return pole(c, r);
  return {c + 0.5, r + 0.5};
}

/// The segments of the cells, in the order traced, joined into lines.
LevelLines joinSegments(const ValueGrid& grid, double level, const PolePoint& pole,
                        const std::vector<Segment>& segments) {
  LevelLines result;
  result.level = level;
  if (grid.columns < 2 || grid.rows < 2) return result;

  Numbering number(grid);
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
    line.points.push_back(vertexPoint(grid, number, first, level, pole));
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
      GridPoint p = vertexPoint(grid, number, last, level, pole);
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

}  // namespace

std::vector<CellSpan> cellSpans(const ValueGrid& grid) {
  std::vector<CellSpan> spans;
  if (grid.columns < 2 || grid.rows < 2) return spans;
  constexpr double infinity = std::numeric_limits<double>::infinity();
  spans.reserve(static_cast<size_t>(grid.rows - 1) * (grid.columns - 1));
  for (int r = 0; r + 1 < grid.rows; ++r) {
    for (int c = 0; c + 1 < grid.columns; ++c) {
      std::array<double, 5> u;
      if (!cellWalk(grid, c, r, u)) {
        spans.push_back({infinity, -infinity});
      } else if (turnsRound(u)) {
        spans.push_back({-infinity, infinity});
      } else {
        spans.push_back(spanOf(u));
      }
    }
  }
  return spans;
}

std::vector<std::vector<long>> crossedCells(const ValueGrid& grid,
                                            const std::vector<CellSpan>& spans,
                                            const std::vector<double>& levels) {
  std::vector<size_t> order(levels.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return levels[a] < levels[b]; });
  std::vector<double> sorted;
  for (size_t i : order) sorted.push_back(levels[i]);
  std::vector<std::vector<long>> cells(levels.size());
  int turns = grid.circular ? 1 : 0;
  for (size_t cell = 0; cell < spans.size(); ++cell) {
    const CellSpan& span = spans[cell];
    for (int k = -turns; k <= turns; ++k) {
      // The levels whose value k turns away lies in the span.
      double turn = 360.0 * k;
      if (sorted.empty() || sorted.back() + turn < span.low || sorted.front() + turn > span.high) {
        continue;
      }
      auto it = std::lower_bound(sorted.begin(), sorted.end(), span.low,
                                 [turn](double level, double low) { return level + turn < low; });
      for (; it != sorted.end() && *it + turn <= span.high; ++it) {
        std::vector<long>& list = cells[order[static_cast<size_t>(it - sorted.begin())]];
        long index = static_cast<long>(cell);
        if (list.empty() || list.back() != index) list.push_back(index);
      }
    }
  }
  return cells;
}

LevelLines traceLevel(const ValueGrid& grid, double level, const PolePoint& pole) {
  std::vector<Segment> segments;
  if (grid.columns >= 2 && grid.rows >= 2) {
    CellTracer tracer(grid, level, segments);
    for (int r = 0; r + 1 < grid.rows; ++r) {
      for (int c = 0; c + 1 < grid.columns; ++c) tracer.trace(c, r);
    }
  }
  return joinSegments(grid, level, pole, segments);
}

LevelLines traceLevel(const ValueGrid& grid, const std::vector<long>& cells, double level,
                      const PolePoint& pole) {
  std::vector<Segment> segments;
  if (grid.columns >= 2 && grid.rows >= 2) {
    CellTracer tracer(grid, level, segments);
    for (long cell : cells) {
      tracer.trace(static_cast<int>(cell % (grid.columns - 1)),
                   static_cast<int>(cell / (grid.columns - 1)));
    }
  }
  return joinSegments(grid, level, pole, segments);
}

namespace {

/// The border of the grid as one closed path through the border nodes:
/// along the top row to the right, down the last column, back along the
/// bottom row and up the first column, the way the cells walk it.
class Border {
 public:
  explicit Border(const ValueGrid& grid)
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
    const ValueGrid& grid, const std::vector<std::pair<const LevelLines*, bool>>& edges,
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

  double corner = grid.at(0, 0);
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

std::vector<std::vector<GridPoint>> superlevelRings(const ValueGrid& grid, const LevelLines& level,
                                                    const LevelLines* wrap) {
  std::vector<std::pair<const LevelLines*, bool>> edges{{&level, false}};
  if (wrap != nullptr) edges.push_back({wrap, true});
  return regionRings(grid, edges, [&](double v) { return v >= level.level; });
}

std::vector<std::vector<GridPoint>> bandRings(const ValueGrid& grid, const LevelLines* lower,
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
