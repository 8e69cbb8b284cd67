// Damaged and cut model files through the programs that read them: each is
// refused at the start with the line at fault, before memory is given to
// what its header claims, and a shipped name stands for the shipped file
// unless a regular file of that name is in the working folder.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/tool_run.h"

namespace corvane::testing {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool addressSanitizer = true;
#else
constexpr bool addressSanitizer = false;
#endif

// 200 MB of address space, where the damaged SHC header below used to ask
// for 1.5 GB; the address sanitizer needs the whole address space for its
// shadow memory, and the peak resident memory is checked instead.
bool limitedMemory() {
  rlimit memory{200L << 20, 200L << 20};
  return addressSanitizer || setrlimit(RLIMIT_AS, &memory) == 0;
}

std::string fileStart(const std::string& relative, size_t bytes) {
  return readFile(sourcePath(relative)).substr(0, bytes);
}

std::string withoutCarriageReturns(std::string text) {
  std::erase(text, '\r');
  return text;
}

struct DamagedFile {
  const char* what;
  std::string bytes;
  int line;              // the line the refusal names
  const char* says;      // a part of the refusal
  const char* converts;  // corvane-model's refusal to convert it; none: not published
};

std::vector<DamagedFile> damagedFiles() {
  return {
      {"an SHC header claiming degree 10000 with 8 epochs", "1 10000 8\n1 2 3 4 5 6 7 8\n", 1,
       "100020000 rows, more than the 0 bytes after the line of epochs can hold",
       "highest degree 10000 is outside 1 to 14, the degrees a model data file holds"},
      {"a COF file cut within its header line", fileStart("data/published/WMM2025.COF", 20), 1,
       "the header line is cut short", "expected the epoch and the model name"},
      {"an SHC file cut within its parameter line", fileStart("data/published/IGRF14.shc", 148), 4,
       "expected the lowest degree, the highest degree and the number of epochs",
       "expected the lowest degree, the highest degree and the number of epochs"},
      {"an SHC file cut within its last row", fileStart("tests/fixtures/tiny.shc", 402), 11,
       "the last row has no line end",
       "the last row has no line end: the file may be cut short within it"},
      {"a model data file cut within a line", fileStart("data/igrf14.dat", 1000), 13,
       "the file ends inside this line, after 16 of its 80 characters", nullptr},
      {"a model data file whose lines end in LF alone",
       withoutCarriageReturns(readFile(sourcePath("data/wmm2025.dat"))), 1,
       "no CR LF after its 80 characters", nullptr},
  };
}

TEST(DamagedModelFile, EachFrontEndRefusesItWithItsLineInBoundedMemory) {
  const std::string directory = makeTempDirectory();
  const std::string file = directory + "/model";
  for (const DamagedFile& d : damagedFiles()) {
    SCOPED_TRACE(d.what);
    writeFile(file, d.bytes);
    const std::string line = std::to_string(d.line);
    ProgramRun batch =
        runProgram(CORVANE_BATCH_BINARY, {"-m", file}, "2026 40 -105 0\n", "", limitedMemory);
    EXPECT_EQ(batch.status, 2) << batch.err;
    EXPECT_EQ(batch.out, "");
    EXPECT_NE(batch.err.find("corvane-batch: " + file + ": line " + line + ": "), std::string::npos)
        << batch.err;
    EXPECT_NE(batch.err.find(d.says), std::string::npos) << batch.err;
    EXPECT_LT(batch.peakMemoryKb, 100 << 10);

    ProgramRun map = runTool(CORVANE_MAP_TOOL, {"-m", file, "--date", "2026", "-o", "x.svg"},
                             directory, limitedMemory);
    EXPECT_EQ(map.status, 2) << map.err;
    EXPECT_NE(map.err.find("corvane-map: " + file + ": line " + line + ": "), std::string::npos)
        << map.err;
    EXPECT_NE(map.err.find(d.says), std::string::npos) << map.err;
    EXPECT_LT(map.peakMemoryKb, 100 << 10);

    if (d.converts == nullptr) continue;
    ProgramRun list = runModelTool({"--list", file}, directory, limitedMemory);
    EXPECT_EQ(list.status, 1) << list.err;
    EXPECT_EQ(list.out, "");
    EXPECT_NE(list.err.find("corvane-model: " + file + ":" + line + ": "), std::string::npos)
        << list.err;
    EXPECT_NE(list.err.find(d.says), std::string::npos) << list.err;
    ProgramRun convert = runModelTool({file, "out.dat"}, directory, limitedMemory);
    EXPECT_EQ(convert.status, 2) << convert.err;
    EXPECT_EQ(convert.err, "corvane-model: " + file + ":" + line + ": " + d.converts + "\n");
    EXPECT_LT(convert.peakMemoryKb, 100 << 10);
    struct stat status;
    EXPECT_NE(stat((directory + "/out.dat").c_str(), &status), 0);
  }
}

// The default model and -m igrf14 with a directory named igrf14 in the
// working folder: the shipped IGRF-14, as with no such directory.
TEST(DamagedModelFile, ADirectoryOfAShippedNameIsNoModelFile) {
  const std::string directory = makeTempDirectory();
  ASSERT_EQ(mkdir((directory + "/igrf14").c_str(), 0755), 0);
  const std::string point = "2026 40 -105 0\n";
  const std::string elsewhere = makeTempDirectory();
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, std::vector<std::string>{"-m", "igrf14"}}) {
    ProgramRun here = runProgram(CORVANE_BATCH_BINARY, arguments, point, directory);
    ProgramRun shipped = runProgram(
        CORVANE_BATCH_BINARY, {"-m", sourcePath("data/published/IGRF14.shc")}, point, elsewhere);
    EXPECT_EQ(here.status, 0) << here.err;
    EXPECT_EQ(here.out, shipped.out);
    EXPECT_NE(here.out.find(",IGRF14,"), std::string::npos) << here.out;

    std::vector<std::string> poles = arguments;
    poles.insert(poles.end(), {"--poles", "--date", "2026"});
    ProgramRun mapHere = runTool(CORVANE_MAP_TOOL, poles, directory);
    ProgramRun mapShipped = runTool(
        CORVANE_MAP_TOOL,
        {"-m", sourcePath("data/published/IGRF14.shc"), "--poles", "--date", "2026"}, elsewhere);
    EXPECT_EQ(mapHere.status, 0) << mapHere.err;
    EXPECT_NE(mapHere.out, "");
    EXPECT_EQ(mapHere.out, mapShipped.out);
  }
  // A regular file of that name is the model named; a name that is no
  // file is no shipped model.
  ASSERT_EQ(rmdir((directory + "/igrf14").c_str()), 0);
  writeFile(directory + "/igrf14", readFile(sourcePath("data/wmm2025.dat")));
  ProgramRun local = runProgram(CORVANE_BATCH_BINARY, {"-m", "igrf14"}, point, directory);
  EXPECT_EQ(local.status, 0) << local.err;
  EXPECT_NE(local.out.find(",WMM2025,"), std::string::npos) << local.out;
  ProgramRun none = runProgram(CORVANE_BATCH_BINARY, {"-m", "igrf15"}, point, directory);
  EXPECT_EQ(none.status, 2);
  EXPECT_EQ(none.err, "corvane-batch: igrf15: no such file or directory (error 6416)\n");
}

}  // namespace
}  // namespace corvane::testing
