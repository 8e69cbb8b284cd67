#pragma once

/// GridWalk: the nodes of a grid of latitudes and longitudes (Grid,
/// engine/point_sets.h) evaluated in the grid's order, a stretch of a row
/// at a time along its circle of latitude (Model::circle), so that the
/// latitude's work is shared by the longitudes of the stretch. Every front
/// end that walks a grid walks it here: the nodes are the grid's floats
/// (a longitude above 180 counting west, as the dialog takes it), the
/// date and height those of `base`, and a node is computed exactly as
/// Model::evaluate computes it alone. A row whose latitude lies outside
/// -90 to 90 is refused and not computed; a column whose longitude lies
/// outside -180 to 360 is refused too, its nodes left for the caller to
/// refuse (longitudeRefused).
///
/// run() spreads the stretches over threads and hands them back in the
/// grid's order, a window of them at a time, so that a walk holds the
/// evaluations of a stretch per thread and what its caller makes of a
/// window of stretches, never anything of the whole grid.

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

#include "engine/evaluation.h"
#include "engine/model.h"
#include "engine/point_sets.h"

namespace corvane::engine {

/// A stretch of one row of the grid, evaluated.
struct GridStretch {
  std::size_t row = 0;          // from 0, the northernmost first
  std::size_t firstColumn = 0;  // its first node's column
  std::size_t first = 0;        // its first node's index in the grid
  std::size_t count = 0;        // its nodes
  /// The row's latitude is refused: evaluations holds nothing of use.
  bool latitudeRefused = false;
  /// One per node, for run()'s work only (deliver gets none): they are
  /// held by the thread that computed them.
  std::span<const Evaluation> evaluations;
  /// Which of the walk's window() buffers a caller may keep what it makes
  /// of the stretch in, until the stretch is delivered.
  std::size_t slot = 0;
};

class GridWalk {
 public:
  /// The most nodes of a stretch run() hands out on `threads` threads: the
  /// latitude's tables (some microseconds at degree 133) are formed once
  /// for this many, and the threads together hold the evaluations of at
  /// most about 32,768 nodes (7 MB), from 2,048 a stretch on up to 16
  /// threads down to 256.
  static std::size_t stretchNodes(unsigned threads);

  /// `base`: the date, coordinate system and height of every node, and
  /// the model (0: the one offered for the date); its latitude and
  /// longitude are not used. The nodes are the grid's floats (Grid), which
  /// a published model takes as they are, in double.
  GridWalk(const Model& model, const Grid& grid, const Point& base);

  const Grid& grid() const { return grid_; }
  /// Node i of the grid, in the grid's order: `base` at the grid's floats.
  Point node(std::size_t i) const;
  bool latitudeRefused(std::size_t row) const;
  bool longitudeRefused(std::size_t column) const;

  /// out[k] = the node (row, firstColumn + k), for as many as out holds,
  /// within the row; nothing on a refused row. A front end that splits
  /// the work itself calls this from its own threads.
  void compute(std::size_t row, std::size_t firstColumn, std::span<Evaluation> out) const;

  /// The stretches run() keeps in flight with `threads` threads, and so
  /// the buffers a caller keeps (GridStretch::slot).
  static std::size_t window(unsigned threads);

  /// Every stretch of the grid, each within a row and of at most
  /// stretchNodes(threads) nodes: computed and given with its evaluations to
  /// work() on `threads` threads (0: one per core), in any order, and then
  /// to deliver() on the calling thread in the grid's order. deliver
  /// giving false stops the walk: run gives false. See runInOrder
  /// (base/threads.h).
  bool run(unsigned threads, const std::function<void(const GridStretch&)>& work,
           const std::function<bool(const GridStretch&)>& deliver) const;

 private:
  Model model_;  // a copy shares the opened file
  Grid grid_;
  Point base_;
  std::vector<float> columnLongitudes_;  // as given
  std::vector<float> pointLongitudes_;   // as the points take them
  std::vector<double> longitudes_;       // the same, in double
};

}  // namespace corvane::engine
