// Faults injected on purpose, one row each: how the fault is produced,
// what must happen, and that nothing else changed. The program's rows run
// it on the dipole fixture with an output file and compare what it left
// with a run without the fault: the console output is the same or a prefix
// of it, the report file holds whole reports only, and no other file
// appears. The converter's rows check that OUTPUT is the old file or the
// whole new one and that no other path is touched; the model check's rows
// run `corvane-model --check` or `--list` on a damaged model data file. A
// row that fails names itself; the last line printed tells how many rows
// held.
// CORVANE_BINARY=<path> and CORVANE_MODEL_TOOL=<path> run the tables on
// another build.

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
#include <utility>

#include "support/session_fixtures.h"
#include "support/tool_run.h"

namespace corvane::testing {
namespace {

const std::string point1990 = "y\n1990.5\n2\nk6371.2\ny\n0\n0\ny\n";
const std::string point1991 = "y\n1991\n2\nk6371.2\ny\n0\n0\ny\n";
// The leading newline answers the welcome screen, and the closing 0 is the menu choice that ends
// the run. Rows that first give a bad model name send their own newline and then
// oneReport.substr(1), so the welcome screen is not answered twice.
const std::string oneReport = "\ndipole.dat\ny\nout.txt\n" + point1990 + "0\n";

// The run without a fault, and the file report of its one point.
struct Baseline {
  // Holds the exit status and the complete console output, against which the rows compare whole or
  // as a prefix.
  ProgramRun run;
  std::string reportFile;
};

// The program runs on the first call and the result is kept for later ones. The Program test makes
// that call before its rows start, so a broken setup shows there and not as a failure of some row.
const Baseline& baseline() {
  static const Baseline b = [] {
    std::string directory = directoryWith({"dipole.dat"});
    Baseline result;
    result.run = runBinary({}, oneReport, directory);
    result.reportFile = readFile(directory + "/out.txt");
    return result;
  }();
  return b;
}

// Gives bare names in a set, so the order in which the directory lists them does not matter. An
// exact comparison with the expected set also shows a stray temporary file.
std::set<std::string> filesIn(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    names.insert(entry.path().filename().string());
  return names;
}

bool isPrefix(const std::string& part, const std::string& whole) {
  // An empty part counts as a prefix. A part longer than the whole is refused, as compare stops at
  // the end of the whole and finds the lengths unequal.
  return whole.compare(0, part.size(), part) == 0 && part.size() <= whole.size();
}

// Puts `fd` in place of `target` in the child.
bool replaceDescriptor(int target, int fd) {
  // A negative fd is refused here, so callers can pass the result of open directly and a failed
  // open makes the setup return false.
  if (fd < 0 || dup2(fd, target) != target) return false;
  // The spare descriptor is closed so that the program starts with the target alone. When open
  // already returned the target number, closing it would undo the replacement.
  if (fd != target) close(fd);
  return true;
}

bool limitFileSize(rlim_t bytes) {
  // Sets the soft and the hard limit alike. The limit holds for each regular file the process
  // writes, so a row that means to stop one file must keep the others below it.
  struct rlimit limit = {bytes, bytes};
  return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

// The run-time error report, alone on standard error, holds `text`.
void expectReport(const ProgramRun& run, const std::string& text) {
  // Two checks: standard error is one report and nothing else, and that report names the failure
  // the row produced. Either failure prints the whole of standard error.
  EXPECT_TRUE(isOneRunTimeErrorReport(run.err)) << run.err;
  EXPECT_NE(run.err.find(text), std::string::npos) << run.err;
}

std::string withError(const std::string& text, int error) {
  // The error text is taken from the C library, so the expected message follows the errno value:
  // ENOSPC after "writing the console" gives "writing the console: No space left on device" on
  // Linux.
  return text + ": " + std::strerror(error);
}

// The dipole fixture with `bytes` put at `offset`.
std::string damagedDipole(size_t offset, const std::string& bytes) {
  std::string model = readFile(sourcePath("tests/fixtures/dipole.dat"));
  // As many bytes are taken out as are put in, so the lines keep their places at multiples of 82.
  // The damage must lie wholly inside the file, or the file would grow.
  return model.replace(offset, bytes.size(), bytes);
}

// Whether process `pid` has come to sleep (within a second): a child whose
// only call is a blocking open is then waiting in it.
bool isSleeping(pid_t pid) {
  // 100 tries with 10 ms between them make up the second. An unreadable stat file gives no match
  // and is simply tried again.
  for (int tries = 0; tries < 100; ++tries) {
    std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    // The process name stands in parentheses and may itself hold a closing one, so the last one is
    // sought. The state letter follows it after a blank, and S is an interruptible sleep.
    size_t close = stat.rfind(')');
    if (close != std::string::npos && stat.compare(close, 3, ") S") == 0) return true;
    usleep(10000);
  }
  return false;
}

// The two texts only describe the row in traces and on the console; nothing compares them with
// what check does, so they have to be changed along with it.
struct FaultRow {
  const char* fault;     // how it is produced
  const char* expected;  // what must happen
  // Returns nothing, as the ASSERT macros require. A failed ASSERT leaves this function alone, and
  // the table goes on with the next row.
  std::function<void()> check;
};

// The table is built before main, but its functions run later from runRows, so no program is
// started and no baseline taken while the globals are being set up.
const FaultRow rows[] = {
    {"the model's coefficients cannot be read (letters in g(1,0))",
     "\"Stop - Program terminated.\" and exit status 2",
     [] {
       std::string directory = makeTempDirectory();
       // Offset 86 is the fifth byte of the second line, the first one after the header. The eight
       // bytes put there are not a number, while the line keeps its length.
       writeFile(directory + "/dipole.dat", damagedDipole(82 + 4, " abc.d  "));
       ProgramRun run = runBinary({}, oneReport, directory);
       EXPECT_EQ(run.status, 2);
       // This stop is part of the console dialog and not a run-time error report, so standard
       // error stays empty.
       EXPECT_EQ(run.err, "");
       EXPECT_TRUE(
           endsWith(run.out, "Is this correct? (y/n):  \r\nStop - Program terminated.\r\n"));
       // The output file is already open when the coefficients fail, so it exists, with an empty
       // line in it and no report.
       EXPECT_EQ(readFile(directory + "/out.txt"), "\r\n");
     }},
    {"standard output is /dev/full",
     "the run-time error report \"writing the console: No space left on device\", exit status 1",
     [] {
       std::string directory = directoryWith({"dipole.dat"});
       // The last argument is run in the child before the program starts, so the redirection
       // leaves the test's own descriptors alone. On /dev/full a write fails with ENOSPC, though
       // opening it succeeds.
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
       // If the whole console output fitted in 2048 bytes, the limit would not be reached and the
       // row would test nothing.
       ASSERT_GT(baseline().run.out.size(), 2048u);
       // The file is opened first and the limit set only if that worked. A false result from
       // either step reports that the setup failed.
       ProgramRun run = runBinary({}, oneReport, directory, [&] {
         return replaceDescriptor(1, open(console.c_str(), O_WRONLY | O_CREAT, 0600)) &&
                limitFileSize(2048);
       });
       EXPECT_EQ(run.status, 1);
       expectReport(run, withError("writing the console", EFBIG));
       std::string shown = readFile(console);
       // How much was written before the failure depends on how the output is divided into writes,
       // so only the upper bound and the prefix are checked, not an exact length.
       EXPECT_LE(shown.size(), 2048u);
       EXPECT_TRUE(isPrefix(shown, baseline().run.out));
     }},
    {"standard output is a file whose size limit falls in the last write (after menu choice 0)",
     "the run-time error report \"writing the console: File too large\", exit status 1, not 0",
     [] {
       std::string directory = directoryWith({"dipole.dat"});
       const std::string console = directory + "/console.txt";
       // The closing lines after the last answer are longer than 5 bytes.
       const rlim_t limit = baseline().run.out.size() - 5;
       ProgramRun run = runBinary({}, oneReport, directory, [&] {
         return replaceDescriptor(1, open(console.c_str(), O_WRONLY | O_CREAT, 0600)) &&
                limitFileSize(limit);
       });
       EXPECT_EQ(run.status, 1);
       expectReport(run, withError("writing the console", EFBIG));
       // The kernel writes up to the limit before it refuses more, so the file holds exactly the
       // first size - 5 bytes. An error in this last write must still reach the exit status.
       EXPECT_EQ(readFile(console), baseline().run.out.substr(0, limit));
       // The report was complete before the console failed. The limit does not touch it: other
       // rows require over 2048 bytes of console output and at most 1024 of report.
       EXPECT_EQ(readFile(directory + "/out.txt"), baseline().reportFile);
     }},
    {"standard output is a pipe whose reader has gone, SIGPIPE ignored",
     "the run-time error report \"writing the console: Broken pipe\", exit status 1",
     [] {
       std::string directory = directoryWith({"dipole.dat"});
       ProgramRun run = runBinary({}, oneReport, directory, [] {
         int ends[2];
         if (pipe(ends) != 0) return false;
         // With the only reading end closed, a write to the pipe has no reader and raises SIGPIPE,
         // or fails with EPIPE where the signal is ignored.
         close(ends[0]);
         // An ignored signal stays ignored across exec, so the program starts with this setting
         // and gets EPIPE from the write instead of being ended.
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
         // Set explicitly because the test may itself have been started with SIGPIPE ignored, and
         // the child would inherit that.
         signal(SIGPIPE, SIG_DFL);
         return replaceDescriptor(1, ends[1]);
       });
       // Death by a signal is given as 128 plus its number, as shells do: SIGPIPE is 13 on Linux,
       // so 141 is expected. An error report on standard error would mean that the program had
       // handled the failure itself.
       EXPECT_EQ(run.status, 128 + SIGPIPE);
       EXPECT_EQ(run.err, "");
     }},
    {"standard input is closed",
     "read as empty: the run-time error report at the first answer, exit status 1",
     [] {
       std::string directory = directoryWith({"dipole.dat"});
       // Descriptor 0 is really closed here, unlike an empty input, where a read would succeed and
       // give nothing. The row wants the two treated alike.
       ProgramRun run = runBinary({}, oneReport, directory, [] { return close(0) == 0; });
       EXPECT_EQ(run.status, 1);
       expectReport(run, "end of console input while reading the answer to the welcome screen");
       EXPECT_TRUE(endsWith(run.out, "Press <return> to continue"));
       // The prompt is still shown in full before the answer is asked for, so the console must
       // match the start of the baseline up to that point.
       EXPECT_TRUE(isPrefix(run.out, baseline().run.out));
     }},
    {"standard input is a directory",
     "the run-time error report naming the error (Is a directory), exit status 1",
     [] {
       std::string directory = directoryWith({"dipole.dat"});
       ProgramRun run = runBinary({}, oneReport, directory, [] {
         // A directory can be opened for reading, but read on it fails with EISDIR. The program
         // must tell this failure from the plain end of the input.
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
       // The descriptor is open, so it does not count as closed, yet reading from it fails with
       // EBADF because it was opened for writing only.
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
       // The empty answer text plays no part, since the setup puts its own pipe in place of
       // standard input.
       ProgramRun run = runBinary({}, "", directory, [] {
         int ends[2];
         if (pipe(ends) != 0) return false;
         // The writer is a separate process, because the child itself goes on to become the
         // program and cannot also feed it.
         pid_t writer = fork();
         if (writer < 0) return false;
         if (writer == 0) {
           close(ends[0]);
           // The 51 bytes of oneReport divide into 25 and 26. The first part ends after the "1" of
           // "1990.5", so the program must also join one answer line from two reads.
           const size_t half = oneReport.size() / 2;
           if (write(ends[1], oneReport.data(), half) < 0) _exit(1);
           // During the pause the pipe is empty but still has a writer, so a non-blocking read
           // fails with EAGAIN. That must be taken as "wait", not as an error or the end of the
           // input.
           usleep(300000);
           if (write(ends[1], oneReport.data() + half, oneReport.size() - half) < 0) _exit(1);
           // _exit leaves out the exit handlers and buffered output that the fork copied from the
           // test process.
           _exit(0);
         }
         // If the reading process kept this end, the pipe would still have a writer after the real
         // one has gone, and the end of the input would not be seen.
         close(ends[1]);
         // O_NONBLOCK is set on the reading end only. The flag belongs to the open pipe end and
         // not to the descriptor number, so it lasts through exec.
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
       // The closing 0 is left out, so the input ends at the menu and the program has an error to
       // report with nowhere to show it.
       ProgramRun run = runBinary({}, "\ndipole.dat\ny\nout.txt\n" + point1990, directory,
                                  [] { return close(1) == 0 && close(2) == 0; });
       EXPECT_EQ(run.status, 1);
       // If descriptors 1 and 2 stayed free, the next files opened would get those numbers, and
       // console text or the error report would land in one of them. An exact match of the report
       // file rules that out.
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
       // 128 pieces of 1 MiB (1048576 bytes) make 128 MiB. They hold no newline, so together they
       // form a single line.
       const std::string piece(1 << 20, 'x');
       for (int i = 0; i < 128; ++i) ASSERT_EQ(write(fd, piece.data(), piece.size()), 1 << 20);
       // The newline at the start of oneReport ends the long line, which thereby becomes the
       // answer to the welcome screen. The answers after it are the usual ones.
       ASSERT_EQ(write(fd, oneReport.data(), oneReport.size()),
                 static_cast<ssize_t>(oneReport.size()));
       close(fd);
       auto fromFile = [&](const std::string& name) {
         // The name is captured by value, because the returned function is called after fromFile
         // has returned and its parameter is gone.
         return [name] { return replaceDescriptor(0, open(name.c_str(), O_RDONLY)); };
       };
       writeFile(directory + "/short.txt", oneReport);
       // The reference also reads its answers from a file, so the two runs differ only in the
       // length of the first line.
       ProgramRun reference = runBinary({}, "", directory, fromFile(directory + "/short.txt"));
       // The second run must start without an output file as the first did, and the last check
       // must read what that run wrote.
       std::filesystem::remove(directory + "/out.txt");
       ProgramRun run = runBinary({}, "", directory, fromFile(answers));
       EXPECT_EQ(run.status, 0) << run.err;
       // The allowance is 16 * 1024 KiB, an eighth of the long line, so a program that kept the
       // line in memory would go far beyond it.
       EXPECT_LT(run.peakMemoryKb, reference.peakMemoryKb + 16 * 1024);
       EXPECT_EQ(run.out, baseline().run.out);
       EXPECT_EQ(readFile(directory + "/out.txt"), baseline().reportFile);
     }},
    {"the output file under a 1 KiB file-size limit; the second report does not fit",
     "the run-time error report \"writing the output file out.txt: File too large\", exit status "
     "1; the file is cut back to the first report",
     [] {
       std::string directory = directoryWith({"dipole.dat"});
       // The first report has to fit under the limit, or the run would fail one report too early
       // and leave nothing to cut back to.
       ASSERT_LE(baseline().reportFile.size(), 1024u);
       // Menu choice 2 goes on to a second point, for 1991. Its report starts below the 1024 bytes
       // and would end above them.
       ProgramRun run =
           runBinary({}, "\ndipole.dat\ny\nout.txt\n" + point1990 + "2\n" + point1991 + "0\n",
                     directory, [] { return limitFileSize(1024); });
       EXPECT_EQ(run.status, 1);
       expectReport(run, withError("writing the output file out.txt", EFBIG));
       // The part of the second report that was written before the failure must be gone again, so
       // the file equals the baseline with its one report.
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
         // Opening a FIFO for writing blocks until some process opens it for reading, so this
         // child stays here as long as the program leaves the FIFO alone.
         int fd = open(fifo.c_str(), O_WRONLY);
         _exit(fd < 0 ? 1 : 0);
       }
       // The wait is needed before the program starts: a writer that had not yet reached open
       // would look undisturbed whatever the program did.
       ASSERT_TRUE(isSleeping(writer)) << "the writer did not come to wait in open";
       ProgramRun run = runBinary({}, "\nfifo.dat\n" + oneReport.substr(1), directory);
       int status = 0;
       // With WNOHANG, 0 means that the child is still running. Had the program opened the FIFO,
       // even briefly, the writer's open would have returned and the child would have ended.
       EXPECT_EQ(waitpid(writer, &status, WNOHANG), 0) << "the writer was let through";
       // The writer would otherwise wait in open for good. The second waitpid collects it, so no
       // dead process is left behind.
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
       // ftruncate sets the length of 176093659136 bytes without writing data, so hardly any disk
       // space is used. The shift is done in 64 bits because 2^31 does not fit an int: the largest
       // is 2147483647.
       ASSERT_EQ(ftruncate(fd, static_cast<off_t>(std::int64_t{1} << 31) * 82), 0);
       close(fd);
       ProgramRun run = runBinary({}, "\nhuge.dat\n" + oneReport.substr(1), directory);
       EXPECT_NE(run.out.find("error #:6418"), std::string::npos);
       // The refusal of a model file is not the end of the run: the next name is taken from the
       // same input, and the run ends as usual.
       EXPECT_EQ(run.status, 0) << run.err;
       EXPECT_EQ(readFile(directory + "/out.txt"), baseline().reportFile);
     }},
    {"the model name holds ESC [2J and BEL",
     "each control character shown as \"?\" on the console and in the output file",
     [] {
       std::string directory = makeTempDirectory();
       // The seven bytes take the place of the name TESTDIP at offset 4, so nothing after them in
       // the header moves.
       writeFile(directory + "/dipole.dat", damagedDipole(4, "\x1b[2J\aAB"));
       ProgramRun run = runBinary({}, oneReport, directory);
       EXPECT_EQ(run.status, 0) << run.err;
       EXPECT_NE(run.out.find("\r\nModel:             ?[2J?AB \r\n"), std::string::npos);
       // Only the output from the first "Model:" on is searched for the escape character; the
       // check says nothing about the screens before it.
       EXPECT_EQ(run.out.find('\x1b', run.out.find("Model:")), std::string::npos);
       std::string expected = baseline().reportFile;
       // Eight characters replace eight, so the expected report differs from the baseline in the
       // model name alone, and its columns stay in line.
       expected.replace(expected.find("TESTDIP "), 8, "?[2J?AB ");
       EXPECT_EQ(readFile(directory + "/out.txt"), expected);
     }},
    {"a FILE argument of 80 characters (./dipole.dat with 69 slashes), the file name answered "
     "blank",
     "refused before the run starts, on standard error, exit status 1 (was: cut to 79, which "
     "named no file); one of 79 characters is used whole",
     [] {
       std::string directory = directoryWith({"dipole.dat"});
       // The first newline answers the welcome screen and the second is the blank file name, which
       // leaves the choice to the FILE argument.
       const std::string answers = "\n\ny\nout.txt\n" + point1990 + "0\n";
       // One dot, 68 slashes and the 10 characters of dipole.dat make 79. Repeated slashes count
       // as one in a path, so the long name still leads to the file.
       const std::string fits = "." + std::string(68, '/') + "dipole.dat";
       ASSERT_EQ(fits.size(), 79u);
       ProgramRun used = runBinary({fits}, answers, directory);
       EXPECT_EQ(used.status, 0) << used.err;
       EXPECT_EQ(readFile(directory + "/out.txt"), baseline().reportFile);
       // Removed so that the last check can tell whether the refused run made an output file of
       // its own.
       std::filesystem::remove(directory + "/out.txt");
       // Dropping the dot leaves 78 characters, and "./" before them makes 80, one over the limit,
       // for the same file.
       ProgramRun run = runBinary({"./" + fits.substr(1)}, answers, directory);
       EXPECT_EQ(run.status, 1);
       EXPECT_EQ(run.out, "");
       EXPECT_EQ(run.err,
                 "corvane: FILE 1 is 80 characters long; a file name is at most 79: give a "
                 "shorter path\n");
       EXPECT_EQ(filesIn(directory), std::set<std::string>{"dipole.dat"});
     }},
};

// The converter: a directory holding the WMM fixture as in.cof and,
// where a row needs one, an existing out.dat.
const std::string kept = "an earlier file, to be kept\n";

// Each call makes a new directory, because rows overwrite in.cof or leave files behind, and the
// lists of names they compare must start from in.cof alone.
std::string converterDirectory() {
  std::string directory = makeTempDirectory();
  writeFile(directory + "/in.cof", readFile(sourcePath("tests/fixtures/tiny.cof")));
  return directory;
}

// What the converter writes from in.cof, made into a fresh name.
std::string convertedFixture() {
  // Converted once, without a fault, and kept. The exit status is not looked at here; the
  // Converter test requires the bytes not to be empty before it starts the rows.
  static const std::string bytes = [] {
    std::string directory = converterDirectory();
    runModelTool({"in.cof", "fresh.dat"}, directory);
    return readFile(directory + "/fresh.dat");
  }();
  return bytes;
}

// The write of the model data file (492 bytes) fails; the messages fit.
bool limitBelowTheModelFile() { return limitFileSize(300); }

// Ends the converter if it hangs, so the table goes on.
bool endIfHanging() {
  // A pending alarm survives exec. After 10 seconds SIGALRM ends the program, unless it handles
  // the signal, and the row fails on the exit status.
  alarm(10);
  return true;
}

std::string linkTarget(const std::string& path) {
  std::error_code error;
  // For a path that is not a symbolic link the error code is set and the result is empty, so a
  // link replaced by a plain file fails the comparison and throws nothing.
  return std::filesystem::read_symlink(path, error).string();
}

const FaultRow converterRows[] = {
    {"--force onto an existing OUTPUT, the write failing (file-size limit, as on a full disk)",
     "\"cannot write out.dat: File too large\", exit status 1; OUTPUT as it was, no other file",
     [] {
       std::string directory = converterDirectory();
       writeFile(directory + "/out.dat", kept);
       ProgramRun run =
           runModelTool({"--force", "in.cof", "out.dat"}, directory, limitBelowTheModelFile);
       EXPECT_EQ(run.status, 1);
       EXPECT_EQ(run.err, "corvane-model: " + withError("cannot write out.dat", EFBIG) + "\n");
       EXPECT_EQ(readFile(directory + "/out.dat"), kept);
       // Besides the old contents, the list of names is checked, as a converter that writes to a
       // temporary file first must also take that away when the write fails.
       EXPECT_EQ(filesIn(directory), (std::set<std::string>{"in.cof", "out.dat"}));
     }},
    {"--force onto a symbolic link to a regular file",
     "the file it points to is replaced whole; the link stays",
     [] {
       std::string directory = converterDirectory();
       writeFile(directory + "/target.dat", kept);
       // The link text is relative and is resolved from the directory of the link, so it points to
       // the target.dat beside it.
       ASSERT_EQ(symlink("target.dat", (directory + "/out.dat").c_str()), 0);
       ProgramRun run = runModelTool({"--force", "in.cof", "out.dat"}, directory);
       EXPECT_EQ(run.status, 0) << run.err;
       // A rename onto out.dat itself would put a regular file where the link was. The new bytes
       // must arrive in target.dat with the link still pointing there.
       EXPECT_EQ(linkTarget(directory + "/out.dat"), "target.dat");
       EXPECT_EQ(readFile(directory + "/target.dat"), convertedFixture());
       EXPECT_EQ(filesIn(directory), (std::set<std::string>{"in.cof", "out.dat", "target.dat"}));
     }},
    {"--force onto a symbolic link to a regular file, the write failing",
     "exit status 1; the file pointed to as it was, the link kept, no other file",
     [] {
       std::string directory = converterDirectory();
       writeFile(directory + "/target.dat", kept);
       ASSERT_EQ(symlink("target.dat", (directory + "/out.dat").c_str()), 0);
       ProgramRun run =
           runModelTool({"--force", "in.cof", "out.dat"}, directory, limitBelowTheModelFile);
       EXPECT_EQ(run.status, 1);
       EXPECT_EQ(linkTarget(directory + "/out.dat"), "target.dat");
       // Following the link must not weaken the rule for a failed write: the earlier bytes are
       // still in the target, whole.
       EXPECT_EQ(readFile(directory + "/target.dat"), kept);
       EXPECT_EQ(filesIn(directory), (std::set<std::string>{"in.cof", "out.dat", "target.dat"}));
     }},
    {"--force onto a symbolic link to a device (/dev/full)",
     "refused: \"it is a device\", exit status 1; the link and the device kept",
     [] {
       std::string directory = converterDirectory();
       ASSERT_EQ(symlink("/dev/full", (directory + "/out.dat").c_str()), 0);
       ProgramRun run = runModelTool({"--force", "in.cof", "out.dat"}, directory);
       EXPECT_EQ(run.status, 1);
       EXPECT_EQ(run.err,
                 "corvane-model: cannot replace out.dat: it is a device; only a regular file is "
                 "replaced\n");
       EXPECT_EQ(linkTarget(directory + "/out.dat"), "/dev/full");
       struct stat status;
       // stat follows links and asks about the device itself. A converter that replaced the target
       // of the link by a regular file would fail here if it had the rights to do so.
       EXPECT_TRUE(stat("/dev/full", &status) == 0 && S_ISCHR(status.st_mode));
     }},
    {"--force onto a FIFO", "refused at once: \"it is a FIFO\", exit status 1; the FIFO kept",
     [] {
       std::string directory = converterDirectory();
       ASSERT_EQ(mkfifo((directory + "/out.dat").c_str(), 0600), 0);
       // Nobody reads from this FIFO, so opening it for writing would block. The alarm turns such
       // a hang into a failed row.
       ProgramRun run = runModelTool({"--force", "in.cof", "out.dat"}, directory, endIfHanging);
       EXPECT_EQ(run.status, 1);
       EXPECT_EQ(run.err,
                 "corvane-model: cannot replace out.dat: it is a FIFO; only a regular file is "
                 "replaced\n");
       struct stat status;
       // lstat looks at the name itself, which must still be a FIFO and not a regular file put in
       // its place.
       EXPECT_TRUE(lstat((directory + "/out.dat").c_str(), &status) == 0 &&
                   S_ISFIFO(status.st_mode));
     }},
    {"--force onto a directory",
     "refused: \"it is a directory\", exit status 1; the directory kept",
     [] {
       std::string directory = converterDirectory();
       ASSERT_EQ(mkdir((directory + "/out.dat").c_str(), 0700), 0);
       ProgramRun run = runModelTool({"--force", "in.cof", "out.dat"}, directory);
       EXPECT_EQ(run.status, 1);
       EXPECT_EQ(run.err,
                 "corvane-model: cannot replace out.dat: it is a directory; only a regular file "
                 "is replaced\n");
       EXPECT_TRUE(std::filesystem::is_directory(directory + "/out.dat"));
     }},
    {"a new OUTPUT, the write failing (file-size limit)",
     "\"cannot write out.dat: File too large\", exit status 1; no partial file, no other file",
     [] {
       std::string directory = converterDirectory();
       // No --force is given, since out.dat does not exist yet. The same write failure must then
       // leave no out.dat at all, where the earlier row keeps the old one.
       ProgramRun run = runModelTool({"in.cof", "out.dat"}, directory, limitBelowTheModelFile);
       EXPECT_EQ(run.status, 1);
       EXPECT_EQ(run.err, "corvane-model: " + withError("cannot write out.dat", EFBIG) + "\n");
       EXPECT_EQ(filesIn(directory), std::set<std::string>{"in.cof"});
     }},
    {"INPUT a device (/dev/null)",
     "refused before reading: \"it is a device, not a coefficient file\", exit status 1",
     [] {
       std::string directory = converterDirectory();
       // Reading /dev/null would give an end of file at once, as an empty file does, so the
       // expected message has to come from the kind of file and not from its contents.
       ProgramRun run = runModelTool({"/dev/null", "out.dat"}, directory, endIfHanging);
       EXPECT_EQ(run.status, 1);
       EXPECT_EQ(run.err,
                 "corvane-model: cannot read /dev/null: it is a device, not a coefficient file\n");
       EXPECT_EQ(filesIn(directory), std::set<std::string>{"in.cof"});
     }},
    {"INPUT a regular file of 5 MiB", "refused: \"larger than 4 MiB\", exit status 1",
     [] {
       std::string directory = converterDirectory();
       // 5 << 20 is 5242880 bytes, over the limit of 4194304. Blanks are enough, as the size alone
       // must decide.
       writeFile(directory + "/big.cof", std::string(5 << 20, ' '));
       ProgramRun run = runModelTool({"big.cof", "out.dat"}, directory);
       EXPECT_EQ(run.status, 1);
       EXPECT_EQ(run.err,
                 "corvane-model: cannot read big.cof: larger than 4 MiB, more than any "
                 "coefficient file\n");
       EXPECT_EQ(filesIn(directory), (std::set<std::string>{"big.cof", "in.cof"}));
     }},
    {"a number word of 20 digits in an SHC table",
     "refused as not a decimal number, naming its line, exit status 2 (no overflow)",
     [] {
       std::string directory = converterDirectory();
       std::string table = readFile(sourcePath("tests/fixtures/tiny.shc"));
       // Twenty nines are more than 2^64 - 1, which is 18446744073709551615, so the digits do not
       // fit a 64-bit integer and must be refused rather than wrapped to another value.
       table.replace(table.find("-29496.57"), 9, "99999999999999999999");
       writeFile(directory + "/in.shc", table);
       ProgramRun run = runModelTool({"in.shc", "out.dat"}, directory);
       EXPECT_EQ(run.status, 2);
       EXPECT_EQ(run.err,
                 "corvane-model: in.shc:4: value '99999999999999999999' is not a decimal "
                 "number\n");
       EXPECT_EQ(filesIn(directory), (std::set<std::string>{"in.cof", "in.shc"}));
     }},
    {"a WMM file cut after a whole degree (no closing lines)",
     "refused as incomplete, naming its last line, exit status 2",
     [] {
       std::string directory = converterDirectory();
       std::string cof = readFile(directory + "/in.cof");
       writeFile(directory + "/in.cof", cof.substr(0, cof.find("  2  0")));
       ProgramRun run = runModelTool({"in.cof", "out.dat"}, directory);
       EXPECT_EQ(run.status, 2);
       EXPECT_EQ(run.err,
                 "corvane-model: in.cof:3: the file ends after degree 1 without its two closing "
                 "lines of 9s: it is incomplete\n");
       EXPECT_EQ(filesIn(directory), std::set<std::string>{"in.cof"});
     }},
    {"a WMM epoch of 123456789, or one whose end of validity (epoch + 5) is 100004.99",
     "refused, naming the year and its 8 columns, exit status 2; no OUTPUT (the fields were left "
     "blank and read as 0)",
     [] {
       // Each epoch reaches a different check. 123456789.00 is itself too wide, while 99999.99
       // just fills 8 columns and only the year 5 later, 100004.99, needs 9.
       const std::pair<const char*, const char*> epochs[] = {
           {"123456789", "the epoch 123456789.00"}, {"99999.99", "the last year 100004.99"}};
       for (const auto& [epoch, what] : epochs) {
         // A fresh directory for each epoch, because in.cof is overwritten and the search for
         // "2025.0" needs the undamaged text.
         std::string directory = converterDirectory();
         std::string cof = readFile(directory + "/in.cof");
         writeFile(directory + "/in.cof", cof.replace(cof.find("2025.0"), 6, epoch));
         ProgramRun run = runModelTool({"in.cof", "out.dat"}, directory);
         EXPECT_EQ(run.status, 2);
         EXPECT_EQ(run.err, "corvane-model: in.cof:1: " + std::string(what) +
                                " of WMM2025 does not fit the 8 columns of a model data file's "
                                "header line\n");
         EXPECT_EQ(filesIn(directory), std::set<std::string>{"in.cof"});
       }
     }},
    {"a WMM model name holding ESC [2J and BEL",
     "each control character shown as \"?\" in the message and in the header line written",
     [] {
       std::string directory = converterDirectory();
       std::string cof = readFile(directory + "/in.cof");
       writeFile(directory + "/in.cof", cof.replace(cof.find("WMM-2025"), 8, "WMM\x1b[2J\a-2025"));
       ProgramRun run = runModelTool({"in.cof", "out.dat"}, directory);
       EXPECT_EQ(run.status, 0) << run.err;
       // Only the first line of the output is compared; what may follow it is left open.
       EXPECT_EQ(run.out.substr(0, run.out.find('\n')),
                 "corvane-model: wrote out.dat: 1 model (WMM?[2J?), 2025.00 to 2030.00, main "
                 "field to degree 2, rates to degree 2");
       // Four blanks and the eight characters of the name make up the 12 bytes compared. The two
       // "?" count among the eight, so nothing of the year is left in the name.
       EXPECT_EQ(readFile(directory + "/out.dat").substr(0, 12), "    WMM?[2J?");
     }},
};

// corvane-model --check and --list on a damaged model data file.
const FaultRow checkRows[] = {
    {"first and last years of -1.0E+30 and 1.0E+30",
     "a problem for each, on the header line, exit status 1 (was: no problems, and runs said "
     "\"years -2147483648 to -2147483648\")",
     [] {
       std::string directory = makeTempDirectory();
       // The 16 characters fill two fields of 8 columns, "-1.0E+30" from offset 29 and " 1.0E+30"
       // from offset 37, so both years are damaged in one step.
       writeFile(directory + "/years.dat", damagedDipole(29, "-1.0E+30 1.0E+30"));
       ProgramRun run = runModelTool({"--check", "years.dat"}, directory);
       EXPECT_EQ(run.status, 1);
       const std::string outside =
           " is outside the whole years a run can use, -2147483648 to 2147483647\n";
       // The whole output is compared, so both problems must be listed, the first year before the
       // last, and the check may not stop after one of them.
       EXPECT_EQ(run.out, "years.dat:1: model 1 (TESTDIP): the first year -1e+30" + outside +
                              "years.dat:1: model 1 (TESTDIP): the last year 1e+30" + outside +
                              "years.dat: 1 model, 2 problems\n");
     }},
    {"the file's last line carries degree 2 where the reader wants degree 1",
     "that line named as not carrying order 1, degree 1 (it is there: not an early end of the "
     "file)",
     [] {
       std::string directory = makeTempDirectory();
       writeFile(directory + "/last.dat", damagedDipole(2 * 82, " 1 2"));
       ProgramRun run = runModelTool({"--check", "last.dat"}, directory);
       EXPECT_EQ(run.status, 1);
       EXPECT_EQ(run.out,
                 "last.dat:3: model 1 (TESTDIP), main field and yearly rates: the line does not "
                 "carry order 1, degree 1\n"
                 "last.dat: 1 model, 1 problem\n");
     }},
    {"--list on a file without a header line (its coefficient lines only)",
     "no listing, the refusal on standard error (error 6421), exit status 1",
     [] {
       std::string directory = makeTempDirectory();
       // Taking off the first 82 bytes removes the header line whole, so the lines after it still
       // start at multiples of 82.
       writeFile(directory + "/none.dat",
                 readFile(sourcePath("tests/fixtures/dipole.dat")).substr(82));
       ProgramRun run = runModelTool({"--list", "none.dat"}, directory);
       EXPECT_EQ(run.status, 1);
       // A refusal must not come after part of a listing, so standard output has to be empty.
       EXPECT_EQ(run.out, "");
       EXPECT_EQ(run.err,
                 "corvane-model: none.dat: no model (no header line): the file is refused (error "
                 "6421)\n");
     }},
    {"lines ended by LF alone (the CRs dropped on the way)",
     "one problem saying so, with a command restoring CR LF that gives the file back",
     [] {
       std::string directory = makeTempDirectory();
       const std::string model = readFile(sourcePath("tests/fixtures/dipole.dat"));
       std::string bare;
       // Each line becomes one byte shorter, 81 instead of 82, so from the second line on a reader
       // that counts in steps of 82 starts in the wrong place.
       for (char c : model)
         if (c != '\r') bare += c;
       writeFile(directory + "/lf.dat", bare);
       ProgramRun run = runModelTool({"--check", "lf.dat"}, directory);
       EXPECT_EQ(run.status, 1);
       const std::string advice = "restore CR LF with: ";
       const size_t command = run.out.find(advice);
       // Without the advice there is no command to cut out and run, so the row ends here and shows
       // the output.
       ASSERT_NE(command, std::string::npos) << run.out;
       EXPECT_EQ(run.out.substr(0, command),
                 "lf.dat:1: this line ends in LF alone where a model data file has CR LF, so the "
                 "lines after it are read out of place; ");
       const size_t end = run.out.find('\n', command);
       // After the line with the command only the summary may follow. The shifted lines must not
       // each be reported as a problem of their own.
       EXPECT_EQ(run.out.substr(end + 1), "lf.dat: 1 model, 1 problem\n");
       const size_t start = command + advice.size();
       const std::string restore = run.out.substr(start, end - start);
       // The command is run just as the user would paste it, in the directory of the damaged file,
       // so a mistake in its quoting or file names fails the row.
       ProgramRun shell = runTool("/bin/sh", {"-c", restore}, directory);
       ASSERT_EQ(shell.status, 0) << restore << "\n" << shell.err;
       // The command writes its result to a new file, which must match the fixture byte for byte.
       EXPECT_EQ(readFile(directory + "/fixed.dat"), model) << restore;
     }},
};

// Runs each row, naming it in failures, and prints which rows held.
void runRows(const FaultRow* first, const FaultRow* last) {
  // This is the result of the running test, which grows as assertions fail, so it can be read
  // between the rows.
  const auto* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
  int held = 0;
  for (const FaultRow* row = first; row != last; ++row) {
    // The trace lasts to the end of this pass of the loop, so failures inside check carry the name
    // of their own row.
    SCOPED_TRACE(std::string(row->fault) + " -> " + row->expected);
    // The failures of earlier rows stay in the result. Counting from here on judges this row by
    // its own parts: with 3 parts before and 5 after, only those at 3 and 4 are looked at.
    const int partsBefore = result->total_part_count();
    // A failed assertion ends at most this call, but an exception thrown from it would leave the
    // loop, and the rows after it would not run.
    row->check();
    bool ok = true;
    for (int i = partsBefore; i < result->total_part_count(); ++i)
      ok = ok && !result->GetTestPartResult(i).failed();
    held += ok ? 1 : 0;
    std::cout << (ok ? "held:   " : "FAILED: ") << row->fault << "\n";
  }
  std::cout << held << " of " << (last - first) << " fault rows held\n";
}

TEST(FaultTable, Program) {
  // The rows compare with this run, so if it fails without a fault they could prove nothing, and
  // the test stops before them.
  ASSERT_EQ(baseline().run.status, 0) << baseline().run.err;
  runRows(std::begin(rows), std::end(rows));
}

TEST(FaultTable, Converter) {
  // An empty result would make the comparisons with a converted file meaningless, so the table is
  // not started with one.
  ASSERT_FALSE(convertedFixture().empty());
  runRows(std::begin(converterRows), std::end(converterRows));
}

// Needs no baseline: these rows compare with texts written out in full or with the fixture itself.
TEST(FaultTable, ModelCheck) { runRows(std::begin(checkRows), std::end(checkRows)); }

}  // namespace
}  // namespace corvane::testing
