#pragma once

/// runInBlocks: work(begin, end) over 0 to count split into contiguous
/// blocks, one per thread, the calling thread taking the first. Each index
/// is handled exactly once, so results written by index do not depend on
/// the number of threads. threads 0 means one per core.

#include <cstddef>
#include <functional>

namespace corvane {

unsigned coreCount();

void runInBlocks(std::size_t count, unsigned threads,
                 const std::function<void(std::size_t begin, std::size_t end)>& work);

}  // namespace corvane
