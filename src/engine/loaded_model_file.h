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
#include <vector>

#include "base/result.h"
#include "engine/evaluation.h"
#include "field/point_computation.h"
#include "field/point_of_interest.h"
#include "modelfile/catalogue.h"
#include "modelfile/coefficient_array.h"
#include "modelfile/line_layout.h"

namespace corvane::engine {

class LoadedModelFile {
 public:
  /// Opens and scans the file (or the bytes of one) and reads every
  /// model's coefficients; the error says why the file cannot be used. A
  /// row whose coefficients cannot be read does not fail the load: the
  /// points that need it are unreadable.
  base::Result<> load(const std::string& fileName);
  base::Result<> loadBytes(std::string bytes);

  const modelfile::ModelCatalogue& catalogue() const { return catalogue_; }

  /// One point, with row `model`, or with the row offered for the date
  /// when `model` is 0. The point's date fields, coordinate system,
  /// elevation in km, latitude and longitude (-90 to 90, -180 to 180 or
  /// 360) are read as the dialog leaves them.
  Evaluation evaluate(const field::PointOfInterest& point, std::int32_t model = 0) const;

  /// The points of one circle of latitude: `base` (its date fields,
  /// coordinate system, elevation and latitude) at each of the longitudes;
  /// out[i] = evaluate(base at longitudes[i], model). out holds at least
  /// as many entries. Costs one point's checks and tables, then the sums
  /// over the orders for each longitude.
  void evaluateCircle(const field::PointOfInterest& base, std::int32_t model,
                      std::span<const float> longitudes, std::span<Evaluation> out) const;

  /// The points of one place: `base` at each of the decimal dates (only
  /// its decimalDate replaced); out[i] = evaluate(base at dates[i], model).
  /// Costs the place's tables once, then for each date its checks, its
  /// coefficients and the sums.
  void evaluateSeries(const field::PointOfInterest& base, std::int32_t model,
                      std::span<const float> dates, std::span<Evaluation> out) const;

  /// The coefficients of row `model` at `date` (packed) and their
  /// degree; the error says the row does not cover the date.
  struct CoefficientsOfDate {
    std::int32_t degree = 0;
    modelfile::CoefficientArray coefficients;
  };
  base::Result<CoefficientsOfDate> coefficientsAt(float date, std::int32_t model) const;

  /// Why the point was not computed, in words; "" when it was.
  std::string statusText(const Evaluation& evaluation, const field::PointOfInterest& point) const;

  /// The rows whose coefficients cannot be read, each with the first line
  /// at fault, in the order of the file.
  const std::vector<DamagedModel>& damaged() const { return damaged_; }

 private:
  base::Result<> read(const modelfile::ModelFile& file);
  /// The checks of evaluate, which depend only on the date fields, the
  /// coordinate system and the elevation: status computed with the plan
  /// and its two coefficient sets, or why the point is refused.
  Evaluation check(const field::PointOfInterest& point, std::int32_t model, field::PointPlan& plan,
                   const modelfile::CoefficientArray*& first,
                   const modelfile::CoefficientArray*& second) const;

  modelfile::ModelCatalogue catalogue_;
  std::array<modelfile::CoefficientArray, modelfile::maxModelCount> main_{};
  std::array<modelfile::CoefficientArray, modelfile::maxModelCount> rates_{};
  std::array<bool, modelfile::maxModelCount> mainReadable_{};
  std::array<bool, modelfile::maxModelCount> ratesReadable_{};
  std::vector<DamagedModel> damaged_;
};

}  // namespace corvane::engine
