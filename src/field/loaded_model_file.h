#pragma once

/// LoadedModelFile: a model data file read once, its catalogue and every
/// model's coefficients held in memory, so that any number of points are
/// computed without reading the file again. Each point goes through the
/// dialog's own checks, in the dialog's order (the file's years and
/// altitudes, the row offered for the date, the row's altitudes and
/// years), and through the point computation's own arithmetic
/// (planPoint, completePoint): for every point the dialog accepts, the
/// PointResult is bit for bit the dialog's. Nothing changes after load, so
/// one object serves any number of threads.
///
/// Points that share work share it: the points of one circle of latitude
/// (a grid row) and of one place (a series) are checked and brought to
/// their date once where they share it, and synthesised along the circle
/// or at the place (field/synthesis.h); each result is still exactly the
/// one evaluate gives for its point.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "field/point_computation.h"
#include "field/point_of_interest.h"
#include "field/point_result.h"
#include "modelfile/catalogue.h"
#include "modelfile/coefficient_array.h"
#include "modelfile/line_layout.h"

namespace corvane {

/// Why a point was not computed, in the order the checks are made.
enum class PointStatus {
  computed,
  dateOutsideFile,        // the date (or the calendar year) outside the file's years
  elevationOutsideFile,   // outside the file's altitudes, or the geocentric range
  noModel,                // no row covers the date, or no row of that number
  elevationOutsideModel,  // geodetic, outside the chosen row's altitudes
  dateOutsideModel,       // the chosen row does not cover the date
  unreadable,             // a coefficient line of a row needed cannot be read
};

struct PointEvaluation {
  PointStatus status = PointStatus::computed;
  std::int32_t model = 0;  // the catalogue row used; 0 when none was found
  bool predicted = false;  // extrapolated with the row's rates past its epoch
  PointResult result;
};

class LoadedModelFile {
 public:
  /// Opens and scans the file and reads every model's coefficients. Gives
  /// "" or why the file cannot be used. A row whose coefficients cannot be
  /// read does not fail the load: the points that need it are unreadable.
  std::string load(const std::string& fileName);

  const ModelCatalogue& catalogue() const { return catalogue_; }

  /// The row of that name (blanks at either end ignored), or 0.
  std::int32_t findModel(std::string_view name) const;

  /// One point, with row `model`, or with the row offered for the date
  /// when `model` is 0. The point's date fields, coordinate system,
  /// elevation in km, latitude and longitude (-90 to 90, -180 to 180 or
  /// 360) are read as the dialog leaves them.
  PointEvaluation evaluate(const PointOfInterest& point, std::int32_t model = 0) const;

  /// The points of one circle of latitude: `base` (its date fields,
  /// coordinate system, elevation and latitude) at each of the longitudes;
  /// out[i] = evaluate(base at longitudes[i], model). out holds at least
  /// as many entries. Costs one point's checks and tables, then the sums
  /// over the orders for each longitude.
  void evaluateCircle(const PointOfInterest& base, std::int32_t model,
                      std::span<const float> longitudes, std::span<PointEvaluation> out) const;

  /// The points of one place: `base` at each of the decimal dates (only
  /// its decimalDate replaced); out[i] = evaluate(base at dates[i], model).
  /// Costs the place's tables once, then for each date its checks, its
  /// coefficients and the sums.
  void evaluateSeries(const PointOfInterest& base, std::int32_t model, std::span<const float> dates,
                      std::span<PointEvaluation> out) const;

  /// The coefficients of row `model` at `date` (packed, the degree in
  /// `degree`), or false when the row does not cover the date.
  bool coefficientsAt(float date, std::int32_t model, std::int32_t& degree,
                      CoefficientArray& coefficients) const;

 private:
  /// The checks of evaluate, which depend only on the date fields, the
  /// coordinate system and the elevation: status computed with the plan
  /// and its two coefficient sets, or why the point is refused.
  PointEvaluation check(const PointOfInterest& point, std::int32_t model, PointPlan& plan,
                        const CoefficientArray*& first, const CoefficientArray*& second) const;

  ModelCatalogue catalogue_;
  std::array<CoefficientArray, maxModelCount> main_{};
  std::array<CoefficientArray, maxModelCount> rates_{};
  std::array<bool, maxModelCount> mainReadable_{};
  std::array<bool, maxModelCount> ratesReadable_{};
};

}  // namespace corvane
