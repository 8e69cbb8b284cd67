#include "report/output_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "support/program_run.h"
#include "text/error_numbers.h"

namespace corvane {
namespace {

using testing::makeReachableDirectory;
using testing::makeTempDirectory;
using testing::readFile;
using testing::writeFile;

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

std::string group(std::initializer_list<std::string_view> records) {
  std::string text;
  for (std::string_view record : records) report::OutputFile::appendRecord(text, record);
  return text;
}

TEST(OutputFile, CreatesANewFileAndAppendsRecordsWithCrLf) {
  std::string path = makeTempDirectory() + "/out.txt";
  report::OutputFile file;
  EXPECT_FALSE(file.isOpen());
  ASSERT_EQ(file.create(path), 0);
  EXPECT_TRUE(file.isOpen());
  EXPECT_EQ(file.name(), path);
  EXPECT_TRUE(file.writeRecords(group({""})));
  EXPECT_TRUE(file.writeRecords(group({" Model: X", "", " Date"})));
  EXPECT_EQ(readFile(path), "\r\n Model: X\r\n\r\n Date\r\n");
  file.close();
  EXPECT_FALSE(file.isOpen());
  EXPECT_FALSE(file.writeRecords(group({"late"})));
}

TEST(OutputFile, ExistingFileIsRefusedAndLeftAsItWas) {
  std::string directory = makeTempDirectory();
  std::string kept = directory + "/kept.txt";
  writeFile(kept, "old report\r\n");
  std::string current = directory + "/current.txt";
  report::OutputFile file;
  ASSERT_EQ(file.create(current), 0);

  EXPECT_EQ(file.create(kept), text::errorFileExists);
  EXPECT_EQ(readFile(kept), "old report\r\n");
  // A refused creation leaves the file in use open.
  EXPECT_TRUE(file.isOpen());
  EXPECT_EQ(file.name(), current);
}

TEST(OutputFile, NewFileReplacesTheOneInUse) {
  std::string directory = makeTempDirectory();
  report::OutputFile file;
  ASSERT_EQ(file.create(directory + "/first.txt"), 0);
  ASSERT_TRUE(file.writeRecords(group({"one"})));
  ASSERT_EQ(file.create(directory + "/second.txt"), 0);
  EXPECT_EQ(file.name(), directory + "/second.txt");
  ASSERT_TRUE(file.writeRecords(group({"two"})));
  EXPECT_EQ(readFile(directory + "/first.txt"), "one\r\n");
  EXPECT_EQ(readFile(directory + "/second.txt"), "two\r\n");
}

TEST(OutputFile, CreationFailures) {
  std::string directory = makeTempDirectory();
  writeFile(directory + "/plain", "");
  struct Case {
    std::string name;
    std::int32_t status;
  } cases[] = {
      {directory + "/missing/out.txt", text::errorNoSuchFile},
      {directory + "/plain/out.txt", text::errorNoSuchFile},
      {directory + "/" + std::string(300, 'n'), text::errorInvalidName},
      {directory + std::string("/nul\0name", 9), text::errorInvalidName},
  };
  for (const Case& c : cases) {
    report::OutputFile file;
    EXPECT_EQ(file.create(c.name), c.status) << c.name;
    EXPECT_FALSE(file.isOpen());
  }
  // The part before the NUL byte was not created either.
  EXPECT_FALSE(exists(directory + "/nul"));
}

// Permissions do not bind the superuser: as root the file is made with the
// effective user nobody, and root is taken back after.
TEST(OutputFile, UnwritableDirectoryIsAccessDenied) {
  std::string directory = makeReachableDirectory();
  ASSERT_EQ(chmod(directory.c_str(), 0555), 0);
  const bool root = geteuid() == 0;
  ASSERT_TRUE(!root || seteuid(65534) == 0);
  report::OutputFile file;
  const std::int32_t status = file.create(directory + "/out.txt");
  ASSERT_TRUE(!root || seteuid(0) == 0);
  EXPECT_EQ(status, text::errorAccessRefused);
  EXPECT_FALSE(exists(directory + "/out.txt"));
  chmod(directory.c_str(), 0755);
}

TEST(OutputFile, NoFreeDescriptorIsTooManyFiles) {
  std::string directory = makeTempDirectory();
  int lowestFree = dup(0);
  ASSERT_GE(lowestFree, 0);
  close(lowestFree);
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  struct rlimit limited = saved;
  limited.rlim_cur = static_cast<rlim_t>(lowestFree);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limited), 0);
  report::OutputFile file;
  std::int32_t status = file.create(directory + "/out.txt");
  setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_EQ(status, text::errorTooManyOpenFiles);
  EXPECT_FALSE(exists(directory + "/out.txt"));
}

}  // namespace
}  // namespace corvane
