/*
 * Reads and writes files through POSIX descriptors and returns failures as Error values, mostly
 * built from errno. A whole-file read checks kind and size by path, opens, checks the kind again,
 * then reads up to the limit. A write first settles the target and its mode, fills a temporary
 * file beside it, and gives it the final name only once the bytes are written, synced and closed.
 */
#include "base/io.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace corvane::base {

Error systemError(int number) { return Error{std::strerror(number), number}; }

namespace {

// Call it straight after the failed call, before another one can change errno.
Error lastError() { return systemError(errno); }

// What a file that is not a regular file is, for the refusal.
const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// "data/a.dat" gives "data", "/a.dat" gives "/", and a bare "a.dat" gives ".".
std::string directoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The permissions a new file gets: 0644 less the umask.
mode_t newFileMode() {
  // umask can be read only by setting it, so the second call puts the old mask back. A mask of 027
  // gives 0640.
  mode_t mask = umask(0);
  umask(mask);
  return 0644 & ~mask;
}

struct Target {
  std::string path;
  mode_t mode = 0;
};

// Where the bytes go: the output's own name, or with `replace` the file a
// symbolic link leads to, and the permissions to give it.
Result<Target> chooseTarget(const std::string& path, bool replace) {
  Target target{path, newFileMode()};
  struct stat status;
  // lstat does not follow links, so without replace even a link that leads nowhere counts as a
  // taken name.
  if (lstat(path.c_str(), &status) != 0) {
    if (errno == ENOENT) return target;
    return lastError();
  }
  if (!replace) return systemError(EEXIST);
  if (S_ISLNK(status.st_mode)) {
    // Renaming onto the link's own name would replace the link; resolving it first keeps the link
    // and replaces the file behind it.
    char* resolved = realpath(path.c_str(), nullptr);
    if (!resolved) {
      return Error{"it is a symbolic link that leads to no file (" + lastError().message + ")"};
    }
    target.path = resolved;
    std::free(resolved);
    if (stat(target.path.c_str(), &status) != 0) return lastError();
  }
  if (!S_ISREG(status.st_mode)) {
    return Error{std::string("it is ") + kindOf(status.st_mode) +
                 "; only a regular file is replaced"};
  }
  // Drops the file type and keeps the permission and set-id bits: 0100640 becomes 0640.
  target.mode = status.st_mode & 07777;
  return target;
}

}  // namespace

void FileDescriptor::reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

Result<> FileDescriptor::close() {
  int fd = release();
  if (fd >= 0 && ::close(fd) != 0) return lastError();
  return {};
}

// A write may take only part of the bytes, so the loop goes on with the rest. On a non-blocking
// descriptor that is full it waits in poll without a time limit.
Result<> writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put > 0) {
      bytes.remove_prefix(static_cast<size_t>(put));
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd ready = {fd, POLLOUT, 0};
      while (poll(&ready, 1, -1) < 0 && errno == EINTR) {
      }
      continue;
    }
    // A write that returns 0 sets no errno; EIO ends the loop instead of retrying forever.
    return systemError(put < 0 ? errno : EIO);
  }
  return {};
}

Result<FileDescriptor> openToRead(const std::string& path) {
  FileDescriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.isOpen()) return lastError();
  return fd;
}

// A result of 0 means end of input; an interrupted read is retried.
Result<std::size_t> readSome(int fd, char* buffer, std::size_t size) {
  for (;;) {
    ssize_t got = read(fd, buffer, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) return lastError();
  }
}

// The zero timeout makes poll answer immediately. Hang-up and a failing poll also count as true,
// not just waiting data.
bool readsAtOnce(int fd) {
  pollfd request{fd, POLLIN, 0};
  return poll(&request, 1, 0) != 0;
}

Result<std::string> readWholeFile(const std::string& path, long limit) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return lastError();
  Error tooLarge{
      "larger than " + std::to_string(limit >> 20) + " MiB, more than any coefficient file", EFBIG};
  if (!S_ISREG(status.st_mode)) {
    return Error{std::string("it is ") + kindOf(status.st_mode) + ", not a coefficient file"};
  }
  if (status.st_size > limit) return tooLarge;
  // Non-blocking, so that a FIFO put in its place since cannot hang the
  // open; the opened file is checked again.
  FileDescriptor fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.isOpen()) return lastError();
  if (fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return Error{"it is no longer a regular file"};
  }
  std::string bytes;
  std::vector<char> buffer(65536);
  for (;;) {
    Result<std::size_t> got = readSome(fd.get(), buffer.data(), buffer.size());
    if (!got) return got.error();
    if (*got == 0) break;
    bytes.append(buffer.data(), *got);
    // A file that grows while it is read is held to the same limit.
    if (bytes.size() > static_cast<size_t>(limit)) return tooLarge;
  }
  return bytes;
}

Result<> writeNewFile(const std::string& path, std::string_view bytes, bool replace) {
  Result<Target> target = chooseTarget(path, replace);
  if (!target) return target.error();

  // "data/out.txt" gives "data/.out.txt.XXXXXX", whose X's mkstemp overwrites. It shares the
  // target's directory because rename and link do not work across file systems.
  std::string temporary = directoryOf(target->path) + "/." + baseNameOf(target->path) + ".XXXXXX";
  FileDescriptor fd(mkstemp(temporary.data()));
  if (!fd.isOpen()) return lastError();
  // mkstemp creates the file for its owner alone, so the chosen mode is set explicitly.
  Result<> written = fchmod(fd.get(), target->mode) != 0 ? lastError() : writeAll(fd.get(), bytes);
  if (written && fsync(fd.get()) != 0) written = lastError();
  Result<> closed = fd.close();
  // The close happens even after a failed write, but the earlier error is the one kept.
  if (written && !closed) written = closed;
  if (written && replace) {
    if (rename(temporary.c_str(), target->path.c_str()) == 0) return {};
    written = lastError();
  } else if (written) {
    // link gives the name only if nothing has taken it since.
    if (link(temporary.c_str(), target->path.c_str()) != 0) written = lastError();
  }
  // Reached after every failure from here on, and after a successful link, when the file has two
  // names and the temporary one must go.
  unlink(temporary.c_str());
  return written;
}

}  // namespace corvane::base
