#include "support/model_lines.h"

namespace corvane::testing {

namespace {

std::string right(const std::string& text, size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

}  // namespace

std::string line80(std::string text) {
  text.resize(80, ' ');
  return text;
}

std::string headerLine(const std::string& name, const std::string& epoch,
                       const std::string& mainDegree, const std::string& secularDegree,
                       const std::string& firstYear, const std::string& lastYear,
                       const std::string& minAltitude, const std::string& maxAltitude,
                       const std::string& reserved) {
  std::string padded = name;
  padded.resize(8, ' ');
  return line80("    " + padded + right(epoch, 8) + right(mainDegree, 3) + right(secularDegree, 3) +
                right(reserved, 3) + right(firstYear, 8) + right(lastYear, 8) +
                right(minAltitude, 7) + right(maxAltitude, 7));
}

std::string coefficientLine(int order, int degree, const std::string& g, const std::string& h,
                            const std::string& gRate, const std::string& hRate) {
  return line80(right(std::to_string(order), 2) + right(std::to_string(degree), 2) + right(g, 8) +
                right(h, 8) + right(gRate, 8) + right(hRate, 8));
}

std::vector<std::string> modelLines(int degree, const std::string& header,
                                    std::string (*value)(int n, int m, bool isH)) {
  std::vector<std::string> lines{header};
  for (int n = 1; n <= degree; ++n)
    for (int m = 0; m <= n; ++m)
      lines.push_back(coefficientLine(m, n, value ? value(n, m, false) : "0.0",
                                      value && m > 0 ? value(n, m, true) : "0.0"));
  return lines;
}

std::string modelFileBytes(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line80(line) + "\r\n";
  return bytes;
}

}  // namespace corvane::testing
