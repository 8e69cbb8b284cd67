/*
 * Starts a program as a child with its standard streams on pipes and serves them from one poll
 * loop until both outputs close or the deadline passes, then reaps it and records its status and
 * peak memory. The other run functions choose a program and arguments and hand on to runProgram.
 * The working directory is settled before the fork and removed after the run if it was made for
 * it. Temporary directories are also noted in one process-wide list, whose destructor removes what
 * is left at normal exit.
 */
#include "support/program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace corvane::testing {

std::string programUnderTest() {
  // An empty variable counts as unset, so the built binary is used.
  const char* named = std::getenv("CORVANE_BINARY");
  return named && *named ? named : CORVANE_BINARY;
}

ProgramRun runBinary(const std::vector<std::string>& arguments, const std::string& input,
                     const std::string& directory, const std::function<bool()>& inChild) {
  return runProgram(programUnderTest(), arguments, input, directory, inChild);
}

std::vector<std::string> onFixedFormatFile(const std::vector<std::string>& arguments) {
  // Only an argument that is exactly "-m" counts, wherever it stands; the file name is then left
  // to the caller.
  for (const std::string& argument : arguments)
    if (argument == "-m") return arguments;
  std::vector<std::string> named = {"-m", sourcePath("data/igrf14.dat")};
  named.insert(named.end(), arguments.begin(), arguments.end());
  return named;
}

