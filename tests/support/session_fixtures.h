#pragma once

// A scratch directory holding copies of the hand-written model data files
// of tests/fixtures, so that sessions can name them with short names.

#include <initializer_list>
#include <string>

#include "support/program_run.h"

namespace corvane::testing {

inline std::string directoryWith(std::initializer_list<const char*> fixtures) {
  std::string directory = makeTempDirectory();
  for (const char* name : fixtures)
    writeFile(directory + "/" + name, readFile(sourcePath(std::string("tests/fixtures/") + name)));
  return directory;
}

}  // namespace corvane::testing
