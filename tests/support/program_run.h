#pragma once

// Runs the built program in a child process on scripted input and captures
// what it wrote; the files the tests make and read.

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace corvane::testing {

struct ProgramRun {
  std::string out;
  std::string err;
  int status = -1;        // exit status, or 128 + signal number
  long peakMemoryKb = 0;  // the child's largest resident set
};

/// The program the whole-program tests run: the built binary, or the one
/// named by the environment variable CORVANE_BINARY (to run the same tests
/// on an earlier build).
std::string programUnderTest();

/// Runs the built binary with `arguments`, in `directory` when not empty
/// (else in a fresh temporary folder, removed after; never in the source
/// tree, which a faulty program would write into), feeding `input` on
/// standard input. `inChild`, when given, runs in the
/// child process just before the program starts (to set a limit or change
/// the user); it gives false when it failed, and the child ends with 126.
ProgramRun runBinary(const std::vector<std::string>& arguments, const std::string& input,
                     const std::string& directory = "", const std::function<bool()>& inChild = {});

/// The same with another program, named by its path.
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& input, const std::string& directory = "",
                      const std::function<bool()>& inChild = {});

/// The arguments with "-m data/igrf14.dat" first unless they name a model
/// file: most tests hold corvane-batch and corvane-map to the dialog's
/// numbers, which the fixed-format files give (the programs' default is
/// the published IGRF14.shc).
std::vector<std::string> onFixedFormatFile(const std::vector<std::string>& arguments);

/// Runs the built corvane-batch, on data/igrf14.dat unless told otherwise.
ProgramRun runBatchProgram(const std::vector<std::string>& arguments, const std::string& input);

bool endsWith(const std::string& text, const std::string& end);

/// Standard error holds exactly one run-time error report: CR LF,
/// "run-time error ", a description, CR LF.
bool isOneRunTimeErrorReport(const std::string& err);

/// A fresh empty directory under the system's temporary directory.
std::string makeTempDirectory();

/// A fresh temporary folder holding copies of the source tree's files
/// `relative` (for example "data/igrf14.dat") at the same relative paths.
std::string directoryWithCopies(std::initializer_list<std::string> relative);

/// The folder a program is run in: `directory`, or where it is empty, a
/// fresh temporary one, which `removeWhenMade` removes after the run.
/// Throws where `directory` lies in the source tree.
std::string workingDirectory(const std::string& directory);
void removeWhenMade(const std::string& working, const std::string& directory);

/// A program copied with the shipped data laid out beside it as installed
/// (bin/ and share/corvane/), in a fresh folder under /tmp that every user
/// can reach: a test that runs a program as another user cannot count on
/// that user reaching the build or source tree, which may lie in a
/// private folder.
struct ReachableInstall {
  std::string program;  // the copy of the program
  std::string data;     // its shipped data, data/igrf14.dat among them
};
ReachableInstall reachableInstall(const std::string& program);

/// A fresh folder under /tmp that every user can reach and write into.
std::string makeReachableDirectory();

/// Writes `bytes` to the file `path`, replacing it.
void writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);

/// Path of a file in the source tree, for example "data/igrf14.dat".
std::string sourcePath(const std::string& relative);

/// The rows of a program's table output by column name: the first line
/// names the columns, fields are split at `separator` (no quoting).
using NamedRow = std::map<std::string, std::string>;
std::vector<NamedRow> namedRows(const std::string& text, char separator);

}  // namespace corvane::testing
