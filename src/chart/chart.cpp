#include "chart/chart.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <span>

#include "base/threads.h"
#include "chart/chart_bands.h"
#include "chart/chart_contours.h"
#include "chart/chart_labels.h"
#include "chart/chart_legend.h"
#include "chart/chart_parts.h"
#include "chart/levels.h"
#include "chart/svg.h"
#include "engine/grid_walk.h"
#include "engine/point_sets.h"
#include "engine/provenance.h"
#include "field/compass_zones.h"

namespace corvane::chart {

namespace {

// Layout beside and below the map, pixels.
constexpr double rightMargin = 70;
constexpr double labelBand = 34;  // under the map, for the meridians' labels
constexpr double bottomMargin = 12;
constexpr double titleBaseline = 30;
constexpr double titleFontSize = 17;
constexpr double smallestTitleFontSize = 11;
constexpr double narrowestLegend = 360;
constexpr double widestLegend = 720;

// Graticule and pole labels, font sizes in pixels.
constexpr double graticuleFontSize = 11;
constexpr double polarLatitudeFontSize = 10;
constexpr double poleFontSize = 11;
constexpr double trackFontSize = 10;

// Room for a graticule label, pixels: below the map for a meridian, beside
// it for a parallel.
constexpr double meridianLabelRoom = 50;
constexpr double parallelLabelRoom = 18;

// How far from a cell, in cells, a pole may lie and still be where the
// lines turning round the cell meet.
constexpr double poleReach = 2;

// The dates of a track labelled besides its first and last: multiples of
// this many years.
constexpr double trackLabelYears = 20;

const char* const coastColour = "#3b2f25";
const char* const borderColour = "#5a4a3c";
const char* const graticuleColour = "#7a7a7a";
const char* const trackColour = "#6b1d8f";

/// Where the lines of a circular grid that turn round a cell meet: the
/// dip pole or the geographic pole nearest the cell, when one lies within
/// two cells of it (the grid's picture of the field may put the turning
/// in a cell beside the pole found), or else the cell's middle.
PolePoint polePoint(const View& view, const engine::Poles& poles) {
  std::vector<GridPoint> points;
  for (const ChartPoint& p : dipPolesShown(view, poles)) points.push_back(view.chartToGrid(p));
  ChartPoint geographic;
  if (geographicPole(view, geographic)) points.push_back(view.chartToGrid(geographic));
  return [points](int c, int r) {
    GridPoint middle{c + 0.5, r + 0.5};
    const GridPoint* nearest = nullptr;
    double best = poleReach;
    for (const GridPoint& p : points) {
      double distance = std::hypot(p.column - middle.column, p.row - middle.row);
      if (distance <= best) {
        best = distance;
        nearest = &p;
      }
    }
    return nearest ? *nearest : middle;
  };
}

/// The element and -H at nodes of the view from their evaluations, node k
/// in column firstColumn + k of `row`; false where the field is not
/// finite.
bool nodeValues(Element element, const View& view, std::span<const engine::Evaluation> results,
                int row, std::size_t firstColumn, std::vector<double>& values,
                std::vector<double>& negatedHorizontal) {
  values.resize(results.size());
  negatedHorizontal.resize(results.size());
  for (std::size_t k = 0; k < results.size(); ++k) {
    const engine::Evaluation& e = results[k];
    GeoPoint node = view.node(static_cast<int>(firstColumn + k), row);
    double value = elementValue(element, e.single, node.latitude, node.longitude);
    // NaN marks a value left undefined (the declination at a pole); an
    // infinity, a model whose field overflows.
    if (std::isinf(value) || !std::isfinite(e.single.totalIntensity)) return false;
    values[k] = value;
    negatedHorizontal[k] = -e.single.horizontalIntensity;
  }
  return true;
}

/// The element and -H at the view's nodes, given to take(values, -H) a row
/// at a time from the top, in order: for a cylindrical view a grid of
/// latitudes and longitudes walked a stretch of a circle of latitude at a
/// time (engine/grid_walk.h), for a cap the nodes of the plane a row at a
/// time. Only the rows in flight are held. False, and no more rows, where
/// the field is not finite.
using RowTaker = std::function<void(std::span<const double>, std::span<const double>)>;

bool walkField(Element element, const View& view, const engine::FieldSource& source,
               const engine::DatedModel& model, unsigned threads, const RowTaker& take) {
  const auto columns = static_cast<std::size_t>(view.columns());
  const std::size_t window = engine::GridWalk::window(threads);
  std::vector<std::vector<double>> values(window), negated(window);
  std::vector<char> finite(window, 1);
  if (!view.polar()) {
    const ViewBox& box = view.box();
    engine::Grid grid;
    grid.latitudes = {box.north, box.south, (box.north - box.south) / (view.rows() - 1)};
    grid.longitudes = {box.west, box.east, (box.east - box.west) / (view.columns() - 1)};
    const engine::GridWalk walk(source.model(), grid, engine::FieldSource::pointAt(model, 0, 0));
    std::vector<double> row(columns), negatedRow(columns);
    return walk.run(
        threads,
        [&](const engine::GridStretch& s) {
          finite[s.slot] = nodeValues(element, view, s.evaluations, static_cast<int>(s.row),
                                      s.firstColumn, values[s.slot], negated[s.slot]);
        },
        [&](const engine::GridStretch& s) {
          if (!finite[s.slot]) return false;
          std::copy(values[s.slot].begin(), values[s.slot].end(), row.begin() + s.firstColumn);
          std::copy(negated[s.slot].begin(), negated[s.slot].end(),
                    negatedRow.begin() + s.firstColumn);
          if (s.firstColumn + s.count == columns) take(row, negatedRow);
          return true;
        });
  }
  // The nodes and evaluations of the row a thread works, in the
  // thread's own buffers.
  const unsigned workers = base::threadCount(threads);
  std::vector<std::vector<float>> coordinates(workers);
  std::vector<std::vector<engine::Point>> points(workers);
  std::vector<std::vector<engine::Evaluation>> results(workers);
  return base::runInOrder(
      static_cast<std::size_t>(view.rows()), threads, window,
      [&](std::size_t r, std::size_t slot, unsigned worker) {
        // The floats first, each stored: GCC 12 at -O3 makes the pair of
        // a node's coordinates into floats and back into doubles without
        // the rounding when both happen in one loop.
        coordinates[worker].clear();
        for (int c = 0; c < view.columns(); ++c) {
          GeoPoint p = view.node(c, static_cast<int>(r));
          coordinates[worker].push_back(static_cast<float>(p.latitude));
          coordinates[worker].push_back(static_cast<float>(p.longitude));
        }
        points[worker].clear();
        for (std::size_t c = 0; c < columns; ++c) {
          points[worker].push_back(engine::FieldSource::pointAt(model, coordinates[worker][2 * c],
                                                                coordinates[worker][2 * c + 1]));
        }
        results[worker].resize(columns);
        source.model().evaluate(points[worker], results[worker]);
        finite[slot] = nodeValues(element, view, results[worker], static_cast<int>(r), 0,
                                  values[slot], negated[slot]);
      },
      [&](std::size_t, std::size_t slot) {
        if (!finite[slot]) return false;
        take(values[slot], negated[slot]);
        return true;
      });
}

/// The multiples of `step` from `first` to `last`.
std::vector<double> multiples(double first, double last, double step) {
  std::vector<double> values;
  for (double k = std::ceil(first / step - 1e-9); k * step <= last + 1e-9; ++k) {
    values.push_back(k * step);
  }
  return values;
}

bool anyInside(const View& view, const std::vector<std::vector<GridPoint>>& rings) {
  for (const auto& ring : rings) {
    for (const GridPoint& g : ring) {
      ChartPoint p = view.gridToChart(g);
      GeoPoint place = view.unproject(p);
      if (std::abs(place.latitude) <= 90 && view.contains(place.latitude, place.longitude)) {
        return true;
      }
    }
  }
  return false;
}

/// The SVG of one chart, part after part; the labels placed as they are
/// written, graticule and poles first, so that later ones keep clear.
class ChartWriter {
 public:
  ChartWriter(const ChartContext& chart, const ChartOverlays& overlays)
      : chart_(chart),
        view_(chart.view),
        field_(chart.field),
        overlays_(overlays),
        scale_(chart.info, chart.field),
        blackout_(superlevelRings(field_.horizontalShape, field_.blackout, nullptr)),
        caution_(superlevelRings(field_.horizontalShape, field_.caution, nullptr)),
        legendWidth_(std::clamp(view_.width(), narrowestLegend, widestLegend)),
        legend_(chart, scale_, entries(), view_.left(), legendWidth_),
        svg_(view_.left() + std::max(view_.width(), legendWidth_) + rightMargin,
             view_.top() + view_.height() + labelBand + legend_.height() + bottomMargin) {}

