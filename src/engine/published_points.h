#pragma once

/// The engine's points on a published model (engine/published/): the same
/// checks and answers as for a fixed-format file, in double precision.
/// A point is refused when its date lies outside the model's years, or
/// its height outside the altitudes the publishers state (a geocentric
/// distance outside the reference radius plus those altitudes), or when it
/// asks for a model other than the file's one. Grids form the sums of each
/// row once (PublishedCircle), series those of their place
/// (PublishedSeries); every value equals the point's own evaluation.

#include <string>
#include <vector>

#include "engine/evaluation.h"
#include "engine/model.h"
#include "engine/point_sets.h"
#include "engine/published/published_model.h"

namespace corvane::engine {

ModelInfo publishedInfo(const published::PublishedModel& model);

Evaluation evaluatePublished(const published::PublishedModel& model, const Point& point);

std::vector<Evaluation> publishedGrid(const published::PublishedModel& model, const Grid& grid,
                                      const PointOfInterest& base, std::int32_t modelNumber,
                                      unsigned threads);

std::vector<Evaluation> publishedSeries(const published::PublishedModel& model,
                                        const GridAxis& dates, const PointOfInterest& base,
                                        std::int32_t modelNumber, unsigned threads);

std::string publishedStatusText(const published::PublishedModel& model,
                                const Evaluation& evaluation, const PointOfInterest& place);

}  // namespace corvane::engine
