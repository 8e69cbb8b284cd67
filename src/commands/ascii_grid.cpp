/*
 * Writes the ASCII grid in two parts, a header and then one value per call, after a check that the
 * grid fits the format. The caller runs checkAsciiGrid first, since the single cell size in the
 * header describes both directions. Values must then come in row order, because only rowEnd marks
 * where a line stops.
 */
#include "commands/ascii_grid.h"

#include <charconv>
#include <cmath>

#include "text/shortest_number.h"

namespace corvane::commands {

namespace {

template <class Real>
void appendNumber(Real value, int decimals, std::string& out) {
  // The longest text with 17 decimals is a sign, 309 digits, a point and the decimals, 328
  // characters.
  char text[400];
  std::to_chars_result r = decimals < 0 ? text::shortestFixed(text, text + sizeof text, value)
                                        : std::to_chars(text, text + sizeof text, value,
                                                        std::chars_format::fixed, decimals);
  out.append(text, r.ptr);
}

void headerLine(const char* name, std::string_view value, std::string& out) {
  std::string line(name);
  // The longest name, NODATA_value, has 12 characters, so a blank remains before the value.
  line.resize(13, ' ');
  out.append(line).append(value).append("\n");
}

template <class Real>
std::string shortest(Real value) {
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

}  // namespace

base::Result<> checkAsciiGrid(const engine::Grid& grid) {
  const double dlat = std::fabs(grid.latitudes.step);
  const double dlon = grid.longitudes.step;
  if (grid.columns() > 1 && !(dlon > 0)) {
    return base::Error{"--format asc needs the longitudes from west to east (DLON above 0)"};
  }
  // One row or one column has no step across it to be the same.
  if (grid.rows() > 1 && grid.columns() > 1 && std::fabs(dlon) != dlat) {
    return base::Error{"--format asc needs square cells: DLAT and DLON of the same size"};
  }
  return {};
}

void appendAsciiGridHeader(const engine::Grid& grid, std::string& out) {
  headerLine("ncols", std::to_string(grid.columns()), out);
  headerLine("nrows", std::to_string(grid.rows()), out);
  headerLine("xllcenter", shortest(grid.longitudeOfColumn(0)), out);
  headerLine("yllcenter", shortest(grid.latitudeOfRow(grid.rows() - 1)), out);
  // A single column with several rows has only a latitude step to go by; its sign is dropped, as
  // it gives just the direction.
  const double cell =
      grid.columns() > 1 || grid.rows() == 1 ? grid.longitudes.step : grid.latitudes.step;
  headerLine("cellsize", shortest(std::fabs(cell)), out);
  headerLine("NODATA_value", noData, out);
}

void appendAsciiGridValue(const OutputStyle& style, const engine::Column& element,
                          const engine::Row& row, bool rowEnd, std::string& out) {
  std::optional<double> value =
      row.evaluation != nullptr ? element.number(row) : std::optional<double>();
  if (!value) {
    out.append(noData);
  } else if (row.evaluation->precision == engine::Precision::precise) {
    appendNumber(*value, style.decimals, out);
  } else {
    // As a float, 0.1 prints as 0.1; the same value widened to double would print as
    // 0.10000000149011612.
    appendNumber(static_cast<float>(*value), style.decimals, out);
  }
  out += rowEnd ? '\n' : ' ';
}

}  // namespace corvane::commands
