#pragma once

/// convertInput: recognises the input's layout and reads it into the models
/// of one model data file.

#include <string>
#include <vector>

#include "model_tool/command_line.h"
#include "model_tool/converted_model.h"
#include "model_tool/refusal.h"

namespace corvane::model_tool {

bool convertInput(const std::string& bytes, const ToolOptions& options,
                  std::vector<ConvertedModel>& models, Refusal& refusal);

}  // namespace corvane::model_tool
