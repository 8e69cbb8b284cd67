// Fuzz target: arbitrary bytes as the console input of a whole run, over a
// small fixed model file, in memory, until the run ends (at the latest at
// the end of the input). Runs in a directory of its own; inputs that hold a
// slash are skipped so that no file can be named outside it, and the files
// a run creates are removed after it.

#include <dirent.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "console/console.h"
#include "dialog/run_loop.h"

namespace {

const char* const modelName = "fuzz.dat";

std::string line80(std::string text) {
  text.resize(80, ' ');
  return text + "\r\n";
}

// Two models without rates and one with rates, degree 2.
void writeModel() {
  std::ofstream file(modelName, std::ios::binary);
  const char* headers[] = {
      "    FIRST     1990.00  2  0  0 1990.00 1990.00   -1.0  600.0",
      "    SECOND    1995.00  2  0  0 1995.00 1995.00   -1.0  600.0",
      "    THIRD     2000.00  2  2  0 2000.00 2005.00   -1.0  900.0",
  };
  for (const char* header : headers) {
    file << line80(header);
    file << line80(" 0 1-29000.0     0.0    10.00");
    file << line80(" 1 1 -1500.0  4500.0     5.00   -20.00");
    file << line80(" 0 2 -2500.0     0.0   -10.00");
    file << line80(" 1 2  3000.0 -2900.0    -3.00   -25.00");
    file << line80(" 2 2  1700.0  -600.0     2.00   -10.00");
  }
}

void removeCreatedFiles() {
  DIR* dir = opendir(".");
  if (!dir) return;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != ".." && name != modelName) unlink(name.c_str());
  }
  closedir(dir);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char pattern[] = "/tmp/corvane-fuzz-XXXXXX";
  if (!mkdtemp(pattern) || chdir(pattern) != 0) std::abort();
  writeModel();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  if (input.find('/') != std::string::npos) return 0;
  std::istringstream in(input);
  std::ostringstream out, err;
  corvane::Console console(in, out, err, {modelName, "fuzz-out.txt"});
  int status = corvane::runProgram(console);
  if (status != 0 && status != 1) std::abort();
  removeCreatedFiles();
  return 0;
}
