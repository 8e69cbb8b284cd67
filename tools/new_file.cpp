#include "new_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace corvane::tool {

namespace {

std::string systemError() { return std::strerror(errno); }

// What a file that is not a regular file is, for the refusal.
const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

std::string directoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool writeAll(int fd, const std::string& bytes) {
  size_t written = 0;
  while (written < bytes.size()) {
    ssize_t put = write(fd, bytes.data() + written, bytes.size() - written);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return false;
    if (put == 0) {
      errno = EIO;
      return false;
    }
    written += static_cast<size_t>(put);
  }
  return true;
}

// The permissions a new file gets: 0644 less the umask.
mode_t newFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0644 & ~mask;
}

// Where the bytes go: the output's own name, or with `replace` the file a
// symbolic link leads to. Gives `refused` or `exists` when the output may
// not be written, `done` otherwise; `mode` is the permissions to give.
FileOutcome chooseTarget(const std::string& path, bool replace, std::string& target, mode_t& mode,
                         std::string& error) {
  target = path;
  mode = newFileMode();
  struct stat status;
  if (lstat(path.c_str(), &status) != 0) {
    if (errno == ENOENT) return FileOutcome::done;
    error = systemError();
    return FileOutcome::failed;
  }
  if (!replace) return FileOutcome::exists;
  if (S_ISLNK(status.st_mode)) {
    char* resolved = realpath(path.c_str(), nullptr);
    if (!resolved) {
      error = "it is a symbolic link that leads to no file (" + systemError() + ")";
      return FileOutcome::refused;
    }
    target = resolved;
    std::free(resolved);
    if (stat(target.c_str(), &status) != 0) {
      error = systemError();
      return FileOutcome::failed;
    }
  }
  if (!S_ISREG(status.st_mode)) {
    error = std::string("it is ") + kindOf(status.st_mode) + "; only a regular file is replaced";
    return FileOutcome::refused;
  }
  mode = status.st_mode & 07777;
  return FileOutcome::done;
}

}  // namespace

bool readWholeFile(const std::string& path, std::string& bytes, std::string& error) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) {
    error = systemError();
    return false;
  }
  std::string tooLarge = "larger than " + std::to_string(inputSizeLimit >> 20) +
                         " MiB, more than any coefficient file";
  if (!S_ISREG(status.st_mode)) {
    error = std::string("it is ") + kindOf(status.st_mode) + ", not a coefficient file";
    return false;
  }
  if (status.st_size > inputSizeLimit) {
    error = tooLarge;
    return false;
  }
  // Non-blocking, so that a FIFO put in its place since cannot hang the
  // open; the opened file is checked again.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0 || fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    error = fd < 0 ? systemError() : "it is no longer a regular file";
    if (fd >= 0) close(fd);
    return false;
  }
  bytes.clear();
  std::vector<char> buffer(65536);
  for (;;) {
    ssize_t got = read(fd, buffer.data(), buffer.size());
    if (got == 0) break;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = systemError();
      close(fd);
      return false;
    }
    bytes.append(buffer.data(), static_cast<size_t>(got));
    // A file that grows while it is read is held to the same limit.
    if (bytes.size() > static_cast<size_t>(inputSizeLimit)) {
      error = tooLarge;
      close(fd);
      return false;
    }
  }
  close(fd);
  return true;
}

FileOutcome writeNewFile(const std::string& path, const std::string& bytes, bool replace,
                         std::string& error) {
  std::string target;
  mode_t mode = 0;
  FileOutcome chosen = chooseTarget(path, replace, target, mode, error);
  if (chosen != FileOutcome::done) return chosen;

  std::string temporary = directoryOf(target) + "/." + baseNameOf(target) + ".XXXXXX";
  int fd = mkstemp(temporary.data());
  if (fd < 0) {
    error = systemError();
    return FileOutcome::failed;
  }
  bool ok = fchmod(fd, mode) == 0 && writeAll(fd, bytes) && fsync(fd) == 0;
  if (!ok) error = systemError();
  if (close(fd) != 0 && ok) {
    error = systemError();
    ok = false;
  }
  FileOutcome outcome = FileOutcome::failed;
  if (ok && replace) {
    if (rename(temporary.c_str(), target.c_str()) == 0) return FileOutcome::done;
    error = systemError();
  } else if (ok) {
    // link gives the name only if nothing has taken it since.
    if (link(temporary.c_str(), target.c_str()) == 0) {
      outcome = FileOutcome::done;
    } else {
      outcome = errno == EEXIST ? FileOutcome::exists : FileOutcome::failed;
      error = systemError();
    }
  }
  unlink(temporary.c_str());
  return outcome;
}

}  // namespace corvane::tool
