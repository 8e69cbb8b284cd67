#include "new_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace corvane::tool {

bool readWholeFile(const std::string& path, std::string& bytes, std::string& error) {
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  bytes.clear();
  char buffer[65536];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) != 0) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = std::strerror(errno);
      close(fd);
      return false;
    }
    bytes.append(buffer, static_cast<size_t>(got));
  }
  close(fd);
  return true;
}

FileOutcome writeNewFile(const std::string& path, const std::string& bytes, bool replace,
                         std::string& error) {
  int flags = O_WRONLY | O_CREAT | (replace ? O_TRUNC : O_EXCL);
  int fd = open(path.c_str(), flags, 0644);
  if (fd < 0) {
    error = std::strerror(errno);
    return errno == EEXIST ? FileOutcome::exists : FileOutcome::failed;
  }
  size_t written = 0;
  while (written < bytes.size()) {
    ssize_t put = write(fd, bytes.data() + written, bytes.size() - written);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    written += static_cast<size_t>(put);
  }
  bool ok = written == bytes.size();
  if (!ok) error = std::strerror(errno);
  if (close(fd) != 0 && ok) {
    error = std::strerror(errno);
    ok = false;
  }
  if (ok) return FileOutcome::done;
  unlink(path.c_str());
  return FileOutcome::failed;
}

}  // namespace corvane::tool
