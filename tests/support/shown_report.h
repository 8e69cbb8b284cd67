#pragma once

// The values of the results reports in the program's console output, read
// back as numbers: the intensities as the whole nanotesla shown, D and I
// as degrees from the whole degrees and the minutes shown, the changes as
// shown. A field the program filled with asterisks reads as NaN.

#include <string>
#include <vector>

namespace corvane::testing {

struct ShownReport {
  std::string model;  // the name on the model line
  double d = 0;       // degrees
  double i = 0;
  double h = 0;
  double x = 0;
  double y = 0;
  double z = 0;
  double f = 0;
  double dd = 0;  // minutes per year
  double di = 0;
  double dh = 0;  // nT per year
  double dx = 0;
  double dy = 0;
  double dz = 0;
  double df = 0;
};

/// Every report of `out`, in order.
std::vector<ShownReport> shownReports(const std::string& out);

}  // namespace corvane::testing
