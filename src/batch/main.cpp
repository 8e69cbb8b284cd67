// corvane-batch: the field at many points, one output line per point.

#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "base/io.h"
#include "commands/batch_options.h"

namespace {

using corvane::writeAll;

// The usage or the version; output that cannot be written is a failure.
int showText(const std::string& text) {
  if (writeAll(STDOUT_FILENO, text)) return 0;
  (void)writeAll(STDERR_FILENO, "corvane-batch: cannot write the standard output\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // A file-size limit shows as a write that fails, reported.
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  corvane::BatchOptions options;
  corvane::Result<corvane::CommandAction> action =
      corvane::readBatchCommandLine(arguments, options);
  if (!action) {
    (void)writeAll(STDERR_FILENO,
                   "corvane-batch: " + action.error().message + "\nTry 'corvane-batch --help'.\n");
    return 2;
  }
  switch (*action) {
    case corvane::CommandAction::help:
      return showText(corvane::batchUsage());
    case corvane::CommandAction::version:
      return showText("corvane-batch " CORVANE_VERSION "\n");
    case corvane::CommandAction::run:
      break;
  }
  return corvane::runBatch(options);
}
