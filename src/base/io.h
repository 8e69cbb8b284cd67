#pragma once

/// The few ways the programs read and write files, written once.
///
/// FileDescriptor closes the descriptor it holds. readSome reads what is
/// there, again after a signal. writeAll writes every
/// byte or gives the error it met: it retries after a signal, waits on a
/// descriptor left non-blocking, and takes a write of nothing for an I/O
/// error, so that it never loops for ever.
///
/// writeNewFile never writes a named file in place. The bytes go to a new
/// temporary file in the output's directory, which is flushed to the disk
/// (fsync) and closed, then renamed over the output, so the output is
/// either the old file or the whole new one; on any failure only the
/// temporary file is removed. Without `replace` the output must not exist
/// (the temporary is linked to its name, which fails if the name has
/// appeared meanwhile). With `replace` it must be absent or a regular
/// file: a symbolic link is followed and the file it leads to is replaced
/// (the link stays), with the old file's permissions; a directory, a
/// device, a FIFO or a socket is refused.
///
/// The programs ignore SIGXFSZ, so that a file-size limit shows as a write
/// that fails with EFBIG, reported, instead of ending the program.

#include <cstddef>
#include <string>
#include <string_view>

#include "base/result.h"

namespace corvane::base {

class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() { reset(); }
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = other.release();
    }
    return *this;
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }
  bool isOpen() const { return fd_ >= 0; }
  /// Gives the descriptor up without closing it.
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }
  /// Closes it now, with the error close met (a delayed write error).
  Result<> close();

 private:
  void reset();
  int fd_ = -1;
};

/// Writes all of `bytes` to `fd`.
Result<> writeAll(int fd, std::string_view bytes);

/// Opens `path` to read; the descriptor is not passed on to programs
/// started later.
Result<FileDescriptor> openToRead(const std::string& path);

/// Reads at most `size` bytes of `fd` into `buffer`, again after a
/// signal: how many it read, 0 at the end of the file.
Result<std::size_t> readSome(int fd, char* buffer, std::size_t size);

/// Whether a read of `fd` would return at once (bytes waiting, the end of
/// the file, or an error); always for a regular file.
bool readsAtOnce(int fd);

/// The most bytes readWholeFile takes (a published coefficient file is
/// well under 1 MB).
constexpr long wholeFileLimit = 4L << 20;

/// The bytes of a regular file of at most `limit` bytes (a device or a
/// FIFO could be read without end); a larger one is refused with EFBIG.
Result<std::string> readWholeFile(const std::string& path, long limit = wholeFileLimit);

/// Writes `bytes` as the file `path`, as described above. The error's
/// number is EEXIST when the output exists and `replace` is not given,
/// 0 when the output is refused (what it is in the message), and the
/// system's number for any other failure.
Result<> writeNewFile(const std::string& path, std::string_view bytes, bool replace);

}  // namespace corvane::base
