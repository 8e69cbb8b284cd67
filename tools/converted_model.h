#pragma once

/// ConvertedModel: one model as it will be written to the model data file:
/// its header fields and its coefficients, one pair per coefficient line.
/// Line k (from 0) of a model holds degree n and order m with
/// k = coefficientLineIndex(n, m); the h of order 0 is zero.

#include <string>
#include <vector>

#include "decimal_number.h"

namespace corvane::tool {

/// The highest degree a model data file holds.
constexpr int highestFileDegree = 14;
/// The most models a model data file holds.
constexpr int mostFileModels = 20;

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

constexpr int coefficientLineIndex(int n, int m) { return n * (n + 1) / 2 - 1 + m; }

/// Number of coefficient lines of a model of degree n: n * (n + 3) / 2.
constexpr int coefficientLineCount(int n) { return n * (n + 3) / 2; }

}  // namespace corvane::tool
