#pragma once

/// The land outlines drawn on every chart, read from data/coastline.txt
/// (Natural Earth's 1:110 million land polygons) or coastline-50m.txt
/// (1:50 million), and the country borders of borders-110m.txt and
/// borders-50m.txt, all in one layout (see data/README.md).

#include <string>
#include <string_view>
#include <vector>

#include "chart/view.h"

namespace corvane::chart {

using Ring = std::vector<GeoPoint>;

/// The rings of the file, or why it cannot be read or is not in its
/// layout: "ring N" lines, each followed by N "longitude latitude" lines;
/// lines starting with '#' are comments.
base::Result<std::vector<Ring>> readCoastline(const std::string& path);
/// The same from the file's text.
base::Result<std::vector<Ring>> parseCoastline(std::string_view text);

/// The outlines as lines on the chart, cut where they leave the map: at
/// the edge meridian of a cylindrical view (the data joins the land
/// across it), away from a region's box, and away from the cap of a polar
/// one. Pieces along the
/// edge meridian itself, where the data cuts land in two, are left out.
std::vector<std::vector<ChartPoint>> coastlineLines(const std::vector<Ring>& rings,
                                                    const View& view);

}  // namespace corvane::chart
