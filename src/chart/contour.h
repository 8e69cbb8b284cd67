#pragma once

/// Marching squares on a grid of values: the lines of one level, and the
/// rings that bound the values at or above a level, which a chart fills.
///
/// Every line is oriented: walking along it, the higher values lie on the
/// same side, so lines of one level join into rings with pieces of the
/// grid's border. A circular grid holds angles in degrees from -180 to 180
/// (declination): along each cell edge the values are taken the short way
/// round, so a jump from +180 to -180 makes no line, except the line of
/// 180 itself. Where the angles turn once around a cell (a pole of the
/// field), the lines meeting there are drawn to a point the caller names.

#include <functional>
#include <vector>

namespace corvane::chart {

/// A position in the grid: column and row, fractional between the nodes.
struct GridPoint {
  double column = 0;
  double row = 0;
};

/// Values at the nodes, row by row from the top. NaN marks a node without
/// a value; cells touching it draw nothing.
struct ValueGrid {
  int columns = 0;
  int rows = 0;
  bool circular = false;
  std::vector<double> values;

  double at(int column, int row) const {
    return values[static_cast<size_t>(row) * columns + column];
  }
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

LevelLines traceLevel(const ValueGrid& grid, double level, const PolePoint& pole);

/// The lowest and highest value on the walk round one cell; a cell without
/// a value spans nothing, one whose angles turn round it spans every level.
struct CellSpan {
  double low = 0;
  double high = 0;
};

/// The span of every cell, row by row.
std::vector<CellSpan> cellSpans(const ValueGrid& grid);

/// For each level, the cells whose span holds it (on a circular grid, it
/// or the same angle a turn away), row by row, numbered row * (columns - 1)
/// + column: found in one pass over the cells, so that tracing many levels
/// of one grid visits only the cells each one crosses.
std::vector<std::vector<long>> crossedCells(const ValueGrid& grid,
                                            const std::vector<CellSpan>& spans,
                                            const std::vector<double>& levels);

/// The same lines as traceLevel(grid, level, pole), which walks every
/// cell, from the cells the level crosses.
LevelLines traceLevel(const ValueGrid& grid, const std::vector<long>& cells, double level,
                      const PolePoint& pole);

/// The rings bounding the nodes whose value is at least `level.level`
/// (below 180 for a circular grid, whose lines of 180 are `wrap`), closed
/// along the border of the grid. Filled with the even-odd rule they cover
/// that region.
std::vector<std::vector<GridPoint>> superlevelRings(const ValueGrid& grid, const LevelLines& level,
                                                    const LevelLines* wrap);

/// The rings bounding the nodes whose value is at least `lower->level`
/// (any, without `lower`) and below `upper->level` (below 180 on a
/// circular grid, without `upper`; at least -180 without `lower`), as
/// superlevelRings: the band between two levels, filled with the even-odd
/// rule.
std::vector<std::vector<GridPoint>> bandRings(const ValueGrid& grid, const LevelLines* lower,
                                              const LevelLines* upper, const LevelLines* wrap);

}  // namespace corvane::chart