  std::string write() {
    writeProvenance();
    writeDefinitions();
    svg_.element("rect", "width=\"100%\" height=\"100%\" fill=\"#ffffff\"");
    svg_.openGroup("map", "clip-path=\"url(#frame)\"");
    writeBands(svg_, chart_, scale_);
    writeGraticule();
    writeOutlines("borders", "border", overlays_.borders, borderColour, 0.5,
                  "stroke-dasharray=\"3 2\" ");
    // The coasts over the zones' hatching, which would hide them where the
    // zones are widest (round the poles).
    writeZones();
    writeOutlines("coastlines", "coast", overlays_.land, coastColour, 0.9, "");
    writeContours(svg_, chart_);
    writeTrack();
    svg_.closeGroup();
    svg_.raw(frameShape() + " fill=\"none\" stroke=\"#000000\" stroke-width=\"1\"/>\n");
    writeGraticuleLabels();
    writePoles();
    writeTrackLabels();
    writeContourLabels(svg_, chart_, taken_);
    legend_.write(svg_, view_.top() + view_.height() + labelBand);
    writeTitle();
    return svg_.finish();
  }

 private:
  LegendEntries entries() const {
    LegendEntries e;
    e.blackout = anyInside(view_, blackout_);
    e.caution = anyInside(view_, caution_);
    if (chart_.info.scale == ColourScale::diverging) {
      for (size_t i = 0; i < field_.levels.size(); ++i) {
        e.zeroLine = e.zeroLine || (field_.levels[i] == 0 && !field_.lines[i].lines.empty());
      }
    }
    e.dipPole = !dipPolesShown(view_, field_.poles).empty();
    std::vector<float> dates;
    for (const TrackPoint& t : overlays_.track) {
      if (!dipPolesShown(view_, t.poles).empty()) dates.push_back(t.date);
    }
    if (!dates.empty()) {
      e.track = formatNumber(dates.front(), 1) + " to " + formatNumber(dates.back(), 1);
    }
    return e;
  }

