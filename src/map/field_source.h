#pragma once

/// The field that charts and pole searches are computed from: a model data
/// file loaded once, and for one date and height its model, with every
/// point computed as the dialog computes a geodetic point (the loaded
/// model file's evaluation, and its threaded point sets and grids).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "field/loaded_model_file.h"
#include "field/point_of_interest.h"
#include "field/point_result.h"

namespace corvane::map {

/// A model of the file at one date, for points at one height above the
/// ellipsoid.
struct DatedModel {
  float date = 0;
  float height = 0;
  std::int32_t row = 0;
  std::string name;  // the row's model name, blanks trimmed
  /// g(1,0), g(1,1), h(1,1) at the date, nT.
  std::array<float, 3> dipole{};
};

class FieldSource {
 public:
  /// Loads the file; "" or why it cannot be used.
  std::string load(const std::string& path) { return models_.load(path); }
  const LoadedModelFile& models() const { return models_; }
  const ModelCatalogue& catalogue() const { return models_.catalogue(); }

  /// The row the dialog offers first for the date, with the dialog's
  /// checks of the date and the height; "" or why the point is refused.
  std::string prepare(float date, float height, DatedModel& model) const;

  /// The point of interest the dialog would hold for a place of the model.
  static PointOfInterest pointAt(const DatedModel& model, float latitude, float longitude);

  PointResult evaluate(const DatedModel& model, float latitude, float longitude) const;

 private:
  LoadedModelFile models_;
};

}  // namespace corvane::map
