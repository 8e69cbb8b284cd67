#include "modelfile/model_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/program_run.h"
#include "text/error_numbers.h"

namespace corvane {
namespace {

using testing::makeTempDirectory;
using testing::writeFile;

// Line n of the file: the 80 bytes at (n - 1) * 82, and whether it starts
// before the end of the file.
std::string lineOf(const modelfile::ModelFile& file, std::int32_t n, std::int32_t& started) {
  std::string line(modelfile::modelLineWidth, '?');
  started = file.readLineSpan(n, 1, line.data());
  return line;
}

TEST(ModelFile, LinesAreReadByNumberAtStride82) {
  modelfile::ModelFile file;
  std::string a(80, 'a'), b(80, 'b');
  file.openBytes(a + "\r\n" + b + "\r\n");
  std::int32_t started = 0;
  EXPECT_EQ(lineOf(file, 2, started), b);
  EXPECT_EQ(started, 1);
  EXPECT_EQ(lineOf(file, 1, started), a);
  EXPECT_EQ(started, 1);
  lineOf(file, 3, started);
  EXPECT_EQ(started, 0);  // past the end
}

TEST(ModelFile, ShortLastLineIsPaddedAndLfOnlyLinesReadOutOfStep) {
  modelfile::ModelFile file;
  file.openBytes(std::string(80, 'a') + "\r\nxyz");
  std::int32_t started = 0;
  EXPECT_EQ(lineOf(file, 2, started), "xyz" + std::string(77, ' '));
  EXPECT_EQ(started, 1);

  file.openBytes("line one\nline two\n");  // 18 bytes: one short line
  EXPECT_EQ(lineOf(file, 1, started), "line one\nline two\n" + std::string(62, ' '));
  EXPECT_EQ(started, 1);
  lineOf(file, 2, started);
  EXPECT_EQ(started, 0);
}

TEST(ModelFile, OpeningFailuresHaveTheirCodes) {
  std::string dir = makeTempDirectory();
  modelfile::ModelFile file;
  EXPECT_EQ(file.open(dir + "/absent.dat"), text::errorNoSuchFile);
  EXPECT_EQ(file.open(dir + "/no/such/dir.dat"), text::errorNoSuchFile);
  EXPECT_EQ(file.open(dir), text::errorOtherFailure);  // a directory
  EXPECT_EQ(file.open(std::string("a\0b", 3)), text::errorOtherFailure);
  EXPECT_EQ(file.open("/dev/zero"), text::errorOtherFailure);  // endless, not a file
  writeFile(dir + "/model.dat", std::string(80, ' ') + "\r\n");
  EXPECT_EQ(file.open(dir + "/model.dat"), 0);
  EXPECT_TRUE(file.isOpen());
  if (geteuid() != 0) {
    chmod((dir + "/model.dat").c_str(), 0);
    EXPECT_EQ(file.open(dir + "/model.dat"), text::errorAccessRefused);
  }
}

// Every line of the largest file taken has a number within modelLineLimit,
// a last line cut short included; one byte more starts a line past it.
// Sparse files: no byte is written.
TEST(ModelFile, LargestFileTakenIsTheOneWhoseLinesAllHaveNumbers) {
  std::string dir = makeTempDirectory();
  const std::int64_t whole = std::int64_t{modelfile::modelLineLimit} * modelfile::modelLineStride;
  const struct {
    std::int64_t size;
    int expected;
  } cases[] = {
      {whole, 0},
      {whole - modelfile::modelLineStride + 1, 0},
      {whole + 1, text::errorOtherFailure},
  };
  for (const auto& c : cases) {
    const std::string path = dir + "/sparse.dat";
    writeFile(path, "");
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(c.size)), 0);
    modelfile::ModelFile file;
    EXPECT_EQ(file.open(path), c.expected) << c.size << " bytes";
  }
}

TEST(ModelFile, ReadsTheSameFromDiskAsFromMemory) {
  std::string dir = makeTempDirectory();
  std::string bytes = std::string(80, '1') + "\r\n" + std::string(80, '2') + "\r\n" + "33";
  writeFile(dir + "/m.dat", bytes);
  modelfile::ModelFile disk, memory;
  ASSERT_EQ(disk.open(dir + "/m.dat"), 0);
  memory.openBytes(bytes);
  std::string fromDisk(modelfile::lineSpanLength(4), '?'),
      fromMemory(modelfile::lineSpanLength(4), '!');
  EXPECT_EQ(disk.readLineSpan(1, 4, fromDisk.data()), 3);  // the third line is "33"
  EXPECT_EQ(memory.readLineSpan(1, 4, fromMemory.data()), 3);
  EXPECT_EQ(fromDisk, fromMemory);
  EXPECT_EQ(fromDisk.substr(2 * 82),
            "33" + std::string(modelfile::lineSpanLength(4) - 2 * 82 - 2, ' '));
}

}  // namespace
}  // namespace corvane
