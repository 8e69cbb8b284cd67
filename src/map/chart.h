#pragma once

/// A chart of one field element: the field computed on the view's grid,
/// filled bands between the contour levels and the contour lines over
/// them with their values, the land outlines, the graticule, the zones of
/// weak horizontal field, the dip poles (and their track over the years),
/// a legend and a title, written as one standalone SVG document.

#include <string>
#include <vector>

#include "map/coastline.h"
#include "map/elements.h"
#include "map/field_source.h"
#include "map/poles.h"
#include "map/view.h"

namespace corvane::map {

struct ChartRequest {
  Element element = Element::D;
  ViewBox view;
  double interval = 0;    // 0: the element's default
  double resolution = 0;  // 0: the view's default
  unsigned threads = 0;   // 0: every core
  std::string modelFileName;
};

/// Limits that keep a mistyped --resolution or --interval from running
/// out of memory or time.
constexpr long maxGridNodes = 10000000;
constexpr long maxLevels = 1000;

/// The dip poles at one date, for the track.
struct TrackPoint {
  float date = 0;
  Poles poles;
};

/// The contour levels for the values of a grid: multiples of the interval
/// within the range of the values (trimmed to the bulk of them where the
/// element asks), and for the declination every multiple in -180 to 180.
/// Gives "" or why there would be too many.
std::string contourLevels(const ElementInfo& info, double interval,
                          const std::vector<double>& values, std::vector<double>& levels);

/// The chart as an SVG document in `svg`; gives "" or why it cannot be
/// drawn.
std::string drawChart(const ChartRequest& request, const FieldSource& field,
                      const DatedModel& model, const std::vector<Ring>& coastline,
                      const std::vector<TrackPoint>& track, std::string& svg);

}  // namespace corvane::map
