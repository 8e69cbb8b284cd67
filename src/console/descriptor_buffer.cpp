#include "console/descriptor_buffer.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <ios>

#include "base/io.h"

namespace corvane::console {

namespace {

// Waits until a non-blocking descriptor is ready for `events`.
void waitFor(int fd, short events) {
  pollfd ready = {fd, events, 0};
  while (poll(&ready, 1, -1) < 0 && errno == EINTR) {
  }
}

bool wouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

}  // namespace

DescriptorBuffer::int_type DescriptorBuffer::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  for (;;) {
    ssize_t got = ::read(fd_, input_.data(), input_.size());
    if (got > 0) {
      setg(input_.data(), input_.data(), input_.data() + got);
      return traits_type::to_int_type(*gptr());
    }
    // Zero bytes is the end of the input; error_ stays as it was, which lets Console::readLine
    // tell it from a failed read.
    if (got == 0) return traits_type::eof();
    if (errno == EINTR) continue;
    if (wouldBlock(errno)) {
      waitFor(fd_, POLLIN);
      continue;
    }
    error_ = errno;
    return traits_type::eof();
  }
}

std::streamsize DescriptorBuffer::xsputn(const char* bytes, std::streamsize count) {
  base::Result<> written = base::writeAll(fd_, std::string_view(bytes, static_cast<size_t>(count)));
  if (written) return count;
  error_ = written.error().number;
  return 0;
}

DescriptorBuffer::int_type DescriptorBuffer::overflow(int_type c) {
  // An eof argument carries no byte, so this succeeds without writing.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  char byte = traits_type::to_char_type(c);
  return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
}

int streamError(const std::ios& stream) {
  const auto* buffer = dynamic_cast<const DescriptorBuffer*>(stream.rdbuf());
  return buffer ? buffer->error() : 0;
}

// Fills closed descriptors among 0 to 2, so that a file opened later cannot take such a number and
// receive console output.
bool openClosedStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is taken, and every lower one is open.
    int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened != fd) return false;
  }
  return true;
}

}  // namespace corvane::console
