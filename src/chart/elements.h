#pragma once

/// The field elements a chart can show: what they are called, their
/// units, the default spacing of their contour levels, and their value in
/// a computed point.

#include <optional>
#include <string>
#include <string_view>

#include "field/point_result.h"

namespace corvane::chart {

/// GV: the grid variation (engine/grid_variation.h), charted on the
/// polar views only.
enum class Element { D, I, H, X, Y, Z, F, dD, dI, dH, dX, dY, dZ, dF, GV };

enum class ColourScale {
  diverging,   // signed values: zero in the middle of the scale
  sequential,  // intensities: from the least to the greatest
};

struct ElementInfo {
  Element element;
  std::string_view code;   // as typed after --element
  std::string_view title;  // for the chart's title
  std::string_view unit;
  bool degrees;  // an angle in degrees: its levels 1, 2, 5 or 10 degrees apart
  ColourScale scale;
  bool angle;    // declination: degrees that wrap at +-180
  bool trimmed;  // levels follow the bulk of the values: near the dip poles
                 // the rate of an angle grows without bound
};

const ElementInfo& elementInfo(Element element);
std::optional<Element> parseElement(std::string_view code);
/// Every code, separated by "|", for the usage text.
std::string elementCodes();

/// The element's value in a computed point at that place; NaN where it
/// is undefined.
double elementValue(Element element, const field::PointResult& result, double latitude,
                    double longitude);

}  // namespace corvane::chart
