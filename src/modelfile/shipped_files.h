#pragma once

/// Where the model files shipped with Corvane are found. An installed program
/// takes them from the share directory beside its bin directory
/// (PREFIX/share/corvane); a program run from a build tree takes them from
/// the source tree's data directory, so a fresh build needs no option.

#include <string>
#include <string_view>

namespace corvane::modelfile {

/// The model file shipped under `name` (for example "igrf14.dat").
std::string shippedModelFile(std::string_view name);

/// The names of the three published files shipped in published/, which
/// corvane-batch and corvane-map take for -m: igrf14 (IGRF14.shc, 1900 to
/// 2030), wmm2025 (WMM2025.COF) and wmmhr2025 (WMMHR2025.COF).
constexpr std::string_view defaultPublishedModel = "igrf14";

/// A shipped name and the file it stands for, under the data directory.
struct ShippedName {
  std::string_view name;
  std::string_view file;
};

inline constexpr ShippedName shippedPublishedFiles[] = {
    {"igrf14", "published/IGRF14.shc"},
    {"wmm2025", "published/WMM2025.COF"},
    {"wmmhr2025", "published/WMMHR2025.COF"},
};

/// The file a -m argument names: for a shipped name, when no regular file
/// of that name is here (none, or a directory), the shipped published
/// file; otherwise the argument.
/// An empty argument is the default, igrf14.
std::string modelFileArgument(std::string_view argument);

}  // namespace corvane::modelfile
