#pragma once

/// Colours of the bands between contour levels. A diverging scale runs
/// from blue (negative) through a pale neutral (zero) to red (positive),
/// symmetric about zero; a sequential scale from pale yellow (least) to
/// deep blue (greatest).

#include <string>

#include "chart/elements.h"

namespace corvane::chart {

/// "#rrggbb" for `value` on the scale: a diverging scale spans -limit to
/// limit, a sequential one low to high; values beyond are held at the
/// ends.
std::string scaleColour(ColourScale scale, double value, double low, double high);

}  // namespace corvane::chart
