// runInBlocks hands each index to exactly one block, whatever the number
// of threads, so results written by index do not depend on it; runInOrder
// hands each item back once, in order.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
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

// Items worked once each, delivered in order on the calling thread, never
// more than the window ahead of the one delivered, no worker's number on
// two items at once.
TEST(RunInOrder, DeliversEachItemOnceInOrderWithinTheWindow) {
  for (std::size_t count : {0u, 1u, 5u, 300u}) {
    for (unsigned threads : {0u, 1u, 3u, 8u}) {
      for (std::size_t window : {1u, 2u, 7u}) {
        std::vector<std::atomic<int>> worked(count);
        std::vector<std::size_t> order;
        std::atomic<std::size_t> delivered = 0;
        std::atomic<bool> ahead = false, wrongSlot = false, sharedWorker = false;
        std::vector<std::atomic<bool>> busy(base::threadCount(threads) + 1);
        const auto caller = std::this_thread::get_id();
        bool whole = base::runInOrder(
            count, threads, window,
            [&](std::size_t item, std::size_t slot, unsigned worker) {
              if (item >= delivered + window) ahead = true;
              if (slot != item % window) wrongSlot = true;
              if (worker >= base::threadCount(threads) || busy[worker].exchange(true))
                sharedWorker = true;
              ++worked[item];
              busy[worker] = false;
            },
            [&](std::size_t item, std::size_t slot) {
              EXPECT_EQ(std::this_thread::get_id(), caller);
              EXPECT_EQ(worked[item], 1) << "delivered before or without its work";
              EXPECT_EQ(slot, item % window);
              order.push_back(item);
              ++delivered;
              return true;
            });
        EXPECT_TRUE(whole);
        ASSERT_EQ(order.size(), count);
        for (std::size_t i = 0; i < count; ++i) {
          EXPECT_EQ(order[i], i);
          EXPECT_EQ(worked[i], 1);
        }
        EXPECT_FALSE(ahead) << count << " " << threads << " " << window;
        EXPECT_FALSE(wrongSlot);
        EXPECT_FALSE(sharedWorker) << "a worker's number out of range or taken twice at once";
      }
    }
  }
}

// Where no thread can be started, the calling thread works every item
// itself between its deliveries (as for runInBlocks, in a child held to a
// process limit).
TEST(RunInOrder, WithoutThreadsTheCallerWorksEveryItem) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    rlimit none = {0, 0};
    if (setrlimit(RLIMIT_NPROC, &none) != 0) _exit(3);
    const auto caller = std::this_thread::get_id();
    std::vector<int> worked(500, 0);
    std::size_t next = 0;
    bool inOrder = true, onCaller = true;
    bool whole = base::runInOrder(
        worked.size(), 8, 16,
        [&](std::size_t item, std::size_t, unsigned worker) {
          onCaller = onCaller && std::this_thread::get_id() == caller && worker == 0;
          ++worked[item];
        },
        [&](std::size_t item, std::size_t) {
          inOrder = inOrder && item == next++;
          return true;
        });
    bool once = std::all_of(worked.begin(), worked.end(), [](int n) { return n == 1; });
    _exit(whole && once && inOrder && onCaller && next == worked.size() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 3) << "the child could not take the process limit";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "an item not worked once, in order, on the caller";
}

TEST(RunInOrder, FalseFromDeliverStopsAfterTheItemsUnderWay) {
  std::atomic<std::size_t> worked = 0;
  std::size_t delivered = 0;
  bool whole = base::runInOrder(
      1000, 4, 8, [&](std::size_t, std::size_t, unsigned) { ++worked; },
      [&](std::size_t item, std::size_t) {
        ++delivered;
        return item < 9;
      });
  EXPECT_FALSE(whole);
  EXPECT_EQ(delivered, 10u);
  EXPECT_LE(worked, 10u + 8u);
}

TEST(RunInOrder, AnExceptionOfTheWorkIsThrownToTheCaller) {
  for (unsigned threads : {1u, 4u}) {
    std::size_t delivered = 0;
    EXPECT_THROW(base::runInOrder(
                     100, threads, 4,
                     [](std::size_t item, std::size_t, unsigned) {
                       if (item == 42) throw std::runtime_error("item 42");
                     },
                     [&](std::size_t, std::size_t) {
                       ++delivered;
                       return true;
                     }),
                 std::runtime_error);
    EXPECT_LE(delivered, 42u);
  }
}

}  // namespace
}  // namespace corvane::engine
