// corvane-batch: the field at many points, one output line per point.

#include <unistd.h>

#include <string>
#include <vector>

#include "batch/command_line.h"

namespace {

void writeText(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  corvane::BatchOptions options;
  std::string error;
  switch (corvane::readBatchCommandLine(arguments, options, error)) {
    case corvane::CommandAction::help:
      writeText(STDOUT_FILENO, corvane::batchUsage);
      return 0;
    case corvane::CommandAction::version:
      writeText(STDOUT_FILENO, "corvane-batch " CORVANE_VERSION "\n");
      return 0;
    case corvane::CommandAction::refuse:
      writeText(STDERR_FILENO, "corvane-batch: " + error + "\nTry 'corvane-batch --help'.\n");
      return 2;
    case corvane::CommandAction::run:
      break;
  }
  return corvane::runBatch(options);
}
