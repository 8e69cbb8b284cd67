/*
 * Turns a view's name or limits into a map layout and converts between places on the globe and
 * chart pixels. parseView normalises the text into a ViewBox; the View constructor then fixes the
 * scale, the map's rectangle and the sampling grid through setCylindrical or setPolar, and
 * project, unproject and contains read those members without changing them. World and region views
 * lie on a plain plane of latitude and longitude, the polar ones on a stereographic plane centred
 * on the pole.
 */
#include "chart/view.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace corvane::chart {

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double radians = pi / 180.0;

// Layout of the map on the chart, in pixels.
constexpr double mapLeft = 70;
constexpr double mapTop = 56;
constexpr double worldPixelsPerDegree = 3;
constexpr double capRadius = 330;
constexpr double regionWidth = 900;
constexpr double regionMaxHeight = 640;
// A tall, narrow region grows downwards rather than shrink below this
// width, up to the tallest height.
constexpr double regionMinWidth = 360;
constexpr double regionTallestHeight = 1100;

/// Distance from the pole in the stereographic plane, in units of the
/// sphere's radius, of a place `colatitude` degrees from it.
double planeDistance(double colatitude) { return 2.0 * std::tan(colatitude * radians / 2.0); }

bool parseNumber(std::string_view text, double& value) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, value);
  // The number must fill the whole piece and be finite; from_chars skips no spaces and takes no
  // plus sign, so either one in front is refused.
  return ec == std::errc() && p == end && std::isfinite(value);
}

}  // namespace

