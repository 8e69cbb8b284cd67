// Threads of the WebAssembly build: the module runs on the thread that
// calls it, so every block of work is done there, in order.

#include "engine/threads.h"

namespace corvane::engine {

unsigned coreCount() { return 1; }

void runInBlocks(std::size_t count, unsigned,
                 const std::function<void(std::size_t begin, std::size_t end)>& work) {
  if (count > 0) work(0, count);
}

}  // namespace corvane::engine
