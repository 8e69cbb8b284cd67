#pragma once

// Builders for model data file lines in tests: each gives the 80 characters
// of a line laid out in the file's columns, and modelFileBytes joins lines
// with CR LF.

#include <string>
#include <vector>

namespace corvane::testing {

/// A header line; the numbers are written as given (text), so tests can
/// use implied decimals or explicit points.
std::string headerLine(const std::string& name, const std::string& epoch,
                       const std::string& mainDegree, const std::string& secularDegree,
                       const std::string& firstYear, const std::string& lastYear,
                       const std::string& minAltitude, const std::string& maxAltitude,
                       const std::string& reserved = "  0");

/// A coefficient line: order, degree, g, h, g rate, h rate as texts.
std::string coefficientLine(int order, int degree, const std::string& g, const std::string& h,
                            const std::string& gRate = "", const std::string& hRate = "");
/// The same with the order and degree as texts too, for malformed ones.
std::string coefficientLine(const std::string& order, const std::string& degree,
                            const std::string& g, const std::string& h, const std::string& gRate,
                            const std::string& hRate);

/// The lines of a whole model of degree `degree`, every coefficient blank
/// except those set by `value(n, m, isH)` (texts with a decimal point).
std::vector<std::string> modelLines(int degree, const std::string& header,
                                    std::string (*value)(int n, int m, bool isH) = nullptr);

std::string modelFileBytes(const std::vector<std::string>& lines);

/// Pads or cuts to the 80 characters of a line.
std::string line80(std::string text);

}  // namespace corvane::testing
