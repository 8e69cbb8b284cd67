#pragma once

/// A chart as GeoJSON (RFC 7946), for a GIS, a web map or a chart
/// plotter: one FeatureCollection holding
/// - each contour level as a LineString feature (a MultiLineString where
///   the level has several lines), with the properties element, level,
///   unit, model, date and height_km;
/// - the zones where H is below 2000 nT (blackout) and below 6000 nT
///   (caution) as Polygon features, exterior rings counter-clockwise and
///   holes clockwise, every ring closed;
/// - the dip poles within the view as Point features.
/// A GIS layer holds one kind of geometry: `GeoLayer` picks one of these,
/// or the filled bands between the levels (the SVG's bands) as Polygon
/// features with their lower and upper values and fill colour.
/// Positions are [longitude, latitude] in degrees with 5 decimals (about
/// a metre), longitudes within -180 to 180: a line is cut where it crosses
/// the antimeridian, and a polygon is cut along it (or closed along the
/// pole's parallel where it turns round a geographic pole). The lines are
/// the chart's own, unthinned near the poles.

#include <string>
#include <vector>

#include "chart/chart.h"

namespace corvane::chart {

/// A polygon: its exterior, counter-clockwise, and its holes, clockwise,
/// every ring closed; positions as written.
struct Polygon {
  std::vector<GeoPoint> exterior;
  std::vector<std::vector<GeoPoint>> holes;
};

/// The region of the view where the grid's values are at least the
/// level of `level` (its lines), as polygons within -180 to 180: its rings
/// cut at the antimeridian and joined along it and the poles, each hole in
/// the smallest exterior holding it.
std::vector<Polygon> zonePolygons(const View& view, const GridShape& grid, const LevelLines& level);

/// Rings of the grid (as superlevelRings gives them) as such polygons.
std::vector<Polygon> gridRingPolygons(const View& view,
                                      const std::vector<std::vector<GridPoint>>& gridRings);

/// What a GeoJSON document holds: everything (for a web map), or one
/// layer of one geometry type (for a GIS).
enum class GeoLayer { all, contours, zones, poles, bands };

std::string chartGeoJson(const ChartRequest& request, const View& view, const ChartField& field,
                         const engine::DatedModel& model, GeoLayer layer = GeoLayer::all);

}  // namespace corvane::chart
