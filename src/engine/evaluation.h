#pragma once

/// What the engine is asked and what it answers for one point.
///
/// A Point is a date and place in double with the dialog's floats of the
/// same values beside them, and the model to use. An Evaluation is
/// the fourteen values of the field at the point, how the point fared
/// (PointStatus) and the flags a reader of the numbers must know.
///
/// A fixed-format model file gives single-precision values, the dialog's
/// bit for bit, in `single` (999 where an angle is undefined, as the
/// dialog prints it); a published model gives double-precision ones in
/// `precise`. value() reads either kind the same way.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "field/field_point.h"
#include "field/point_result.h"

namespace corvane::engine {

/// A point as the engine takes it: the date as a decimal year, the place
/// (geodetic: latitude and height above the WGS 84 ellipsoid; geocentric:
/// spherical latitude and distance from the centre), in double, and the
/// model to use. A published model computes from these doubles.
///
/// A fixed-format file computes from `single`, the dialog's floats of the
/// same values. Where the values were typed they are read from the decimal
/// digits (engine/grammar.h) and put through the dialog's own arithmetic
/// (minutes and seconds, units of height); a float rounded from the double
/// would be rounded twice and could differ from the dialog's in its last
/// bit. Point::of fills them from the doubles, for values that were never
/// text (numbers from Python or JavaScript, the nodes of a grid computed in
/// double), where rounding once is the dialog's own reading.
struct Point {
  double date = 0;
  field::CoordinateSystem system = field::CoordinateSystem::geodetic;
  double latitude = 0;     // degrees, positive north
  double longitude = 0;    // degrees, positive east
  double height = 0;       // km
  std::int32_t model = 0;  // its number in Model::models() from 1; 0: the one offered for the date
  /// Below range allowed: a published model of degree belowRangeDegree or
  /// less computes heights from belowRangeKm up to its lowest altitude
  /// (an instrument at sea), flagged `below`.
  bool belowRange = false;

  struct Single {
    float date = 0;
    float latitude = 0;
    float longitude = 0;
    float height = 0;
  };
  Single single;

  /// The point of values that were never text, `single` each double
  /// rounded once.
  static Point of(double date, field::CoordinateSystem system, double latitude, double longitude,
                  double height, std::int32_t model = 0) {
    return {date,
            system,
            latitude,
            longitude,
            height,
            model,
            false,
            {static_cast<float>(date), static_cast<float>(latitude), static_cast<float>(longitude),
             static_cast<float>(height)}};
  }
};

constexpr double belowRangeKm = -12;
constexpr int belowRangeDegree = 15;

/// Why a point was not computed, in the order the checks are made.
enum class PointStatus {
  computed,
  dateOutsideFile,        // the date (or the calendar year) outside the file's years
  elevationOutsideFile,   // outside the file's altitudes, or the geocentric range
  noModel,                // no model covers the date, or no model of that number
  elevationOutsideModel,  // geodetic, outside the chosen model's altitudes
  dateOutsideModel,       // the chosen model does not cover the date
  unreadable,             // a coefficient line of a model needed cannot be read
  depthNotSupported,      // below range allowed, but a crustal model's series is not for depth
};

/// A model whose coefficients cannot be read (the points that need it are
/// unreadable): its number from 1 and the first line of the file at fault.
struct DamagedModel {
  std::int32_t model = 0;
  std::int32_t line = 0;
};

/// The fourteen values, in the order of the output columns. Angles in
/// degrees, their changes in minutes of arc a year, intensities in nT and
/// their changes in nT a year.
enum class Quantity { D, I, H, X, Y, Z, F, dD, dI, dH, dX, dY, dZ, dF };
constexpr std::size_t quantityCount = 14;

enum class Precision { single, precise };

struct ErrorModel;

/// blackout: H below blackoutIntensity (field/compass_zones.h), caution:
/// below cautionIntensity; predicted: the model carried past its epoch by
/// its rates; undefined: D or I has no value (H or F is 0); notFinite: a
/// value is infinite or not a number (a model file of huge coefficients),
/// so that no value has one (nor is blackout, caution or undefined said);
/// noUncertainty: the model's makers publish no uncertainty
/// (engine/uncertainty.h); below: the height lies below the model's
/// altitudes, computed as the point allowed (Point::belowRange).
struct Flags {
  bool blackout = false;
  bool caution = false;
  bool predicted = false;
  bool undefined = false;
  bool notFinite = false;
  bool noUncertainty = false;
  bool below = false;

  /// The set flags in that order, separated by blanks.
  std::string text() const;
};

struct Evaluation {
  PointStatus status = PointStatus::computed;
  std::int32_t model = 0;  // the model used, from 1; 0 when none was found
  bool predicted = false;
  bool below = false;  // computed below the model's altitudes (Point::belowRange)
  Precision precision = Precision::single;
  field::PointResult single;
  std::array<double, quantityCount> precise{};  // NaN where undefined
  /// The uncertainty its model's makers publish; null when they publish
  /// none.
  const ErrorModel* errors = nullptr;

  /// The value, or nothing where it is undefined, where any value is not
  /// finite (or not computed).
  std::optional<double> value(Quantity q) const;
  /// The fourteen values at once, in the order of Quantity, NaN where
  /// value() gives nothing: for a row, which reads them all.
  std::array<double, quantityCount> values() const;
  Flags flags() const;
  /// The same from the values values() gave, for a caller that has them.
  Flags flags(const std::array<double, quantityCount>& values) const;
};

}  // namespace corvane::engine