base::Result<ViewBox> parseView(std::string_view text) {
  ViewBox box;
  if (text == "world") {
    box.kind = ViewKind::world;
    return box;
  }
  if (text == "north" || text == "south") {
    box.kind = text == "north" ? ViewKind::north : ViewKind::south;
    return box;
  }
  std::vector<double> numbers;
  size_t start = 0;
  for (;;) {
    size_t colon = text.find(':', start);
    double value = 0;
    // On the last piece colon is npos, and the huge count makes substr run to the end of the text.
    if (!parseNumber(text.substr(start, colon - start), value)) break;
    numbers.push_back(value);
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  if (numbers.size() != 4 || (text.find(':') == std::string_view::npos)) {
    return base::Error{"--view takes world, north, south or LAT1:LAT2:LON1:LON2, not \"" +
                       std::string(text) + "\""};
  }
  box.kind = ViewKind::region;
  box.south = std::min(numbers[0], numbers[1]);
  box.north = std::max(numbers[0], numbers[1]);
  box.west = numbers[2];
  box.east = numbers[3];
  // Keeps east above west across the antimeridian: 170 to -170 becomes 170 to 190, and equal
  // longitudes mean the full circle. The checks below rely on this.
  if (box.east <= box.west) box.east += 360;
  if (box.south < -90 || box.north > 90 || box.north - box.south < 0.5) {
    return base::Error{
        "the region's latitudes must lie within -90 to 90 and at least 0.5 degrees apart"};
  }
  if (box.west < -180 || box.west > 360 || box.east - box.west < 0.5 || box.east - box.west > 360) {
    return base::Error{
        "the region's longitudes must lie within -180 to 360 and at least 0.5 degrees apart"};
  }
  return box;
}

View::View(const ViewBox& box, double resolution) : box_(box) {
  switch (box.kind) {
    case ViewKind::world:
      box_.south = -90;
      box_.north = 90;
      box_.west = -180;
      box_.east = 180;
      setCylindrical(resolution > 0 ? resolution : worldResolution);
      break;
    case ViewKind::region: {
      // Without a resolution asked for, a small region gets finer cells from its longer side, and
      // a large one no coarser than worldResolution.
      double longer = std::max(box.north - box.south, box.east - box.west);
      setCylindrical(resolution > 0 ? resolution : std::min(worldResolution, longer / regionCells));
      break;
    }
    case ViewKind::north:
    case ViewKind::south:
      setPolar(resolution > 0 ? resolution : capResolution);
      break;
  }
}

void View::setCylindrical(double degreesPerNode) {
  double latitudeSpan = box_.north - box_.south;
  double longitudeSpan = box_.east - box_.west;
  if (box_.kind == ViewKind::world) {
    scaleY_ = worldPixelsPerDegree;
    scaleX_ = worldPixelsPerDegree;
  } else {
    // A degree of longitude shrinks with the cosine of the latitude, so around 60 degrees a degree
    // of latitude gets twice the pixels. The floor of 0.2 limits that stretch to five times near
    // the poles.
    double shortening = std::max(0.2, std::cos((box_.south + box_.north) / 2.0 * radians));
    scaleX_ = regionWidth / longitudeSpan;
    scaleY_ = scaleX_ / shortening;
    // Latitudes 50 to 70 by 30 degrees of longitude start at 30 and 60 pixels per degree, 1200
    // high; they are cut to 16 and 32, which gives 480 by 640.
    if (latitudeSpan * scaleY_ > regionMaxHeight) {
      scaleY_ = regionMaxHeight / latitudeSpan;
      scaleX_ = scaleY_ * shortening;
    }
    if (longitudeSpan * scaleX_ < regionMinWidth) {
      scaleX_ = regionMinWidth / longitudeSpan;
      // With 10 degrees of longitude instead, the height limit wins: 55 pixels per degree of
      // latitude and 27.5 of longitude, so the map is 275 wide, still below regionMinWidth.
      scaleY_ = std::min(scaleX_ / shortening, regionTallestHeight / latitudeSpan);
      scaleX_ = scaleY_ * shortening;
    }
  }
  left_ = mapLeft;
  top_ = mapTop;
  width_ = longitudeSpan * scaleX_;
  height_ = latitudeSpan * scaleY_;
  // There is one node more than cells, so both edges carry nodes: 360 degrees at 2 gives 181. The
  // small subtraction keeps rounding noise in a whole quotient from adding a column.
  columns_ = std::max(2, static_cast<int>(std::ceil(longitudeSpan / degreesPerNode - 1e-9)) + 1);
  rows_ = std::max(2, static_cast<int>(std::ceil(latitudeSpan / degreesPerNode - 1e-9)) + 1);
  // Rounding up to whole cells can make the step finer than asked, so it is worked out again from
  // the latitudes.
  resolution_ = latitudeSpan / (rows_ - 1);
  gridLeft_ = left_;
  gridTop_ = top_;
  gridStepX_ = width_ / (columns_ - 1);
  gridStepY_ = height_ / (rows_ - 1);
}

void View::setPolar(double degreesPerNode) {
  double edge = planeDistance(90 - capLatitude);
  planeScale_ = capRadius / edge;
  left_ = mapLeft;
  top_ = mapTop;
  width_ = 2 * capRadius;
  height_ = 2 * capRadius;
  centreX_ = left_ + capRadius;
  centreY_ = top_ + capRadius;
  // One cell beyond the circle on every side, so the rim is covered.
  double step = degreesPerNode * radians;
  int half = static_cast<int>(std::ceil(edge / step)) + 1;
  // An odd count puts the middle node on the pole itself.
  columns_ = 2 * half + 1;
  rows_ = columns_;
  resolution_ = degreesPerNode;
  gridStepX_ = step * planeScale_;
  gridStepY_ = gridStepX_;
  gridLeft_ = centreX_ - half * gridStepX_;
  gridTop_ = centreY_ - half * gridStepY_;
}

double View::centredLongitude(double longitude) const {
  double middle = (box_.west + box_.east) / 2.0;
  // Shifts by whole turns into the 360 degrees around the middle, upper end excluded: in a region
  // from 170 to 190, -175 becomes 185, and on the world chart 180 becomes -180.
  double shifted = longitude - 360.0 * std::floor((longitude - middle + 180.0) / 360.0);
  return shifted;
}

ChartPoint View::project(double latitude, double longitude) const {
  if (!polar()) return projectUnwrapped(latitude, centredLongitude(longitude));
  double sinLon = std::sin(longitude * radians), cosLon = std::cos(longitude * radians);
  if (box_.kind == ViewKind::north) {
    // Pixel y grows downwards, so longitude 0 points down from the north pole and 90 to the right.
    double rho = planeDistance(90 - latitude) * planeScale_;
    return {centreX_ + rho * sinLon, centreY_ + rho * cosLon};
  }
  // Around the south pole longitude 0 points up and 90 still to the right, so east runs clockwise.
  double rho = planeDistance(90 + latitude) * planeScale_;
  return {centreX_ + rho * sinLon, centreY_ - rho * cosLon};
}

// Takes the longitude as it is, so a line running past the box's edge stays continuous instead of
// jumping to the other side.
ChartPoint View::projectUnwrapped(double latitude, double longitude) const {
  return {left_ + (longitude - box_.west) * scaleX_, top_ + (box_.north - latitude) * scaleY_};
}

GeoPoint View::unproject(const ChartPoint& p) const {
  if (!polar()) {
    // The longitude is not wrapped: a region from 170 to 190 can give 185.
    return {box_.north - (p.y - top_) / scaleY_, box_.west + (p.x - left_) / scaleX_};
  }
  double dx = (p.x - centreX_) / planeScale_, dy = (p.y - centreY_) / planeScale_;
  // Undoes planeDistance. The atan2 calls below take dx first because longitude is measured from
  // the vertical direction that project gives to 0.
  double colatitude = 2.0 * std::atan(std::hypot(dx, dy) / 2.0) / radians;
  if (box_.kind == ViewKind::north) return {90 - colatitude, std::atan2(dx, dy) / radians};
  return {colatitude - 90, std::atan2(dx, -dy) / radians};
}

bool View::contains(double latitude, double longitude) const {
  switch (box_.kind) {
    case ViewKind::world:
      return true;
    case ViewKind::north:
      return latitude >= capLatitude;
    case ViewKind::south:
      return latitude <= -capLatitude;
    case ViewKind::region: {
      // Uses the same shift as project, so -175 is found inside 170 to 190; the box's edges count
      // as inside.
      double lon = centredLongitude(longitude);
      return latitude >= box_.south && latitude <= box_.north && lon >= box_.west &&
             lon <= box_.east;
    }
  }
  return false;
}

}  // namespace corvane::chart
