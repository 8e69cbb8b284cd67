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

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/evaluation.h"
#include "engine/result.h"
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
  Result<> load(const std::string& fileName);
  Result<> loadBytes(std::string bytes);

  const ModelCatalogue& catalogue() const { return catalogue_; }

  /// The row of that name (as engine::sameName compares them), or 0.
  std::int32_t findModel(std::string_view name) const;

  /// One point, with row `model`, or with the row offered for the date
  /// when `model` is 0. The point's date fields, coordinate system,
  /// elevation in km, latitude and longitude (-90 to 90, -180 to 180 or
  /// 360) are read as the dialog leaves them.
  Evaluation evaluate(const PointOfInterest& point, std::int32_t model = 0) const;

  /// The coefficients of row `model` at `date` (packed, the degree in
  /// `degree`), or false when the row does not cover the date.
  bool coefficientsAt(float date, std::int32_t model, std::int32_t& degree,
                      CoefficientArray& coefficients) const;

  /// Why the point was not computed, in words; "" when it was.
  std::string statusText(const Evaluation& evaluation, const PointOfInterest& point) const;

 private:
  Result<> read(const ModelFile& file);

  ModelCatalogue catalogue_;
  std::array<CoefficientArray, maxModelCount> main_{};
  std::array<CoefficientArray, maxModelCount> rates_{};
  std::array<bool, maxModelCount> mainReadable_{};
  std::array<bool, maxModelCount> ratesReadable_{};
};

}  // namespace corvane::engine
