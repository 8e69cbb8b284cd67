#pragma once

/// listModelFile and checkModelFile: a model data file as the program reads
/// it. Both open and scan the file with the program's own catalogue scan;
/// the check then reads every model's coefficient lines with the program's
/// own reader, so what they report is what a run would meet.

#include <string>

namespace corvane::model_tool {

/// Prints the catalogue, one row per model, then the file-wide years and
/// altitudes. Gives 0, or 1 when the file cannot be opened or scanned or
/// the program would refuse it.
int listModelFile(const std::string& name);

/// Prints each problem as FILE:LINE: followed by what is wrong, then a
/// summary line. Gives 0 when there is none, 1 otherwise.
int checkModelFile(const std::string& name);

}  // namespace corvane::model_tool
