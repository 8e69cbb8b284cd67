// corvane: the main magnetic field and its yearly change at one place and
// date, from a spherical harmonic model file, answered at the console.

#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstring>
#include <istream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/descriptor_buffer.h"
#include "console/run_end.h"
#include "dialog/run_loop.h"

int main(int argc, char** argv) {
  if (!corvane::openClosedStandardDescriptors()) return corvane::runTimeErrorStatus;
  // A file-size limit must show as a failed write, not end the process.
  // SIGPIPE keeps the disposition it was given: by default a closed pipe
  // ends the program quietly, as in any pipeline.
  std::signal(SIGXFSZ, SIG_IGN);
  std::setlocale(LC_CTYPE, "");
  corvane::ConsoleOptions options;
  options.terminal = isatty(STDOUT_FILENO) == 1;
  options.utf8 = options.terminal && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  std::vector<std::string> arguments(argv + 1, argv + argc);
  corvane::DescriptorBuffer inBuffer(STDIN_FILENO);
  corvane::DescriptorBuffer outBuffer(STDOUT_FILENO);
  corvane::DescriptorBuffer errBuffer(STDERR_FILENO);
  std::istream in(&inBuffer);
  std::ostream out(&outBuffer);
  std::ostream err(&errBuffer);
  corvane::Console console(in, out, err, std::move(arguments), options);
  return corvane::runProgram(console);
}
