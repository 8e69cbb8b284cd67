#pragma once

/// CoefficientArray: Gauss coefficients (or their yearly rates) of one model
/// in packed order: for n = 1 to N and m = 0 to n, g(n,m), then h(n,m) when
/// m > 0. A model of degree N fills the first N * (N + 2) positions.
/// Positions are numbered from 1 as in the file format; at(k) takes that
/// number.

#include <array>
#include <cstdint>

#include "modelfile/line_layout.h"

namespace corvane::modelfile {

constexpr int coefficientCapacity = packedLength(maxModelDegree);

struct CoefficientArray {
  std::array<float, coefficientCapacity> values{};

  float& at(int position) { return values[position - 1]; }
  float at(int position) const { return values[position - 1]; }
};

}  // namespace corvane::modelfile
