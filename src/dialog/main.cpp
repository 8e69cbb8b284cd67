// corvane: the main magnetic field and its yearly change at one place and
// date, from a spherical harmonic model file, answered at the console.

#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>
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

namespace corvane::dialog {
namespace {

const char* const usage =
    "Usage: corvane [FILE]...\n"
    "       corvane --help | --version\n"
    "\n"
    "Computes the Earth's main magnetic field and its yearly change at one place\n"
    "and date from a spherical harmonic model data file, asking its questions one\n"
    "at a time at the console: the model data file, whether to save the output,\n"
    "the date, the coordinate system and elevation, the latitude and longitude.\n"
    "Each report shows D, I, H, X, Y, Z and F with their annual changes.\n"
    "\n"
    "A file name answered with a blank line takes the next unused FILE, so\n"
    "'corvane igrf14.dat' opens that model data file at the first question.\n"
    "A file literally named --help or --version is given as ./--help or\n"
    "./--version. A FILE longer than 79 characters is refused at the start.\n"
    "\n"
    "Options (only as the first argument):\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "The answers, the model data file and the exit statuses: corvane(1).\n";

// The usage or the version on standard output; a write that fails (a full
// disk) is said and is not a success.
int showText(const char* text) {
  if (std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0) return 0;
  std::fputs("corvane: cannot write the standard output\n", stderr);
  return 1;
}

// A blank answer takes at most 79 characters of a FILE: a longer one would
// name another file, so it is refused before the run starts.
bool fileArgumentsFit(const std::vector<std::string>& arguments) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i].size() <= console::fileArgumentLimit) continue;
    std::fprintf(stderr,
                 "corvane: FILE %zu is %zu characters long; a file name is at most %zu: give a "
                 "shorter path\n",
                 i + 1, arguments[i].size(), console::fileArgumentLimit);
    return false;
  }
  return true;
}

int run(int argc, char** argv) {
  if (!console::openClosedStandardDescriptors()) return console::runTimeErrorStatus;
  // Only these two exact words as the first argument are options; any other
  // argument is a file name for a blank answer.
  if (argc > 1 && std::strcmp(argv[1], "--help") == 0) return showText(usage);
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0)
    return showText("corvane " CORVANE_VERSION "\n");
  // A file-size limit must show as a failed write, not end the process.
  // SIGPIPE keeps the disposition it was given: by default a closed pipe
  // ends the program quietly, as in any pipeline.
  std::signal(SIGXFSZ, SIG_IGN);
  console::ConsoleOptions options;
  options.terminal = isatty(STDOUT_FILENO) == 1;
  // The locale only tells the terminal's character set, so it is looked up
  // only for a terminal.
  if (options.terminal) {
    std::setlocale(LC_CTYPE, "");
    options.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  }
  std::vector<std::string> arguments(argv + 1, argv + argc);
  if (!fileArgumentsFit(arguments)) return console::runTimeErrorStatus;
  console::DescriptorBuffer inBuffer(STDIN_FILENO);
  console::DescriptorBuffer outBuffer(STDOUT_FILENO);
  console::DescriptorBuffer errBuffer(STDERR_FILENO);
  std::istream in(&inBuffer);
  std::ostream out(&outBuffer);
  std::ostream err(&errBuffer);
  console::Console console(in, out, err, std::move(arguments), options);
  return runProgram(console);
}

}  // namespace
}  // namespace corvane::dialog

int main(int argc, char** argv) { return corvane::dialog::run(argc, argv); }
