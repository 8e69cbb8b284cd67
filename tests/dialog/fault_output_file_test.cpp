// Output files that cannot be made: whatever name is given, an existing
// file is never changed (its bytes and its modification time stay), a name
// that cannot be created shows its number and the name is asked again, and
// a write that fails ends the run with the run-time error report. (A write
// that fails after a first report is in the output file session tests.)

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "dialog/dialog_transcript.h"
#include "support/session_fixtures.h"

namespace corvane::testing {
namespace {

const std::string namePrompt = "Enter filename to output to (20 chars max):";
const std::string point = "y\n1990.5\n2\nk6371.2\ny\n0\n0\ny\n";

std::string errorLine(const std::string& typed, const std::string& code) {
  return "Error opening file: " + name20(typed) + "error #:" + code + "\r\n";
}

struct FileState {
  std::string bytes;
  timespec modified{};
};

FileState stateOf(const std::string& path) {
  struct stat info {};
  lstat(path.c_str(), &info);
  return {readFile(path), info.st_mtim};
}

void expectUnchanged(const std::string& path, const FileState& before) {
  FileState after = stateOf(path);
  EXPECT_EQ(after.bytes, before.bytes) << path;
  EXPECT_EQ(after.modified.tv_sec, before.modified.tv_sec) << path;
  EXPECT_EQ(after.modified.tv_nsec, before.modified.tv_nsec) << path;
}

bool exists(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

// Sets a modification time far in the past, so that any write would show.
void ageFile(const std::string& path) {
  const timespec times[2] = {{946684800, 0}, {946684800, 0}};
  utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

TEST(FaultOutputFile, ExistingFilesAreNeverChangedWhateverTheWayTheyAreNamed) {
  std::string directory = directoryWith({"dipole.dat"});
  writeFile(directory + "/old.txt", "keep me\r\n");
  ASSERT_EQ(mkdir((directory + "/sub").c_str(), 0755), 0);
  ASSERT_EQ(symlink("old.txt", (directory + "/link.txt").c_str()), 0);
  ASSERT_EQ(symlink("target.txt", (directory + "/dangling.txt").c_str()), 0);
  for (const char* name : {"dipole.dat", "old.txt"}) ageFile(directory + "/" + name);
  FileState model = stateOf(directory + "/dipole.dat");
  FileState old = stateOf(directory + "/old.txt");

  // Typed, from the command-line argument, and on unit 3; the model data
  // file under another spelling; a directory; a link to a file and a link
  // to no file (which is not followed to create its target).
  const std::vector<std::string> names = {"old.txt", "",           "",
                                          "old.txt", "DIPOLE.DAT", "./dipole.dat",
                                          "sub",     "link.txt",   "dangling.txt"};
  std::string input = "\ndipole.dat\ny\n";
  for (const std::string& name : names) input += name + "\n";
  ProgramRun run = runBinary({"old.txt"}, input + "new.txt\n" + point + "0\n", directory);

  const std::string blank = std::string(20, ' ');
  const std::string expected =
      namePrompt + errorLine("old.txt", "6415") + namePrompt + errorLine(blank, "6415") +
      namePrompt + "File name missing or blank - please enter file name\r\nUNIT 3? " +
      errorLine(blank, "6415") + namePrompt + errorLine("DIPOLE.DAT", "6413") + namePrompt +
      errorLine("./dipole.dat", "6415") + namePrompt + errorLine("sub", "6415") + namePrompt +
      errorLine("link.txt", "6415") + namePrompt + errorLine("dangling.txt", "6415") + namePrompt +
      "Date of interest";
  EXPECT_NE(run.out.find(expected), std::string::npos) << run.out;
  EXPECT_EQ(run.status, 0);
  expectUnchanged(directory + "/dipole.dat", model);
  expectUnchanged(directory + "/old.txt", old);
  EXPECT_FALSE(exists(directory + "/target.txt"));
  EXPECT_EQ(readFile(directory + "/new.txt").substr(0, 4), "\r\n\r\n");
}

TEST(FaultOutputFile, PathThatDoesNotExistIs6416) {
  std::string directory = directoryWith({"dipole.dat"});
  writeFile(directory + "/old.txt", "keep me\r\n");
  ProgramRun run = runBinary(
      {}, "\ndipole.dat\ny\nnodir/out.txt\nold.txt/out.txt\nout.txt\n" + point + "0\n", directory);
  EXPECT_NE(run.out.find(namePrompt + errorLine("nodir/out.txt", "6416") + namePrompt +
                         errorLine("old.txt/out.txt", "6416") + namePrompt + "Date of interest"),
            std::string::npos)
      << run.out;
  EXPECT_FALSE(exists(directory + "/nodir"));
  EXPECT_EQ(readFile(directory + "/old.txt"), "keep me\r\n");
  EXPECT_EQ(run.status, 0);
}

// Permissions do not bind the superuser, so as root the program runs as the
// user nobody, from a copy and in a folder that user can reach.
bool asUnprivilegedUser() {
  if (geteuid() != 0) return true;
  const gid_t nobody = 65534;
  return setgroups(0, nullptr) == 0 && setgid(nobody) == 0 && setuid(nobody) == 0;
}

TEST(FaultOutputFile, AccessRefusedIs6414ForTheModelFileAndTheOutputFile) {
  const std::string directory = makeReachableDirectory();
  const std::string model = readFile(sourcePath("tests/fixtures/dipole.dat"));
  writeFile(directory + "/dipole.dat", model);
  writeFile(directory + "/secret.dat", model);
  ASSERT_EQ(chmod((directory + "/dipole.dat").c_str(), 0644), 0);
  ASSERT_EQ(chmod((directory + "/secret.dat").c_str(), 0), 0);
  ASSERT_EQ(mkdir((directory + "/locked").c_str(), 0555), 0);
  ProgramRun run =
      runProgram(reachableInstall(programUnderTest()).program, {},
                 "\nsecret.dat\ndipole.dat\ny\nlocked/out.txt\nout.txt\n" + point + "0\n",
                 directory, asUnprivilegedUser);
  if (run.status == 126) GTEST_SKIP() << "the user cannot be changed to nobody here";
  EXPECT_NE(run.out.find("Error opening file: " + name20("secret.dat") +
                         "error #:6414\r\n \r\n"
                         "Enter name of model data file (20 chars max):Save output"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find(namePrompt + errorLine("locked/out.txt", "6414") + namePrompt +
                         "Date of interest"),
            std::string::npos)
      << run.out;
  EXPECT_FALSE(exists(directory + "/locked/out.txt"));
  EXPECT_EQ(readFile(directory + "/out.txt").substr(0, 4), "\r\n\r\n");
  EXPECT_EQ(run.status, 0);
}

// A directory on a file system mounted read-only, in a mount namespace of
// the program's own, so that nothing outside the run sees the mount.
bool readOnlyMountAt(const std::string& path) {
  return unshare(CLONE_NEWNS) == 0 &&
         mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount("tmpfs", path.c_str(), "tmpfs", MS_RDONLY, "size=16k") == 0;
}

TEST(FaultOutputFile, ReadOnlyFileSystemIs6414) {
  std::string directory = directoryWith({"dipole.dat"});
  const std::string readOnly = directory + "/ro";
  ASSERT_EQ(mkdir(readOnly.c_str(), 0755), 0);
  ProgramRun run = runBinary({}, "\ndipole.dat\ny\nro/out.txt\nout.txt\n" + point + "0\n",
                             directory, [&readOnly] { return readOnlyMountAt(readOnly); });
  if (run.status == 126) GTEST_SKIP() << "no read-only file system can be mounted here";
  EXPECT_NE(
      run.out.find(namePrompt + errorLine("ro/out.txt", "6414") + namePrompt + "Date of interest"),
      std::string::npos)
      << run.out;
  EXPECT_FALSE(exists(readOnly + "/out.txt"));
  EXPECT_EQ(readFile(directory + "/out.txt").substr(0, 4), "\r\n\r\n");
  EXPECT_EQ(run.status, 0);
}

// Under a file-size limit of 0 the first write, the empty line that follows
// the creation, already fails: the report comes at once, nothing else is
// shown, and the file stays empty. (Standard output is a pipe, which the
// limit does not bind.)
TEST(FaultOutputFile, FailedFirstWriteEndsTheRunAtTheName) {
  std::string directory = directoryWith({"dipole.dat"});
  ProgramRun run = runBinary({}, "\ndipole.dat\ny\nout.txt\n" + point + "0\n", directory, [] {
    const rlimit none{0, 0};
    return setrlimit(RLIMIT_FSIZE, &none) == 0;
  });
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err.rfind("\r\nrun-time error ", 0), 0u) << run.err;
  EXPECT_EQ(run.err.find("\r\n", 2), run.err.size() - 2) << run.err;
  EXPECT_EQ(run.out.substr(run.out.size() - namePrompt.size()), namePrompt);
  EXPECT_TRUE(exists(directory + "/out.txt"));
  EXPECT_EQ(readFile(directory + "/out.txt"), "");
}

}  // namespace
}  // namespace corvane::testing
