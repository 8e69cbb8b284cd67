/*
 * Lays out pole positions for people and for programs from shared helpers: the block and the table
 * pad numbers into columns, while the JSON object joins ready-made fragments. A coordinate that is
 * not finite becomes a dash in the columns and null in the JSON.
 */
#include "chart/pole_report.h"

#include <cmath>

#include "chart/svg.h"
#include "text/shown_text.h"

namespace corvane::chart {

namespace {

std::string padded(const std::string& text, size_t width) {
  // Text wider than the column is kept whole, so a long number shifts the rest of its row rather
  // than lose digits.
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// A value that is not a number (a model whose field overflows) is shown
// as `none`: never as "inf" or "nan".
std::string shown(double value, int decimals, const char* none) {
  return std::isfinite(value) ? formatNumber(value, decimals) : none;
}

// After a 22-character label these widths end at columns 32 and 44, under the words of poleBlock's
// heading, so the two must change together.
std::string coordinates(const engine::PolePlace& p) {
  return padded(shown(p.latitude, 4, "-"), 10) + padded(shown(p.longitude, 4, "-"), 12);
}

std::string dipRow(const engine::DipPole& dip) {
  if (!dip.found) {
    // Without a finite H there is no best value to quote.
    if (!std::isfinite(dip.horizontal)) return "   not found";
    return "   not found (H " + formatNumber(dip.horizontal, 1) + " nT at best)";
  }
  return coordinates(dip.where) + padded(formatNumber(dip.horizontal, 3), 10);
}

// Leaves its object open so that the caller can add members: jsonDip appends H and found and then
// closes it, while poleJson writes the closing brace itself after the geomagnetic poles.
std::string jsonPlace(const engine::PolePlace& p) {
  return "{\"lat\":" + shown(p.latitude, 5, "null") + ",\"lon\":" + shown(p.longitude, 5, "null");
}

std::string jsonDip(const engine::DipPole& dip) {
  return jsonPlace(dip.where) + ",\"H\":" + shown(dip.horizontal, 4, "null") +
         ",\"found\":" + (dip.found ? "true" : "false") + "}";
}

}  // namespace

std::string poleBlock(const engine::DatedModel& model, const std::string& fileName,
                      const engine::Poles& poles) {
  std::string out = "Poles of " + model.name + " (" + fileName + ") at " +
                    formatNumber(model.date, 3) + ", height " + formatNumber(model.height, 3) +
                    " km\n";
  out += "                        latitude   longitude    H (nT)\n";
  out += "north dip pole        " + dipRow(poles.northDip) + "\n";
  out += "south dip pole        " + dipRow(poles.southDip) + "\n";
  out += "north geomagnetic pole" + coordinates(poles.northGeomagnetic) + "\n";
  out += "south geomagnetic pole" + coordinates(poles.southGeomagnetic) + "\n";
  out += "Dip poles: geodetic, where H = 0; geomagnetic poles: geocentric, on the dipole axis.\n";
  return out;
}

std::string poleTable(const std::vector<TrackPoint>& series) {
  std::string out =
      "    date  north dip lat       lon    H (nT)  south dip lat       lon    H (nT)\n";
  for (const TrackPoint& t : series) {
    out += padded(formatNumber(t.date, 3), 8) + "     " + dipRow(t.poles.northDip) + "     " +
           dipRow(t.poles.southDip) + "\n";
  }
  return out;
}

std::string poleJson(const engine::DatedModel& model, const engine::Poles& poles) {
  // Ends in a line feed, so objects written one after another stand on a line each.
  return "{\"date\":" + formatNumber(model.date, 4) + ",\"model\":" + text::jsonString(model.name) +
         ",\"height_km\":" + formatNumber(model.height, 3) +
         ",\"north_dip\":" + jsonDip(poles.northDip) + ",\"south_dip\":" + jsonDip(poles.southDip) +
         ",\"north_geomagnetic\":" + jsonPlace(poles.northGeomagnetic) +
         "},\"south_geomagnetic\":" + jsonPlace(poles.southGeomagnetic) + "}}\n";
}

}  // namespace corvane::chart
