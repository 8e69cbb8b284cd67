#pragma once

/// The field that charts and pole searches are computed from: a model data
/// file, and for one date and height its model, evaluated point by point
/// exactly as the dialog computes a geodetic point.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "field/point_result.h"
#include "map/view.h"
#include "modelfile/catalogue.h"
#include "modelfile/model_file.h"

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
  /// Opens and scans the file; "" or why it cannot be used.
  std::string load(const std::string& path);
  const ModelCatalogue& catalogue() const { return catalogue_; }

  /// The row the dialog offers first for the date, checked against the
  /// date and the height as the dialog checks them; "" or why not.
  std::string prepare(float date, float height, DatedModel& model) const;

  PointResult evaluate(const DatedModel& model, float latitude, float longitude) const;
  /// out[i] for points[i], on `threads` threads (0: every core).
  void evaluate(const DatedModel& model, const std::vector<GeoPoint>& points,
                std::vector<PointResult>& out, unsigned threads) const;

 private:
  ModelFile file_;
  ModelCatalogue catalogue_;
};

}  // namespace corvane::map
