// --help and --version of every program, and corvane's rule that only its
// first argument, and only these exact words, are options.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "support/program_run.h"
#include "support/tool_run.h"

namespace corvane::testing {
namespace {

struct ProgramOptions {
  std::string path;
  std::string name;
  std::vector<std::string> options;  // every option the program has
};

const std::vector<ProgramOptions> programs = {
    {CORVANE_BINARY, "corvane", {"--help", "--version"}},
    {CORVANE_MODEL_TOOL,
     "corvane-model",
     {"--from", "--to", "--force", "--list", "--check", "--help", "--version"}},
    {CORVANE_BATCH_BINARY,
     "corvane-batch",
     {"--series",   "--at",      "--grid",       "--date",   "--height",        "-m",
      "--model",    "--units",   "--geocentric", "--format", "--csv",           "--tsv",
      "--json",     "--columns", "--no-header",  "--sep",    "--decimal-comma", "--uncertainty",
      "--decimals", "-j",        "--jobs",       "--help",   "--version"}},
    {CORVANE_MAP_TOOL,
     "corvane-map",
     {"-m", "--element", "--date", "--height", "--view", "--interval", "--resolution", "--track",
      "--series", "-j", "-o", "--poles", "--json", "--help", "--version"}},
};

TEST(CommandLine, HelpShowsTheUsageAndNamesEveryOption) {
  for (const ProgramOptions& p : programs) {
    SCOPED_TRACE(p.name);
    ProgramRun run = runTool(p.path, {"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const std::string first = run.out.substr(0, run.out.find(':'));
    EXPECT_TRUE(first == "Usage" || first == "usage") << run.out;
    EXPECT_EQ(run.out.find(p.name + " "), first.size() + 2) << run.out;
    for (const std::string& option : p.options)
      EXPECT_NE(run.out.find(" " + option + " "), std::string::npos) << option;
  }
}

TEST(CommandLine, VersionIsTheProjectVersion) {
  for (const ProgramOptions& p : programs) {
    SCOPED_TRACE(p.name);
    ProgramRun run = runTool(p.path, {"--version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, p.name + " " + CORVANE_VERSION + "\n");
  }
}

// Output that cannot be written (a full disk) is a failure, not a success:
// the status each program gives to a file it cannot write.
TEST(CommandLine, FullStandardOutputIsAFailure) {
  const std::string model = sourcePath("data/wmm2025.dat");
  const std::vector<std::pair<std::string, int>> commands = {
      {std::string(CORVANE_BINARY) + " --help", 1},
      {std::string(CORVANE_BINARY) + " --version", 1},
      {std::string(CORVANE_MODEL_TOOL) + " --help", 1},
      {std::string(CORVANE_MODEL_TOOL) + " --list " + model, 1},
      {std::string(CORVANE_MODEL_TOOL) + " --check " + model, 1},
      {std::string(CORVANE_BATCH_BINARY) + " --help", 2},
      {std::string(CORVANE_BATCH_BINARY) + " --version", 2},
      {std::string(CORVANE_MAP_TOOL) + " --help", 1},
      {std::string(CORVANE_MAP_TOOL) + " --version", 1},
  };
  for (const auto& [command, expected] : commands) {
    SCOPED_TRACE(command);
    int status = std::system((command + " >/dev/full 2>/dev/null").c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), expected);
  }
}

// A model data file literally named --help: as the first argument the word
// is the option even so; ./--help names the file.
TEST(CommandLine, OnlyTheExactFirstArgumentIsAnOption) {
  std::string dir = makeTempDirectory();
  writeFile(dir + "/--help", readFile(sourcePath("tests/fixtures/dipole.dat")));
  const std::string usage = "Usage: corvane ";

  ProgramRun help = runBinary({"--help"}, "", dir);
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind(usage, 0), 0u);

  // The welcome, a blank file name taking the argument, then the output
  // file question: the file opened. The input then ends.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"./--help"}, std::vector<std::string>{"./--help", "--help"},
        std::vector<std::string>{"./--help", "--version"}}) {
    SCOPED_TRACE(arguments.back());
    ProgramRun run = runBinary(arguments, "\n\n", dir);
    EXPECT_EQ(run.out.find(usage), std::string::npos);
    EXPECT_NE(run.out.find("Save output to disk? (y/n):"), std::string::npos) << run.out;
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(isOneRunTimeErrorReport(run.err)) << run.err;
  }

  // Words that only look like the options are file names.
  for (const char* word : {"--help=yes", "-h", "--HELP", "--version "}) {
    SCOPED_TRACE(word);
    ProgramRun run = runBinary({word}, "\n\n", dir);
    EXPECT_EQ(run.out.find(usage), std::string::npos);
    EXPECT_NE(run.out.find("error #:6416"), std::string::npos) << run.out;
  }
}

}  // namespace
}  // namespace corvane::testing
