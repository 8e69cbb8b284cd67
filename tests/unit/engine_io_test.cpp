// The engine's I/O layer with its faults injected: a full disk, a
// file-size limit, a closed pipe, a descriptor left non-blocking, and the
// named file that is replaced whole or left as it was.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "base/io.h"
#include "support/program_run.h"

namespace corvane {
namespace {

using testing::makeTempDirectory;
using testing::readFile;
using testing::writeFile;

// The order of a directory listing is not fixed; a set makes it comparable with an exact list,
// which also shows a temporary file left behind.
std::set<std::string> filesIn(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    names.insert(entry.path().filename().string());
  return names;
}

// F_GETFD fails on a closed number. Numbers are given out again, so ask before anything else opens
// a file, or the answer is about the new one.
bool isOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }

TEST(FileDescriptor, ClosesWhatItHoldsOnce) {
  int fd = open("/dev/null", O_RDONLY);
  {
    base::FileDescriptor held(fd);
    EXPECT_EQ(held.get(), fd);
  }
  EXPECT_FALSE(isOpen(fd));
  fd = open("/dev/null", O_RDONLY);
  base::FileDescriptor moved;
  {
    base::FileDescriptor first(fd);
    // After the move first must hold nothing, or the end of its block would close the file that
    // moved now owns.
    moved = std::move(first);
    EXPECT_FALSE(first.isOpen());
  }
  EXPECT_TRUE(isOpen(fd));
  // An explicit close gives its result, which a destructor cannot, and empties the holder so that
  // the number is not closed a second time.
  EXPECT_TRUE(moved.close().ok());
  EXPECT_FALSE(isOpen(fd));
  EXPECT_FALSE(moved.isOpen());
  fd = open("/dev/null", O_RDONLY);
  {
    base::FileDescriptor given(fd);
    EXPECT_EQ(given.release(), fd);
  }
  EXPECT_TRUE(isOpen(fd));
  close(fd);
}

TEST(WriteAll, GivesTheErrorItMeets) {
  base::FileDescriptor full(open("/dev/full", O_WRONLY));
  base::Result<> written = base::writeAll(full.get(), "bytes");
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error().number, ENOSPC);
  EXPECT_EQ(written.error().message, "No space left on device");

  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[0]);
  // With its reading end closed, a write to the pipe raises SIGPIPE, which by default would end
  // the test program before EPIPE could be seen. The former handler is put back for the other
  // tests.
  auto* previous = signal(SIGPIPE, SIG_IGN);
  written = base::writeAll(ends[1], "bytes");
  signal(SIGPIPE, previous);
  close(ends[1]);
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error().number, EPIPE);

  EXPECT_EQ(base::writeAll(-1, "bytes").error().number, EBADF);
  // With no bytes there is nothing to write, so even a bad descriptor gives no error.
  EXPECT_TRUE(base::writeAll(-1, "").ok());
}

// Under a file-size limit (in a child, with SIGXFSZ ignored as the
// programs ignore it) the write stops at the limit with EFBIG.
TEST(WriteAll, StopsAtAFileSizeLimit) {
  std::string path = makeTempDirectory() + "/out";
  // The limit and the ignored signal belong to the process, and a lowered hard limit cannot be
  // raised again without privilege; a child takes both with it when it ends.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {1000, 1000};
    base::FileDescriptor fd(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
    // _exit leaves without running the exit handlers or flushing the buffers copied from the
    // parent. Code 3 tells a limit that could not be set from a wrong result, which is 1.
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
    // The first write stops short at 1000 bytes and the next gets EFBIG, so the error is seen only
    // if writeAll goes on after a partial write.
    base::Result<> written = base::writeAll(fd.get(), std::string(5000, 'x'));
    _exit(!written.ok() && written.error().number == EFBIG ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(readFile(path), std::string(1000, 'x'));
}

// A pipe left non-blocking fills up; the write waits for the reader
// instead of failing with EAGAIN.
TEST(WriteAll, WaitsOnANonBlockingDescriptor) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  fcntl(ends[1], F_SETFL, O_NONBLOCK);
  // 1 MiB is more than a pipe holds by default on Linux, 64 KiB, and the reader pauses after each
  // block, so the writer meets a full pipe.
  const std::string bytes(1 << 20, 'y');
  std::string received;
  std::thread reader([&] {
    char buffer[4096];
    for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;) {
      received.append(buffer, static_cast<size_t>(got));
      usleep(100);
    }
  });
  base::Result<> written = base::writeAll(ends[1], bytes);
  // The reader's loop ends when read gives 0, which needs the writing end closed; a join before
  // this would wait for ever. The received bytes may be looked at only after the join.
  close(ends[1]);
  reader.join();
  close(ends[0]);
  EXPECT_TRUE(written.ok());
  EXPECT_EQ(received, bytes);
}