  std::string frameShape() const {
    if (view_.polar()) {
      return "<circle cx=\"" + formatNumber(view_.left() + view_.width() / 2, 1) + "\" cy=\"" +
             formatNumber(view_.top() + view_.height() / 2, 1) + "\" r=\"" +
             formatNumber(view_.width() / 2, 1) + "\"";
    }
    return "<rect x=\"" + formatNumber(view_.left(), 1) + "\" y=\"" + formatNumber(view_.top(), 1) +
           "\" width=\"" + formatNumber(view_.width(), 1) + "\" height=\"" +
           formatNumber(view_.height(), 1) + "\"";
  }

  void writeDefinitions() {
    svg_.raw("<defs>\n<clipPath id=\"frame\">" + frameShape() + "/></clipPath>\n");
    // Hatching over a thin wash, so the bands stay readable beneath.
    svg_.raw(
        "<pattern id=\"blackout\" patternUnits=\"userSpaceOnUse\" width=\"6\" height=\"6\" "
        "patternTransform=\"rotate(45)\"><rect width=\"6\" height=\"6\" fill=\"#000000\" "
        "fill-opacity=\"0.25\"/><line x1=\"0\" y1=\"0\" x2=\"0\" y2=\"6\" stroke=\"#000000\" "
        "stroke-width=\"2\" stroke-opacity=\"0.6\"/></pattern>\n");
    svg_.raw(
        "<pattern id=\"caution\" patternUnits=\"userSpaceOnUse\" width=\"8\" height=\"8\" "
        "patternTransform=\"rotate(-45)\"><rect width=\"8\" height=\"8\" fill=\"#ffa000\" "
        "fill-opacity=\"0.15\"/><line x1=\"0\" y1=\"0\" x2=\"0\" y2=\"8\" stroke=\"#b35900\" "
        "stroke-width=\"1.2\" stroke-opacity=\"0.55\"/></pattern>\n");
    // The dip pole's mark: a pale disc under a cross.
    svg_.raw(
        "<g id=\"pole-mark\" fill=\"none\" stroke=\"#000000\" stroke-width=\"1.4\"><circle "
        "r=\"5\" fill=\"#ffffff\" fill-opacity=\"0.6\"/><path d=\"M-7 0h14M0 -7v14\"/></g>\n");
    svg_.raw("</defs>\n");
  }

