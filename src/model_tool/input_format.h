#pragma once

/// detectInputFormat: tells the two published layouts apart by their first
/// line that is not blank. An SHC table begins with a comment (#) or with
/// its line of degrees and epoch count, all whole numbers; a WMM
/// coefficient file begins with its epoch followed by the model's name.

#include "model_tool/input_text.h"

namespace corvane::model_tool {

enum class InputFormat { unknown, shcTable, cofFile };

InputFormat detectInputFormat(const InputText& text);

}  // namespace corvane::model_tool
