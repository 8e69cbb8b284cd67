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

TEST(ModelFile, LinesAreReadByNumberAtStride82) {
  ModelFile file;
  std::string a(80, 'a'), b(80, 'b');
  file.openBytes(a + "\r\n" + b + "\r\n");
  std::string line;
  ASSERT_EQ(readModelLine(file, 2, line), LineRead::ok);
  EXPECT_EQ(line, b);
  ASSERT_EQ(readModelLine(file, 1, line), LineRead::ok);
  EXPECT_EQ(line, a);
  EXPECT_EQ(readModelLine(file, 3, line), LineRead::pastEnd);
}

TEST(ModelFile, ShortLastLineIsPaddedAndLfOnlyLinesReadOutOfStep) {
  ModelFile file;
  file.openBytes(std::string(80, 'a') + "\r\nxyz");
  std::string line;
  ASSERT_EQ(readModelLine(file, 2, line), LineRead::ok);
  EXPECT_EQ(line, "xyz" + std::string(77, ' '));

  file.openBytes("line one\nline two\n");  // 18 bytes: one short line
  ASSERT_EQ(readModelLine(file, 1, line), LineRead::ok);
  EXPECT_EQ(line, "line one\nline two\n" + std::string(62, ' '));
  EXPECT_EQ(readModelLine(file, 2, line), LineRead::pastEnd);
}

TEST(ModelFile, OpeningFailuresHaveTheirCodes) {
  std::string dir = makeTempDirectory();
  ModelFile file;
  EXPECT_EQ(file.open(dir + "/absent.dat"), errorNoSuchFile);
  EXPECT_EQ(file.open(dir + "/no/such/dir.dat"), errorNoSuchFile);
  EXPECT_EQ(file.open(dir), errorOtherFailure);  // a directory
  EXPECT_EQ(file.open(std::string("a\0b", 3)), errorOtherFailure);
  EXPECT_EQ(file.open("/dev/zero"), errorOtherFailure);  // endless, not a file
  writeFile(dir + "/model.dat", std::string(80, ' ') + "\r\n");
  EXPECT_EQ(file.open(dir + "/model.dat"), 0);
  EXPECT_TRUE(file.isOpen());
  if (geteuid() != 0) {
    chmod((dir + "/model.dat").c_str(), 0);
    EXPECT_EQ(file.open(dir + "/model.dat"), errorAccessRefused);
  }
}

TEST(ModelFile, ReadsTheSameFromDiskAsFromMemory) {
  std::string dir = makeTempDirectory();
  std::string bytes = std::string(80, '1') + "\r\n" + std::string(80, '2') + "\r\n" + "33";
  writeFile(dir + "/m.dat", bytes);
  ModelFile disk, memory;
  ASSERT_EQ(disk.open(dir + "/m.dat"), 0);
  memory.openBytes(bytes);
  std::string fromDisk, fromMemory;
  EXPECT_EQ(disk.readLines(1, 4, fromDisk), LineRead::pastEnd);
  EXPECT_EQ(memory.readLines(1, 4, fromMemory), LineRead::pastEnd);
  EXPECT_EQ(fromDisk, fromMemory);
  EXPECT_EQ(fromDisk.size(), 240u);
}

}  // namespace
}  // namespace corvane
