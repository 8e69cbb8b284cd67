// The program in a real terminal: tmux runs it in a pane of 80 columns by
// 25 rows, and the screen is read back with capture-pane.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "support/program_run.h"

namespace corvane {
namespace {

// Runs the command through the shell and returns its standard output. The exit status is dropped,
// so a command that fails shows up only as missing output, and a pipe that cannot be opened gives
// "".
std::string commandOutput(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return output;
  char buffer[4096];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  pclose(pipe);
  return output;
}

// Splits at each newline and keeps empty rows, so index n is screen row n + 1: "a\n\nb\n" gives
// "a", "", "b". Text after the last newline is dropped.
std::vector<std::string> rows(const std::string& screen) {
  std::vector<std::string> result;
  size_t start = 0;
  for (size_t end; (end = screen.find('\n', start)) != std::string::npos; start = end + 1)
    result.push_back(screen.substr(start, end - start));
  return result;
}

// Each test gets its own tmux server, on a socket in a new temporary directory, so the session
// name "corvane" cannot clash with a session on another server.
class TerminalSession : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "tmux is not installed (Debian package tmux)";
    socket_ = testing::makeTempDirectory() + "/tmux";
  }
  void TearDown() override {
    // TearDown runs even when SetUp skipped the test; the socket path is then still empty and
    // there is no server to stop.
    if (!socket_.empty()) tmux("kill-server 2>/dev/null");
  }
  std::string tmux(const std::string& arguments) {
    return commandOutput("tmux -S '" + socket_ + "' " + arguments);
  }
  // Waits until the screen's row `row` (from 1) holds `text`.
  std::vector<std::string> screenWhen(int row, const std::string& text) {
    std::vector<std::string> screen;
    // Polls up to 100 times, 50 ms apart, for a row that begins with the text. On a timeout the
    // last screen is returned all the same, so callers check its size before indexing.
    for (int i = 0; i < 100; ++i) {
      screen = rows(tmux("capture-pane -p -t corvane"));
      if (static_cast<int>(screen.size()) >= row && screen[row - 1].find(text) == 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return screen;
  }
  std::string socket_;
};

TEST_F(TerminalSession, WelcomeFillsTheScreenAndThePromptStartsTheSecondRow) {
  // The sleep holds the pane open after the program ends; without it the session would close and
  // its last screen could not be captured.
  tmux("new-session -d -s corvane -x 80 -y 25 -c '" + testing::makeTempDirectory() + "' '" +
       std::string(CORVANE_BINARY) + "; sleep 5'");
  std::vector<std::string> screen = screenWhen(25, "        Press <return> to continue");
  ASSERT_GE(screen.size(), 25u);
  EXPECT_EQ(screen[0], "           Welcome to the Corvane");
  EXPECT_EQ(screen[1], "                            Version 2.0");
  EXPECT_EQ(screen[2], "        This program computes the values of the Earth's magnetic");
  EXPECT_EQ(screen[23], "        itive north, and East component (Y) positive east.");
  EXPECT_EQ(screen[24], "        Press <return> to continue");

  tmux("send-keys -t corvane Enter");
  screen = screenWhen(2, "Enter name of model data file (20 chars max):");
  ASSERT_GE(screen.size(), 2u);
  EXPECT_EQ(screen[0], "");
  EXPECT_EQ(screen[1], "Enter name of model data file (20 chars max):");
}

// In a UTF-8 terminal the degree mark of the report is shown as the degree
// sign, not as the byte 0xF8 of code page 437.
TEST_F(TerminalSession, DegreeMarkIsTheDegreeSignInAUtf8Terminal) {
  const std::string directory = testing::makeTempDirectory();
  testing::writeFile(directory + "/dipole.dat",
                     testing::readFile(testing::sourcePath("tests/fixtures/dipole.dat")));
  // The locale is set for tmux here and again inside the pane for the program; -u makes tmux treat
  // the terminal as UTF-8.
  const std::string utf8 = "LC_ALL=C.UTF-8 tmux -u -S '" + socket_ + "' ";
  commandOutput(utf8 + "new-session -d -s corvane -x 80 -y 25 'cd " + directory +
                " && LC_ALL=C.UTF-8 " + CORVANE_BINARY + " dipole.dat; sleep 5'");
  screenWhen(25, "        Press <return> to continue");
  // The first empty answer leaves the welcome screen, the second takes dipole.dat from the command
  // line, and "n" declines an output file.
  for (const char* answer : {"", "", "n", "y", "1990.5", "2", "k6371.2", "y", "0", "0", "y"}) {
    // With -l the answer is typed as plain characters, so Enter, a key name, needs a call of its
    // own.
    commandOutput(utf8 + "send-keys -t corvane -l '" + answer + "'");
    commandOutput(utf8 + "send-keys -t corvane Enter");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::string values;
  // If no row ever matches, values stays empty and the comparison below fails.
  for (int i = 0; i < 100 && values.empty(); ++i) {
    for (const std::string& row : rows(commandOutput(utf8 + "capture-pane -p -t corvane")))
      if (row.find("30000    30000") != std::string::npos) values = row;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(values,
            "   0\u00b0    .0'    0\u00b0    .0'   30000    30000        0        0    30000");
}

}  // namespace
}  // namespace corvane
