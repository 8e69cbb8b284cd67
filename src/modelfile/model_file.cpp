#include "modelfile/model_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "text/error_numbers.h"

namespace corvane::modelfile {

namespace {

std::int32_t openFailureCode(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return text::errorNoSuchFile;
    case EACCES:
    case EPERM:
      return text::errorAccessRefused;
    default:
      return text::errorOtherFailure;
  }
}

// Only regular files are accepted: a device could be read without end, and
// opening a FIFO would release a writer waiting on it. The file must also
// be short enough for every line number to fit 32 bits.
bool isUsableFile(const struct stat& status) {
  if (!S_ISREG(status.st_mode)) return false;
  std::int64_t lines =
      (static_cast<std::int64_t>(status.st_size) + modelLineStride - 1) / modelLineStride;
  return lines <= modelLineLimit;
}

}  // namespace

ModelFile::~ModelFile() { close(); }

std::int32_t ModelFile::open(const std::string& name) {
  close();
  if (name.find('\0') != std::string::npos) return text::errorOtherFailure;
  struct stat status;
  if (::stat(name.c_str(), &status) != 0) return openFailureCode(errno);
  if (!isUsableFile(status)) return text::errorOtherFailure;
  // Non-blocking, so that a FIFO put in the file's place since cannot hang
  // the open; the opened file is checked again.
  int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return openFailureCode(errno);
  if (fstat(fd, &status) != 0 || !isUsableFile(status)) {
    ::close(fd);
    return text::errorOtherFailure;
  }
  fd_ = fd;
  name_ = name;
  return 0;
}

void ModelFile::openBytes(std::string bytes) {
  close();
  bytes_ = std::move(bytes);
  inMemory_ = true;
}

void ModelFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  inMemory_ = false;
  bytes_.clear();
  name_.clear();
}

long ModelFile::readAt(std::int64_t offset, char* buffer, long length) const {
  if (inMemory_) {
    if (offset >= static_cast<std::int64_t>(bytes_.size())) return 0;
    long available = static_cast<long>(static_cast<std::int64_t>(bytes_.size()) - offset);
    long count = available < length ? available : length;
    std::memcpy(buffer, bytes_.data() + offset, static_cast<size_t>(count));
    return count;
  }
  if (fd_ < 0) return -1;
  long total = 0;
  while (total < length) {
    ssize_t got = pread(fd_, buffer + total, static_cast<size_t>(length - total),
                        static_cast<off_t>(offset + total));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    total += got;
  }
  return total;
}

std::int32_t ModelFile::readLineSpan(std::int32_t first, std::int32_t count, char* bytes) const {
  if (first < 1) return 0;
  long length = lineSpanLength(count);
  long got = readAt(static_cast<std::int64_t>(first - 1) * modelLineStride, bytes, length);
  if (got < 0) return -1;
  // Blanks after the end, so that a short last line comes out padded.
  std::memset(bytes + got, ' ', static_cast<size_t>(length - got));
  // A line counts when at least its first byte exists.
  long started = (got + modelLineStride - 1) / modelLineStride;
  return static_cast<std::int32_t>(started < count ? started : count);
}

}  // namespace corvane::modelfile
