// Fuzz target: arbitrary bytes as the console input of a whole run, over a
// small fixed model file, until the run ends (at the latest at the end of
// the input). Each input runs twice, on streams in memory and on the
// descriptor buffers the program itself uses (files here), and both runs
// must end the same way with the same bytes written. Runs in a directory of its own that holds no
// other directory, so a name can only reach outside it from the root or
// through "..": inputs that could name such a path are skipped. The files a
// run creates are removed after it.

#include <dirent.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/descriptor_buffer.h"
#include "console/run_end.h"
#include "dialog/run_loop.h"

namespace {

const char* const modelName = "fuzz.dat";

std::string line80(std::string text) {
  text.resize(80, ' ');
  return text + "\r\n";
}

// Two models without rates, each covering five years; one with rates whose
// years overlap the second (so the model list is shown); a gap; and a last
// model whose second coefficient line is out of order, so that the stop
// can be reached.
void writeModel() {
  std::ofstream file(modelName, std::ios::binary);
  const char* headers[] = {
      "    FIRST    1990.00  2  0  0 1990.00 1990.00   -1.0  600.0",
      "    SECOND   1995.00  2  0  0 1995.00 1995.00   -1.0  600.0",
      "    THIRD    2000.00  2  2  0 1995.00 2005.00   -1.0  900.0",
  };
  for (const char* header : headers) {
    file << line80(header);
    file << line80(" 0 1-29000.0     0.0   10.00    0.00");
    file << line80(" 1 1 -1500.0  4500.0    5.00  -20.00");
    file << line80(" 0 2 -2500.0     0.0  -10.00    0.00");
    file << line80(" 1 2  3000.0 -2900.0   -3.00  -25.00");
    file << line80(" 2 2  1700.0  -600.0    2.00  -10.00");
  }
  file << line80("    BROKEN   2010.00  1  1  0 2010.00 2015.00    0.0 1000.0");
  file << line80(" 0 1-29000.0     0.0   10.00    0.00");
  file << line80(" 1 2 -1500.0  4500.0    5.00  -20.00");
}

// Whether some line of the input could name a file outside the directory:
// "..", or a line that begins with a slash and holds more than that slash
// (the root alone can be neither opened as a model file nor created).
// Output file names keep their leading blanks, so only the first character
// counts; model file names are only ever opened for reading.
bool couldLeaveDirectory(const std::string& input) {
  if (input.find("..") != std::string::npos) return true;
  for (std::size_t start = 0; start < input.size();) {
    std::size_t end = input.find('\n', start);
    if (end == std::string::npos) end = input.size();
    std::string_view line(input.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty() && line[0] == '/' && line != "/") return true;
    start = end + 1;
  }
  return false;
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

char directory[] = "/tmp/corvane-fuzz-XXXXXX";

void removeDirectory() {
  removeCreatedFiles();
  unlink(modelName);
  if (chdir("/") == 0) rmdir(directory);
}

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

const std::vector<std::string> arguments = {modelName, "fuzz-out.txt"};

Outcome runInMemory(const std::string& input) {
  std::istringstream in(input);
  std::ostringstream out, err;
  corvane::console::Console console(in, out, err, arguments);
  Outcome outcome;
  outcome.status = corvane::dialog::runProgram(console);
  outcome.out = out.str();
  outcome.err = err.str();
  return outcome;
}

std::string contents(std::FILE* file) {
  std::rewind(file);
  std::string bytes;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
    bytes.append(buffer, got);
  return bytes;
}

Outcome runOnDescriptors(const std::string& input) {
  std::FILE* inFile = std::tmpfile();
  std::FILE* outFile = std::tmpfile();
  std::FILE* errFile = std::tmpfile();
  if (!inFile || !outFile || !errFile) std::abort();
  if (std::fwrite(input.data(), 1, input.size(), inFile) != input.size()) std::abort();
  std::fflush(inFile);
  std::rewind(inFile);
  Outcome outcome;
  {
    corvane::console::DescriptorBuffer inBuffer(fileno(inFile));
    corvane::console::DescriptorBuffer outBuffer(fileno(outFile));
    corvane::console::DescriptorBuffer errBuffer(fileno(errFile));
    std::istream in(&inBuffer);
    std::ostream out(&outBuffer);
    std::ostream err(&errBuffer);
    corvane::console::Console console(in, out, err, arguments);
    outcome.status = corvane::dialog::runProgram(console);
  }
  outcome.out = contents(outFile);
  outcome.err = contents(errFile);
  std::fclose(inFile);
  std::fclose(outFile);
  std::fclose(errFile);
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!mkdtemp(directory) || chdir(directory) != 0) std::abort();
  writeModel();
  std::atexit(removeDirectory);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  if (couldLeaveDirectory(input)) return 0;
  Outcome inMemory = runInMemory(input);
  if (inMemory.status != corvane::console::quitStatus &&
      inMemory.status != corvane::console::runTimeErrorStatus &&
      inMemory.status != corvane::console::stopStatus)
    std::abort();
  removeCreatedFiles();
  Outcome onDescriptors = runOnDescriptors(input);
  removeCreatedFiles();
  if (onDescriptors.status != inMemory.status || onDescriptors.out != inMemory.out ||
      onDescriptors.err != inMemory.err)
    std::abort();
  return 0;
}
