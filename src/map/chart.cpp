/*
 * Turns a magnetic model and a requested view into an SVG chart of one field element, with
 * contours, compass warning zones, coastline, dip poles and an optional pole track. drawChart runs
 * the stages in order: it evaluates the field at the nodes of the view, chooses the contour
 * levels, finds the poles and traces the lines in parallel. The results collect in a ChartData,
 * which ChartWriter then reads without changing it. Tracing needs the levels, the wrap flag and
 * the poles to be set beforehand, and the writer needs the traced lines. Failures travel as
 * message strings, with an empty string for success.
 */
#include "map/chart.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/point_sets.h"
#include "engine/threads.h"
#include "field/compass_zones.h"
#include "map/colour.h"
#include "map/svg.h"

namespace corvane::map {

namespace {

// Layout below and beside the map, pixels.
constexpr double rightMargin = 70;
constexpr double labelBand = 34;
constexpr double legendHeight = 96;
constexpr double titleBaseline = 30;
// Wide enough for the title and the legend beside a narrow map.
constexpr double minimumWidth = 800;

// Contour labels: the first this far along a line, then this far apart,
// no nearer than this to another label, to the frame or to a dip pole.
constexpr double firstLabel = 50;
constexpr double labelSpacing = 260;
constexpr double labelClearance = 60;
constexpr double edgeClearance = 14;
constexpr double poleClearance = 36;
// Used by writeTrack alone, between the date labels of one pole's track; contour labels keep the
// wider labelClearance.
constexpr double trackLabelClearance = 30;

// Room for a graticule label, pixels: below the map for a meridian, beside
// it for a parallel.
constexpr double meridianLabelRoom = 50;
constexpr double parallelLabelRoom = 18;

// How far from a cell, in cells, a pole may lie and still be where the
// lines turning round the cell meet.
constexpr double poleReach = 2;

// Trimmed elements: the levels span these fractions of the sorted values.
constexpr double trimmedLow = 0.02;
// These apply to elements whose info sets trimmed. With 1001 sorted values, the indices are 20 and
// 980, so the twenty smallest and twenty largest values have no say in where the levels begin and
// end.
constexpr double trimmedHigh = 0.98;

const char* const contourColour = "#202020";
const char* const coastColour = "#3b2f25";
const char* const graticuleColour = "#7a7a7a";
const char* const trackColour = "#6b1d8f";

// The decimals follow the interval and not the level, so that all labels of one chart look alike:
// an interval of 5 gives none, 0.5 gives one and 0.05 gives two.
std::string levelText(double level, double interval) {
  int decimals = interval >= 1 ? 0 : interval >= 0.1 ? 1 : 2;
  return formatNumber(level, decimals);
}

// The sign becomes a letter, so the number is printed without it: -12.5 with 'N' and 'S' ends in
// S. Zero gets no letter, as the equator and the prime meridian belong to neither side.
std::string degreesText(double value, char positive, char negative) {
  std::string text = formatNumber(std::abs(value), 2) + "\u00b0";
  if (value > 0) text += positive;
  if (value < 0) text += negative;
  return text;
}

std::string latitudeText(double latitude) { return degreesText(latitude, 'N', 'S'); }
// The meridians 180 and -180 are the same line, so both are written without E or W.
std::string longitudeText(double longitude) {
  if (std::abs(longitude) == 180) return "180\u00b0";
  return degreesText(longitude, 'E', 'W');
}

std::string whole(double value) { return formatNumber(value, 0); }

std::vector<ChartPoint> toChart(const View& view, const std::vector<GridPoint>& points) {
  std::vector<ChartPoint> out;
  out.reserve(points.size());
  for (const GridPoint& g : points) out.push_back(view.gridToChart(g));
  return out;
}

/// Everything computed before the drawing.
struct ChartData {
  // Node values of the charted element, row by row; NaN stands where the element is undefined.
  ValueGrid values;
  // Horizontal intensity with its sign turned, on the same nodes as the values. writeZones needs
  // it because the ring builder encloses high values, while the zones are where the intensity is
  // low.
  ValueGrid negatedHorizontal;
  // Ascending multiples of the interval; may be empty when no multiple falls within the range of
  // the values.
  std::vector<double> levels;
  std::vector<LevelLines> lines;  // one per level
  LevelLines wrap;                // the declination's 180, for the fills
  bool hasWrap = false;
  // Range over the nodes that are not NaN. It is the full range even for a trimmed element, so it
  // can reach well beyond the outer levels.
  double lowest = 0;  // the range of the values
  double highest = 0;
  Poles poles;
};

/// Where the lines of a circular grid that turn round a cell meet: the
/// dip pole or the geographic pole nearest the cell, when one lies within
/// two cells of it (the grid's picture of the field may put the turning
/// in a cell beside the pole found), or else the cell's middle.
PolePoint polePoint(const View& view, const Poles& poles) {
  // Candidate poles in grid coordinates, gathered once here so that the returned function, called
  // during tracing, has only distances to compare.
  std::vector<GridPoint> points;
  for (const DipPole* dip : {&poles.northDip, &poles.southDip}) {
    // A pole outside the view is dropped before it is projected, since no cell of this grid can
    // turn round it.
    if (!dip->found || !view.contains(dip->where.latitude, dip->where.longitude)) continue;
    points.push_back(view.chartToGrid(view.project(dip->where.latitude, dip->where.longitude)));
  }
  if (view.polar()) {
    // At a geographic pole every longitude is the same point, so the 0 is arbitrary.
    points.push_back(view.chartToGrid(view.project(view.kind() == ViewKind::north ? 90 : -90, 0)));
  }
  // The points are captured by copy because the function outlives this call. It changes nothing it
  // holds, which lets several tracing threads share it.
  return [points](int c, int r) {
    GridPoint middle{c + 0.5, r + 0.5};
    const GridPoint* nearest = nullptr;
    // The reach doubles as the first distance to beat. For cell (10, 4) the middle is (10.5, 4.5):
    // a pole at (12, 4.5) is 1.5 away and is taken, and one at (13, 4.5) is 2.5 away and is
    // ignored, leaving the middle as the answer.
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

// Traces the lines of all levels, and the extra line of 180 for an angle, as independent jobs. The
// levels, hasWrap and the values must be final before the call.
void traceAll(ChartData& data, const PolePoint& pole, unsigned threads) {
  // Sized before the threads start: every job then writes its own element and the vector never
  // reallocates under another thread, so no lock is needed.
  data.lines.resize(data.levels.size());
  // The wrap line takes the index just past the last level. An angle at an interval of 10 has 36
  // levels, so jobs 0 to 35 fill lines and job 36 fills wrap.
  size_t jobs = data.levels.size() + (data.hasWrap ? 1 : 0);
  engine::runInBlocks(jobs, threads, [&](size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) {
      if (i < data.levels.size()) {
        data.lines[i] = traceLevel(data.values, data.levels[i], pole);
      } else {
        data.wrap = traceLevel(data.values, 180, pole);
      }
    }
  });
}

class ChartWriter {
 public:
  // Keeps references to the request, view, data and model, so these must outlive the writer. The
  // page is as wide as the map with its margins, or minimumWidth if that is more, and leaves room
  // under the map for the labels and the legend.
  ChartWriter(const ChartRequest& request, const View& view, const ChartData& data,
              const DatedModel& model)
      : request_(request),
        view_(view),
        data_(data),
        model_(model),
        info_(elementInfo(request.element)),
        interval_(request.interval > 0 ? request.interval : info_.interval),
        svg_(std::max(view.left() + view.width() + rightMargin, minimumWidth),
             view.top() + view.height() + labelBand + legendHeight) {
    // Sets the two ends of the colour scale. An angle has the fixed range of a full circle,
    // whatever its values. Otherwise the ends lie half an interval outside the outer levels, which
    // is just where bandMiddle puts the outer bands: levels 20 to 60 by 10 give a scale from 15 to
    // 65, and the first and last bands get the end colours.
    if (info_.angle) {
      low_ = -180;
      high_ = 180;
    } else if (!data.levels.empty()) {
      low_ = data.levels.front() - interval_ / 2;
      high_ = data.levels.back() + interval_ / 2;
    } else {
      low_ = data.lowest;
      high_ = data.highest;
    }
  }

  // The order of the calls is the painting order, as SVG draws later elements over earlier ones:
  // bands lie at the bottom, and contours stay visible over the zone hatching. The group "map" is
  // clipped to the frame. What follows it is not, so that pole names and graticule labels may run
  // past the edge.
  std::string write(const std::vector<Ring>& coastline, const std::vector<TrackPoint>& track) {
    writeDefinitions();
    svg_.element("rect", "width=\"100%\" height=\"100%\" fill=\"#ffffff\"");
    svg_.openGroup("map", "clip-path=\"url(#frame)\"");
    writeBands();
    writeGraticule();
    writeCoastline(coastline);
    writeZones();
    writeContours();
    writeTrack(track);
    svg_.closeGroup();
    writeFrame();
    writeContourLabels();
    writePoles();
    writeGraticuleLabels();
    writeLegend();
    writeTitle();
    return svg_.finish();
  }

 private:
  // Returns an unfinished tag, without its closing "/>". writeDefinitions closes it bare for the
  // clip path, and writeFrame adds a stroke first, so the clipping edge and the drawn frame have
  // the same geometry.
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
    svg_.raw("</defs>\n");
  }

  /// The value in the middle of band i: band 0 lies below the first
  /// level, band i between levels i - 1 and i. Without levels the one band
  /// holds every value.
  double bandMiddle(size_t i) const {
    // With levels 10, 20 and 30 and an interval of 10, the bands 0 to 3 have the middles 5, 15, 25
    // and 35. The outer bands have one level only, so they are treated as if they were one
    // interval wide.
    const std::vector<double>& levels = data_.levels;
    if (levels.empty()) return (data_.lowest + data_.highest) / 2;
    if (i == 0) return levels.front() - interval_ / 2;
    if (i < levels.size()) return (levels[i - 1] + levels[i]) / 2;
    return levels.back() + interval_ / 2;
  }

  std::string bandColour(double value) const {
    return scaleColour(info_.scale, value, low_, high_);
  }

  // Nothing of an angle lies above 180, so that level bounds no band; it is still drawn as a
  // contour.
  bool fillsLevel(double level) const { return !(info_.angle && level >= 180); }

  // Paints from the bottom up. The whole rectangle first gets the colour of band 0, then each
  // level covers the area above it with its own colour, so what stays visible of a colour is the
  // band up to the next level. The levels must therefore be taken in ascending order.
  void writeBands() {
    svg_.openGroup("bands", "stroke=\"none\" fill-rule=\"evenodd\"");
    svg_.element("rect", "x=\"" + formatNumber(view_.left(), 1) + "\" y=\"" +
                             formatNumber(view_.top(), 1) + "\" width=\"" +
                             formatNumber(view_.width(), 1) + "\" height=\"" +
                             formatNumber(view_.height(), 1) + "\" fill=\"" +
                             bandColour(bandMiddle(0)) + "\"");
    for (size_t i = 0; i < data_.levels.size(); ++i) {
      double level = data_.levels[i];
      if (!fillsLevel(level)) continue;
      // The rings reuse the contour lines already traced, so fills and contours share their edges.
      // An angle also needs the line of 180, where the values jump to -180 and an area above a
      // level ends without crossing that level. The group's even-odd rule turns rings inside rings
      // into holes.
      auto rings =
          superlevelRings(data_.values, data_.lines[i], data_.hasWrap ? &data_.wrap : nullptr);
      PathData d;
      for (const auto& ring : rings) d.polyline(toChart(view_, ring), true);
      // The last level has no level above it, so its band counts as one interval wide, in
      // agreement with bandMiddle and therefore with the legend.
      double top = i + 1 < data_.levels.size() ? data_.levels[i + 1] : level + interval_;
      svg_.path(d, "data-from=\"" + levelText(level, interval_) + "\" fill=\"" +
                       bandColour((level + top) / 2) + "\"");
    }
    svg_.closeGroup();
  }

  void writeContours() {
    svg_.openGroup("contours", std::string("fill=\"none\" stroke=\"") + contourColour +
                                   "\" stroke-width=\"0.6\" stroke-linejoin=\"round\"");
    for (size_t i = 0; i < data_.levels.size(); ++i) {
      PathData d;
      for (const ContourLine& line : data_.lines[i].lines) {
        d.polyline(toChart(view_, line.points), false);
      }
      std::string attributes = "data-level=\"" + levelText(data_.levels[i], interval_) + "\"";
      // The zero line is drawn three times as thick as the rest. The exact comparison works
      // because contourLevels builds a level as a whole number times the interval, and zero times
      // the interval is exactly 0.
      if (data_.levels[i] == 0) attributes += " stroke-width=\"1.8\"";
      svg_.path(d, attributes);
    }
    svg_.closeGroup();
  }

  // The frame of a polar view is a circle, so closeness is judged by the distance from its centre;
  // the corners of the bounding square lie outside the map.
  bool nearFrameEdge(const ChartPoint& p) const {
    if (view_.polar()) {
      double cx = view_.left() + view_.width() / 2, cy = view_.top() + view_.height() / 2;
      return std::hypot(p.x - cx, p.y - cy) > view_.width() / 2 - edgeClearance;
    }
    return p.x < view_.left() + edgeClearance ||
           p.x > view_.left() + view_.width() - edgeClearance ||
           p.y < view_.top() + edgeClearance || p.y > view_.top() + view_.height() - edgeClearance;
  }

  // Lines crowd together round a dip pole, and its marker and name are drawn there too, so contour
  // labels keep away.
  bool nearDipPole(const ChartPoint& p) const {
    for (const DipPole* dip : {&data_.poles.northDip, &data_.poles.southDip}) {
      if (!dip->found) continue;
      ChartPoint q = view_.project(dip->where.latitude, dip->where.longitude);
      if (std::hypot(p.x - q.x, p.y - q.y) < poleClearance) return true;
    }
    return false;
  }

  // Walks along each line and tries a label at its vertices once enough pixels have been covered.
  // Labels already placed count for all later lines, so lower levels get the first choice of
  // place.
  void writeContourLabels() {
    svg_.openGroup("labels",
                   "font-size=\"9\" fill=\"#101010\" text-anchor=\"middle\" "
                   "dominant-baseline=\"central\" stroke=\"#ffffff\" stroke-width=\"2.4\" "
                   "stroke-opacity=\"0.85\" paint-order=\"stroke\"");
    // Shared by all levels, and not reset for each line, so labels of neighbouring contours keep
    // apart as well.
    std::vector<ChartPoint> placed;
    for (size_t i = 0; i < data_.levels.size(); ++i) {
      std::string text = levelText(data_.levels[i], interval_);
      for (const ContourLine& line : data_.lines[i].lines) {
        std::vector<ChartPoint> points = toChart(view_, line.points);
        // Both are lengths in chart pixels along the line. A label placed at 57 moves the next one
        // to 317 or beyond. A refused place leaves next as it was, so the following vertex is
        // tried at once and not a whole spacing later.
        double travelled = 0, next = firstLabel;
        for (size_t k = 1; k < points.size(); ++k) {
          double step = std::hypot(points[k].x - points[k - 1].x, points[k].y - points[k - 1].y);
          travelled += step;
          // The last vertex is skipped, so a label has line on both sides of it. Lines shorter
          // than firstLabel get none.
          if (travelled < next || k + 1 >= points.size()) continue;
          ChartPoint p = points[k];
          bool crowded = nearFrameEdge(p) || nearDipPole(p);
          for (const ChartPoint& q : placed) {
            crowded = crowded || std::hypot(p.x - q.x, p.y - q.y) < labelClearance;
          }
          if (crowded) continue;
          // The direction over a few pixels either side, kept upright.
          size_t a = k, b = k;
          while (a > 0 && std::hypot(points[a].x - p.x, points[a].y - p.y) < 8) --a;
          while (b + 1 < points.size() && std::hypot(points[b].x - p.x, points[b].y - p.y) < 8) ++b;
          // Chart y grows downwards, and so does the y of SVG, whose rotate turns clockwise for
          // positive angles; the angle can be used without a change of sign.
          double angle = std::atan2(points[b].y - points[a].y, points[b].x - points[a].x) * 180 /
                         3.14159265358979323846;
          // Turns text that would be upside down by half a circle: 135 becomes -45 and -120
          // becomes 60, which lie along the same line.
          if (angle > 90) angle -= 180;
          if (angle < -90) angle += 180;
          // The text stands at the origin and the transform puts it in place, so that it rotates
          // about its own anchor and not about the corner of the page.
          svg_.text(0, 0, text,
                    "transform=\"translate(" + formatNumber(p.x, 1) + " " + formatNumber(p.y, 1) +
                        ") rotate(" + formatNumber(angle, 0) + ")\"");
          placed.push_back(p);
          next = travelled + labelSpacing;
        }
      }
    }
    svg_.closeGroup();
  }

  /// One path drawn twice: a pale casing, so the outline shows on dark
  /// bands as well as on pale ones, and the line itself.
  void writeCoastline(const std::vector<Ring>& coastline) {
    PathData d;
    for (const auto& line : coastlineLines(coastline, view_)) d.polyline(line, false);
    svg_.openGroup("coastlines", "fill=\"none\" stroke-linejoin=\"round\"");
    svg_.raw("<defs>");
    // The path is stored without a stroke of its own, so each use below can supply one. The
    // outline data, which may be long, is then in the file once. Both spellings of the link are
    // given because older SVG readers know only the xlink form.
    svg_.path(d, "id=\"coast\"");
    svg_.raw("</defs>\n");
    svg_.element("use",
                 "href=\"#coast\" xlink:href=\"#coast\" stroke=\"#ffffff\" "
                 "stroke-opacity=\"0.55\" stroke-width=\"2\"");
    svg_.element("use", std::string("href=\"#coast\" xlink:href=\"#coast\" stroke=\"") +
                            coastColour + "\" stroke-width=\"0.8\"");
    svg_.closeGroup();
  }

  void writeZones() {
    svg_.openGroup("zones", "stroke=\"none\" fill-rule=\"evenodd\"");
    // Turning the sign makes "below a bound" into "above a level". With a bound of 3000 nT, an
    // intensity of 2500 becomes -2500, which is above -3000 and so inside the ring. Intensity is
    // no angle, so neither a pole function nor a wrap line is passed.
    LevelLines blackout = traceLevel(data_.negatedHorizontal, -blackoutIntensity, nullptr);
    LevelLines caution = traceLevel(data_.negatedHorizontal, -cautionIntensity, nullptr);
    auto blackoutRings = superlevelRings(data_.negatedHorizontal, blackout, nullptr);
    auto cautionRings = superlevelRings(data_.negatedHorizontal, caution, nullptr);
    // The path band holds the rings of both zones. Under the even-odd rule the blackout area,
    // which lies inside the caution area, is counted twice and left out, so the two hatchings do
    // not overlap. This relies on the blackout bound being the lower one.
    PathData inner, band;
    for (const auto& ring : blackoutRings) {
      inner.polyline(toChart(view_, ring), true);
      band.polyline(toChart(view_, ring), true);
    }
    for (const auto& ring : cautionRings) band.polyline(toChart(view_, ring), true);
    svg_.path(band, "class=\"caution\" fill=\"url(#caution)\"");
    svg_.path(inner, "class=\"blackout\" fill=\"url(#blackout)\"");
    svg_.closeGroup();
  }

  void writeGraticule() {
    PathData d;
    // On a cap the parallels are circles, drawn as short chords every 2 degrees from -180 round to
    // 180, which closes them. On a cylindrical view all lines are straight and two ends are
    // enough.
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
        // Only the four meridians at multiples of 90 run on to the pole; the others stop at 80
        // degrees, where they would begin to merge into a blot.
        double inner = lon % 90 == 0 ? 90 : 80;
        d.moveTo(view_.project(north ? capLatitude : -capLatitude, lon));
        d.lineTo(view_.project(north ? inner : -inner, lon));
      }
    } else {
      const ViewBox& box = view_.box();
      // The limits of the box are used as they stand, and its east side can lie beyond 180. The
      // unwrapped projection keeps such a longitude to the right of the rest.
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
    // Starts at 10 degrees; the 30 at index 0 can be reached only by coarsening.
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

  /// The multiples of `step` from `first` to `last`.
  static std::vector<double> multiples(double first, double last, double step) {
    std::vector<double> values;
    // The small allowances keep a multiple that lies on a limit. In floating point -0.3 / 0.1 is
    // slightly above -3, and its plain ceiling of -2 would lose the line at -0.3. Multiplying a
    // whole k by the step, and not adding steps up, keeps rounding errors from growing along the
    // list.
    for (double k = std::ceil(first / step - 1e-9); k * step <= last + 1e-9; ++k) {
      values.push_back(k * step);
    }
    return values;
  }

  void writeGraticuleLabels() {
    svg_.openGroup("graticule-labels", "font-size=\"11\" fill=\"#303030\"");
    if (view_.polar()) {
      bool north = view_.kind() == ViewKind::north;
      double cx = view_.left() + view_.width() / 2, cy = view_.top() + view_.height() / 2;
      double radius = view_.width() / 2 + 14;
      // Starting at -150 names the meridian of 180 once; -180 would print it a second time in the
      // same place.
      for (int lon = -150; lon <= 180; lon += 30) {
        ChartPoint rim = view_.project(north ? capLatitude : -capLatitude, lon);
        double dx = rim.x - cx, dy = rim.y - cy, length = std::hypot(dx, dy);
        // Moves the label outwards from the centre, through the point on the rim, to 14 pixels
        // beyond it. The extra 4 pixels lower the baseline so that the text looks centred in
        // height.
        svg_.text(cx + dx / length * radius, cy + dy / length * radius + 4, longitudeText(lon),
                  "text-anchor=\"middle\"");
      }
      for (int lat = 60; lat <= 80; lat += 10) {
        // Longitude 45 falls between two drawn meridians, which are 10 degrees apart, so no line
        // runs through the start of the label.
        ChartPoint p = view_.project(north ? lat : -lat, 45);
        svg_.text(p.x + 3, p.y - 3, latitudeText(north ? lat : -lat), "font-size=\"10\"");
      }
    } else {
      const ViewBox& box = view_.box();
      double below = view_.top() + view_.height() + 16;
      for (double lon : multiples(box.west, box.east, meridianStep())) {
        // Brings longitudes past the date line back to the usual range for the text only: 190 is
        // placed at 190 but reads 170 W.
        double shown = lon > 180 ? lon - 360 : lon;
        svg_.text(view_.projectUnwrapped(box.south, lon).x, below, longitudeText(shown),
                  "text-anchor=\"middle\"");
      }
      for (double lat : multiples(box.south, box.north, parallelStep())) {
        svg_.text(view_.left() - 6, view_.projectUnwrapped(lat, box.west).y + 4, latitudeText(lat),
                  "text-anchor=\"end\"");
      }
    }
    svg_.closeGroup();
  }

  void writeFrame() {
    svg_.raw(frameShape() + " fill=\"none\" stroke=\"#000000\" stroke-width=\"1\"/>\n");
  }

  // Circle and cross carry no stroke and take it from the group around them. Callers must open a
  // group that sets one, as writePoles and writeLegend do.
  void writePoleMarker(const ChartPoint& p) {
    svg_.element("circle", "cx=\"" + formatNumber(p.x, 1) + "\" cy=\"" + formatNumber(p.y, 1) +
                               "\" r=\"5\" fill=\"#ffffff\" fill-opacity=\"0.6\"");
    PathData cross;
    cross.moveTo({p.x - 7, p.y});
    cross.lineTo({p.x + 7, p.y});
    cross.moveTo({p.x, p.y - 7});
    cross.lineTo({p.x, p.y + 7});
    svg_.path(cross, "");
  }

  void writePoles() {
    svg_.openGroup("poles",
                   "fill=\"none\" stroke=\"#000000\" stroke-width=\"1.4\" font-size=\"11\"");
    for (const DipPole* dip : {&data_.poles.northDip, &data_.poles.southDip}) {
      if (!dip->found || !view_.contains(dip->where.latitude, dip->where.longitude)) continue;
      ChartPoint p = view_.project(dip->where.latitude, dip->where.longitude);
      writePoleMarker(p);
      std::string name = dip == &data_.poles.northDip ? "North dip pole " : "South dip pole ";
      std::string label =
          name + latitudeText(dip->where.latitude) + " " + longitudeText(dip->where.longitude);
      // A name starting within 200 pixels of the right edge is written to the left of the marker,
      // so that it does not run off the page.
      bool leftward = p.x > view_.left() + view_.width() - 200;
      svg_.text(leftward ? p.x - 10 : p.x + 10, p.y + 18, label,
                std::string("stroke=\"#ffffff\" stroke-width=\"3\" paint-order=\"stroke\" "
                            "fill=\"#000000\" font-weight=\"bold\"") +
                    (leftward ? " text-anchor=\"end\"" : ""));
    }
    svg_.closeGroup();
  }

  // Draws the path of the north dip pole, then that of the south one, in the order of the track
  // points, with a dot for each point in view and dates on some of them.
  void writeTrack(const std::vector<TrackPoint>& track) {
    if (track.empty()) return;
    svg_.openGroup("track", std::string("fill=\"none\" stroke=\"") + trackColour +
                                "\" stroke-width=\"1.6\" font-size=\"10\"");
    for (bool north : {true, false}) {
      PathData d;
      std::vector<std::pair<ChartPoint, float>> dots;
      // False when the next point has to start a new piece. A pole that is not found or leaves the
      // view breaks the line here; otherwise a straight stroke would join the places where it left
      // and came back.
      bool drawing = false;
      for (const TrackPoint& t : track) {
        const DipPole& dip = north ? t.poles.northDip : t.poles.southDip;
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
        dots.push_back({p, t.date});
      }
      svg_.path(d, "");
      std::vector<ChartPoint> labelled;
      // Runs backwards so that the last point of the track is labelled first and wins where dots
      // crowd. The test happens before the decrement, so an empty list ends at once and the
      // unsigned index does not wrap round inside the loop.
      for (size_t i = dots.size(); i-- > 0;) {
        const auto& [p, date] = dots[i];
        svg_.element("circle", "cx=\"" + formatNumber(p.x, 1) + "\" cy=\"" + formatNumber(p.y, 1) +
                                   "\" r=\"2\" fill=\"" + trackColour + "\" stroke=\"none\"");
        // Candidates are both ends of the track and dates divisible by 20, such as 1900 and 1920.
        // A candidate within 30 pixels of a label already set for this pole still loses its date
        // but keeps its dot.
        bool wanted =
            i == 0 || i + 1 == dots.size() || std::fmod(static_cast<double>(date), 20.0) == 0;
        bool clear = true;
        for (const ChartPoint& q : labelled) {
          clear = clear && std::hypot(p.x - q.x, p.y - q.y) >= trackLabelClearance;
        }
        if (wanted && clear) {
          labelled.push_back(p);
          svg_.text(p.x + 5, p.y - 5, formatNumber(date, 1),
                    std::string("fill=\"") + trackColour +
                        "\" stroke=\"#ffffff\" stroke-width=\"2.5\" paint-order=\"stroke\"");
        }
      }
    }
    svg_.closeGroup();
  }

  void writeLegend() {
    double top = view_.top() + view_.height() + labelBand;
    svg_.openGroup("legend", "font-size=\"11\" fill=\"#202020\"");
    // A band above every level, except above the declination's 180.
    bool topIsWrap = info_.angle && !data_.levels.empty() && data_.levels.back() >= 180;
    // Without the wrap, n levels separate n + 1 bands. An angle with levels -170 to 180 by 10 has
    // 36 levels and 36 bands. There is at least one band even without levels, so the division for
    // boxWidth is sound.
    size_t bands = data_.levels.size() + (topIsWrap ? 0 : 1);
    // A narrow map gets a legend wider than itself, up to the left margin taken off both sides of
    // the minimum page; a wide one is held to 720 pixels.
    double width = std::min(std::max(view_.width(), minimumWidth - 2 * view_.left()), 720.0);
    double left = view_.left(), boxWidth = width / static_cast<double>(bands);
    svg_.text(left, top + 2, std::string(info_.title) + " (" + std::string(info_.unit) + ")",
              "font-weight=\"bold\"");
    double barTop = top + 10;
    for (size_t i = 0; i < bands; ++i) {
      double x = left + boxWidth * static_cast<double>(i);
      // The outer bands are bounded by the true range of the values, which also shows how far a
      // trimmed element goes beyond its levels. The colours come from the same functions as the
      // map's fills.
      double from = i == 0 ? data_.lowest : data_.levels[i - 1];
      double to = i < data_.levels.size() ? data_.levels[i] : data_.highest;
      // Boxes are 0.3 pixels wider than their spacing, so that rounding to one decimal leaves no
      // pale gaps between neighbours.
      svg_.element("rect", "x=\"" + formatNumber(x, 1) + "\" y=\"" + formatNumber(barTop, 1) +
                               "\" width=\"" + formatNumber(boxWidth + 0.3, 1) +
                               "\" height=\"14\" fill=\"" + bandColour(bandMiddle(i)) +
                               "\" data-from=\"" + formatNumber(from, 6) + "\" data-to=\"" +
                               formatNumber(to, 6) + "\"");
    }
    if (data_.levels.empty()) {
      svg_.text(left + width / 2, barTop + 27,
                "no contour level: every value from " + levelText(data_.lowest, interval_) +
                    " to " + levelText(data_.highest, interval_),
                "text-anchor=\"middle\"");
    }
    // Labels need about 30 pixels each. At 720 pixels for 36 bands a box is 20 wide, 30 / 20
    // rounds up to 2, and every second level is labelled.
    size_t every = static_cast<size_t>(std::ceil(30.0 / boxWidth));
    for (size_t i = 0; i < data_.levels.size(); i += std::max<size_t>(every, 1)) {
      // Level i is the boundary between bands i and i + 1, so its number stands at the right edge
      // of box i.
      double x = left + boxWidth * static_cast<double>(i + 1);
      svg_.text(x, barTop + 27, levelText(data_.levels[i], interval_), "text-anchor=\"middle\"");
    }
    svg_.element("rect",
                 "x=\"" + formatNumber(left, 1) + "\" y=\"" + formatNumber(barTop, 1) +
                     "\" width=\"" + formatNumber(width, 1) +
                     "\" height=\"14\" fill=\"none\" stroke=\"#000000\" stroke-width=\"0.5\"");
    double row = barTop + 46;
    auto swatch = [&](double x, const std::string& fill, const std::string& text) {
      svg_.element("rect", "x=\"" + formatNumber(x, 1) + "\" y=\"" + formatNumber(row - 10, 1) +
                               "\" width=\"22\" height=\"12\" fill=\"" + fill +
                               "\" stroke=\"#000000\" stroke-width=\"0.5\"");
      svg_.text(x + 28, row, text, "");
    };
    swatch(left, "url(#blackout)", "H < " + whole(blackoutIntensity) + " nT: compass unreliable");
    swatch(left + 230, "url(#caution)",
           whole(blackoutIntensity) + " to " + whole(cautionIntensity) + " nT: caution");
    double x = left + 420;
    // The thick line is explained for elements on a diverging scale only. When it is left out, x
    // does not advance and the dip pole entry takes its place.
    if (info_.scale == ColourScale::diverging) {
      PathData zero;
      zero.moveTo({x, row - 4});
      zero.lineTo({x + 22, row - 4});
      svg_.path(zero, std::string("stroke=\"") + contourColour + "\" stroke-width=\"1.8\"");
      svg_.text(x + 28, row, zeroLineName(), "");
      x += 160;
    }
    // The legend group sets no stroke, so the marker gets a group of its own with the stroke used
    // on the map.
    svg_.openGroup("legend-pole", "fill=\"none\" stroke=\"#000000\" stroke-width=\"1.4\"");
    writePoleMarker({x + 8, row - 4});
    svg_.closeGroup();
    svg_.text(x + 22, row, "dip pole (H = 0)", "");
    svg_.closeGroup();
  }

  std::string zeroLineName() const {
    if (info_.element == Element::D) return "agonic line (D = 0)";
    if (info_.element == Element::I) return "dip equator (I = 0)";
    return "zero line (" + std::string(info_.code) + " = 0)";
  }

  void writeTitle() {
    std::string file = request_.modelFileName;
    // Shows the file name without its directories: "models/a.cof" becomes "a.cof", and a name
    // without a slash stays whole.
    size_t slash = file.rfind('/');
    if (slash != std::string::npos) file = file.substr(slash + 1);
    std::string title = std::string(info_.title) + " \u2014 " + model_.name + " (" + file +
                        ") \u2014 " + formatNumber(model_.date, 3) + " \u2014 height " +
                        formatNumber(model_.height, 3) + " km";
    svg_.openGroup("title", "font-size=\"17\" fill=\"#000000\"");
    svg_.text(view_.left(), titleBaseline, title, "");
    svg_.closeGroup();
  }

  const ChartRequest& request_;
  const View& view_;
  const ChartData& data_;
  const DatedModel& model_;
  // Must stay declared before interval_: members are initialised in the order of declaration, and
  // interval_ falls back on info_.interval when the request gives none.
  const ElementInfo& info_;
  double interval_;
  double low_ = 0, high_ = 0;
  SvgWriter svg_;
};

/// The field at every node of the view: a grid of latitudes and
/// longitudes for a cylindrical view, the nodes of the plane for a cap.
std::vector<engine::Evaluation> evaluateNodes(const View& view, const FieldSource& field,
                                              const DatedModel& model, unsigned threads) {
  // Serves as a template for everything but the position, which is replaced at each node.
  PointOfInterest base = FieldSource::pointAt(model, 0, 0);
  if (!view.polar()) {
    const ViewBox& box = view.box();
    engine::Grid grid;
    // The nodes include both edges of the box, so n nodes make n - 1 steps: 181 rows over 180
    // degrees are 1 degree apart. Latitudes run from north to south, as rows run down the chart.
    grid.latitudes = {box.north, box.south, (box.north - box.south) / (view.rows() - 1)};
    grid.longitudes = {box.west, box.east, (box.east - box.west) / (view.columns() - 1)};
    return field.model().grid(grid, base, model.row, threads);
  }
  std::vector<engine::Point> requests;
  requests.reserve(static_cast<size_t>(view.columns()) * view.rows());
  // Rows on the outside and columns within give the row-by-row order in which drawChart fills its
  // grids; swapping the loops would transpose the chart.
  for (int r = 0; r < view.rows(); ++r) {
    for (int c = 0; c < view.columns(); ++c) {
      GeoPoint node = view.node(c, r);
      PointOfInterest point = base;
      point.latitude = static_cast<float>(node.latitude);
      point.longitude = static_cast<float>(node.longitude);
      requests.push_back({point, model.row});
    }
  }
  std::vector<engine::Evaluation> results(requests.size());
  field.model().evaluate(requests, results, threads);
  return results;
}

}  // namespace

// Fills levels with the multiples of the interval inside the range to be charted. Returns an empty
// string on success and a message when there would be too many; levels is emptied first, so it
// holds nothing after a refusal. The interval must be positive.
std::string contourLevels(const ElementInfo& info, double interval,
                          const std::vector<double>& values, std::vector<double>& levels) {
  levels.clear();
  double low = -180, high = 180;
  // The levels of an angle cover the whole circle and do not depend on the values. Starting just
  // above -180 keeps the line of 180 from being listed twice, once under each sign.
  if (info.angle) {
    low = std::nextafter(-180.0, 0.0);  // -180 is the line of 180
  } else {
    std::vector<double> sorted;
    for (double v : values) {
      // NaN compares false with everything, which breaks the ordering std::sort relies on, so
      // undefined values must go first.
      if (!std::isnan(v)) sorted.push_back(v);
    }
    // With no defined value there is nothing to contour; this counts as success with no levels.
    if (sorted.empty()) return "";
    std::sort(sorted.begin(), sorted.end());
    low = sorted.front();
    high = sorted.back();
    if (info.trimmed) {
      low = sorted[static_cast<size_t>(trimmedLow * static_cast<double>(sorted.size() - 1))];
      high = sorted[static_cast<size_t>(trimmedHigh * static_cast<double>(sorted.size() - 1))];
    }
  }
  // A range of 12 to 47 with an interval of 10 gives first 2, last 4 and count 3, so the levels
  // are 20, 30 and 40. A range of 12 to 18 gives first 2, last 1 and count 0, and the list stays
  // empty.
  double first = std::ceil(low / interval), last = std::floor(high / interval);
  // Written so that a count that overflows (inf - inf) is refused too.
  double count = last - first + 1;
  if (!(count <= maxLevels)) {
    char shortest[32];
    // Without a format argument, to_chars writes the shortest text that reads back as the same
    // number, so an interval of 0.1 appears in the message as 0.1.
    auto end = std::to_chars(shortest, shortest + sizeof shortest, interval).ptr;
    return "--interval " + std::string(shortest, end) + " gives more than " +
           std::to_string(maxLevels) + " contour levels";
  }
  // Counted, not stepped: beyond 2^53 a step of one leaves k as it was.
  for (long k = 0; k < static_cast<long>(count); ++k) {
    levels.push_back((first + static_cast<double>(k)) * interval);
  }
  return "";
}

// Returns an empty string when the chart is done and otherwise a message for the user. svg is
// assigned in the last step, so a failure leaves the caller's string as it was.
std::string drawChart(const ChartRequest& request, const FieldSource& field,
                      const DatedModel& model, const std::vector<Ring>& coastline,
                      const std::vector<TrackPoint>& track, std::string& svg) {
  View view(request.view, request.resolution);
  const ElementInfo& info = elementInfo(request.element);
  double interval = request.interval > 0 ? request.interval : info.interval;
  // Checked before the field is evaluated, as evaluation takes time and memory for every node. The
  // product is formed in double because two int counts could overflow.
  if (static_cast<double>(view.columns()) * view.rows() > maxGridNodes) {
    return "--resolution " + formatNumber(view.resolution(), 6) + " gives more than " +
           std::to_string(maxGridNodes) + " grid points";
  }

  std::vector<engine::Evaluation> results = evaluateNodes(view, field, model, request.threads);

  ChartData data;
  data.values.columns = data.negatedHorizontal.columns = view.columns();
  data.values.rows = data.negatedHorizontal.rows = view.rows();
  // Tells the tracer that the values go round a circle, so that a step from 179 to -179 is a small
  // change and not a fall through all the levels.
  data.values.circular = info.angle;
  for (const engine::Evaluation& e : results) {
    double value = elementValue(request.element, e.single);
    // NaN marks a value left undefined (the declination at a pole); an
    // infinity, a model whose field overflows.
    if (std::isinf(value) || !std::isfinite(e.single.totalIntensity)) {
      return "the model's field is not a finite number on the chart (its coefficients are out of "
             "range)";
    }
    data.values.values.push_back(value);
    data.negatedHorizontal.values.push_back(-e.single.horizontalIntensity);
  }
  data.lowest = std::numeric_limits<double>::infinity();
  data.highest = -data.lowest;
  for (double v : data.values.values) {
    if (std::isnan(v)) continue;
    data.lowest = std::min(data.lowest, v);
    data.highest = std::max(data.highest, v);
  }
  std::string error = contourLevels(info, interval, data.values.values, data.levels);
  if (!error.empty()) return error;
  data.hasWrap = info.angle;
  data.poles = findPoles(field, model);
  // The poles have to be found first: lines of an angle meet at a pole, and polePoint gives the
  // tracer that meeting place.
  traceAll(data, polePoint(view, data.poles), request.threads);

  ChartWriter writer(request, view, data, model);
  svg = writer.write(coastline, track);
  return "";
}

}  // namespace corvane::map
