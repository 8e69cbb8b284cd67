// corvane: the main magnetic field and its yearly change at one place and
// date, from a spherical harmonic model file, answered at the console.

#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstring>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "dialog/run_loop.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  // A file-size limit must show as a failed write, not end the process.
  std::signal(SIGXFSZ, SIG_IGN);
  std::setlocale(LC_CTYPE, "");
  corvane::ConsoleOptions options;
  options.terminal = isatty(STDOUT_FILENO) == 1;
  options.utf8 = options.terminal && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  std::vector<std::string> arguments(argv + 1, argv + argc);
  corvane::Console console(std::cin, std::cout, std::cerr, std::move(arguments), options);
  return corvane::runProgram(console);
}
