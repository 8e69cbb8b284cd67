#pragma once

/// PublishedModel: a published main-field model (COF or SHC file) opened
/// once, evaluated as its publishers define it, in double precision:
/// - the place: geodetic latitude and longitude (degrees) and height (km)
///   above the WGS 84 ellipsoid (a = 6378.137 km, 1/f = 298.257223563),
///   turned into geocentric coordinates; the reference radius 6371.2 km;
/// - the date: the decimal year as given;
/// - a COF model is its field at the epoch plus its secular variation
///   times (date - epoch), valid for five years from the epoch; an SHC
///   table is linear between neighbouring epochs (each interval holds its
///   start, the last one also its end), its last interval being the
///   prediction;
/// - the rates are time derivatives: those of X, Y and Z from the secular
///   variation, the others derived from them (see elementsOf).
/// Any degree (memory is the limit): each step of the synthesis is O(n^2)
/// per circle of latitude and O(n) per longitude on it, and a point is one
/// circle and one longitude. Dates outside firstYear() to lastYear() are
/// computed on the nearest interval's line; the caller decides whether to
/// refuse them. Once made, a model is only read: any number of threads may
/// share it.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "engine/published/published_table.h"
#include "engine/published/spherical_sums.h"

namespace corvane::engine::published {

constexpr double wgs84Radius = 6378.137;               // km
constexpr double wgs84Flattening = 1 / 298.257223563;  // 1/f of WGS 84
constexpr double referenceRadius = 6371.2;             // km
constexpr double cofValidYears = 5;

/// The field and its yearly change at a point: north, east, down (nT and
/// nT per year), in the frame of the geodetic place.
struct FieldAndChange {
  double x = 0, y = 0, z = 0;
  double dx = 0, dy = 0, dz = 0;
};

/// The seven elements and their rates: D and I in degrees, their rates in
/// minutes of arc per year; intensities in nT and nT per year.
struct PublishedElements {
  double x = 0, y = 0, z = 0, h = 0, f = 0, d = 0, i = 0;
  double dx = 0, dy = 0, dz = 0, dh = 0, df = 0, dd = 0, di = 0;
};

/// dH = (X dX + Y dY) / H, dF = (X dX + Y dY + Z dZ) / F,
/// dD = (X dY - Y dX) / H^2, dI = (H dZ - Z dH) / F^2 (radians per year,
/// given in minutes of arc). Where H is 0, D and its rate are 0.
PublishedElements elementsOf(const FieldAndChange& field);

/// A geodetic place seen from the centre: the circle it lies on and the
/// turn from the geocentric frame to the geodetic one.
struct GeocentricPlace {
  CirclePlace circle;
  double cosTurn = 1, sinTurn = 0;
};

GeocentricPlace geocentricPlace(double latitude, double heightKm);
/// A place given in geocentric latitude (degrees) and distance from the
/// centre (km): the frame is the geocentric one.
GeocentricPlace sphericalPlace(double latitude, double radiusKm);

/// cos and sin of an angle in degrees, exact at multiples of 90 degrees.
void cosSinDegrees(double degrees, double& cosine, double& sine);

/// A point as PublishedModel::at takes several: its date, where it lies
/// seen from the centre, and the cosine and sine of its longitude.
struct PlacedPoint {
  double date = 0;
  GeocentricPlace place;
  double cosLon = 1, sinLon = 0;
};

PlacedPoint placedPoint(double date, const GeocentricPlace& place, double longitude);

/// The room PublishedModel::at works in on several points: kept by the
/// caller from one call to the next, so that points cost no allocation
/// (the powers of the lanes' places up to degree 135 fit without any).
class PointWork {
 public:
  std::span<double> power(std::size_t count);

 private:
  friend class PublishedModel;
  std::array<double, mostLanes * 136> local_;
  std::vector<double> heap_;
  std::vector<std::uint32_t> interval_, order_, starts_;
};

/// The points PublishedModel::at evaluates side by side, one a lane of the
/// vector registers: four where the processor has registers of four
/// doubles (AVX2), else two (SSE2, SIMD128).
int pointLanes();

class PublishedModel;

/// One latitude and height at one date: the sums over degrees formed once,
/// any longitude then costs only the sum over orders. Field and change
/// side by side. Keeps a reference to its model.
class PublishedCircle {
 public:
  FieldAndChange at(double longitude) const;
  /// out[i] = at(longitudes[i]) (out holds as many), the longitudes a few
  /// at a time side by side: the same bits.
  void at(std::span<const double> longitudes, std::span<FieldAndChange> out) const;

