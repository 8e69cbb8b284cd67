/*
 * Describes each chartable field element in one constant table and reads its value out of a
 * computed point. Lookups by enumerator index the table directly, while lookups by code and the
 * usage text scan it in order, so a new element needs an enumerator, a row at the same position
 * and a case in the value switch.
 */
#include "chart/elements.h"

#include <array>
#include <cmath>
#include <limits>

#include "engine/grid_variation.h"

namespace corvane::chart {

namespace {

const std::array<ElementInfo, 15> elements = {{
    {Element::D, "D", "Declination D", "\u00b0", true, ColourScale::diverging, true, false},
    {Element::I, "I", "Inclination I", "\u00b0", true, ColourScale::diverging, false, false},
    {Element::H, "H", "Horizontal intensity H", "nT", false, ColourScale::sequential, false, false},
    {Element::X, "X", "North component X", "nT", false, ColourScale::diverging, false, false},
    {Element::Y, "Y", "East component Y", "nT", false, ColourScale::diverging, false, false},
    {Element::Z, "Z", "Vertical component Z", "nT", false, ColourScale::diverging, false, false},
    {Element::F, "F", "Total intensity F", "nT", false, ColourScale::sequential, false, false},
    {Element::dD, "dD", "Annual change of declination dD", "'/yr", false, ColourScale::diverging,
     false, true},
    {Element::dI, "dI", "Annual change of inclination dI", "'/yr", false, ColourScale::diverging,
     false, true},
    {Element::dH, "dH", "Annual change of H", "nT/yr", false, ColourScale::diverging, false, false},
    {Element::dX, "dX", "Annual change of X", "nT/yr", false, ColourScale::diverging, false, false},
    {Element::dY, "dY", "Annual change of Y", "nT/yr", false, ColourScale::diverging, false, false},
    {Element::dZ, "dZ", "Annual change of Z", "nT/yr", false, ColourScale::diverging, false, false},
    {Element::dF, "dF", "Annual change of F", "nT/yr", false, ColourScale::diverging, false, false},
    {Element::GV, "GV", "Grid variation GV", "\u00b0", true, ColourScale::diverging, true, false},
}};

// Turns the field's marker for a missing angle into NaN, which the contour tracer treats as a node
// without a value.
double angleValue(float value) {
  return value == field::notAvailable ? std::numeric_limits<double>::quiet_NaN() : value;
}

}  // namespace

const ElementInfo& elementInfo(Element element) { return elements[static_cast<size_t>(element)]; }

// The match is exact and case-sensitive, which keeps "dD" apart from "D"; an unknown code gives
// nullopt.
std::optional<Element> parseElement(std::string_view code) {
  for (const ElementInfo& info : elements) {
    if (info.code == code) return info.element;
  }
  return std::nullopt;
}

std::string elementCodes() {
  std::string codes;
  for (const ElementInfo& info : elements) {
    if (!codes.empty()) codes += '|';
    codes += info.code;
  }
  return codes;
}

double elementValue(Element element, const field::PointResult& r, double latitude,
                    double longitude) {
  switch (element) {
    // Only this case uses the place. A NaN declination gives NaN whatever gridVariation returned,
    // and gv is dereferenced only when it holds a value.
    case Element::GV: {
      double d = angleValue(r.declination);
      std::optional<double> gv = engine::gridVariation(d, latitude, longitude);
      return std::isnan(d) || !gv ? std::numeric_limits<double>::quiet_NaN() : *gv;
    }
    case Element::D:
      return angleValue(r.declination);
    case Element::I:
      return angleValue(r.inclination);
    case Element::H:
      return r.horizontalIntensity;
    case Element::X:
      return r.northComponent;
    case Element::Y:
      return r.eastComponent;
    case Element::Z:
      return r.verticalComponent;
    case Element::F:
      return r.totalIntensity;
    case Element::dD:
      return angleValue(r.declinationChange);
    case Element::dI:
      return angleValue(r.inclinationChange);
    case Element::dH:
      return r.horizontalChange;
    case Element::dX:
      return r.northChange;
    case Element::dY:
      return r.eastChange;
    case Element::dZ:
      return r.verticalChange;
    case Element::dF:
      return r.totalChange;
  }
  // Reached only by a value outside the enumerators, since each has a case above.
  return 0;
}

}  // namespace corvane::chart
