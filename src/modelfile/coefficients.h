#pragma once

/// readCoefficients: reads one model's coefficient lines into a
/// CoefficientArray, checking that every line carries the order and degree
/// expected at its place.

#include <cstdint>

#include "modelfile/coefficient_array.h"
#include "modelfile/model_file.h"

namespace corvane::modelfile {

/// Which pair of columns is read: the main field (g and h) or its yearly
/// rates; modelfile/line_layout.h gives the columns.
enum class CoefficientLayout { mainField, rates };

/// ok: all N * (N + 3) / 2 lines were read. outOfStep: a line does not
/// carry the expected pair, or lies past the end of the file. unreadable:
/// the file cannot be read, or a field is not a number.
enum class CoefficientRead { ok, outOfStep, unreadable };

/// Coefficient lines of a model of the highest degree.
constexpr std::int32_t maxCoefficientLines = coefficientLineCount(maxModelDegree);

/// N must not exceed maxModelDegree. When the status is not ok and
/// `faultLine` is given, it is set to the number of the line at fault.
CoefficientRead readCoefficients(const ModelFile& file, CoefficientLayout layout,
                                 std::int32_t headerLine, std::int32_t degree,
                                 CoefficientArray& coefficients, std::int32_t* faultLine = nullptr);

/// The same checks and parse on the lines after `headerLine` already read,
/// laid out as ModelFile::readLineSpan gives them (line i at bytes[i * 82]),
/// of which `available` exist.
CoefficientRead parseCoefficientLines(const char* bytes, std::int32_t available,
                                      CoefficientLayout layout, std::int32_t headerLine,
                                      std::int32_t degree, CoefficientArray& coefficients,
                                      std::int32_t* faultLine = nullptr);

}  // namespace corvane::modelfile
