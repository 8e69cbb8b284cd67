/*
 * Fixes a date and height to one model of the file so that many places can be computed on it.
 * prepare evaluates a probe to learn which model the file offers and stores its number in the
 * DatedModel; pointAt then puts that number in each point, so evaluate must be given a DatedModel
 * that prepare filled.
 */
#include "engine/field_source.h"

namespace corvane::engine {

engine::Point FieldSource::pointAt(const DatedModel& model, float latitude, float longitude) {
  Point point = Point::of(model.exactDate, field::CoordinateSystem::geodetic, latitude, longitude,
                          model.exactHeight, model.row);
  // Point::of has rounded the doubles to floats; the stored floats replace them, as the two
  // roundings can differ in the last bit.
  point.single.date = model.date;
  point.single.height = model.height;
  return point;
}

base::Result<DatedModel> FieldSource::prepare(float date, float height) const {
  return prepare(Point::of(date, field::CoordinateSystem::geodetic, 0, 0, height));
}

base::Result<DatedModel> FieldSource::prepare(const Point& at) const {
  DatedModel model;
  model.date = at.single.date;
  model.height = at.single.height;
  model.exactDate = at.date;
  model.exactHeight = at.height;
  // model.row is still 0 here, which leaves the choice of model to the file.
  Point probe = pointAt(model, 0, 0);
  Evaluation e = model_.evaluate(probe);
  if (e.status != PointStatus::computed) return base::Error{model_.statusText(e, probe)};
  model.row = e.model;
  // Rows count from 1, the list of models from 0.
  model.name = model_.models()[static_cast<size_t>(model.row - 1)].name;
  model.sha256 = model_.sha256();
  base::Result<std::array<double, 3>> dipole = model_.dipole(model.date, model.row);
  if (!dipole) return dipole.error();
  // A fixed-format file's coefficients are floats: the narrowing is exact.
  const std::array<double, 3>& d = *dipole;
  model.dipole = {static_cast<float>(d[0]), static_cast<float>(d[1]), static_cast<float>(d[2])};
  return model;
}

field::PointResult FieldSource::evaluate(const DatedModel& model, float latitude,
                                         float longitude) const {
  return model_.evaluate(pointAt(model, latitude, longitude)).single;
}

}  // namespace corvane::engine