  /// One path drawn twice: a pale casing, so the outline shows on dark
  /// bands as well as on pale ones, and the line itself.
  void writeOutlines(const char* id, const char* pathId, const std::vector<Ring>& lines,
                     const char* colour, double width, const std::string& dashes) {
    if (lines.empty()) return;
    PathData d;
    for (const auto& line : coastlineLines(lines, view_)) d.polyline(line, false);
    std::string ref = std::string("#") + pathId;
    svg_.openGroup(id, "fill=\"none\" stroke-linejoin=\"round\"");
    svg_.raw("<defs>");
    svg_.path(d, std::string("id=\"") + pathId + "\"");
    svg_.raw("</defs>\n");
    svg_.element("use", "href=\"" + ref + "\" xlink:href=\"" + ref +
                            "\" stroke=\"#ffffff\" stroke-opacity=\"0.8\" stroke-width=\"" +
                            formatNumber(width + 1.6, 1) + "\"");
    svg_.element("use", "href=\"" + ref + "\" xlink:href=\"" + ref + "\" " + dashes + "stroke=\"" +
                            colour + "\" stroke-width=\"" + formatNumber(width, 1) + "\"");
    svg_.closeGroup();
  }

  void writeZones() {
    svg_.openGroup("zones", "stroke=\"none\" fill-rule=\"evenodd\"");
    PathData inner, band;
    for (const auto& ring : blackout_) {
      inner.polyline(toChart(view_, ring), true);
      band.polyline(toChart(view_, ring), true);
    }
    for (const auto& ring : caution_) band.polyline(toChart(view_, ring), true);
    svg_.path(band, "class=\"caution\" fill=\"url(#caution)\"");
    svg_.path(inner, "class=\"blackout\" fill=\"url(#blackout)\"");
    svg_.closeGroup();
  }

  void writeGraticule() {
    PathData d;
    if (view_.polar()) {
      bool north = view_.kind() == ViewKind::north;
      for (int lat = 60; lat <= 80; lat += 10) {
        double latitude = north ? lat : -lat;
        for (int lon = -180; lon <= 180; lon += 2) {
          ChartPoint p = view_.project(latitude, lon);
          if (lon == -180) {
            d.moveTo(p);
          } else {
            d.lineTo(p);
          }
        }
      }
      for (int lon = -180; lon < 180; lon += 10) {
        double inner = lon % 90 == 0 ? 90 : 80;
        d.moveTo(view_.project(north ? capLatitude : -capLatitude, lon));
        d.lineTo(view_.project(north ? inner : -inner, lon));
      }
    } else {
      const ViewBox& box = view_.box();
      for (double lon : multiples(box.west, box.east, meridianStep())) {
        d.moveTo(view_.projectUnwrapped(box.north, lon));
        d.lineTo(view_.projectUnwrapped(box.south, lon));
      }
      for (double lat : multiples(box.south, box.north, parallelStep())) {
        d.moveTo(view_.projectUnwrapped(lat, box.west));
        d.lineTo(view_.projectUnwrapped(lat, box.east));
      }
    }
    svg_.openGroup("graticule", std::string("fill=\"none\" stroke=\"") + graticuleColour +
                                    "\" stroke-width=\"0.5\" stroke-opacity=\"0.7\"");
    svg_.path(d, "");
    svg_.closeGroup();
  }

