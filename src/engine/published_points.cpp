/*
 * Answers requests for the field at points, along a circle of longitudes or over a list of dates,
 * from a published spherical-harmonic model. A request first passes the checks on date, height and
 * model number, and a refusal becomes an Evaluation holding a status without computed values. An
 * accepted place is turned into geocentric terms and handed to the model, whose field and yearly
 * change are then written out both as doubles and as floats. The single, batch, circle and series
 * entry points share these helpers and differ in what they compute once and reuse. Callers supply
 * an output span at least as long as the input.
 */
#include "engine/published_points.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace corvane::engine {

namespace {

using published::FieldAndChange;
using published::GeocentricPlace;
using published::PublishedModel;

constexpr double undefined = std::numeric_limits<double>::quiet_NaN();

bool geocentric(field::CoordinateSystem system) {
  return system == field::CoordinateSystem::geocentric;
}

/// The heights a point may have: above the ellipsoid, or (geocentric)
/// from the centre.
std::array<double, 2> heightRange(const PublishedModel& model, field::CoordinateSystem system) {
  // Geocentric heights count from the centre, so the model's altitudes move out by the reference
  // radius R: altitudes of -1 to 850 km become distances of R - 1 to R + 850.
  double offset = geocentric(system) ? published::referenceRadius : 0;
  return {model.lowestAltitude() + offset, model.highestAltitude() + offset};
}

bool crustal(const PublishedModel& model) { return model.fieldDegree() > belowRangeDegree; }

/// Whether the point lies below the model's altitudes, where it allows.
bool belowOf(const PublishedModel& model, const Point& point) {
  // The interval is half open: a height equal to the model's lowest altitude is not below it but
  // within the ordinary range, whose ends are both included.
  double offset = geocentric(point.system) ? published::referenceRadius : 0;
  return point.belowRange && point.height >= belowRangeKm + offset &&
         point.height < model.lowestAltitude() + offset;
}

// The first failing check decides the answer, so a point with both a bad date and a bad height
// reports the date. The date is a parameter because a series tests many dates against one base
// point.
PointStatus statusOf(const PublishedModel& model, const Point& point, double date) {
  if (!model.covers(date)) return PointStatus::dateOutsideFile;
  std::array<double, 2> heights = heightRange(model, point.system);
  // A point accepted as below the range skips the ordinary height test, which it would fail; only
  // the degree of the model can still refuse its depth.
  if (belowOf(model, point)) {
    if (crustal(model)) return PointStatus::depthNotSupported;
  } else if (!(point.height >= heights[0] && point.height <= heights[1])) {
    // The test is written as a negated "inside" so that a NaN height, for which both comparisons
    // are false, is refused too.
    return PointStatus::elevationOutsideFile;
  }
  // Model numbers 0 and 1 both select the file's one model, and a computed answer reports 1 for
  // either.
  if (point.model != 0 && point.model != 1) return PointStatus::noModel;
  return PointStatus::computed;
}

GeocentricPlace placeOf(const Point& point) {
  return geocentric(point.system) ? published::sphericalPlace(point.latitude, point.height)
                                  : published::geocentricPlace(point.latitude, point.height);
}

/// The values in both forms: double, NaN where an angle is undefined, and
/// the dialog's floats, 999 there.
Evaluation evaluationOf(const FieldAndChange& field, bool predicted, bool below,
                        const ErrorModel* errors) {
  published::PublishedElements v = published::elementsOf(field);
  Evaluation e;
  e.model = 1;
  e.errors = errors;
  e.predicted = predicted;
  e.below = below;
  e.precision = Precision::precise;
  // With no horizontal part the declination has no direction, and with no field at all neither has
  // the inclination. The tests are for exact zero, so a tiny but nonzero h keeps its angle. The
  // yearly change of an angle is dropped together with the angle.
  bool noDeclination = v.h == 0, noInclination = v.f == 0;
  // These values are matched to the members by position: seven elements, then their seven changes
  // in the same order. Reordering either side would swap quantities without a compile error, since
  // they are all doubles.
  e.precise = {noDeclination ? undefined : v.d,
               noInclination ? undefined : v.i,
               v.h,
               v.x,
               v.y,
               v.z,
               v.f,
               noDeclination ? undefined : v.dd,
               noInclination ? undefined : v.di,
               v.dh,
               v.dx,
               v.dy,
               v.dz,
               v.df};
  field::PointResult& s = e.single;
  auto angle = [](bool missing, double value) {
    return missing ? field::notAvailable : static_cast<float>(value);
  };
  s.northComponent = static_cast<float>(v.x);
  s.eastComponent = static_cast<float>(v.y);
  s.verticalComponent = static_cast<float>(v.z);
  s.horizontalIntensity = static_cast<float>(v.h);
  s.totalIntensity = static_cast<float>(v.f);
  s.declination = angle(noDeclination, v.d);
  s.inclination = angle(noInclination, v.i);
  s.declinationChange = angle(noDeclination, v.dd);
  s.inclinationChange = angle(noInclination, v.di);
  s.horizontalChange = static_cast<float>(v.dh);
  s.northChange = static_cast<float>(v.dx);
  s.eastChange = static_cast<float>(v.dy);
  s.verticalChange = static_cast<float>(v.dz);
  s.totalChange = static_cast<float>(v.df);
  return e;
}

// The status is set and no error model is attached. The model number is 0 only when the requested
// model does not exist; other refusals still name model 1.
Evaluation refused(PointStatus status) {
  Evaluation e;
  e.status = status;
  e.model = status == PointStatus::noModel ? 0 : 1;
  return e;
}

// Without a format or precision, to_chars gives the fewest digits that read back as the same
// double: 2020.0 gives "2020" and 2024.5 gives "2024.5". It writes no terminating null, so the
// string is built from the returned end pointer; 32 characters are enough for any double.
std::string shortest(double value) {
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

}  // namespace

ModelInfo publishedInfo(const PublishedModel& model) {
  // The model must have at least one epoch, since front() of an empty list is undefined.
  return {model.name(),         model.epochs().front(), model.firstYear(),
          model.lastYear(),     model.lowestAltitude(), model.highestAltitude(),
          model.fieldDegree(),  model.changeDegree(),   model.epochs(),
          model.predictedFrom()};
}

Evaluation evaluatePublished(const PublishedModel& model, const ErrorModel* errors,
                             const Point& point) {
  PointStatus status = statusOf(model, point, point.date);
  if (status != PointStatus::computed) return refused(status);
  const published::PlacedPoint placed =
      published::placedPoint(point.date, placeOf(point), point.longitude);
  FieldAndChange field;
  published::PointWork work;
  model.at({&placed, 1}, {&field, 1}, work, 1);
  return evaluationOf(field, model.predicts(point.date), belowOf(model, point), errors);
}

void publishedPoints(const PublishedModel& model, const ErrorModel* errors,
                     std::span<const Point> points, std::span<Evaluation> out) {
  // A stretch of points at a time: the room it needs stays small.
  constexpr std::size_t stretch = 1024;
  std::vector<published::PlacedPoint> placed;
  // where[k] is the index in points of placed[k]. If point 1 of points 0, 1 and 2 is refused,
  // where holds 0 and 2, and fields[1] goes to out[2]. The two lists must therefore grow together.
  std::vector<std::size_t> where;
  std::vector<FieldAndChange> fields;
  published::PointWork work;
  for (std::size_t first = 0; first < points.size(); first += stretch) {
    const std::size_t end = std::min(points.size(), first + stretch);
    // Clearing keeps the capacity, so later stretches reuse the room of the first. 2500 points run
    // as 1024, 1024 and 452.
    placed.clear();
    where.clear();
    for (std::size_t i = first; i < end; ++i) {
      const Point& point = points[i];
      const PointStatus status = statusOf(model, point, point.date);
      if (status != PointStatus::computed) {
        out[i] = refused(status);
        continue;
      }
      placed.push_back(published::placedPoint(point.date, placeOf(point), point.longitude));
      where.push_back(i);
    }
    fields.resize(placed.size());
    model.at(placed, fields, work, published::pointLanes());
    for (std::size_t k = 0; k < where.size(); ++k) {
      const Point& point = points[where[k]];
      out[where[k]] =
          evaluationOf(fields[k], model.predicts(point.date), belowOf(model, point), errors);
    }
  }
}

void publishedCircle(const PublishedModel& model, const ErrorModel* errors, const Point& base,
                     std::span<const double> longitudes, std::span<Evaluation> out) {
  // The points differ only in longitude, which no check reads, so one status holds for the whole
  // circle, as do the predicted and below flags. The longitude of base itself is not used.
  PointStatus status = statusOf(model, base, base.date);
  if (status != PointStatus::computed) {
    for (std::size_t i = 0; i < longitudes.size(); ++i) out[i] = refused(status);
    return;
  }
  bool predicted = model.predicts(base.date), below = belowOf(model, base);
  published::PublishedCircle circle = model.circle(base.date, placeOf(base));
  // A fixed buffer on the stack takes the results in blocks: 150 longitudes run as 64, 64 and 22,
  // all from the same circle.
  std::array<FieldAndChange, 64> fields;
  for (std::size_t first = 0; first < longitudes.size(); first += fields.size()) {
    const std::size_t count = std::min(fields.size(), longitudes.size() - first);
    circle.at(longitudes.subspan(first, count), std::span(fields).first(count));
    for (std::size_t k = 0; k < count; ++k)
      out[first + k] = evaluationOf(fields[k], predicted, below, errors);
  }
}

void publishedSeries(const PublishedModel& model, const ErrorModel* errors, const Point& base,
                     std::span<const double> dates, std::span<Evaluation> out) {
  published::PublishedSeries series = model.series(placeOf(base), base.longitude);
  bool below = belowOf(model, base);
  for (std::size_t i = 0; i < dates.size(); ++i) {
    // The date of base is not read. The status is found anew for each date, so refused and
    // computed answers can alternate, while a height refusal recurs at each date the model covers.
    PointStatus status = statusOf(model, base, dates[i]);
    out[i] = status == PointStatus::computed
                 ? evaluationOf(series.at(dates[i]), model.predicts(dates[i]), below, errors)
                 : refused(status);
  }
}

std::string publishedStatusText(const PublishedModel& model, const Evaluation& e,
                                field::CoordinateSystem system) {
  switch (e.status) {
    case PointStatus::computed:
      return "";
    case PointStatus::dateOutsideFile:
      return "date outside the years of " + model.name() + ", " + shortest(model.firstYear()) +
             " to " + shortest(model.lastYear());
    case PointStatus::elevationOutsideFile: {
      // The system must be the one the refused point was given in, or the text would quote
      // altitudes for a distance from the centre, or the reverse.
      std::array<double, 2> heights = heightRange(model, system);
      return std::string(geocentric(system) ? "distance from the centre" : "height") + " outside " +
             shortest(heights[0]) + " to " + shortest(heights[1]) + " km, the " +
             (geocentric(system) ? "distances" : "heights") + " of " + model.name();
    }
    case PointStatus::depthNotSupported:
      return "depth not supported by a crustal model: " + model.name() + " holds degrees above " +
             std::to_string(belowRangeDegree) + ", whose series is not meant below " +
             shortest(model.lowestAltitude()) + " km";
    // Of these, statusOf gives only noModel. Naming the others instead of using a default lets the
    // compiler warn when a new status is left out.
    case PointStatus::noModel:
    case PointStatus::elevationOutsideModel:
    case PointStatus::dateOutsideModel:
    case PointStatus::unreadable:
      break;
  }
  return "the file holds one model, " + model.name();
}

}  // namespace corvane::engine
