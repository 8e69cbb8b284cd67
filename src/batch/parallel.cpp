/*
 * Cuts a range at rounded-down fractions of its length, starts a helper thread for each block
 * after the first, and joins them before returning.
 */
#include "batch/parallel.h"

#include <thread>
#include <vector>

namespace corvane {

unsigned coreCount() {
  unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : cores;
}

void runInBlocks(std::size_t count, unsigned threads,
                 const std::function<void(std::size_t begin, std::size_t end)>& work) {
  if (threads == 0) threads = coreCount();
  if (threads > count) threads = count == 0 ? 1 : static_cast<unsigned>(count);
  std::vector<std::thread> helpers;
  helpers.reserve(threads - 1);
  for (unsigned t = 1; t < threads; ++t) {
    // Each block ends where the next begins, so none overlap: count 10 on 4 threads cuts at 0, 2,
    // 5, 7 and 10.
    std::size_t begin = count * t / threads;
    std::size_t end = count * (t + 1) / threads;
    helpers.emplace_back([&work, begin, end] { work(begin, end); });
  }
  work(0, count / threads);
  for (std::thread& helper : helpers) helper.join();
}

}  // namespace corvane
