// corvane-batch: the field at many points, one output line per point.

#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "base/io.h"
#include "commands/batch_options.h"

namespace corvane::batch {
namespace {

// The usage or the version; output that cannot be written is a failure.
int showText(const std::string& text) {
  if (base::writeAll(STDOUT_FILENO, text)) return 0;
  (void)base::writeAll(STDERR_FILENO, "corvane-batch: cannot write the standard output\n");
  return 2;
}

int run(int argc, char** argv) {
  // A file-size limit shows as a write that fails, reported.
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  commands::BatchOptions options;
  base::Result<commands::CommandAction> action = readBatchCommandLine(arguments, options);
  if (!action) {
    (void)base::writeAll(STDERR_FILENO, "corvane-batch: " + action.error().message +
                                            "\nTry 'corvane-batch --help'.\n");
    return 2;
  }
  switch (*action) {
    case commands::CommandAction::help:
      return showText(commands::batchUsage());
    case commands::CommandAction::version:
      return showText("corvane-batch " CORVANE_VERSION "\n");
    case commands::CommandAction::run:
      break;
  }
  return runBatch(options);
}

}  // namespace
}  // namespace corvane::batch

int main(int argc, char** argv) { return corvane::batch::run(argc, argv); }
