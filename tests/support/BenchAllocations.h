#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>

namespace lb::testing {

// Reports allocations counted over the whole timing loop as "allocs_per_iter".
inline void ReportAllocations(benchmark::State& state, std::size_t allocations) {
  state.counters["allocs_per_iter"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

}  // namespace lb::testing
