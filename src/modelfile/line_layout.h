#pragma once

/// The model data file's line layout, the one description of it that the
/// file scan, the coefficient reader, the converter's writer and the tests'
/// model-file builders share: where each field of a header line and of a
/// coefficient line stands, how many decimals a real without a decimal
/// point implies, the file's capacity, and the packed numbering of the
/// coefficients.
///
/// A line is 80 characters followed by CR LF, so line n starts at byte
/// (n - 1) * 82. A line whose first three characters are blanks is a
/// header line; each header line is followed by its model's coefficient
/// lines, one for each degree n = 1 to N and order m = 0 to n.

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane::modelfile {

constexpr int modelLineWidth = 80;
constexpr int modelLineStride = 82;
/// A header line starts with this many blanks.
constexpr int headerMarkWidth = 3;

/// The highest degree a model may have, and the most models a file holds.
constexpr std::int32_t maxModelDegree = 14;
constexpr std::int32_t maxModelCount = 20;

/// One field of a line: its first column (counted from 1), its width, and
/// the decimals implied when a real is written without a decimal point.
struct LineField {
  int first;
  int width;
  int impliedDecimals;
};

namespace headerField {
constexpr LineField name{5, 8, 0};  // column 4 is not looked at
constexpr LineField epoch{13, 8, 2};
constexpr LineField mainDegree{21, 3, 0};
constexpr LineField secularDegree{24, 3, 0};  // degree of the yearly rates, 0: none
constexpr LineField reserved{27, 3, 0};
constexpr LineField firstYear{30, 8, 2};
constexpr LineField lastYear{38, 8, 2};
constexpr LineField minAltitude{46, 7, 1};
constexpr LineField maxAltitude{53, 7, 1};
}  // namespace headerField

namespace coefficientField {
constexpr LineField order{1, 2, 0};
constexpr LineField degree{3, 2, 0};
constexpr LineField g{5, 8, 1};
constexpr LineField h{13, 8, 1};
constexpr LineField gRate{21, 8, 2};
constexpr LineField hRate{29, 8, 2};
}  // namespace coefficientField

/// The characters of a field in an 80-character line.
inline std::string_view fieldText(std::string_view line, LineField field) {
  return line.substr(static_cast<size_t>(field.first - 1), static_cast<size_t>(field.width));
}

/// Writes `text` right-aligned in the field, the line padded with blanks up
/// to the field's first column. The fields are appended in column order; a
/// text wider than its field is kept whole and pushes what follows.
inline void appendField(std::string& line, LineField field, std::string_view text) {
  if (line.size() < static_cast<size_t>(field.first - 1))
    line.resize(static_cast<size_t>(field.first - 1), ' ');
  if (text.size() < static_cast<size_t>(field.width))
    line.append(static_cast<size_t>(field.width) - text.size(), ' ');
  line.append(text);
}

/// Packed positions of the coefficients of a model of degree n: for each
/// degree and order g, then h when m > 0.
constexpr int packedLength(std::int32_t n) { return n * (n + 2); }

/// Coefficient lines of a model of degree n.
constexpr int coefficientLineCount(std::int32_t n) { return n * (n + 3) / 2; }

/// The line of degree n and order m among a model's coefficient lines,
/// counted from 0.
constexpr int coefficientLineIndex(std::int32_t n, std::int32_t m) {
  return n * (n + 1) / 2 - 1 + m;
}

}  // namespace corvane::modelfile
