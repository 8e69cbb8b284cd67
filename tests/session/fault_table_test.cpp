// Faults injected on purpose, one row each: how the fault is produced,
// what must happen, and that nothing else changed. Every row runs the built
// program on the dipole fixture with an output file and compares what it
// left with a run without the fault: the console output is the same or a
// prefix of it, the report file holds whole reports only, and no other file
// appears. A row that fails names itself; the last line printed tells how
// many rows held. CORVANE_BINARY=<path> runs the table on another build.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <set>
#include <string>

#include "session/session_fixtures.h"

namespace corvane::testing {
namespace {

const std::string point1990 = "y\n1990.5\n2\nk6371.2\ny\n0\n0\ny\n";
const std::string point1991 = "y\n1991\n2\nk6371.2\ny\n0\n0\ny\n";
// One answer a line. The empty first line answers the welcome screen, then come the model file,
// its confirmation, the output file and the point's answers; the last 0 ends the program at the
// menu. Rows that put another model name first drop the leading newline with substr(1).
const std::string oneReport = "\ndipole.dat\ny\nout.txt\n" + point1990 + "0\n";

// The run without a fault, and the file report of its one point.
struct Baseline {
  ProgramRun run;
  std::string reportFile;
};

const Baseline& baseline() {
  // The program runs once, at the first call, and later rows share the result. EveryRow makes that
  // first call and stops if the run failed, since comparisons with a failed baseline would mean
  // nothing.
  static const Baseline b = [] {
    std::string directory = directoryWith({"dipole.dat"});
    Baseline result;
    result.run = runBinary({}, oneReport, directory);
    result.reportFile = readFile(directory + "/out.txt");
    return result;
  }();
  return b;
}

std::set<std::string> filesIn(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    names.insert(entry.path().filename().string());
  return names;
}

// An empty part counts as a prefix, so a run that printed nothing passes; rows that need some
// output check for it separately.
bool isPrefix(const std::string& part, const std::string& whole) {
  return whole.compare(0, part.size(), part) == 0 && part.size() <= whole.size();
}

// Puts `fd` in place of `target` in the child.
bool replaceDescriptor(int target, int fd) {
  // If fd already is target, as when the descriptor was free and open returned that number,
  // closing it would undo the replacement.
  if (fd < 0 || dup2(fd, target) != target) return false;
  if (fd != target) close(fd);
  return true;
}

// The limit holds for each file the process writes, the redirected console as well as the report
// file, so a row must choose a size that only the intended one exceeds.
bool limitFileSize(rlim_t bytes) {
  struct rlimit limit = {bytes, bytes};
  return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

// The run-time error report, alone on standard error, holds `text`.
void expectReport(const ProgramRun& run, const std::string& text) {
  EXPECT_TRUE(isOneRunTimeErrorReport(run.err)) << run.err;
  EXPECT_NE(run.err.find(text), std::string::npos) << run.err;
}

std::string withError(const std::string& text, int error) {
  return text + ": " + std::strerror(error);
}

// The dipole fixture with `bytes` put at `offset`.
std::string damagedDipole(size_t offset, const std::string& bytes) {
  // Bytes are overwritten, not inserted: the file keeps its length and later columns their
  // offsets, so only the chosen field is damaged.
  std::string model = readFile(sourcePath("tests/fixtures/dipole.dat"));
  return model.replace(offset, bytes.size(), bytes);
}

// Whether process `pid` has come to sleep (within a second): a child whose
// only call is a blocking open is then waiting in it.
bool isSleeping(pid_t pid) {
  // 100 tries 10 ms apart make up the second.
  for (int tries = 0; tries < 100; ++tries) {
    std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    // The command name stands in parentheses and may itself contain one, so the last ")" is
    // sought. The state letter follows it after a space: in "123 (name) S 1" the match is ") S".
    size_t close = stat.rfind(')');
    if (close != std::string::npos && stat.compare(close, 3, ") S") == 0) return true;
    usleep(10000);
  }
  return false;
}

// A check returns nothing and reports through the test framework's expectations. A failed ASSERT
// leaves only that row's lambda, so the rows after it still run.
struct FaultRow {
  const char* fault;     // how it is produced
  const char* expected;  // what must happen
  std::function<void()> check;
};

const FaultRow rows[] = {
    {"the model's coefficients cannot be read (letters in g(1,0))",
     "\"Stop - Program terminated.\" and exit status 2",
     [] {
       std::string directory = makeTempDirectory();
       // Eight characters, starting 4 bytes into the second 82-byte line, where the coefficient
       // stands.
       writeFile(directory + "/dipole.dat", damagedDipole(82 + 4, " abc.d  "));
       ProgramRun run = runBinary({}, oneReport, directory);
       EXPECT_EQ(run.status, 2);
       EXPECT_EQ(run.err, "");
       EXPECT_TRUE(
           endsWith(run.out, "Is this correct? (y/n):  \r\nStop - Program terminated.\r\n"));
       // The output file has been opened by then, but holds only a line end and no part of a
       // report.
       EXPECT_EQ(readFile(directory + "/out.txt"), "\r\n");
     }},
    {"standard output is /dev/full",
     "the run-time error report \"writing the console: No space left on device\", exit status 1",
     [] {
       std::string directory = directoryWith({"dipole.dat"});
       ProgramRun run = runBinary({}, oneReport, directory,
                                  [] { return replaceDescriptor(1, open("/dev/full", O_WRONLY)); });
       EXPECT_EQ(run.status, 1);
       expectReport(run, withError("writing the console", ENOSPC));
       // The first write is the welcome screen: the run ends before any
       // answer is taken, so no report file is made.
       EXPECT_EQ(filesIn(directory), std::set<std::string>{"dipole.dat"});
     }},
    {"standard output is a file under a 2 KiB file-size limit",
     "the run-time error report \"writing the console: File too large\", exit status 1; the "
     "console file holds the start of the output",
     [] {
       std::string directory = directoryWith({"dipole.dat"});
       const std::string console = directory + "/console.txt";
       // Without this the limit might never be reached, and the row would test nothing.
       ASSERT_GT(baseline().run.out.size(), 2048u);
       ProgramRun run = runBinary({}, oneReport, directory, [&] {
         return replaceDescriptor(1, open(console.c_str(), O_WRONLY | O_CREAT, 0600)) &&
                limitFileSize(2048);
       });
       EXPECT_EQ(run.status, 1);
       expectReport(run, withError("writing the console", EFBIG));
       std::string shown = readFile(console);
       EXPECT_LE(shown.size(), 2048u);
       EXPECT_TRUE(isPrefix(shown, baseline().run.out));
     }},
    {"standard output is a pipe whose reader has gone, SIGPIPE ignored",
     "the run-time error report \"writing the console: Broken pipe\", exit status 1",
     [] {
       std::string directory = directoryWith({"dipole.dat"});
       ProgramRun run = runBinary({}, oneReport, directory, [] {
         int ends[2];
         if (pipe(ends) != 0) return false;
         // With the read end closed no reader is left, so a write fails at once instead of filling
         // the pipe.
         close(ends[0]);
         signal(SIGPIPE, SIG_IGN);
         return replaceDescriptor(1, ends[1]);
       });
       EXPECT_EQ(run.status, 1);
       expectReport(run, withError("writing the console", EPIPE));
       EXPECT_EQ(filesIn(directory), std::set<std::string>{"dipole.dat"});
     }},
    {"standard output is a pipe whose reader has gone, SIGPIPE as by default",
     "the program ends quietly by SIGPIPE, as in any pipeline",
     [] {
       std::string directory = directoryWith({"dipole.dat"});
       ProgramRun run = runBinary({}, oneReport, directory, [] {
         int ends[2];
         if (pipe(ends) != 0) return false;
         close(ends[0]);
         // Set explicitly because an ignored SIGPIPE is inherited: if the test runner was started
         // with it ignored, the program would get EPIPE instead of the signal.
         signal(SIGPIPE, SIG_DFL);
         return replaceDescriptor(1, ends[1]);
       });
       // Death by a signal is given as 128 plus its number, as shells do; for SIGPIPE, 13 on
       // Linux, that is 141.
       EXPECT_EQ(run.status, 128 + SIGPIPE);
       EXPECT_EQ(run.err, "");
     }},
    {"standard input is closed",
     "read as empty: the run-time error report at the first answer, exit status 1",
     [] {
       std::string directory = directoryWith({"dipole.dat"});
       ProgramRun run = runBinary({}, oneReport, directory, [] { return close(0) == 0; });
       EXPECT_EQ(run.status, 1);
       expectReport(run, "end of console input while reading the answer to the welcome screen");
       EXPECT_TRUE(endsWith(run.out, "Press <return> to continue"));
       EXPECT_TRUE(isPrefix(run.out, baseline().run.out));
     }},
    {"standard input is a directory",
     "the run-time error report naming the error (Is a directory), exit status 1",
     [] {
       std::string directory = directoryWith({"dipole.dat"});
       ProgramRun run = runBinary({}, oneReport, directory, [] {
         // Opening a directory for reading succeeds; it is the later read that fails, with EISDIR.
         return replaceDescriptor(0, open(".", O_RDONLY | O_DIRECTORY));
       });
       EXPECT_EQ(run.status, 1);
       expectReport(run, withError("console input failed while reading the answer to the "
                                   "welcome screen",
                                   EISDIR));
       EXPECT_TRUE(isPrefix(run.out, baseline().run.out));
     }},
    {"standard input is /dev/null opened for writing only (0>/dev/null)",
     "the run-time error report naming the error (Bad file descriptor), exit status 1",
     [] {
       std::string directory = directoryWith({"dipole.dat"});
       // The descriptor is open, so a check for a closed input would not notice it; reading from
       // it gives EBADF.
       ProgramRun run = runBinary({}, oneReport, directory,
                                  [] { return replaceDescriptor(0, open("/dev/null", O_WRONLY)); });
       EXPECT_EQ(run.status, 1);
       expectReport(run, withError("console input failed while reading the answer to the "
                                   "welcome screen",
                                   EBADF));
     }},
    {"standard input is a non-blocking pipe, the answers arriving in two parts 0.3 s apart",
     "the program waits for the answers: the same output and report file as without the fault",
     [] {
       std::string directory = directoryWith({"dipole.dat"});
       // During the writer's pause a read returns EAGAIN instead of waiting, which must be taken
       // neither for the end of the input nor for an error.
       ProgramRun run = runBinary({}, "", directory, [] {
         int ends[2];
         if (pipe(ends) != 0) return false;
         pid_t writer = fork();
         if (writer < 0) return false;
         if (writer == 0) {
           close(ends[0]);
           // The 51 bytes are cut after 25, just behind the first digit of 1990.5. The program
           // must therefore join the two parts of a line as well as wait between lines.
           const size_t half = oneReport.size() / 2;
           if (write(ends[1], oneReport.data(), half) < 0) _exit(1);
           usleep(300000);
           if (write(ends[1], oneReport.data() + half, oneReport.size() - half) < 0) _exit(1);
           // _exit skips the exit handlers and buffered output that the forked writer has copied
           // from the test process.
           _exit(0);
         }
         // If the program kept this write end, it would be a writer to its own input and could
         // never see the end of it.
         close(ends[1]);
         return replaceDescriptor(0, ends[0]) && fcntl(0, F_SETFL, O_NONBLOCK) == 0;
       });
       EXPECT_EQ(run.status, 0) << run.err;
       EXPECT_EQ(run.out, baseline().run.out);
       EXPECT_EQ(readFile(directory + "/out.txt"), baseline().reportFile);
     }},
    {"standard output and standard error closed; the input ends at the menu choice",
     "fds 1 and 2 on /dev/null: the report file holds the report alone, exit status 1",
     [] {
       std::string directory = directoryWith({"dipole.dat"});
       // Lacks the final 0, so the input ends at the menu. With 1 and 2 free, the next files
       // opened would take those numbers and console text could land in the report; the exact
       // comparison below would show it.
       ProgramRun run = runBinary({}, "\ndipole.dat\ny\nout.txt\n" + point1990, directory,
                                  [] { return close(1) == 0 && close(2) == 0; });
       EXPECT_EQ(run.status, 1);
       EXPECT_EQ(readFile(directory + "/out.txt"), baseline().reportFile);
       EXPECT_EQ(filesIn(directory), (std::set<std::string>{"dipole.dat", "out.txt"}));
     }},
    {"an answer line of 128 MiB (the answer to the welcome screen), from a file",
     "memory stays bounded (peak resident set within 16 MiB of a run without it); the same "
     "output as without it",
     [] {
       std::string directory = directoryWith({"dipole.dat"});
       const std::string answers = directory + "/answers.txt";
       // Written piecewise and read from the file, so that no copy of it
       // is counted in the resident set of the program's process.
       int fd = open(answers.c_str(), O_WRONLY | O_CREAT, 0600);
       ASSERT_GE(fd, 0);
       // 128 pieces of 2^20 bytes hold no newline, so they run on into the leading newline of
       // oneReport and form one line of 2^27 bytes, the first answer.
       const std::string piece(1 << 20, 'x');
       for (int i = 0; i < 128; ++i) ASSERT_EQ(write(fd, piece.data(), piece.size()), 1 << 20);
       ASSERT_EQ(write(fd, oneReport.data(), oneReport.size()),
                 static_cast<ssize_t>(oneReport.size()));
       close(fd);
       auto fromFile = [&](const std::string& name) {
         // The name is captured by value because the hook runs after fromFile has returned and its
         // parameter is gone.
         return [name] { return replaceDescriptor(0, open(name.c_str(), O_RDONLY)); };
       };
       writeFile(directory + "/short.txt", oneReport);
       // A run of its own, not the baseline, so that both peaks are measured with the input read
       // from a file.
       ProgramRun reference = runBinary({}, "", directory, fromFile(directory + "/short.txt"));
       // The second run must find the directory as the first did, without a report file.
       std::filesystem::remove(directory + "/out.txt");
       ProgramRun run = runBinary({}, "", directory, fromFile(answers));
       EXPECT_EQ(run.status, 0) << run.err;
       EXPECT_LT(run.peakMemoryKb, reference.peakMemoryKb + 16 * 1024);
       EXPECT_EQ(run.out, baseline().run.out);
       EXPECT_EQ(readFile(directory + "/out.txt"), baseline().reportFile);
     }},
    {"the output file under a 1 KiB file-size limit; the second report does not fit",
     "the run-time error report \"writing the output file out.txt: File too large\", exit status "
     "1; the file is cut back to the first report",
     [] {
       std::string directory = directoryWith({"dipole.dat"});
       // The first report has to fit, so that only the second one meets the limit.
       ASSERT_LE(baseline().reportFile.size(), 1024u);
       ProgramRun run =
           runBinary({}, "\ndipole.dat\ny\nout.txt\n" + point1990 + "2\n" + point1991 + "0\n",
                     directory, [] { return limitFileSize(1024); });
       EXPECT_EQ(run.status, 1);
       expectReport(run, withError("writing the output file out.txt", EFBIG));
       EXPECT_EQ(readFile(directory + "/out.txt"), baseline().reportFile);
     }},
    {"the model file named is a FIFO with a writer waiting to open it",
     "refused with error 6418 without opening it (the writer keeps waiting); the next name is "
     "asked and used",
     [] {
       std::string directory = directoryWith({"dipole.dat"});
       const std::string fifo = directory + "/fifo.dat";
       ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
       pid_t writer = fork();
       ASSERT_GE(writer, 0);
       if (writer == 0) {
         // Opening a FIFO for writing blocks until someone opens it for reading. The writer thus
         // serves as a detector: it gets past this line only if the program opens the file.
         int fd = open(fifo.c_str(), O_WRONLY);
         _exit(fd < 0 ? 1 : 0);
       }
       ASSERT_TRUE(isSleeping(writer)) << "the writer did not come to wait in open";
       ProgramRun run = runBinary({}, "\nfifo.dat\n" + oneReport.substr(1), directory);
       int status = 0;
       // With WNOHANG, 0 means that the child is still running, so nobody has opened the FIFO.
       // Only after this check is the writer killed, and then reaped so that no zombie stays.
       EXPECT_EQ(waitpid(writer, &status, WNOHANG), 0) << "the writer was let through";
       kill(writer, SIGKILL);
       waitpid(writer, &status, 0);
       EXPECT_NE(run.out.find("error #:6418"), std::string::npos);
       EXPECT_EQ(run.status, 0) << run.err;
       EXPECT_EQ(readFile(directory + "/out.txt"), baseline().reportFile);
     }},
    {"the model file has 2^31 lines (a sparse file of 2^31 x 82 bytes)",
     "refused with error 6418 at once, as a line number could not address it",
     [] {
       std::string directory = directoryWith({"dipole.dat"});
       const std::string huge = directory + "/huge.dat";
       int fd = open(huge.c_str(), O_WRONLY | O_CREAT, 0600);
       ASSERT_GE(fd, 0);
       // The shift is done in 64 bits, as 2^31 does not fit a 32-bit int. The length is
       // 176,093,659,136 bytes, of which the sparse file stores none.
       ASSERT_EQ(ftruncate(fd, static_cast<off_t>(std::int64_t{1} << 31) * 82), 0);
       close(fd);
       ProgramRun run = runBinary({}, "\nhuge.dat\n" + oneReport.substr(1), directory);
       EXPECT_NE(run.out.find("error #:6418"), std::string::npos);
       EXPECT_EQ(run.status, 0) << run.err;
       EXPECT_EQ(readFile(directory + "/out.txt"), baseline().reportFile);
     }},
    {"the model name holds ESC [2J and BEL",
     "each control character shown as \"?\" on the console and in the output file",
     [] {
       std::string directory = makeTempDirectory();
       // These seven bytes cover the name TESTDIP, whose eighth column, a space, remains. Each
       // control character becomes one "?", so the shown name has the same width.
       writeFile(directory + "/dipole.dat", damagedDipole(4, "\x1b[2J\aAB"));
       ProgramRun run = runBinary({}, oneReport, directory);
       EXPECT_EQ(run.status, 0) << run.err;
       EXPECT_NE(run.out.find("\r\nModel:             ?[2J?AB \r\n"), std::string::npos);
       // The search begins at "Model:", so escape characters printed earlier do not count.
       EXPECT_EQ(run.out.find('\x1b', run.out.find("Model:")), std::string::npos);
       std::string expected = baseline().reportFile;
       expected.replace(expected.find("TESTDIP "), 8, "?[2J?AB ");
       EXPECT_EQ(readFile(directory + "/out.txt"), expected);
     }},
};

TEST(FaultTable, EveryRow) {
  ASSERT_EQ(baseline().run.status, 0) << baseline().run.err;
  int held = 0;
  for (const FaultRow& row : rows) {
    SCOPED_TRACE(std::string(row.fault) + " -> " + row.expected);
    const auto* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    // The framework keeps one result for the whole test. Only the parts added during this row's
    // check are looked at, so an earlier row's failure is not charged to this one: with 2 parts
    // before and 3 after, only the part at index 2 is examined.
    const int partsBefore = result->total_part_count();
    row.check();
    bool ok = true;
    for (int i = partsBefore; i < result->total_part_count(); ++i)
      ok = ok && !result->GetTestPartResult(i).failed();
    held += ok ? 1 : 0;
    std::cout << (ok ? "held:   " : "FAILED: ") << row.fault << "\n";
  }
  std::cout << held << " of " << std::size(rows) << " fault rows held\n";
}

}  // namespace
}  // namespace corvane::testing