  /// The spacing of the graticule's meridians (or parallels) over `span`
  /// degrees drawn `pixels` long: 30 degrees on the world; 10 on a region,
  /// or less where fewer than two lines would cross it, but never so
  /// little that the labels crowd.
  double graticuleStep(double span, double pixels, double labelRoom) const {
    if (view_.kind() == ViewKind::world) return 30;
    static const double steps[] = {30, 10, 5, 2, 1, 0.5, 0.2, 0.1};
    size_t i = 1;
    while (i + 1 < std::size(steps) && span / steps[i] < 2) ++i;
    while (i > 0 && steps[i] * pixels / span < labelRoom) --i;
    return steps[i];
  }
  double meridianStep() const {
    const ViewBox& box = view_.box();
    return graticuleStep(box.east - box.west, view_.width(), meridianLabelRoom);
  }
  double parallelStep() const {
    const ViewBox& box = view_.box();
    return graticuleStep(box.north - box.south, view_.height(), parallelLabelRoom);
  }

  /// A label whose place is fixed, its box taken.
  void fixedLabel(double x, double y, const std::string& text, double size, Anchor anchor,
                  const std::string& attributes) {
    taken_.take(textBox(x, y, text, size, anchor, false, 0));
    svg_.text(x, y, text, attributes);
  }

  void writeGraticuleLabels() {
    svg_.openGroup("graticule-labels",
                   "font-size=\"" + formatNumber(graticuleFontSize, 1) + "\" fill=\"#303030\"");
    if (view_.polar()) {
      bool north = view_.kind() == ViewKind::north;
      double cx = view_.left() + view_.width() / 2, cy = view_.top() + view_.height() / 2;
      double radius = view_.width() / 2 + 14;
      for (int lon = -150; lon <= 180; lon += 30) {
        ChartPoint rim = view_.project(north ? capLatitude : -capLatitude, lon);
        double dx = rim.x - cx, dy = rim.y - cy, length = std::hypot(dx, dy);
        fixedLabel(cx + dx / length * radius, cy + dy / length * radius + 4, longitudeText(lon),
                   graticuleFontSize, Anchor::middle, "text-anchor=\"middle\"");
      }
      for (int lat = 60; lat <= 80; lat += 10) {
        ChartPoint p = view_.project(north ? lat : -lat, 45);
        fixedLabel(p.x + 3, p.y - 3, latitudeText(north ? lat : -lat), polarLatitudeFontSize,
                   Anchor::start, "font-size=\"" + formatNumber(polarLatitudeFontSize, 1) + "\"");
      }
    } else {
      const ViewBox& box = view_.box();
      double below = view_.top() + view_.height() + 16;
      for (double lon : multiples(box.west, box.east, meridianStep())) {
        double shown = lon > 180 ? lon - 360 : lon;
        fixedLabel(view_.projectUnwrapped(box.south, lon).x, below, longitudeText(shown),
                   graticuleFontSize, Anchor::middle, "text-anchor=\"middle\"");
      }
      for (double lat : multiples(box.south, box.north, parallelStep())) {
        fixedLabel(view_.left() - 6, view_.projectUnwrapped(lat, box.west).y + 4, latitudeText(lat),
                   graticuleFontSize, Anchor::end, "text-anchor=\"end\"");
      }
    }
    svg_.closeGroup();
  }

