#pragma once

/// Marching squares on a grid of values given a row at a time: the lines
/// of some levels, and the rings that bound the values at or above a
/// level, which a chart fills.
///
/// Every line is oriented: walking along it, the higher values lie on the
/// same side, so lines of one level join into rings with pieces of the
/// grid's border. A circular grid holds angles in degrees from -180 to 180
/// (declination): along each cell edge the values are taken the short way
/// round, so a jump from +180 to -180 makes no line, except the line of
/// 180 itself. Where the angles turn once around a cell (a pole of the
/// field), the lines meeting there are drawn to a point the caller names.

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

namespace corvane::chart {

/// A position in the grid: column and row, fractional between the nodes.
struct GridPoint {
  double column = 0;
  double row = 0;
};

/// The size of a grid of values, whether it holds angles (circular), and
/// the value at its first node (row 0, column 0; NaN where it has none):
/// what the rings along its border need once its rows are gone.
struct GridShape {
  int columns = 0;
  int rows = 0;
  bool circular = false;
  double corner = 0;
};

/// The point inside cell (column, row) where the lines of a circular grid
/// that turn around the cell meet.
using PolePoint = std::function<GridPoint(int column, int row)>;

struct ContourLine {
  std::vector<GridPoint> points;
  bool closed = false;
};

/// The lines of one level, with their end vertices for joining them.
struct LevelLines {
  double level = 0;
  std::vector<ContourLine> lines;
  std::vector<long> first;  // the vertex each line starts at
  std::vector<long> last;   // the vertex each line ends at
};

/// The lines of some levels on a grid whose values come a row at a time,
/// from the top: each cell is traced when its second row comes, so that
/// only two rows of values are held, and what is kept is the crossings
/// of the levels (the lines' geometry). Values are row by row from the
/// top; NaN marks a node without a value, and cells touching it draw
/// nothing.
class LevelTracer {
 public:
  LevelTracer(int columns, int rows, bool circular, std::vector<double> levels);

  /// The next row: `columns` values.
  void addRow(std::span<const double> values);

  const GridShape& shape() const { return shape_; }
  const std::vector<double>& levels() const { return levels_; }
  /// Whether level i crosses any cell.
  bool crosses(std::size_t i) const { return !segments_[i].empty(); }
  /// The lines of level i, once every row has come; the lines that turn
  /// round a cell of a circular grid meet at pole(column, row), or at the
  /// cell's middle where `pole` is empty.
  LevelLines lines(std::size_t i, const PolePoint& pole) const;

  /// A segment of a level's line across one cell, from vertex to vertex,
  /// with the places of its ends on the cell's edges (a pole point's is
  /// found when the lines are joined).
  struct Segment {
    long from;
    long to;
    GridPoint fromPoint;
    GridPoint toPoint;
  };

 private:
  void traceCell(int c, int r);

  GridShape shape_;
  std::vector<double> levels_;
  std::vector<std::size_t> order_;     // the levels' indices by value
  std::vector<double> sorted_;         // their values in that order
  std::vector<double> above_, below_;  // the rows of the cells being traced
  int rowsSeen_ = 0;
  std::vector<std::vector<Segment>> segments_;  // per level, in the order traced
};

/// The rings bounding the nodes whose value is at least `level.level`
/// (below 180 for a circular grid, whose lines of 180 are `wrap`), closed
/// along the border of the grid. Filled with the even-odd rule they cover
/// that region.
std::vector<std::vector<GridPoint>> superlevelRings(const GridShape& grid, const LevelLines& level,
                                                    const LevelLines* wrap);

/// The rings bounding the nodes whose value is at least `lower->level`
/// (any, without `lower`) and below `upper->level` (below 180 on a
/// circular grid, without `upper`; at least -180 without `lower`), as
/// superlevelRings: the band between two levels, filled with the even-odd
/// rule.
std::vector<std::vector<GridPoint>> bandRings(const GridShape& grid, const LevelLines* lower,
                                              const LevelLines* upper, const LevelLines* wrap);

}  // namespace corvane::chart
