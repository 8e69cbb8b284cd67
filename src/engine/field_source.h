#pragma once

/// The field that charts and pole searches are computed from: a model
/// file opened once, and for one date and height the model the file offers
/// for them, with every point computed as the dialog computes a geodetic
/// point.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"
#include "engine/model.h"
#include "field/point_result.h"

namespace corvane::engine {

/// A model of the file at one date, for points at one height above the
/// ellipsoid.
struct DatedModel {
  /// The date and height as the dialog holds them, which a fixed-format
  /// file takes, and the same in double (as typed), which a published
  /// model takes.
  float date = 0;
  float height = 0;
  double exactDate = 0;
  double exactHeight = 0;
  std::int32_t row = 0;
  std::string name;    // the row's model name, blanks trimmed
  std::string sha256;  // of the model file
  /// g(1,0), g(1,1), h(1,1) at the date, nT.
  std::array<float, 3> dipole{};
};

class FieldSource {
 public:
  explicit FieldSource(Model model) : model_(std::move(model)) {}
  const Model& model() const { return model_; }

  /// The row the dialog offers first for the date of `at`, with the
  /// dialog's checks of its date and height (km above the ellipsoid, in
  /// double and as floats: Point::single; its place is not used); the
  /// error says why the point is refused.
  base::Result<DatedModel> prepare(const Point& at) const;
  /// The same at a date and height that were never text, taken as they
  /// are.
  base::Result<DatedModel> prepare(float date, float height) const;

  /// The point of the model's date and height at a place (the place's
  /// floats as they are), model.row's (0 before prepare has found it).
  static engine::Point pointAt(const DatedModel& model, float latitude, float longitude);

  field::PointResult evaluate(const DatedModel& model, float latitude, float longitude) const;

 private:
  Model model_;
};

}  // namespace corvane::engine
