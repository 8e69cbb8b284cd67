#pragma once

/// Reading the input file and writing the output file.
///
/// The input must be a regular file of at most inputSizeLimit bytes (a
/// published coefficient file is well under 1 MB): a device or a FIFO could
/// be read without end.
///
/// The output is never written in place. The bytes go to a new temporary
/// file in the output's directory, which is flushed to the disk (fsync) and
/// closed, then renamed over the output, so the output is either the old
/// file or the whole new one. On any failure only the temporary file is
/// removed. Without `replace` the output must not exist (the temporary is
/// linked to its name, which fails if the name has appeared meanwhile).
/// With `replace` it must be absent or a regular file: a symbolic link is
/// followed and the file it points to is replaced (the link stays), with the
/// old file's permissions; a directory, a device, a FIFO or a socket is
/// refused.

#include <string>

namespace corvane::tool {

constexpr long inputSizeLimit = 4L << 20;

enum class FileOutcome { done, exists, refused, failed };

/// Reads the whole file; on failure `error` says why.
bool readWholeFile(const std::string& path, std::string& bytes, std::string& error);

/// Writes `bytes` as the file `path`. `error` says why for refused (what
/// the output is) and failed (the system's reason).
FileOutcome writeNewFile(const std::string& path, const std::string& bytes, bool replace,
                         std::string& error);

}  // namespace corvane::tool
