#pragma once

/// The engine's points on a published model (engine/published/): the same
/// checks and answers as for a fixed-format file, in double precision.
/// A point is refused when its date lies outside the model's years, or
/// its height outside the altitudes the publishers state (a geocentric
/// distance outside the reference radius plus those altitudes), or when it
/// asks for a model other than the file's one. Circles form the sums of
/// their latitude once (PublishedCircle), series those of their place
/// (PublishedSeries); every value equals the point's own evaluation.

#include <span>
#include <string>
#include <vector>

#include "engine/evaluation.h"
#include "engine/model.h"
#include "engine/point_sets.h"
#include "engine/published/published_model.h"

namespace corvane::engine {

ModelInfo publishedInfo(const published::PublishedModel& model);

/// The points computed carry `errors`, the model's published uncertainty
/// (null for none).
Evaluation evaluatePublished(const published::PublishedModel& model, const ErrorModel* errors,
                             const Point& point);

/// out[i] = evaluatePublished(points[i]), the points computed a few at a
/// time side by side (PublishedModel::at): no allocation a point.
void publishedPoints(const published::PublishedModel& model, const ErrorModel* errors,
                     std::span<const Point> points, std::span<Evaluation> out);

/// out[i]: `base` at longitudes[i], along one PublishedCircle.
void publishedCircle(const published::PublishedModel& model, const ErrorModel* errors,
                     const Point& base, std::span<const double> longitudes,
                     std::span<Evaluation> out);

/// out[i]: `base` at dates[i], from one PublishedSeries.
void publishedSeries(const published::PublishedModel& model, const ErrorModel* errors,
                     const Point& base, std::span<const double> dates, std::span<Evaluation> out);

std::string publishedStatusText(const published::PublishedModel& model,
                                const Evaluation& evaluation, field::CoordinateSystem system);

}  // namespace corvane::engine
