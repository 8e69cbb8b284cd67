// runInBlocks hands each index to exactly one block, whatever the number
// of threads, so results written by index do not depend on it.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

#include "base/threads.h"

namespace corvane::engine {
namespace {

TEST(RunInBlocks, EachIndexExactlyOnce) {
  for (std::size_t count : {0u, 1u, 2u, 7u, 1000u}) {
    for (unsigned threads : {0u, 1u, 3u, 8u, 64u}) {
      std::vector<std::atomic<int>> seen(count);
      std::atomic<int> blocks = 0;
      base::runInBlocks(count, threads, [&](std::size_t begin, std::size_t end) {
        ++blocks;
        for (std::size_t i = begin; i < end; ++i) ++seen[i];
      });
      for (std::size_t i = 0; i < count; ++i) {
        ASSERT_EQ(seen[i], 1) << count << " on " << threads << ": index " << i;
      }
      // No more blocks than threads (every core, at most the cap, for 0),
      // nor than indices (one block for none).
      unsigned most = threads == 0 ? base::mostThreads : threads;
      EXPECT_LE(blocks, static_cast<int>(count == 0 ? 1 : std::min<std::size_t>(count, most)));
    }
  }
}

TEST(RunInBlocks, TheCallingThreadTakesTheFirstBlock) {
  std::vector<std::size_t> firstBegin;
  const auto caller = std::this_thread::get_id();
  base::runInBlocks(100, 4, [&](std::size_t begin, std::size_t) {
    if (std::this_thread::get_id() == caller) firstBegin.push_back(begin);
  });
  ASSERT_FALSE(firstBegin.empty());
  EXPECT_EQ(firstBegin.front(), 0u);
}

// Where no thread can be started (a process limit), the calling thread
// does every block itself, each index still exactly once. Run in a child
// whose user (nobody, when run as root, who is not held to the limit) may
// start no more processes.
TEST(RunInBlocks, WithoutThreadsTheCallerDoesEveryBlock) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    rlimit none = {0, 0};
    if (setrlimit(RLIMIT_NPROC, &none) != 0) _exit(3);
    try {
      std::thread([] {}).join();
      _exit(2);  // the limit did not stop a thread
    } catch (const std::system_error&) {
    }
    const std::size_t count = 1000;
    std::vector<int> seen(count, 0);
    int blocks = 0;
    base::runInBlocks(count, 8, [&](std::size_t begin, std::size_t end) {
      ++blocks;
      for (std::size_t i = begin; i < end; ++i) ++seen[i];
    });
    bool once = std::all_of(seen.begin(), seen.end(), [](int n) { return n == 1; });
    _exit(once && blocks == 8 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 3) << "the child could not take the process limit";
  EXPECT_NE(WEXITSTATUS(status), 2) << "a thread was started despite the limit";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "an index was not done exactly once, in 8 blocks";
}

TEST(RunInBlocks, CoresAreCounted) { EXPECT_GE(base::coreCount(), 1u); }

}  // namespace
}  // namespace corvane::engine