 private:
  friend class PublishedModel;
  OrderSums field_, change_;
  GeocentricPlace place_;
  double years_ = 0;  // date - the epoch of the interval
};

/// One place at any dates: the place's sums formed once per interval of
/// the model, each date then a few multiplications.
class PublishedSeries {
 public:
  FieldAndChange at(double date) const;

 private:
  friend class PublishedModel;
  struct Interval {
    double start;
    FieldAndChange atStart;  // the field at the start, and the rates
  };
  std::vector<Interval> intervals_;
};

class PublishedModel {
 public:
  /// Reads a COF or SHC file from its bytes.
  static base::Result<PublishedModel> read(std::string_view bytes);
  explicit PublishedModel(PublishedTable table);

  /// The name the file gives (COF header; SHC first comment line), blanks
  /// and hyphens left out: "WMM2025", "WMMHR2025", "IGRF14".
  const std::string& name() const { return name_; }
  Layout layout() const { return layout_; }
  /// The degree the file states, and the highest degree that holds a
  /// coefficient of the field and of the change that is not zero.
  int statedDegree() const { return statedDegree_; }
  int fieldDegree() const { return fieldDegree_; }
  int changeDegree() const { return changeDegree_; }
  const std::vector<double>& epochs() const { return epochs_; }
  double firstYear() const { return intervals_.front().start; }
  double lastYear() const { return intervals_.back().end; }
  bool covers(double date) const { return firstYear() <= date && date <= lastYear(); }

  /// The heights (km above the ellipsoid) the publishers state the model
  /// for: -1 to 850 km for a COF model (WMM), -1 to 600 km for an SHC
  /// table (IGRF). Not enforced here.
  double lowestAltitude() const { return -1; }
  double highestAltitude() const { return layout_ == Layout::cof ? 850 : 600; }
  /// Whether a date is carried by rates past the last model the file
  /// holds: after a COF model's epoch, in an SHC table's last interval.
  bool predicts(double date) const;
  /// A digest (64-bit FNV-1a) of the epochs and every coefficient of the
  /// field and its change as read, which tells a model from any other
  /// however its file is laid out or named.
  std::uint64_t coefficientDigest() const;
  /// The date the prediction starts from: a COF model's epoch, the start
  /// of an SHC table's last interval (its last epoch of a main field, 2025
  /// for IGRF-14); the last year when nothing is predicted (an SHC table
  /// of one interval or of one epoch, as predicts() tells).
  double predictedFrom() const;
  /// g(1,0), g(1,1), h(1,1) at the date (nT), the dipole.
  std::array<double, 3> dipole(double date) const;

  FieldAndChange at(double date, double latitude, double longitude, double heightKm) const;
  /// out[i]: the field at points[i] (out holds as many), `lanes` points
  /// (1, 2, 4 or 8) at a time, those of one interval of the model
  /// together: the same bits for any lane count and order of the points as
  /// one at a time, and as along a circle or a series.
  void at(std::span<const PlacedPoint> points, std::span<FieldAndChange> out, PointWork& work,
          int lanes) const;
  PublishedCircle circle(double date, double latitude, double heightKm) const;
  PublishedCircle circle(double date, const GeocentricPlace& place) const;
  PublishedSeries series(double latitude, double longitude, double heightKm) const;
  PublishedSeries series(const GeocentricPlace& place, double longitude) const;

 private:
  struct Interval {
    double start = 0, end = 0;
    GaussSet field;   // at start
    GaussSet change;  // per year
    int fieldDegree = 0, changeDegree = 0;
    SumTerms fieldTerms, changeTerms;
  };
  const Interval& intervalOf(double date) const;
  /// The points of `interval` among `points`: those at which(first) to
  /// which(end - 1), `lanes` at a time.
  template <class Which>
  void atInterval(const Interval& interval, std::span<const PlacedPoint> points,
                  std::span<FieldAndChange> out, PointWork& work, int lanes, Which which,
                  std::size_t first, std::size_t end) const;

  std::string name_;
  Layout layout_ = Layout::cof;
  int statedDegree_ = 0, fieldDegree_ = 0, changeDegree_ = 0;
  std::vector<double> epochs_;
  std::vector<Interval> intervals_;
};

}  // namespace corvane::engine::published
