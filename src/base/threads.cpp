#include "base/threads.h"

#include <system_error>
#include <thread>
#include <vector>

namespace corvane::base {

unsigned coreCount() {
  unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : cores;
}

void runInBlocks(std::size_t count, unsigned threads,
                 const std::function<void(std::size_t begin, std::size_t end)>& work) {
  if (threads == 0) threads = coreCount() < mostThreads ? coreCount() : mostThreads;
  if (threads > count) threads = count == 0 ? 1 : static_cast<unsigned>(count);
  std::vector<std::thread> helpers;
  helpers.reserve(threads - 1);
  unsigned started = 1;
  for (; started < threads; ++started) {
    std::size_t begin = count * started / threads;
    std::size_t end = count * (started + 1) / threads;
    try {
      helpers.emplace_back([&work, begin, end] { work(begin, end); });
    } catch (const std::system_error&) {
      break;
    }
  }
  work(0, count / threads);
  for (unsigned t = started; t < threads; ++t) work(count * t / threads, count * (t + 1) / threads);
  for (std::thread& helper : helpers) helper.join();
}

}  // namespace corvane::base
