#pragma once

/// A chart of one field element: the field computed on the view's grid
/// two rows at a time, its contour levels (about 10 to 20 over the view's range unless an
/// interval is asked for) traced by marching squares, and the whole drawn
/// as one standalone SVG document: filled bands between the levels, the
/// contour lines over them with their values, the land outlines (and
/// country borders when asked), the graticule, the zones of weak
/// horizontal field, the dip poles (and their track over the years), a
/// legend and a title. The same traced field gives the GeoJSON of
/// chart/geojson.h.

#include <string>
#include <vector>

#include "base/result.h"
#include "chart/coastline.h"
#include "chart/contour.h"
#include "chart/elements.h"
#include "chart/view.h"
#include "engine/field_source.h"
#include "engine/poles.h"

namespace corvane::chart {

struct ChartRequest {
  Element element = Element::D;
  ViewBox view;
  double interval = 0;    // 0: chosen from the range over the view
  double resolution = 0;  // 0: the view's default
  unsigned threads = 0;   // 0: every core
  std::string modelFileName;
  std::string calendarDay;  // the UTC day of "now", shown in the title; else empty
};

/// The most grid nodes a chart may take: a mistyped --resolution is
/// refused rather than run out of memory or time.
constexpr long maxGridNodes = 10000000;

/// The dip poles at one date, for the track.
struct TrackPoint {
  float date = 0;
  engine::Poles poles;
};

/// What is traced from the field on the view's grid, which is computed a
/// row at a time and never held whole: the lines of the levels, of the
/// declination's 180, and of H at the weak-field zones' intensities.
struct ChartField {
  GridShape shape;            // of the element's values
  GridShape horizontalShape;  // of -H, whose levels bound the weak-field zones
  LevelLines blackout;        // -H at -blackoutIntensity
  LevelLines caution;         // -H at -cautionIntensity
  double interval = 0;
  std::vector<double> levels;
  std::vector<LevelLines> lines;  // one per level
  LevelLines wrap;                // the declination's 180, for the fills
  bool hasWrap = false;
  /// On a circular grid, the same lines with those that turn round a cell
  /// drawn to the cell's middle, which the GeoJSON's bands take.
  std::vector<LevelLines> middleLines;
  LevelLines middleWrap;
  double lowest = 0;  // the range of the values
  double highest = 0;
  engine::Poles poles;
};

base::Result<ChartField> computeChart(const ChartRequest& request, const View& view,
                                      const engine::FieldSource& field,
                                      const engine::DatedModel& model);

/// What is drawn over the field: land outlines, country borders (none when
/// empty), and the track of the dip poles (none when empty).
struct ChartOverlays {
  const std::vector<Ring>& land;
  const std::vector<Ring>& borders;
  const std::vector<TrackPoint>& track;
};

std::string chartSvg(const ChartRequest& request, const View& view, const ChartField& field,
                     const engine::DatedModel& model, const ChartOverlays& overlays);

}  // namespace corvane::chart
