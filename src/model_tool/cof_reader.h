#pragma once

/// readCofModel: reads a WMM coefficient file into one model with rates: a
/// header line with the epoch, the model name and a release date, then one
/// line "n m g h gdot hdot" per coefficient for n = 1, 2, ... and m = 0 to
/// n, ended by a line of nines (or the end of the file). The model's degree
/// is the file's; it is valid from its epoch to five years later, at
/// altitudes -1.0 to 850.0 km. Its name is the file's without hyphens,
/// at most 8 characters (WMM-2025 gives WMM2025).

#include "model_tool/converted_model.h"
#include "model_tool/input_text.h"
#include "model_tool/refusal.h"

namespace corvane::model_tool {

bool readCofModel(const InputText& text, ConvertedModel& model, Refusal& refusal);

}  // namespace corvane::model_tool
