/*
 * Creates the report file, appends groups of records to it and turns system errors into the
 * program's error numbers or a message. A successful create has to come before writeRecords, and
 * receiveReports after it if reports are to go there. size_ moves on only after a complete write,
 * so it marks the end of the last whole group, the point a failed write is cut back to.
 */
#include "report/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "base/io.h"
#include "text/error_numbers.h"

namespace corvane::report {

namespace {

std::int32_t creationFailure(int error) {
  switch (error) {
    case EEXIST:
      return text::errorFileExists;
    case EACCES:
    case EPERM:
    case EROFS:
      return text::errorAccessRefused;
    case ENOENT:
    case ENOTDIR:
      return text::errorNoSuchFile;
    case EMFILE:
    case ENFILE:
      return text::errorTooManyOpenFiles;
    case ENAMETOOLONG:
      return text::errorInvalidName;
    default:
      return text::errorOtherFailure;
  }
}

}  // namespace

OutputFile::~OutputFile() { close(); }

std::int32_t OutputFile::create(const std::string& name) {
  // The system would see only the part before a NUL byte.
  if (name.find('\0') != std::string::npos) return text::errorInvalidName;
  int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return creationFailure(errno);
  // The earlier file is let go only here, so a failed creation leaves it open with its names and
  // length as they were. This must precede the assignments below, since close() resets fd_ and
  // name_.
  close();
  fd_ = fd;
  name_ = name;
  size_ = 0;
  return 0;
}

void OutputFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  name_.clear();
  typedName_.clear();
  receivesReports_ = false;
}

void OutputFile::receiveReports(std::string typedName) {
  typedName_ = std::move(typedName);
  receivesReports_ = isOpen();
}

bool OutputFile::writeRecords(std::string_view records) {
  if (fd_ < 0) return false;
  base::Result<> written = base::writeAll(fd_, records);
  if (written) {
    size_ += static_cast<off_t>(records.size());
    return true;
  }
  error_ = written.error().number;
  // The file keeps whole groups only: the part of this one that was
  // written goes again.
  if (::ftruncate(fd_, size_) == 0) ::lseek(fd_, size_, SEEK_SET);
  return false;
}

std::string OutputFile::writeFailure() const {
  return "writing the output file " + name_ + ": " + std::strerror(error_);
}

void OutputFile::appendRecord(std::string& group, std::string_view record) {
  group.append(record).append("\r\n");
}

}  // namespace corvane::report
