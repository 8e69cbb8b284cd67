#pragma once

/// Where the model files shipped with Corvane are found. An installed program
/// takes them from the share directory beside its bin directory
/// (PREFIX/share/corvane); a program run from a build tree takes them from
/// the source tree's data directory, so a fresh build needs no option.

#include <string>
#include <string_view>

namespace corvane {

/// The model file shipped under `name` (for example "igrf14.dat").
std::string shippedModelFile(std::string_view name);

}  // namespace corvane
