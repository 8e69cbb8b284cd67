#pragma once

/// ModelFile: the open model data file, read by line number. Line n is the
/// 80 bytes at offset (n - 1) * 82; the two bytes after them (CR LF) are
/// never examined. The file is opened read-only and never written. It can
/// also be backed by bytes in memory, for tests and fuzzing.

#include <cstdint>
#include <string>
#include <string_view>

#include "modelfile/line_layout.h"

namespace corvane::modelfile {

class ModelFile {
 public:
  ModelFile() = default;
  ~ModelFile();
  ModelFile(const ModelFile&) = delete;
  ModelFile& operator=(const ModelFile&) = delete;

  /// Opens an existing regular file; gives 0 or the error number (text/error_numbers.h).
  std::int32_t open(const std::string& name);
  /// Serves the given bytes as the file's contents.
  void openBytes(std::string bytes);
  void close();
  bool isOpen() const { return fd_ >= 0 || inMemory_; }
  /// The name the file was opened with ("" for bytes in memory).
  const std::string& name() const { return name_; }

  /// Reads `count` consecutive lines starting at line `first`, as they
  /// stand in the file: line first + i at bytes[i * 82], its 80 characters
  /// first; bytes past the end of the file are blanks, so a line of which
  /// fewer than 80 bytes exist comes out padded. `bytes` holds lineSpanLength(count)
  /// bytes, count is at least 1. Gives how many of the lines start before
  /// the end of the file (none before line 1), or -1 when the file cannot be
  /// read.
  std::int32_t readLineSpan(std::int32_t first, std::int32_t count, char* bytes) const;

 private:
  long readAt(std::int64_t offset, char* buffer, long length) const;

  int fd_ = -1;
  bool inMemory_ = false;
  std::string bytes_;
  std::string name_;
};

/// The most lines a model data file may hold. Reads form line numbers up to
/// about a thousand past the last line (a chunk of the scan, a model's
/// coefficient lines), and every one must fit 32 bits.
constexpr std::int32_t modelLineLimit = INT32_MAX - 65536;

/// Bytes of `count` consecutive lines up to the end of the last one's 80
/// characters.
constexpr long lineSpanLength(std::int32_t count) {
  return static_cast<long>(count - 1) * modelLineStride + modelLineWidth;
}

}  // namespace corvane::modelfile
