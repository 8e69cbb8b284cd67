#include "modelfile/shipped_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>

namespace corvane::modelfile {

namespace {

// The directory of the running executable, or "" where it cannot be told.
std::string executableDirectory() {
  char path[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "";
  // readlink adds no terminating null, so the string is built from the returned length.
  std::string directory(path, static_cast<size_t>(length));
  size_t slash = directory.rfind('/');
  return slash == std::string::npos ? "" : directory.substr(0, slash);
}

bool isReadable(const std::string& path) { return access(path.c_str(), R_OK) == 0; }

// A directory, a FIFO or a device is no model file, so a shipped name is
// taken for a file here only when it is a regular one.
bool isRegularFile(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

std::string shippedModelFile(std::string_view name) {
  std::string installed = executableDirectory() + "/" CORVANE_DATA_FROM_BIN "/";
  installed += name;
  if (isReadable(installed)) return installed;
  // Returned without a check, so a missing file shows only when the caller opens it.
  return std::string(CORVANE_SOURCE_DATA_DIR "/") + std::string(name);
}

std::string modelFileArgument(std::string_view argument) {
  if (argument.empty()) argument = defaultPublishedModel;
  std::string given(argument);
  for (const ShippedName& shipped : shippedPublishedFiles)
    if (argument == shipped.name && !isRegularFile(given)) return shippedModelFile(shipped.file);
  return given;
}

}  // namespace corvane::modelfile
