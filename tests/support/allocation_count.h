#pragma once

// Counts the allocations made through operator new in this test program
// (the replacement in allocation_count.cpp counts them), so a test can see
// how many a piece of work makes.

#include <cstdint>

namespace corvane::testing {

/// Allocations made so far by this process through operator new.
std::int64_t allocationCount();

}  // namespace corvane::testing
