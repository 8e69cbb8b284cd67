#pragma once

/// convertInput: recognises the input's layout and reads it into the models
/// of one model data file.

#include <string>
#include <vector>

#include "command_line.h"
#include "converted_model.h"
#include "refusal.h"

namespace corvane::tool {

bool convertInput(const std::string& bytes, const ToolOptions& options,
                  std::vector<ConvertedModel>& models, Refusal& refusal);

}  // namespace corvane::tool
