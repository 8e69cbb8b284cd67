/*
 * Moves grid points and poles into chart coordinates through the given View, and writes levels and
 * angles as text. The angle texts rest on two private helpers that print the magnitude and turn
 * the sign into a side letter. No state is kept between calls.
 */
#include "chart/chart_parts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "chart/svg.h"

namespace corvane::chart {

std::vector<ChartPoint> toChart(const View& view, const std::vector<GridPoint>& points) {
  std::vector<ChartPoint> out;
  out.reserve(points.size());
  for (const GridPoint& g : points) out.push_back(view.gridToChart(g));
  return out;
}

std::string levelText(double level, double interval) {
  // An interval of 5 gives no decimals, 0.5 gives one and 0.05 gives two.
  int decimals = interval >= 1 ? 0 : interval >= 0.1 ? 1 : 2;
  std::string text = formatNumber(level, decimals);
  size_t sign = text[0] == '-' ? 1 : 0;
  // Without a decimal point find returns npos, which min cuts to the text's length; the minus sign
  // is not counted.
  size_t digits = std::min(text.find('.'), text.size()) - sign;
  if (digits < 5) return text;
  std::string grouped = text.substr(0, sign);
  for (size_t i = 0; i < digits; ++i) {
    // For "-24000" digits is 5, so the space falls before i = 2: "-24 000".
    if (i > 0 && (digits - i) % 3 == 0) grouped += ' ';
    grouped += text[sign + i];
  }
  return grouped + text.substr(sign + digits);
}

namespace {

std::string degreesText(double value, char positive, char negative) {
  std::string text = formatNumber(std::abs(value), 2) + "\u00b0";
  if (value > 0) text += positive;
  if (value < 0) text += negative;
  return text;
}

std::string fixedDegreesText(double value, char positive, char negative) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", std::abs(value));
  std::string shown = std::string(text) + "\u00b0";
  if (shown == "0.00\u00b0") return shown;  // no side for what rounds to zero
  return shown + (value > 0 ? positive : negative);
}

}  // namespace

std::string poleText(double latitude, double longitude) {
  return fixedDegreesText(latitude, 'N', 'S') + " " + fixedDegreesText(longitude, 'E', 'W');
}

std::string latitudeText(double latitude) { return degreesText(latitude, 'N', 'S'); }

std::string longitudeText(double longitude) {
  // Both signs name the same meridian, so neither side letter is given.
  if (std::abs(longitude) == 180) return "180\u00b0";
  return degreesText(longitude, 'E', 'W');
}

// When the view is not polar, `where` is left untouched.
bool geographicPole(const View& view, ChartPoint& where) {
  if (!view.polar()) return false;
  where = view.project(view.kind() == ViewKind::north ? 90 : -90, 0);
  return true;
}

// North comes before south, but a single point does not tell which pole it is.
std::vector<ChartPoint> dipPolesShown(const View& view, const engine::Poles& poles) {
  std::vector<ChartPoint> shown;
  for (const engine::DipPole* dip : {&poles.northDip, &poles.southDip}) {
    if (!dip->found || !view.contains(dip->where.latitude, dip->where.longitude)) continue;
    shown.push_back(view.project(dip->where.latitude, dip->where.longitude));
  }
  return shown;
}

}  // namespace corvane::chart
