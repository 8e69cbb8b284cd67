#include "modelfile/coefficients.h"

#include <array>
#include <string_view>

#include "text/field_parse.h"

namespace corvane {

namespace {

/// Coefficient lines of a model of the highest degree.
constexpr std::int32_t maxLineCount = coefficientLineCount(maxModelDegree);

bool parseReal(std::string_view line, LineField field, float& value) {
  return parseRealField(fieldText(line, field), field.impliedDecimals, value);
}

}  // namespace

CoefficientRead readCoefficients(const ModelFile& file, CoefficientLayout layout,
                                 std::int32_t headerLine, std::int32_t degree,
                                 CoefficientArray& coefficients) {
  if (degree <= 0) return CoefficientRead::ok;
  if (degree > maxModelDegree) return CoefficientRead::unreadable;
  const bool mainField = layout == CoefficientLayout::mainField;
  const LineField gField = mainField ? coefficientField::g : coefficientField::gRate;
  const LineField hField = mainField ? coefficientField::h : coefficientField::hRate;
  const std::int32_t lineCount = coefficientLineCount(degree);

  // One read of the whole range; the lines are then checked one by one, so
  // the status is the one the first offending line gives.
  std::array<char, lineSpanLength(maxLineCount)> bytes;
  const std::int32_t available = file.readLineSpan(headerLine + 1, lineCount, bytes.data());
  if (available < 0) return CoefficientRead::unreadable;

  int position = 0;
  std::int32_t index = 0;
  for (std::int32_t n = 1; n <= degree; ++n) {
    for (std::int32_t m = 0; m <= n; ++m, ++index) {
      if (index >= available) return CoefficientRead::outOfStep;
      std::string_view line(bytes.data() + static_cast<size_t>(index) * modelLineStride,
                            modelLineWidth);
      std::int32_t order = 0, lineDegree = 0;
      float first = 0, second = 0;
      if (!parseIntegerField(fieldText(line, coefficientField::order), order) ||
          !parseIntegerField(fieldText(line, coefficientField::degree), lineDegree) ||
          !parseReal(line, gField, first) || !parseReal(line, hField, second))
        return CoefficientRead::unreadable;
      if (lineDegree != n || order != m) return CoefficientRead::outOfStep;
      coefficients.at(++position) = first;
      if (order != 0) coefficients.at(++position) = second;
    }
  }
  return CoefficientRead::ok;
}

}  // namespace corvane
