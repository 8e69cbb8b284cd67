#pragma once

/// The positions of the poles as text: a block for one date, a table for
/// a series of dates, or one JSON object per date.

#include <string>
#include <vector>

#include "chart/chart.h"

namespace corvane::chart {

std::string poleBlock(const engine::DatedModel& model, const std::string& fileName,
                      const engine::Poles& poles);
std::string poleTable(const std::vector<TrackPoint>& series);
std::string poleJson(const engine::DatedModel& model, const engine::Poles& poles);

}  // namespace corvane::chart