  void useMark(const ChartPoint& p) {
    svg_.raw("<use href=\"#pole-mark\" xlink:href=\"#pole-mark\" x=\"" + formatNumber(p.x, 1) +
             "\" y=\"" + formatNumber(p.y, 1) + "\"/>\n");
  }

  /// A label beside a mark: below right, below left, above right or above
  /// left of it, the first that lies in the frame clear of the labels
  /// placed; where none does, the first in the frame, or else none.
  bool besideMark(const ChartPoint& p, const std::string& text, double size, double away, double& x,
                  double& y, Anchor& anchor) {
    struct Place {
      double dx, dy;
      Anchor anchor;
    };
    const Place places[] = {{away, away + size * 0.7, Anchor::start},
                            {-away, away + size * 0.7, Anchor::end},
                            {away, -away, Anchor::start},
                            {-away, -away, Anchor::end}};
    const Place* fallback = nullptr;
    for (const Place& place : places) {
      LabelBox box = textBox(p.x + place.dx, p.y + place.dy, text, size, place.anchor, false, 0);
      if (!insideFrame(view_, box, 0)) continue;
      if (!fallback) fallback = &place;
      if (taken_.free(box)) {
        fallback = &place;
        break;
      }
    }
    if (!fallback) return false;
    x = p.x + fallback->dx;
    y = p.y + fallback->dy;
    anchor = fallback->anchor;
    taken_.take(textBox(x, y, text, size, anchor, false, 0));
    return true;
  }

  static std::string anchorAttribute(Anchor anchor) {
    return anchor == Anchor::end ? " text-anchor=\"end\"" : "";
  }

  void writePoles() {
    svg_.openGroup("poles", "font-size=\"" + formatNumber(poleFontSize, 1) + "\"");
    const engine::Poles& poles = field_.poles;
    for (const engine::DipPole* dip : {&poles.northDip, &poles.southDip}) {
      if (!dip->found || !view_.contains(dip->where.latitude, dip->where.longitude)) continue;
      taken_.take(markBox(view_.project(dip->where.latitude, dip->where.longitude)));
    }
    ChartPoint geographic;
    if (geographicPole(view_, geographic)) taken_.take(markBox(geographic));
    for (const engine::DipPole* dip : {&poles.northDip, &poles.southDip}) {
      if (!dip->found || !view_.contains(dip->where.latitude, dip->where.longitude)) continue;
      ChartPoint p = view_.project(dip->where.latitude, dip->where.longitude);
      useMark(p);
      std::string name = dip == &poles.northDip ? "North dip pole " : "South dip pole ";
      std::string label = name + poleText(dip->where.latitude, dip->where.longitude);
      double x = 0, y = 0;
      Anchor anchor = Anchor::start;
      if (!besideMark(p, label, poleFontSize * 1.08, 10, x, y, anchor)) continue;
      svg_.text(x, y, label,
                "stroke=\"#ffffff\" stroke-width=\"3\" paint-order=\"stroke\" fill=\"#000000\" "
                "font-weight=\"bold\"" +
                    anchorAttribute(anchor));
    }
    svg_.closeGroup();
  }

  static LabelBox markBox(const ChartPoint& p) { return {p.x - 8, p.y - 8, p.x + 8, p.y + 8}; }

  /// The places of one dip pole's track within the view, with their dates.
  std::vector<std::pair<ChartPoint, float>> trackDots(bool north) const {
    std::vector<std::pair<ChartPoint, float>> dots;
    for (const TrackPoint& t : overlays_.track) {
      const engine::DipPole& dip = north ? t.poles.northDip : t.poles.southDip;
      if (!dip.found || !view_.contains(dip.where.latitude, dip.where.longitude)) continue;
      dots.push_back({view_.project(dip.where.latitude, dip.where.longitude), t.date});
    }
    return dots;
  }

