#pragma once

/// The numbers shown after "error #:" when a file cannot be used, for the
/// model data file and the output file alike; doc/corvane.md's table of error
/// numbers lists the same ones. 0 means the file was opened.

#include <cstdint>

namespace corvane::text {

/// The output file's name is not valid (too long, or holds a NUL byte).
constexpr std::int32_t errorInvalidName = 6412;
/// The output file's name is that of the open model data file.
constexpr std::int32_t errorSameAsModelFile = 6413;
constexpr std::int32_t errorAccessRefused = 6414;
/// A file of the output file's name exists; it is never overwritten.
constexpr std::int32_t errorFileExists = 6415;
/// No such model data file, or a directory on the path does not exist.
constexpr std::int32_t errorNoSuchFile = 6416;
constexpr std::int32_t errorTooManyOpenFiles = 6417;
/// Any other failure: a directory, a device, a name with a NUL byte.
constexpr std::int32_t errorOtherFailure = 6418;
/// The model data file holds more than 20 models.
constexpr std::int32_t errorTooManyModels = 6420;
/// The model data file holds no model (no header line).
constexpr std::int32_t errorNoModel = 6421;
/// A model's degree is outside 0 to 14.
constexpr std::int32_t errorDegree = 6422;

}  // namespace corvane::text
