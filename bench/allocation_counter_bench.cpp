/*
 * Times the same malloc and free pair without and with a live AllocationCounter; the difference is
 * what the counter adds.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "AllocationCounter.h"
#include "BenchAllocations.h"

namespace {

void MallocAndFree() {
  void* block = std::malloc(64);
  // Without this the compiler may remove the unused pair, leaving an empty loop.
  benchmark::DoNotOptimize(block);
  std::free(block);
}

void BM_MallocWithoutCounter(benchmark::State& state) {
  for (auto _ : state) MallocAndFree();
}
BENCHMARK(BM_MallocWithoutCounter);

void BM_MallocWithCounter(benchmark::State& state) {
  const lb::testing::AllocationCounter counter;
  for (auto _ : state) MallocAndFree();
  lb::testing::ReportAllocations(state, counter.count());
}
BENCHMARK(BM_MallocWithCounter);

}  // namespace
