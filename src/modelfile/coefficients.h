#pragma once

/// readCoefficients: reads one model's coefficient lines into a
/// CoefficientArray, checking that every line carries the order and degree
/// expected at its place.

#include <cstdint>

#include "modelfile/coefficient_array.h"
#include "modelfile/model_file.h"

namespace corvane {

/// Layout 1 reads the main field (g and h), any other layout the yearly
/// rates (the rates of g and h); modelfile/line_layout.h gives the columns.
constexpr std::int32_t mainFieldLayout = 1;
constexpr std::int32_t secularLayout = 0;

constexpr std::int32_t coefficientsOk = 0;
constexpr std::int32_t coefficientsOutOfStep = -2;
constexpr std::int32_t coefficientsUnreadable = 1;

/// Coefficient lines of a model of the highest degree.
constexpr std::int32_t maxCoefficientLines = coefficientLineCount(maxModelDegree);

/// Gives 0 when all N * (N + 3) / 2 lines were read, -2 when a line does not
/// carry the expected pair (or lies past the end of the file), and a
/// positive status when a line cannot be read or a field is not a number.
/// N must not exceed maxModelDegree. When the status is not 0 and
/// `faultLine` is given, it is set to the number of the line at fault.
std::int32_t readCoefficients(const ModelFile& file, std::int32_t layout, std::int32_t headerLine,
                              std::int32_t degree, CoefficientArray& coefficients,
                              std::int32_t* faultLine = nullptr);

/// The same checks and parse on the lines after `headerLine` already read,
/// laid out as ModelFile::readLineSpan gives them (line i at bytes[i * 82]),
/// of which `available` exist.
std::int32_t parseCoefficientLines(const char* bytes, std::int32_t available, std::int32_t layout,
                                   std::int32_t headerLine, std::int32_t degree,
                                   CoefficientArray& coefficients,
                                   std::int32_t* faultLine = nullptr);

}  // namespace corvane
