// The ordered pipeline writes its items in the order they were pushed
// whatever order the workers finish them in, with no more than its slots
// in flight; a failed write stops the writing and the pushes, and a
// reader that stops early has everything it pushed written.

#include "commands/ordered_pipeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

namespace corvane {
namespace {

struct Item {
  std::size_t number = 0;
  int worked = 0;
  bool empty = true;
};

// Some items take much longer than their neighbours, so that the workers
// finish out of order.
void slowSome(Item& item) {
  if (item.number % 7 == 3)
    std::this_thread::sleep_for(std::chrono::microseconds(item.number % 50));
  ++item.worked;
}

TEST(OrderedPipeline, ItemsAreWrittenInTheOrderPushedWhateverTheWorkers) {
  struct Case {
    unsigned workers;
    std::size_t slots;
  };
  for (const Case c : {Case{1, 1}, Case{1, 6}, Case{4, 3}, Case{16, 36}, Case{64, 132}}) {
    constexpr std::size_t count = 5000;
    std::vector<std::size_t> order;
    std::atomic<std::size_t> written{0};
    bool eachOnceWorked = true;
    commands::OrderedPipeline<Item> pipeline(c.slots, c.workers, slowSome, [&](Item& item) {
      order.push_back(item.number);
      eachOnceWorked = eachOnceWorked && item.worked == 1;
      item = Item{};
      ++written;
      return true;
    });
    ASSERT_TRUE(pipeline.start());
    bool bounded = true, givenBackEmpty = true;
    for (std::size_t n = 0; n < count; ++n) {
      Item item{n, 0, false};
      ASSERT_TRUE(pipeline.push(item));
      givenBackEmpty = givenBackEmpty && item.empty;
      bounded = bounded && n + 1 - written.load() <= c.slots;
    }
    EXPECT_TRUE(pipeline.finish());
    ASSERT_EQ(order.size(), count) << c.workers;
    for (std::size_t n = 0; n < count; ++n) ASSERT_EQ(order[n], n) << c.workers;
    EXPECT_TRUE(eachOnceWorked) << c.workers;
    EXPECT_TRUE(bounded) << c.workers;
    EXPECT_TRUE(givenBackEmpty) << c.workers;
  }
}

TEST(OrderedPipeline, AFailedWriteStopsTheWritingAndThePushes) {
  for (unsigned workers : {1u, 8u}) {
    std::vector<std::size_t> order;
    commands::OrderedPipeline<Item> pipeline(2 * workers + 4, workers, slowSome, [&](Item& item) {
      if (item.number == 100) return false;
      order.push_back(item.number);
      return true;
    });
    ASSERT_TRUE(pipeline.start());
    std::size_t pushed = 0;
    for (; pushed < 100000; ++pushed) {
      Item item{pushed, 0, false};
      if (!pipeline.push(item)) break;
    }
    EXPECT_LT(pushed, 100000u) << workers;
    EXPECT_FALSE(pipeline.finish()) << workers;
    ASSERT_EQ(order.size(), 100u) << workers;
    for (std::size_t n = 0; n < order.size(); ++n) EXPECT_EQ(order[n], n);
  }
}

// As when the input cannot be read further, or ends: what was pushed is
// written, in order, and nothing else.
TEST(OrderedPipeline, AReaderThatStopsEarlyHasEverythingPushedWritten) {
  for (std::size_t count : {0u, 1u, 37u}) {
    std::vector<std::size_t> order;
    commands::OrderedPipeline<Item> pipeline(10, 3, slowSome, [&](Item& item) {
      order.push_back(item.number);
      return true;
    });
    ASSERT_TRUE(pipeline.start());
    for (std::size_t n = 0; n < count; ++n) {
      Item item{n, 0, false};
      ASSERT_TRUE(pipeline.push(item));
    }
    EXPECT_TRUE(pipeline.finish());
    ASSERT_EQ(order.size(), count);
    for (std::size_t n = 0; n < count; ++n) EXPECT_EQ(order[n], n);
  }
}

}  // namespace
}  // namespace corvane
