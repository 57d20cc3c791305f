#pragma once

#include <cstddef>
#include <utility>

namespace lb::testing {

// Counts heap allocations made by the calling thread while it is alive: the malloc family
// (malloc, calloc, realloc, aligned_alloc, posix_memalign, memalign, valloc, pvalloc), and with
// it every operator new, whose memory comes from malloc. Releases are not counted. Counters nest;
// each sees every allocation made during its own lifetime. Create and destroy it on one thread.
class AllocationCounter {
 public:
  AllocationCounter() noexcept;
  ~AllocationCounter();
  AllocationCounter(const AllocationCounter&) = delete;
  AllocationCounter& operator=(const AllocationCounter&) = delete;

  // Allocations since construction.
  std::size_t count() const noexcept;

 private:
  std::size_t start_;
};

// Runs f and returns how many allocations it made on this thread.
template <class F>
std::size_t CountAllocations(F&& f) {
  const AllocationCounter counter;
  std::forward<F>(f)();
  return counter.count();
}

namespace detail {
// The allocation hooks in every test and bench executable keep these per-thread figures.
void OpenCounter() noexcept;
void CloseCounter() noexcept;
// Running total for this thread; it moves only while a counter is open.
std::size_t AllocationsCountedOnThisThread() noexcept;
}  // namespace detail

}  // namespace lb::testing

// GoogleTest check that a statement (or a few, separated by ';') allocates nothing.
#define EXPECT_NO_ALLOCATIONS(...) EXPECT_EQ(::lb::testing::CountAllocations([&] { __VA_ARGS__; }), std::size_t{0})
