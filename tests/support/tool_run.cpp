/*
 * Runs a tool as a child whose outputs go to two files, waits for it to end, and then reads the
 * files back into a ProgramRun. runModelTool only chooses the converter and passes the rest to
 * runTool. The working directory follows the same rules as in runProgram, while peakMemoryKb keeps
 * its default.
 */
#include "support/tool_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace corvane::testing {

ProgramRun runModelTool(const std::vector<std::string>& arguments, const std::string& directory,
                        const std::function<bool()>& inChild) {
  const char* named = std::getenv("CORVANE_MODEL_TOOL");
  return runTool(named && *named ? named : CORVANE_MODEL_TOOL, arguments, directory, inChild);
}

ProgramRun runTool(const std::string& tool, const std::vector<std::string>& arguments,
                   const std::string& directory, const std::function<bool()>& inChild) {
  // The outputs are small: files in a directory of their own are simpler
  // than pipes.
  const std::string working = workingDirectory(directory);
  // Kept apart from the working directory, so that a test listing that one does not find the
  // capture files.
  std::string capture = makeTempDirectory();
  std::string outPath = capture + "/out", errPath = capture + "/err";
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // Opened before chdir and inChild: a relative path still resolves here, and a change of user
    // or limits cannot stop the files being created.
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int in = open("/dev/null", O_RDONLY);
    if (out < 0 || err < 0 || in < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (chdir(working.c_str()) != 0) _exit(126);
    if (inChild && !inChild()) _exit(126);
    std::string program = tool;
    std::vector<std::string> copies = arguments;
    std::vector<char*> argv{program.data()};
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ProgramRun run;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  // Read only after waitpid, when the tool has finished writing.
  run.out = readFile(outPath);
  run.err = readFile(errPath);
  unlink(outPath.c_str());
  unlink(errPath.c_str());
  // rmdir takes only an empty directory, so both files are unlinked first.
  rmdir(capture.c_str());
  removeWhenMade(working, directory);
  return run;
}

}  // namespace corvane::testing
