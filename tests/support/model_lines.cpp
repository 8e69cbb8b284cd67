/*
 * Builds the text of model data files field by field, so that tests can also write malformed
 * numbers. Field positions and widths come from the layout constants of modelfile, and line80
 * brings each line to full width. modelLines puts coefficient lines under a header the caller has
 * built, and modelFileBytes turns the lines into the bytes of a file.
 */
#include "support/model_lines.h"

#include "modelfile/line_layout.h"

namespace corvane::testing {

std::string line80(std::string text) {
  text.resize(modelfile::modelLineWidth, ' ');
  return text;
}

std::string headerLine(const std::string& name, const std::string& epoch,
                       const std::string& mainDegree, const std::string& secularDegree,
                       const std::string& firstYear, const std::string& lastYear,
                       const std::string& minAltitude, const std::string& maxAltitude,
                       const std::string& reserved) {
  std::string padded = name;
  // Resizing also cuts a name longer than its field, so the epoch that follows keeps its column.
  padded.resize(static_cast<size_t>(modelfile::headerField::name.width), ' ');
  std::string line;
  appendField(line, modelfile::headerField::name, padded);
  appendField(line, modelfile::headerField::epoch, epoch);
  appendField(line, modelfile::headerField::mainDegree, mainDegree);
  appendField(line, modelfile::headerField::secularDegree, secularDegree);
  // The reserved text goes between the degrees and the years, though it is the last parameter.
  appendField(line, modelfile::headerField::reserved, reserved);
  appendField(line, modelfile::headerField::firstYear, firstYear);
  appendField(line, modelfile::headerField::lastYear, lastYear);
  appendField(line, modelfile::headerField::minAltitude, minAltitude);
  appendField(line, modelfile::headerField::maxAltitude, maxAltitude);
  return line80(line);
}

std::string coefficientLine(const std::string& order, const std::string& degree,
                            const std::string& g, const std::string& h, const std::string& gRate,
                            const std::string& hRate) {
  std::string line;
  appendField(line, modelfile::coefficientField::order, order);
  appendField(line, modelfile::coefficientField::degree, degree);
  appendField(line, modelfile::coefficientField::g, g);
  appendField(line, modelfile::coefficientField::h, h);
  appendField(line, modelfile::coefficientField::gRate, gRate);
  appendField(line, modelfile::coefficientField::hRate, hRate);
  return line80(line);
}

std::string coefficientLine(int order, int degree, const std::string& g, const std::string& h,
                            const std::string& gRate, const std::string& hRate) {
  return coefficientLine(std::to_string(order), std::to_string(degree), g, h, gRate, hRate);
}

std::vector<std::string> modelLines(int degree, const std::string& header,
                                    std::string (*value)(int n, int m, bool isH)) {
  std::vector<std::string> lines{header};
  // Degree is the outer loop and order the inner one, from 0 to n: degree 2 gives 2 + 3 = 5
  // coefficient lines after the header. For m = 0 the h text is "0.0" without asking value, and a
  // null value gives "0.0" throughout.
  for (int n = 1; n <= degree; ++n)
    for (int m = 0; m <= n; ++m)
      lines.push_back(coefficientLine(m, n, value ? value(n, m, false) : "0.0",
                                      value && m > 0 ? value(n, m, true) : "0.0"));
  return lines;
}

std::string modelFileBytes(const std::vector<std::string>& lines) {
  std::string bytes;
  // Padding again lets a test shorten or lengthen a line first and still get full-width records.
  // The last line ends in CR LF too.
  for (const std::string& line : lines) bytes += line80(line) + "\r\n";
  return bytes;
}

}  // namespace corvane::testing
