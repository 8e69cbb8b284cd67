#pragma once

/// The positions of the poles as text: a block for one date, a table for
/// a series of dates, or one JSON object per date.

#include <string>
#include <vector>

#include "chart/chart.h"

namespace corvane::chart {

std::string poleBlock(const DatedModel& model, const std::string& fileName, const Poles& poles);
std::string poleTable(const std::vector<TrackPoint>& series);
std::string poleJson(const DatedModel& model, const Poles& poles);

}  // namespace corvane::chart
