#pragma once

/// The regular point sets the engine evaluates at once: an axis of evenly
/// spaced values (the dates of a series, the latitudes or longitudes of a
/// grid), and a grid of latitudes and longitudes. GridWalk
/// (engine/grid_walk.h) and Model::series compute every point exactly as
/// Model::evaluate computes it alone.

#include <cstddef>
#include <cstdint>

namespace corvane::engine {

/// Values from `first` towards `last` in steps of `step` (its sign is
/// ignored), `last` included when the steps reach it. The i-th value is
/// first +/- i * step, worked out in double and rounded once, so no error
/// builds up along the axis.
struct GridAxis {
  double first = 0;
  double last = 0;
  double step = 1;

  std::size_t count() const;
  float at(std::size_t i) const;
  /// The i-th value before its rounding to float (the dates of a
  /// published model are taken in double).
  double exactAt(std::size_t i) const;
};

/// A grid of points: rows of latitudes from north to south, each row the
/// longitudes in the order of their axis. Point i is row i / columns,
/// column i % columns.
struct Grid {
  GridAxis latitudes;
  GridAxis longitudes;

  std::size_t rows() const { return latitudes.count(); }
  std::size_t columns() const { return longitudes.count(); }
  std::size_t size() const { return rows() * columns(); }
  /// The latitude of row r: the northernmost first.
  float latitudeOfRow(std::size_t r) const;
  float longitudeOfColumn(std::size_t c) const { return longitudes.at(c); }
};

}  // namespace corvane::engine
