#pragma once

// Runs the built corvane-map and evaluates the field the way the dialog
// does, for the tests of the charts and the poles.

#include <string>
#include <vector>

#include "engine/model.h"
#include "support/program_run.h"

namespace corvane::testing {

/// Runs the built corvane-map, on data/igrf14.dat unless told otherwise.
ProgramRun runMap(const std::vector<std::string>& arguments);

/// The dialog's result at a geodetic place (height in km), with the row
/// it offers for the date.
engine::Evaluation dialogPoint(const engine::Model& models, float date, float height,
                               float latitude, float longitude);

/// The shipped model file, loaded once per name.
const engine::Model& shippedModels(const std::string& name);

}  // namespace corvane::testing
