#pragma once

// Counts the allocations made through operator new in this test program
// (the replacement in allocation_count.cpp counts them), so a test can see
// how many a piece of work makes, and the largest, so that it can see the
// memory a piece of work holds at once.

#include <cstddef>
#include <cstdint>

namespace corvane::testing {

/// Allocations made so far by this process through operator new.
std::int64_t allocationCount();

/// The most bytes one allocation asked for since the last reset.
std::size_t largestAllocation();
void resetLargestAllocation();

}  // namespace corvane::testing
