// Threads of the WebAssembly build: the module runs on the thread that
// calls it, so the work is one block done there, as runInBlocks does it
// natively on one thread (an empty block for no work). Nothing here asks
// for the number of cores.

#include "base/threads.h"

namespace corvane::base {

void runInBlocks(std::size_t count, unsigned,
                 const std::function<void(std::size_t begin, std::size_t end)>& work) {
  work(0, count);
}

}  // namespace corvane::base
