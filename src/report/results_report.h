#pragma once

/// reportResults: the results of one point on the console and, when a file
/// is given, appended to the output file.

#include <string_view>

#include "console/console.h"
#include "field/point_of_interest.h"
#include "field/point_result.h"
#include "report/output_file.h"
#include "report/point_lines.h"

namespace corvane::report {

/// The degree mark of the output file (code page 437's 0xA7).
constexpr std::string_view fileDegreeMark = "\xA7";

/// Clears the screen and shows the report; then, when `file` is not null,
/// appends the file report. A failed write ends the run with the run-time
/// error report.
void reportResults(console::Console& console, OutputFile* file, std::string_view modelName,
                   const field::PointOfInterest& point, const field::PointResult& result);
/// The same with the point's lines as the data-entered summary laid them
/// out with the console's degree mark.
void reportResults(console::Console& console, OutputFile* file, std::string_view modelName,
                   const field::PointOfInterest& point, const PointLines& lines,
                   const field::PointResult& result);

}  // namespace corvane::report