  void writeTrack() {
    if (overlays_.track.empty()) return;
    svg_.openGroup(
        "track", std::string("fill=\"none\" stroke=\"") + trackColour + "\" stroke-width=\"1.6\"");
    for (bool north : {true, false}) {
      PathData d;
      bool drawing = false;
      for (const TrackPoint& t : overlays_.track) {
        const engine::DipPole& dip = north ? t.poles.northDip : t.poles.southDip;
        if (!dip.found || !view_.contains(dip.where.latitude, dip.where.longitude)) {
          drawing = false;
          continue;
        }
        ChartPoint p = view_.project(dip.where.latitude, dip.where.longitude);
        if (drawing) {
          d.lineTo(p);
        } else {
          d.moveTo(p);
        }
        drawing = true;
      }
      svg_.path(d, "");
      // A dot at every date of the series: the track's ticks.
      for (const auto& [p, date] : trackDots(north)) {
        svg_.element("circle", "cx=\"" + formatNumber(p.x, 1) + "\" cy=\"" + formatNumber(p.y, 1) +
                                   "\" r=\"2\" fill=\"" + trackColour + "\" stroke=\"none\"");
      }
    }
    svg_.closeGroup();
  }

  /// The first and the last date of each track, then the round dates
  /// between that find room.
  void writeTrackLabels() {
    if (overlays_.track.empty()) return;
    svg_.openGroup("track-labels", "font-size=\"" + formatNumber(trackFontSize, 1) + "\" fill=\"" +
                                       trackColour +
                                       "\" stroke=\"#ffffff\" stroke-width=\"2.5\" "
                                       "paint-order=\"stroke\"");
    for (bool north : {true, false}) {
      auto dots = trackDots(north);
      std::vector<size_t> order;
      if (!dots.empty()) order = {0, dots.size() - 1};
      for (size_t i = 1; i + 1 < dots.size(); ++i) {
        if (std::fmod(static_cast<double>(dots[i].second), trackLabelYears) == 0) {
          order.push_back(i);
        }
      }
      if (dots.size() == 1) order.pop_back();
      for (size_t n = 0; n < order.size(); ++n) {
        const auto& [p, date] = dots[order[n]];
        std::string text = formatNumber(date, 1);
        double x = 0, y = 0;
        Anchor anchor = Anchor::start;
        if (n < 2) {
          if (!besideMark(p, text, trackFontSize, 5, x, y, anchor)) continue;
        } else {
          LabelBox box = textBox(p.x + 5, p.y - 5, text, trackFontSize, Anchor::start, false, 0);
          if (!insideFrame(view_, box, 0) || !taken_.free(box)) continue;
          taken_.take(box);
          x = p.x + 5;
          y = p.y - 5;
        }
        svg_.text(x, y, text, anchor == Anchor::end ? "text-anchor=\"end\"" : "");
      }
    }
    svg_.closeGroup();
  }

  /// The same object as the GeoJSON's "corvane" member, as JSON text.
  void writeProvenance() {
    const engine::DatedModel& model = chart_.model;
    std::string json = engine::provenanceJson(
        {model.name, model.sha256}, ",\"date\":" + formatNumber(model.date, 4) +
                                        ",\"height_km\":" + formatNumber(model.height, 3));
    svg_.raw("<metadata id=\"corvane\">" + escapeXml(json) + "</metadata>\n");
  }

  void writeTitle() {
    std::string file = chart_.request.modelFileName;
    size_t slash = file.rfind('/');
    if (slash != std::string::npos) file = file.substr(slash + 1);
    const engine::DatedModel& model = chart_.model;
    std::string date = formatNumber(model.date, 3);
    const std::string& day = chart_.request.calendarDay;
    if (!day.empty()) date = day + " (" + date + ")";
    std::string title = std::string(chart_.info.title) + " \u2014 " + model.name + " (" + file +
                        ") \u2014 " + date + " \u2014 height " + formatNumber(model.height, 3) +
                        " km";
    // Smaller on a narrow chart, so that it stays within the canvas.
    double room = std::max(view_.width(), legendWidth_) + rightMargin / 2;
    double size = std::clamp(titleFontSize * room / textWidth(title, titleFontSize),
                             smallestTitleFontSize, titleFontSize);
    svg_.openGroup("title", "font-size=\"" + formatNumber(size, 1) + "\" fill=\"#000000\"");
    svg_.text(view_.left(), titleBaseline, title, "");
    svg_.closeGroup();
  }

