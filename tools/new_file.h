#pragma once

/// Reading the input file and writing the output file. The output is
/// created only when no file of that name exists (O_EXCL), unless the user
/// asked to replace it; a file left half written is removed.

#include <string>

namespace corvane::tool {

enum class FileOutcome { done, exists, failed };

/// Reads the whole file; on failure `error` says why.
bool readWholeFile(const std::string& path, std::string& bytes, std::string& error);

FileOutcome writeNewFile(const std::string& path, const std::string& bytes, bool replace,
                         std::string& error);

}  // namespace corvane::tool
