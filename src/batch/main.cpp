// corvane-batch: the field at many points, one output line per point.

#include <unistd.h>

#include <string>
#include <vector>

#include "batch/command_line.h"

namespace {

bool writeText(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The usage or the version; output that cannot be written is a failure.
int showText(const std::string& text) {
  if (writeText(STDOUT_FILENO, text)) return 0;
  writeText(STDERR_FILENO, "corvane-batch: cannot write the standard output\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  corvane::BatchOptions options;
  std::string error;
  switch (corvane::readBatchCommandLine(arguments, options, error)) {
    case corvane::CommandAction::help:
      return showText(corvane::batchUsage);
    case corvane::CommandAction::version:
      return showText("corvane-batch " CORVANE_VERSION "\n");
    case corvane::CommandAction::refuse:
      writeText(STDERR_FILENO, "corvane-batch: " + error + "\nTry 'corvane-batch --help'.\n");
      return 2;
    case corvane::CommandAction::run:
      break;
  }
  return corvane::runBatch(options);
}
