#pragma once

/// Threads for the engine's point sets and for the front ends that split
/// work of their own. runInBlocks does work(begin, end) over 0 to count
/// split into contiguous blocks, one per thread, the calling thread taking
/// the first. Each index is handled exactly once, so results written by
/// index do not depend on the number of threads. A thread the system
/// refuses to create (a limit on processes or on memory) costs speed,
/// never the run: its block is done by the calling thread.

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

}  // namespace corvane::base
