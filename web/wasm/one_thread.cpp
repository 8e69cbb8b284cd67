// Threads of the WebAssembly build: the module runs on the thread that
// calls it, so the work is done there, as runInBlocks and runInOrder do it
// natively on one thread (an empty block for no work); the machine counts
// as one core.

#include "base/threads.h"

namespace corvane::base {

unsigned coreCount() { return 1; }

void runInBlocks(std::size_t count, unsigned,
                 const std::function<void(std::size_t begin, std::size_t end)>& work) {
  work(0, count);
}

unsigned threadCount(unsigned) { return 1; }

bool runInOrder(
    std::size_t count, unsigned, std::size_t window,
    const std::function<void(std::size_t item, std::size_t slot, unsigned worker)>& work,
    const std::function<bool(std::size_t item, std::size_t slot)>& deliver) {
  if (window == 0) window = 1;
  for (std::size_t item = 0; item < count; ++item) {
    work(item, item % window, 0);
    if (!deliver(item, item % window)) return false;
  }
  return true;
}

}  // namespace corvane::base
