#pragma once

/// readShcTable: reads a spherical-harmonic coefficient table in the SHC
/// layout: comment lines beginning with #, a line with the lowest degree,
/// the highest degree and the number of epochs (further numbers on it are
/// ignored), a line of the epochs, then one row per coefficient: degree n,
/// order m, one value per epoch. A negative m is the h coefficient of
/// order |m|. Rows come in the order n = 1, 2, ... and within a degree
/// m = 0, 1, -1, 2, -2, ... ; the table must start at degree 1.

#include <vector>

#include "model_tool/converted_model.h"
#include "model_tool/input_text.h"
#include "model_tool/refusal.h"

namespace corvane::model_tool {

struct ShcTable {
  int maxDegree = 0;
  int epochsLine = 0;
  std::vector<DecimalNumber> epochs;
  /// One column per epoch, coefficientLineCount(maxDegree) pairs each.
  std::vector<std::vector<CoefficientPair>> columns;
};

bool readShcTable(const InputText& text, ShcTable& table, Refusal& refusal);

}  // namespace corvane::model_tool
