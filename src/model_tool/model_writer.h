#pragma once

/// renderModelFile: lays models out as a model data file: 80-character
/// lines, each followed by CR LF; per model a header line, then its
/// coefficient lines for n = 1 to the main degree and m = 0 to n.
///
/// Every number is written with a decimal point, right-aligned in its
/// columns, so that no implied decimals apply to it. The order is always
/// written, 0 as " 0", so no coefficient line begins with three blanks and
/// is taken for a header line. Rate columns beyond the rates' degree, and
/// all rate columns of a model without rates, stay blank. A value with more
/// digits than its 8 columns hold is rounded to fit (to 0.1 nT for a
/// main-field value of five digits before the point) and listed.

#include <string>
#include <vector>

#include "model_tool/converted_model.h"
#include "model_tool/refusal.h"

namespace corvane::model_tool {

/// A value rounded to fit its columns: which one, the line of the input it
/// comes from, and the value before and after.
struct RoundedValue {
  int line = 0;
  std::string what;  // "g of degree 1 order 0 of DGRF2005"
  std::string published;
  std::string written;
};

struct RenderedFile {
  std::string bytes;
  std::vector<RoundedValue> rounded;
};

/// Gives false when a value does not fit its columns even without
/// decimals; the refusal then names the value and its line.
bool renderModelFile(const std::vector<ConvertedModel>& models, RenderedFile& file,
                     Refusal& refusal);

}  // namespace corvane::model_tool
