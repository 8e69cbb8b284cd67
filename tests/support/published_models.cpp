/*
 * Turns two text formats of Gauss coefficients into tables in memory and evaluates both by one
 * rule: a starting set plus a slope times a number of years. For SHC the slope is worked out from
 * two neighbouring epochs, while the COF file states it. The readers throw std::runtime_error when
 * a file cannot be opened or a data row ends early. Evaluation leaves the loaded struct unchanged,
 * so one read serves many dates.
 */
#include "support/published_models.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace corvane::testing {
namespace {

std::ifstream openOrThrow(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  return in;
}

GaussCoefficients along(const GaussCoefficients& start, const GaussCoefficients& slope, double t) {
  GaussCoefficients c = start;
  // The larger degree is used, so terms present in one set alone still count. With a main set of
  // degree 12 and rates of degree 8, terms 9 to 12 stay constant, because unused table entries are
  // zero.
  c.degree = std::max(start.degree, slope.degree);
  for (int n = 1; n <= c.degree; ++n)
    for (int m = 0; m <= n; ++m) {
      c.g[n][m] += t * slope.g[n][m];
      c.h[n][m] += t * slope.h[n][m];
    }
  return c;
}

}  // namespace

ShcTable readShcFile(const std::string& path) {
  std::ifstream in = openOrThrow(path);
  std::string line;
  do std::getline(in, line);
  while (line.rfind('#', 0) == 0);
  std::istringstream sizes(line);
  int lowest = 0;
  int highest = 0;
  int count = 0;
  sizes >> lowest >> highest >> count;
  std::getline(in, line);
  std::istringstream epochs(line);
  ShcTable table;
  table.epochs.resize(count);
  table.models.resize(count);
  for (int k = 0; k < count; ++k) {
    epochs >> table.epochs[k];
    table.models[k].degree = highest;
  }
  while (std::getline(in, line)) {
    std::istringstream row(line);
    int n = 0;
    int m = 0;
    if (!(row >> n >> m)) continue;
    for (int k = 0; k < count; ++k) {
      double value = 0;
      row >> value;
      (m >= 0 ? table.models[k].g[n][m] : table.models[k].h[n][-m]) = value;
    }
    // Once one extraction fails the stream stays failed, so this single check covers every column
    // of the row.
    if (!row) throw std::runtime_error("short row in " + path + ": " + line);
  }
  return table;
}

GaussCoefficients shcCoefficients(const ShcTable& table, double date, double at) {
  // k stops at size - 2 at the latest, so k + 1 exists; the table needs at least two epochs. With
  // epochs 2015, 2020 and 2025, a date of 2020 gives k = 1, as does 2030, and 2010 stays at k = 0.
  std::size_t k = 0;
  while (k + 2 < table.epochs.size() && date >= table.epochs[k + 1]) ++k;
  const double span = table.epochs[k + 1] - table.epochs[k];
  GaussCoefficients slope;
  slope.degree = table.models[k + 1].degree;
  for (int n = 1; n <= slope.degree; ++n)
    for (int m = 0; m <= n; ++m) {
      slope.g[n][m] = (table.models[k + 1].g[n][m] - table.models[k].g[n][m]) / span;
      slope.h[n][m] = (table.models[k + 1].h[n][m] - table.models[k].h[n][m]) / span;
    }
  return along(table.models[k], slope, at - table.epochs[k]);
}

CofModel readCofFile(const std::string& path) {
  std::ifstream in = openOrThrow(path);
  std::string line;
  std::getline(in, line);
  CofModel model;
  std::istringstream(line) >> model.epoch;
  while (std::getline(in, line) && line.rfind("9999", 0) != 0) {
    std::istringstream row(line);
    int n = 0;
    int m = 0;
    double g = 0, h = 0, gdot = 0, hdot = 0;
    if (!(row >> n >> m >> g >> h >> gdot >> hdot))
      throw std::runtime_error("bad row in " + path + ": " + line);
    model.main.g[n][m] = g;
    model.main.h[n][m] = h;
    model.rates.g[n][m] = gdot;
    model.rates.h[n][m] = hdot;
    // The degree is not stated in the file but grows with the rows, and both sets keep the same
    // one.
    model.main.degree = model.rates.degree = std::max(model.main.degree, n);
  }
  return model;
}

GaussCoefficients cofCoefficients(const CofModel& model, double at) {
  return along(model.main, model.rates, at - model.epoch);
}

}  // namespace corvane::testing
