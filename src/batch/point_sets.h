#pragma once

/// Many points at once on a loaded model file: a set of points, or a grid
/// of latitudes and longitudes at one date and height, evaluated on several
/// threads. Every point is computed exactly as LoadedModelFile::evaluate
/// computes it alone, and the results come in the order of the points
/// whatever the number of threads. Used by corvane-batch and corvane-map.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "field/loaded_model_file.h"

namespace corvane {

/// One point and the row to compute it with (0: the row offered for its
/// date).
struct PointRequest {
  PointOfInterest point;
  std::int32_t model = 0;
};

/// out[i] = the evaluation of points[i]; out holds at least as many
/// entries. threads 0 means one per core.
void evaluatePoints(const LoadedModelFile& models, std::span<const PointRequest> points,
                    std::span<PointEvaluation> out, unsigned threads);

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
  /// `base` (date, coordinate system, elevation) placed at point i. The
  /// longitude is taken as the dialog takes a decimal one (above 180 it
  /// counts west).
  PointOfInterest pointAt(const PointOfInterest& base, std::size_t i) const;
};

/// Every point of the grid, in the grid's order.
std::vector<PointEvaluation> evaluateGrid(const LoadedModelFile& models, const Grid& grid,
                                          const PointOfInterest& base, std::int32_t model,
                                          unsigned threads);

}  // namespace corvane