  const ChartContext& chart_;
  const View& view_;
  const ChartField& field_;
  const ChartOverlays& overlays_;
  BandScale scale_;
  std::vector<std::vector<GridPoint>> blackout_, caution_;
  double legendWidth_;
  Legend legend_;
  SvgWriter svg_;
  LabelBoxes taken_;
};

}  // namespace

base::Result<ChartField> computeChart(const ChartRequest& request, const View& view,
                                      const engine::FieldSource& source,
                                      const engine::DatedModel& model) {
  const ElementInfo& info = elementInfo(request.element);
  if (static_cast<double>(view.columns()) * view.rows() > maxGridNodes) {
    return base::Error{"--resolution " + formatNumber(view.resolution(), 6) + " gives more than " +
                       std::to_string(maxGridNodes) + " grid points"};
  }
  const base::Error notFinite{
      "the model's field is not a finite number on the chart (its coefficients are out of "
      "range)"};
  ChartField field;
  field.poles = engine::findPoles(source, model);
  PolePoint pole = polePoint(view, field.poles);
  // The levels follow from the range of the values, and the range from
  // every value: a first pass finds the range (a trimmed element's bulk
  // takes more), and traces what does not depend on it, the lines of 180
  // and of the zones; the last one traces the levels.
  LevelRange range(info);
  LevelTracer wrap(view.columns(), view.rows(), info.angle,
                   info.angle ? std::vector<double>{180} : std::vector<double>{});
  LevelTracer zones(view.columns(), view.rows(), false,
                    {-field::blackoutIntensity, -field::cautionIntensity});
  bool first = true;
  do {
    const bool walked =
        walkField(request.element, view, source, model, request.threads,
                  [&](std::span<const double> values, std::span<const double> negated) {
                    range.add(values);
                    if (!first) return;
                    wrap.addRow(values);
                    zones.addRow(negated);
                  });
    if (!walked) return notFinite;
    first = false;
  } while (range.endPass());
  field.shape = wrap.shape();
  field.horizontalShape = zones.shape();
  field.blackout = zones.lines(0, nullptr);
  field.caution = zones.lines(1, nullptr);
  field.lowest = range.lowest();
  field.highest = range.highest();
  ValueRange levelRange = range.range();
  field.hasWrap = info.angle;
  if (field.hasWrap) {
    field.wrap = wrap.lines(0, pole);
    field.middleWrap = wrap.lines(0, nullptr);
    // Where the declination turns through 180 its line is a level.
    if (!field.wrap.lines.empty()) levelRange.high = 180;
  }
  field.interval = request.interval > 0 ? request.interval : defaultInterval(info, levelRange);
  base::Result<std::vector<double>> levels = contourLevels(info, field.interval, levelRange);
  if (!levels) return levels.error();
  field.levels = std::move(*levels);
  LevelTracer tracer(view.columns(), view.rows(), info.angle, field.levels);
  if (!walkField(request.element, view, source, model, request.threads,
                 [&](std::span<const double> values, std::span<const double>) {
                   tracer.addRow(values);
                 })) {
    return notFinite;
  }
  field.lines.resize(field.levels.size());
  if (info.angle) field.middleLines.resize(field.levels.size());
  base::runInBlocks(field.levels.size(), request.threads, [&](size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) {
      field.lines[i] = tracer.lines(i, pole);
      if (info.angle) field.middleLines[i] = tracer.lines(i, nullptr);
    }
  });
  return field;
}

std::string chartSvg(const ChartRequest& request, const View& view, const ChartField& field,
                     const engine::DatedModel& model, const ChartOverlays& overlays) {
  ChartContext chart{request, view, field, model, elementInfo(request.element)};
  ChartWriter writer(chart, overlays);
  return writer.write();
}

}  // namespace corvane::chart
