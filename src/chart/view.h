#pragma once

/// The map views of a chart: a projection from latitude and longitude to
/// the chart's pixels, and the grid of nodes at which the field is
/// computed for that view.
///
/// - world: equirectangular, the whole globe, nodes every `resolution`
///   degrees of latitude and longitude;
/// - north, south: polar stereographic caps down to 50 degrees of
///   latitude; the nodes lie on a square grid in the plane of the
///   projection, `resolution` degrees of latitude apart at the pole, so
///   the cells are even across the cap and the pole is no edge;
/// - region: a box of latitude and longitude, equirectangular with the
///   longitudes shortened by the cosine of the middle latitude.
///
/// Grid node (column, row) and the chart are related by a scale and an
/// offset in every view, so contour lines traced in the grid are carried
/// to the chart exactly.

#include <string>
#include <string_view>

#include "base/result.h"
#include "chart/contour.h"

namespace corvane::chart {

enum class ViewKind { world, north, south, region };

/// The polar caps reach from the pole down to this latitude, degrees.
constexpr double capLatitude = 50;

/// Default node spacing, degrees; a region gets at least this many cells
/// along its longer side.
constexpr double worldResolution = 1;
constexpr double capResolution = 0.5;
constexpr double regionCells = 200;

struct ViewBox {
  ViewKind kind = ViewKind::world;
  // the box of a region: latitudes south to north, longitudes west to east
  double south = 0;
  double north = 0;
  double west = 0;
  double east = 0;
};

/// Reads "world", "north", "south" or "LAT1:LAT2:LON1:LON2", or says what
/// is wrong with the text.
base::Result<ViewBox> parseView(std::string_view text);

struct ChartPoint {
  double x = 0;
  double y = 0;
};

struct GeoPoint {
  double latitude = 0;
  double longitude = 0;
};

class View {
 public:
  /// `resolution` in degrees; 0 takes the view's default.
  View(const ViewBox& box, double resolution);

  ViewKind kind() const { return box_.kind; }
  bool polar() const { return box_.kind == ViewKind::north || box_.kind == ViewKind::south; }
  const ViewBox& box() const { return box_; }

  /// The map's frame on the chart: a rectangle, or the circle inscribed
  /// in it for the polar caps.
  double left() const { return left_; }
  double top() const { return top_; }
  double width() const { return width_; }
  double height() const { return height_; }

  ChartPoint project(double latitude, double longitude) const;
  /// A cylindrical view's projection of the longitude as it is, not
  /// brought within the map (for the map's own edges).
  ChartPoint projectUnwrapped(double latitude, double longitude) const;
  GeoPoint unproject(const ChartPoint& p) const;
  /// Whether a place lies inside the map's frame.
  bool contains(double latitude, double longitude) const;

  /// For a cylindrical view: the longitude brought within 180 degrees of
  /// the map's middle meridian.
  double centredLongitude(double longitude) const;

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  GeoPoint node(int column, int row) const {
    return unproject(gridToChart({1.0 * column, 1.0 * row}));
  }
  ChartPoint gridToChart(const GridPoint& g) const {
    return {gridLeft_ + g.column * gridStepX_, gridTop_ + g.row * gridStepY_};
  }
  GridPoint chartToGrid(const ChartPoint& p) const {
    return {(p.x - gridLeft_) / gridStepX_, (p.y - gridTop_) / gridStepY_};
  }
  /// The node spacing in degrees of latitude.
  double resolution() const { return resolution_; }

 private:
  void setCylindrical(double degreesPerNode);
  void setPolar(double degreesPerNode);

  ViewBox box_;
  double resolution_ = 1;
  double left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  // cylindrical views: pixels per degree of latitude and of longitude
  double scaleY_ = 0, scaleX_ = 0;
  // polar views: pixels per unit of the stereographic plane (the sphere's
  // radius), and the centre
  double planeScale_ = 0, centreX_ = 0, centreY_ = 0;
  int columns_ = 0, rows_ = 0;
  double gridLeft_ = 0, gridTop_ = 0, gridStepX_ = 1, gridStepY_ = 1;
};

}  // namespace corvane::chart