ProgramRun runBatchProgram(const std::vector<std::string>& arguments, const std::string& input) {
  return runProgram(CORVANE_BATCH_BINARY, onFixedFormatFile(arguments), input);
}

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& input, const std::string& directory,
                      const std::function<bool()>& inChild) {
  // Settled before the fork, so that a refused directory throws in the test process and no child
  // is started.
  const std::string working = workingDirectory(directory);
  int inPipe[2], outPipe[2], errPipe[2];
  if (pipe(inPipe) != 0 || pipe(outPipe) != 0 || pipe(errPipe) != 0)
    throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(inPipe[0], 0);
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    // After dup2 the originals must go: a child still holding the write end of its own input pipe
    // would never see end of file on standard input.
    for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) close(fd);
    // Failures in the child leave through _exit, which runs no static destructors. A plain exit
    // would run the child's copy of temporaries and delete directories the parent still uses.
    if (chdir(working.c_str()) != 0) _exit(126);
    if (inChild && !inChild()) _exit(126);
    std::vector<char*> argv;
    std::string binary = program;
    argv.push_back(binary.data());
    std::vector<std::string> copies = arguments;
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  // The parent drops the child's ends. If it kept the write ends of the output pipes, read would
  // not return 0 when the child ends, and the loop below would wait until the deadline.
  close(inPipe[0]);
  close(outPipe[1]);
  close(errPipe[1]);
  // A child may end before reading all its input. With the signal ignored, write then fails and
  // the pipe is closed, where SIGPIPE would end the whole test process.
  signal(SIGPIPE, SIG_IGN);
  // A blocking write of a large input could wait on a child that is itself blocked on a full
  // output pipe. Without blocking, write takes what fits and the loop goes back to draining.
  fcntl(inPipe[1], F_SETFL, O_NONBLOCK);
  ProgramRun run;
  // A program that loops, quietly or not, is killed at the deadline and
  // shows as ended by SIGKILL.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  size_t sent = 0;
  bool inOpen = true, outOpen = true, errOpen = true;
  // With nothing to send, closing at once gives the child end of file on its first read.
  if (input.empty()) {
    close(inPipe[1]);
    inOpen = false;
  }
  // Unsent input does not keep the loop going: once both outputs are closed, the rest is dropped.
  while (outOpen || errOpen) {
    pollfd fds[3];
    int n = 0;
    int outIndex = -1, errIndex = -1, inIndex = -1;
    if (outOpen) {
      fds[n] = {outPipe[0], POLLIN, 0};
      outIndex = n++;
    }
    if (errOpen) {
      fds[n] = {errPipe[0], POLLIN, 0};
      errIndex = n++;
    }
    if (inOpen) {
      fds[n] = {inPipe[1], POLLOUT, 0};
      inIndex = n++;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // The time left is worked out anew on each pass, so steady output does not extend the
    // deadline. A poll that times out (0) or fails (negative) also ends in the kill.
    if (left.count() <= 0 || poll(fds, n, static_cast<int>(left.count())) <= 0) {
      kill(pid, SIGKILL);
      break;
    }
    char buffer[65536];
    auto drain = [&](int index, int fd, std::string& into, bool& open) {
      // POLLHUP must count as well as POLLIN: a closed pipe may report only that, and the read
      // that returns 0 is what marks the stream as finished.
      if (index < 0 || !(fds[index].revents & (POLLIN | POLLHUP | POLLERR))) return;
      ssize_t got = read(fd, buffer, sizeof buffer);
      if (got > 0)
        into.append(buffer, static_cast<size_t>(got));
      else {
        close(fd);
        open = false;
      }
    };
    drain(outIndex, outPipe[0], run.out, outOpen);
    drain(errIndex, errPipe[0], run.err, errOpen);
    if (inIndex >= 0 && (fds[inIndex].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t put = write(inPipe[1], input.data() + sent, input.size() - sent);
      // A write may be partial: if 65536 of 100000 bytes are taken, the next one starts at offset
      // 65536 with 34464 left.
      if (put > 0) sent += static_cast<size_t>(put);
      if (put < 0 || sent == input.size()) {
        close(inPipe[1]);
        inOpen = false;
      }
    }
  }
  if (inOpen) close(inPipe[1]);
  if (outOpen) close(outPipe[0]);
  if (errOpen) close(errPipe[0]);
  int status = 0;
  struct rusage usage = {};
  // wait4 reports the usage of this child alone, where getrusage for children would give the
  // largest of all those reaped so far.
  wait4(pid, &status, 0, &usage);
  run.peakMemoryKb = usage.ru_maxrss;
  // A child killed at the deadline gives 128 + 9 = 137.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  removeWhenMade(working, directory);
  return run;
}

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool isOneRunTimeErrorReport(const std::string& err) {
  // The head is 17 characters long. For a description "M6" the text has 21, and the first CR LF
  // after the head is at 19 = 21 - 2, so it is the closing one. An earlier CR LF means a second
  // line or report, and the size test refuses an empty description.
  const std::string head = "\r\nrun-time error ";
  return err.rfind(head, 0) == 0 && endsWith(err, "\r\n") && err.size() > head.size() + 2 &&
         err.find("\r\n", head.size()) == err.size() - 2;
}

namespace {

// Removes the directories a test process made when it ends; permissions
// are restored first, since some tests take them away.
struct TempDirectories {
  std::vector<std::string> paths;
  ~TempDirectories() {
    for (const std::string& path : paths) {
      std::error_code ignored;
      // Each entry gets its permissions before the iterator moves on, since the step into a
      // directory needs them. The error_code forms keep exceptions out of the destructor.
      for (auto it = std::filesystem::recursive_directory_iterator(path, ignored);
           it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
      }
      std::filesystem::remove_all(path, ignored);
    }
  }
};

TempDirectories temporaries;

std::string makeTempDirectoryUnder(const std::string& base) {
  // mkdtemp replaces the six X characters in place, so pattern afterwards holds the real path.
  std::string pattern = base + "/corvane-test-XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  temporaries.paths.push_back(pattern);
  return pattern;
}

}  // namespace

std::string makeTempDirectory() {
  const char* base = std::getenv("TMPDIR");
  return makeTempDirectoryUnder(base && *base ? base : "/tmp");
}

std::string makeReachableDirectory() {
  // TMPDIR may be private; /tmp is open to every user.
  std::string directory = makeTempDirectoryUnder("/tmp");
  // mkdtemp makes directories for their owner alone, so access for others has to be added.
  std::filesystem::permissions(directory, std::filesystem::perms::all);
  return directory;
}

std::string directoryWithCopies(std::initializer_list<std::string> relative) {
  const std::filesystem::path directory = makeTempDirectory();
  for (const std::string& name : relative) {
    // copy_file does not create missing parent directories.
    std::filesystem::create_directories((directory / name).parent_path());
    std::filesystem::copy_file(sourcePath(name), directory / name);
  }
  return directory.string();
}

std::string workingDirectory(const std::string& directory) {
  if (directory.empty()) return makeTempDirectory();
  namespace fs = std::filesystem;
  const fs::path source = fs::weakly_canonical(CORVANE_SOURCE_DIR);
  // Compared by path components after links are resolved. For a source tree /src, /src/build gives
  // "build" and /src itself gives ".", both refused, while /src2 gives "../src2" and passes, which
  // a comparison of text prefixes would get wrong.
  const fs::path inside = fs::weakly_canonical(directory).lexically_relative(source);
  if (!inside.empty() && *inside.begin() != "..")
    throw std::invalid_argument("a program run in the source tree: " + directory);
  return directory;
}

void removeWhenMade(const std::string& working, const std::string& directory) {
  // The caller's original argument decides, not the working path: a directory the caller named is
  // kept.
  if (!directory.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(working, ignored);
}

ReachableInstall reachableInstall(const std::string& program) {
  namespace fs = std::filesystem;
  const fs::path root = makeTempDirectoryUnder("/tmp");
  fs::permissions(root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  const fs::path bin = root / "bin";
  // Normalising removes ".." steps from the path by text alone, before the directories exist.
  const fs::path data = (bin / CORVANE_DATA_FROM_BIN).lexically_normal();
  fs::create_directories(bin);
  fs::create_directories(data);
  const fs::path copy = bin / fs::path(program).filename();
  fs::copy_file(program, copy);
  fs::copy(sourcePath("data"), data, fs::copy_options::recursive);
  return {copy.string(), data.string()};
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << bytes;
}

std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  // A file that cannot be opened reads as an empty string.
  bytes << file.rdbuf();
  return bytes.str();
}

std::string sourcePath(const std::string& relative) {
  return std::string(CORVANE_SOURCE_DIR) + "/" + relative;
}

std::vector<NamedRow> namedRows(const std::string& text, char separator) {
  std::vector<std::vector<std::string>> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    // Starting with one empty field keeps empty columns: "a,,b" gives three fields, and an empty
    // line gives one. Only text ended by a newline becomes a line.
    std::vector<std::string> fields(1);
    for (char c : text.substr(start, end - start)) {
      if (c == separator) {
        fields.emplace_back();
      } else {
        fields.back() += c;
      }
    }
    lines.push_back(fields);
  }
  std::vector<NamedRow> out;
  for (size_t i = 1; i < lines.size(); ++i) {
    NamedRow row;
    // A row shorter than the header throws from at, fields beyond the header are ignored, and of
    // two columns with the same name the later one stays.
    for (size_t c = 0; c < lines[0].size(); ++c) row[lines[0][c]] = lines[i].at(c);
    out.push_back(row);
  }
  return out;
}

}  // namespace corvane::testing
