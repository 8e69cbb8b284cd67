#pragma once

/// The ESRI ASCII grid of corvane-batch --grid ... --format asc --element E:
/// one element at the grid's nodes as a raster a GIS opens. The header
/// gives the columns and rows, the centre of the south-west node and the
/// cell size; then a line per row of latitude from north to south, its
/// values from west to east, NODATA_value where a node has none.

#include <string>

#include "base/result.h"
#include "commands/output_row.h"
#include "engine/columns.h"
#include "engine/point_sets.h"

namespace corvane::commands {

/// What a node without a value holds.
constexpr std::string_view noData = "-9999";

/// Why the grid cannot be written as a raster (its cells must be square,
/// the longitudes from west to east). The cells of one row or one column
/// are as wide as the step along it.
base::Result<> checkAsciiGrid(const engine::Grid& grid);

void appendAsciiGridHeader(const engine::Grid& grid, std::string& out);

/// The value of `element` at one node, followed by a blank, or by a line
/// feed at the end of its row (`rowEnd`).
void appendAsciiGridValue(const OutputStyle& style, const engine::Column& element,
                          const engine::Row& row, bool rowEnd, std::string& out);

}  // namespace corvane::commands
