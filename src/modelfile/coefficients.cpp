/*
 * Turns the fixed-width lines after a model's header into packed coefficients, stopping at the
 * first line that fails. readCoefficients fetches the whole range into a stack buffer, then hands
 * it to parseCoefficientLines, which does all the checking and storing and can also be called on
 * bytes read elsewhere. Neither keeps state between calls. Values are stored as lines pass, so
 * after a failure the array may already hold part of the new set.
 */
#include "modelfile/coefficients.h"

#include <array>
#include <string_view>

#include "text/field_parse.h"

namespace corvane::modelfile {

namespace {

bool parseReal(std::string_view line, LineField field, float& value) {
  return text::parseRealField(fieldText(line, field), field.impliedDecimals, value);
}

CoefficientRead faultAt(CoefficientRead status, std::int32_t line, std::int32_t* faultLine) {
  if (faultLine != nullptr) *faultLine = line;
  return status;
}

}  // namespace

CoefficientRead parseCoefficientLines(const char* bytes, std::int32_t available,
                                      CoefficientLayout layout, std::int32_t headerLine,
                                      std::int32_t degree, CoefficientArray& coefficients,
                                      std::int32_t* faultLine) {
  if (degree <= 0) return CoefficientRead::ok;
  if (degree > maxModelDegree) return faultAt(CoefficientRead::unreadable, headerLine, faultLine);
  const bool mainField = layout == CoefficientLayout::mainField;
  const LineField gField = mainField ? coefficientField::g : coefficientField::gRate;
  const LineField hField = mainField ? coefficientField::h : coefficientField::hRate;

  // The lines are checked one by one, so the status is the one the first
  // offending line gives.
  int position = 0;
  // Line index and packed position advance separately, since order 0 fills one position and other
  // orders two. Degree 2, order 1 is index 3, line headerLine + 4, and fills positions 5 and 6.
  std::int32_t index = 0;
  for (std::int32_t n = 1; n <= degree; ++n) {
    for (std::int32_t m = 0; m <= n; ++m, ++index) {
      const std::int32_t lineNumber = headerLine + 1 + index;
      // Tested before parsing, so a missing line gives outOfStep whatever its blank padding would
      // parse to.
      if (index >= available) return faultAt(CoefficientRead::outOfStep, lineNumber, faultLine);
      std::string_view line(bytes + static_cast<size_t>(index) * modelLineStride, modelLineWidth);
      std::int32_t order = 0, lineDegree = 0;
      float first = 0, second = 0;
      if (!text::parseIntegerField(fieldText(line, coefficientField::order), order) ||
          !text::parseIntegerField(fieldText(line, coefficientField::degree), lineDegree) ||
          !parseReal(line, gField, first) || !parseReal(line, hField, second))
        return faultAt(CoefficientRead::unreadable, lineNumber, faultLine);
      if (lineDegree != n || order != m)
        return faultAt(CoefficientRead::outOfStep, lineNumber, faultLine);
      coefficients.at(++position) = first;
      // At order 0 the second field must still parse, but its value is dropped.
      if (order != 0) coefficients.at(++position) = second;
    }
  }
  return CoefficientRead::ok;
}

CoefficientRead readCoefficients(const ModelFile& file, CoefficientLayout layout,
                                 std::int32_t headerLine, std::int32_t degree,
                                 CoefficientArray& coefficients, std::int32_t* faultLine) {
  if (degree <= 0) return CoefficientRead::ok;
  // Must precede the read: the buffer holds 14 * 17 / 2 = 119 lines, and a higher degree would
  // overrun it.
  if (degree > maxModelDegree) return faultAt(CoefficientRead::unreadable, headerLine, faultLine);
  // One read of the whole range.
  std::array<char, lineSpanLength(maxCoefficientLines)> bytes;
  const std::int32_t available =
      file.readLineSpan(headerLine + 1, coefficientLineCount(degree), bytes.data());
  if (available < 0) return faultAt(CoefficientRead::unreadable, headerLine + 1, faultLine);
  return parseCoefficientLines(bytes.data(), available, layout, headerLine, degree, coefficients,
                               faultLine);
}

}  // namespace corvane::modelfile
