#pragma once

/// The text corvane-batch writes for a person (--format text): for each
/// point a few aligned lines, D in degrees and whole minutes east or west
/// and its change in minutes of arc east or west a year, I likewise, the
/// intensities to a tenth of a nT with their units, the uncertainty its
/// makers publish where asked (--uncertainty), the model and the years it
/// holds for, and the warning of a weak horizontal field; a point not
/// computed says why. Each point's lines start with a blank line, which
/// parts it from the one before (the writer drops the output's first).

#include <string>

#include "commands/output_row.h"
#include "engine/columns.h"
#include "engine/model.h"

namespace corvane::commands {

/// "7° 41′ E": an angle rounded to the whole minute, with the letter of
/// its side (`positive` for zero), or a sign when the letters are empty.
std::string degreesMinutes(double degrees, std::string_view positive, std::string_view negative);

/// The lines of one point, with its uncertainty when `uncertainty`;
/// `model` is the model used (null when none was).
void appendTextReport(const OutputStyle& style, bool uncertainty, const engine::Row& row,
                      const engine::ModelInfo* model, std::string& out);

}  // namespace corvane::commands
