/*
 * Turns a value into a hex colour by placing it between 0 and 1 on its scale, then blending
 * linearly between the two neighbouring stops of that scale's table.
 */
#include "chart/colour.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace corvane::chart {

namespace {

struct Stop {
  double at;
  int r, g, b;
};

// Positions must rise strictly from 0 to 1, since colourAt divides by the gap between neighbours.
constexpr std::array<Stop, 5> divergingStops = {{
    {0.0, 33, 78, 150},
    {0.25, 118, 164, 214},
    {0.5, 246, 245, 238},
    {0.75, 226, 146, 112},
    {1.0, 160, 30, 38},
}};

constexpr std::array<Stop, 5> sequentialStops = {{
    {0.0, 255, 247, 196},
    {0.3, 170, 218, 160},
    {0.6, 70, 160, 190},
    {0.85, 40, 80, 160},
    {1.0, 40, 30, 100},
}};

// An exponent below 1 widens small values: a tenth of the limit becomes about 0.25.
constexpr double divergingStretch = 0.6;

template <size_t n>
std::string colourAt(const std::array<Stop, n>& stops, double t) {
  t = std::clamp(t, 0.0, 1.0);
  // Starting at 1 keeps stops[i - 1] valid. Sequential t = 0.45 lies halfway between 0.3 and 0.6,
  // giving "#78bdaf".
  size_t i = 1;
  while (i + 1 < n && stops[i].at < t) ++i;
  const Stop& a = stops[i - 1];
  const Stop& b = stops[i];
  double f = (t - a.at) / (b.at - a.at);
  auto mix = [f](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * f)); };
  static constexpr char hex[] = "0123456789abcdef";
  std::string text = "#";
  for (int channel : {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)}) {
    text += hex[(channel >> 4) & 0xf];
    text += hex[channel & 0xf];
  }
  return text;
}

}  // namespace

std::string scaleColour(ColourScale scale, double value, double low, double high) {
  if (scale == ColourScale::diverging) {
    double limit = std::max(std::abs(low), std::abs(high));
    // Stretched towards zero, where most of the globe lies.
    double t = limit > 0 ? std::clamp(value / limit, -1.0, 1.0) : 0.0;
    // The power is taken of the magnitude, as a negative base would give NaN; the sign is put back
    // after.
    t = std::copysign(std::pow(std::abs(t), divergingStretch), t);
    return colourAt(divergingStops, 0.5 + 0.5 * t);
  }
  return colourAt(sequentialStops, high > low ? (value - low) / (high - low) : 0.5);
}

}  // namespace corvane::chart
