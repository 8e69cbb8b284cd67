#pragma once

/// DescriptorBuffer: a stream buffer on one of the standard file
/// descriptors, for the console. Unlike the library's own buffers it never
/// throws: a failed read shows as the end of the input and a failed write
/// as a short write, and the buffer keeps the error number for the
/// run-time error report. A descriptor left non-blocking by whoever started
/// the program is waited on (poll) instead of failing with EAGAIN.

#include <array>
#include <streambuf>

namespace corvane::console {

class DescriptorBuffer : public std::streambuf {
 public:
  explicit DescriptorBuffer(int fd) : fd_(fd) {}

  /// The error number of the read or write that failed, 0 when none did.
  int error() const { return error_; }

 protected:
  int_type underflow() override;
  std::streamsize xsputn(const char* bytes, std::streamsize count) override;
  int_type overflow(int_type c) override;

 private:
  int fd_;
  int error_ = 0;
  // Left uninitialized: only the bytes a read put in are used, and a
  // buffer that is never read costs nothing at the start.
  std::array<char, 65536> input_;
};

/// The error number kept by the stream's buffer when that is a
/// DescriptorBuffer, else 0.
int streamError(const std::ios& stream);

/// Opens /dev/null on each of the standard descriptors 0, 1 and 2 that is
/// closed, so that no file the program opens later takes one of those
/// numbers (a model file read as the console input, a report landing in
/// the output file). Gives false when one cannot be opened.
bool openClosedStandardDescriptors();

}  // namespace corvane::console
