// runInBlocks hands each index to exactly one block, whatever the number
// of threads, so results written by index do not depend on it.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "engine/threads.h"

namespace corvane::engine {
namespace {

TEST(RunInBlocks, EachIndexExactlyOnce) {
  for (std::size_t count : {0u, 1u, 2u, 7u, 1000u}) {
    for (unsigned threads : {0u, 1u, 3u, 8u, 64u}) {
      std::vector<std::atomic<int>> seen(count);
      std::atomic<int> blocks = 0;
      runInBlocks(count, threads, [&](std::size_t begin, std::size_t end) {
        ++blocks;
        for (std::size_t i = begin; i < end; ++i) ++seen[i];
      });
      for (std::size_t i = 0; i < count; ++i) {
        ASSERT_EQ(seen[i], 1) << count << " on " << threads << ": index " << i;
      }
      // No more blocks than threads (every core, at most the cap, for 0),
      // nor than indices (one block for none).
      unsigned most = threads == 0 ? mostThreads : threads;
      EXPECT_LE(blocks, static_cast<int>(count == 0 ? 1 : std::min<std::size_t>(count, most)));
    }
  }
}

TEST(RunInBlocks, TheCallingThreadTakesTheFirstBlock) {
  std::vector<std::size_t> firstBegin;
  const auto caller = std::this_thread::get_id();
  runInBlocks(100, 4, [&](std::size_t begin, std::size_t) {
    if (std::this_thread::get_id() == caller) firstBegin.push_back(begin);
  });
  ASSERT_FALSE(firstBegin.empty());
  EXPECT_EQ(firstBegin.front(), 0u);
}

TEST(RunInBlocks, CoresAreCounted) { EXPECT_GE(coreCount(), 1u); }

}  // namespace
}  // namespace corvane::engine
