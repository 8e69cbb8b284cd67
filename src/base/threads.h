#pragma once

/// Threads for the engine's point sets and for the front ends that split
/// work of their own. runInBlocks does work(begin, end) over 0 to count
/// split into contiguous blocks, one per thread, the calling thread taking
/// the first. Each index is handled exactly once, so results written by
/// index do not depend on the number of threads. A thread the system
/// refuses to create (a limit on processes or on memory) costs speed,
/// never the run: its block is done by the calling thread. runInOrder
/// works items on threads and hands them back in order, a few at a time.

#include <cstddef>
#include <functional>

namespace corvane::base {

/// The most threads any program takes: each costs memory of its own, and
/// more than this gains nothing on a machine of this size or double it.
constexpr unsigned mostThreads = 64;

/// The cores of this machine, at least 1.
unsigned coreCount();

/// threads 0 means one per core, at most mostThreads.
void runInBlocks(std::size_t count, unsigned threads,
                 const std::function<void(std::size_t begin, std::size_t end)>& work);

/// The threads a call asked for `threads` takes at most: one per core for
/// 0, at most mostThreads.
unsigned threadCount(unsigned threads);

/// work(item, slot, worker) for the items 0 to count, taken in turn by
/// `threads` threads (0: one per core); deliver(item, slot) on the calling
/// thread, in the order of the items, each once its work is done. At most
/// `window` items are worked ahead of the one delivered, so that a caller
/// holding what an item makes in one of `window` buffers (slot = item %
/// window) holds no more; a slot is not worked again before its item is
/// delivered. `worker`, below threadCount(threads), is the thread's own:
/// no two items are worked at once with the same, so that a buffer needed
/// only while an item is worked is one per thread. When deliver gives
/// false no item is delivered after it and runInOrder gives false, once
/// the items under way are done; an exception of either function is
/// thrown here the same way. A thread the system refuses leaves the work
/// to the others, or to the calling thread.
bool runInOrder(
    std::size_t count, unsigned threads, std::size_t window,
    const std::function<void(std::size_t item, std::size_t slot, unsigned worker)>& work,
    const std::function<bool(std::size_t item, std::size_t slot)>& deliver);

}  // namespace corvane::base
