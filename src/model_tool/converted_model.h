#pragma once

/// ConvertedModel: one model as it will be written to the model data file:
/// its header fields and its coefficients, one pair per coefficient line.
/// Line k (from 0) of a model holds degree n and order m with
/// k = coefficientLineIndex(n, m); the h of order 0 is zero.

#include <string>
#include <vector>

#include "model_tool/decimal_number.h"
#include "modelfile/line_layout.h"

namespace corvane::model_tool {

/// g and h with the lines of the input file they come from (0 for an h of
/// order 0, which no line holds), for messages about a value.
struct CoefficientPair {
  DecimalNumber g;
  DecimalNumber h;
  int gLine = 0;
  int hLine = 0;
};

struct ConvertedModel {
  std::string name;
  int headerLine = 0;  // the input line of its epoch, for messages about the header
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

}  // namespace corvane::model_tool