TEST(WriteNewFile, MakesReplacesOrRefuses) {
  std::string directory = makeTempDirectory();
  std::string path = directory + "/out.txt";
  ASSERT_TRUE(base::writeNewFile(path, "first\n", false).ok());
  EXPECT_EQ(readFile(path), "first\n");
  // The mask can be read only by setting it, so it is set to 0 and at once put back. With a mask
  // of 022 the new file has 0644, with 077 it has 0600.
  mode_t mask = umask(0);
  umask(mask);
  struct stat status;
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0644 & ~mask);

  base::Result<> again = base::writeNewFile(path, "second\n", false);
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error().number, EEXIST);
  EXPECT_EQ(readFile(path), "first\n");

  // Replaced with its permissions, through a symbolic link that stays.
  chmod(path.c_str(), 0600);
  std::string link = directory + "/link.txt";
  ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);
  ASSERT_TRUE(base::writeNewFile(link, "third\n", true).ok());
  EXPECT_EQ(readFile(path), "third\n");
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0600u);
  ASSERT_EQ(lstat(link.c_str(), &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode));

  base::Result<> directoryRefused = base::writeNewFile(directory, "x", true);
  ASSERT_FALSE(directoryRefused.ok());
  // Number 0 marks a refusal of writeNewFile's own, with no system error number to give.
  EXPECT_EQ(directoryRefused.error().number, 0);
  EXPECT_EQ(directoryRefused.error().message, "it is a directory; only a regular file is replaced");
  std::string dangling = directory + "/dangling";
  ASSERT_EQ(symlink((directory + "/nowhere").c_str(), dangling.c_str()), 0);
  base::Result<> danglingRefused = base::writeNewFile(dangling, "x", true);
  ASSERT_FALSE(danglingRefused.ok());
  EXPECT_EQ(danglingRefused.error().number, 0);
  EXPECT_EQ(danglingRefused.error().message.rfind("it is a symbolic link that leads to no file", 0),
            0u);
  base::Result<> noDirectory = base::writeNewFile(directory + "/absent/out.txt", "x", true);
  ASSERT_FALSE(noDirectory.ok());
  EXPECT_EQ(noDirectory.error().number, ENOENT);
  // The refused calls left no temporary file and did not make the target of the dangling link.
  EXPECT_EQ(filesIn(directory), (std::set<std::string>{"out.txt", "link.txt", "dangling"}));
}

// A limit that the new file passes: the old file stays whole, and the
// temporary file is gone.
TEST(WriteNewFile, LeavesTheOldFileWhenTheNewOneCannotBeWritten) {
  std::string directory = makeTempDirectory();
  std::string path = directory + "/chart.svg";
  writeFile(path, "old\n");
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {100, 100};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
    base::Result<> written = base::writeNewFile(path, std::string(5000, 'n'), true);
    _exit(!written.ok() && written.error().number == EFBIG ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(readFile(path), "old\n");
  EXPECT_EQ(filesIn(directory), std::set<std::string>{"chart.svg"});
}

TEST(ReadWholeFile, ReadsRegularFilesOnly) {
  std::string directory = makeTempDirectory();
  writeFile(directory + "/in.cof", "coefficients\n");
  base::Result<std::string> bytes = base::readWholeFile(directory + "/in.cof");
  ASSERT_TRUE(bytes.ok());
  EXPECT_EQ(*bytes, "coefficients\n");
  EXPECT_EQ(base::readWholeFile(directory + "/absent").error().number, ENOENT);
  EXPECT_EQ(base::readWholeFile(directory).error().message,
            "it is a directory, not a coefficient file");
  EXPECT_EQ(base::readWholeFile("/dev/null").error().message,
            "it is a device, not a coefficient file");
  // One byte over the limit is refused and, below, exactly the limit is read.
  writeFile(directory + "/large", std::string(base::wholeFileLimit + 1, ' '));
  EXPECT_EQ(base::readWholeFile(directory + "/large").error().message,
            "larger than 4 MiB, more than any coefficient file");
  writeFile(directory + "/limit", std::string(base::wholeFileLimit, ' '));
  EXPECT_TRUE(base::readWholeFile(directory + "/limit").ok());
}

// What a reader of the input meets: a file read to its end, a directory
// that opens but cannot be read, a missing file, and a pipe that has bytes
// waiting or not.
TEST(ReadSome, ReadsToTheEndAndGivesTheErrorItMeets) {
  const std::string directory = makeTempDirectory();
  writeFile(directory + "/in.txt", "2026 40 -105\n");
  base::Result<base::FileDescriptor> file = base::openToRead(directory + "/in.txt");
  ASSERT_TRUE(file.ok());
  // Close-on-exec keeps the descriptor out of programs that are started while it is open.
  EXPECT_NE(fcntl(file->get(), F_GETFD) & FD_CLOEXEC, 0);
  EXPECT_TRUE(base::readsAtOnce(file->get()));
  // Smaller than the 13 bytes of the file, so reading it takes at least two calls, and then one
  // that gives 0 for the end.
  char buffer[8];
  std::string read;
  for (;;) {
    base::Result<std::size_t> got = base::readSome(file->get(), buffer, sizeof buffer);
    ASSERT_TRUE(got.ok());
    if (*got == 0) break;
    read.append(buffer, *got);
  }
  EXPECT_EQ(read, "2026 40 -105\n");

  EXPECT_EQ(base::openToRead(directory + "/absent").error().number, ENOENT);
  // Opening a directory for reading succeeds; the error comes with the first read.
  base::Result<base::FileDescriptor> folder = base::openToRead(directory);
  ASSERT_TRUE(folder.ok());
  base::Result<std::size_t> refused = base::readSome(folder->get(), buffer, sizeof buffer);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().number, EISDIR);

  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  base::FileDescriptor in(ends[0]), out(ends[1]);
  // While the pipe is empty and its writer open, a read would wait.
  EXPECT_FALSE(base::readsAtOnce(in.get()));
  ASSERT_TRUE(base::writeAll(out.get(), "x").ok());
  EXPECT_TRUE(base::readsAtOnce(in.get()));
  base::Result<std::size_t> one = base::readSome(in.get(), buffer, sizeof buffer);
  ASSERT_TRUE(one.ok());
  EXPECT_EQ(*one, 1u);
  ASSERT_TRUE(out.close().ok());
  // With the writer gone a read returns 0 without waiting, so the end of input counts as ready
  // too.
  EXPECT_TRUE(base::readsAtOnce(in.get()));
  EXPECT_EQ(*base::readSome(in.get(), buffer, sizeof buffer), 0u);
}

}  // namespace
}  // namespace corvane
