/*
 * Counts the allocations made through the operators defined here and remembers the largest size
 * requested, so that tests can check how much memory code asks for. The operators share one
 * counting function over malloc and free; the count only grows, so callers compare two readings,
 * while the largest size can be reset.
 */
#include "support/allocation_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::int64_t> allocations{0};
std::atomic<std::size_t> largest{0};

void* allocate(std::size_t size) {
  ++allocations;
  // A failed exchange reloads seen, so the loop ends once this size is stored or another thread
  // has stored one at least as large.
  std::size_t seen = largest.load();
  while (size > seen && !largest.compare_exchange_weak(seen, size)) {
  }
  // malloc(0) may return null, which operator new would take for a failure.
  return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

// Every form of operator new and delete is replaced, so that all memory
// is taken and given back the same way.
void* operator new(std::size_t size) {
  if (void* p = allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace corvane::testing {

std::int64_t allocationCount() { return allocations.load(); }

std::size_t largestAllocation() { return largest.load(); }

void resetLargestAllocation() { largest = 0; }

}  // namespace corvane::testing
