/*
 * Measures allocations as the difference between two readings of the thread's running total.
 */
#include "AllocationCounter.h"

namespace lb::testing {

AllocationCounter::AllocationCounter() noexcept : start_(detail::AllocationsCountedOnThisThread()) {
  detail::OpenCounter();
}

AllocationCounter::~AllocationCounter() { detail::CloseCounter(); }

// A start of 5 and a total of 12 give 7.
std::size_t AllocationCounter::count() const noexcept { return detail::AllocationsCountedOnThisThread() - start_; }

}  // namespace lb::testing
