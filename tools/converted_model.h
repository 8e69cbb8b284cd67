#pragma once

/// ConvertedModel: one model as it will be written to the model data file:
/// its header fields and its coefficients, one pair per coefficient line.
/// Line k (from 0) of a model holds degree n and order m with
/// k = coefficientLineIndex(n, m); the h of order 0 is zero.

#include <string>
#include <vector>

#include "decimal_number.h"
#include "modelfile/line_layout.h"

namespace corvane::tool {

struct CoefficientPair {
  DecimalNumber g;
  DecimalNumber h;
};

struct ConvertedModel {
  std::string name;
  DecimalNumber epoch;
  int mainDegree = 0;
  int secularDegree = 0;
  int reservedField = 0;
  DecimalNumber firstYear;
  DecimalNumber lastYear;
  DecimalNumber minAltitude;
  DecimalNumber maxAltitude;
  std::vector<CoefficientPair> mainField;  // mainDegree lines' worth
  std::vector<CoefficientPair> rates;      // secularDegree lines' worth
};

}  // namespace corvane::tool
