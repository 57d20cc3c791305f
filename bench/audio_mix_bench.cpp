#include <benchmark/benchmark.h>

#include <vector>

#include "AllocationCounter.h"
#include "BenchAllocations.h"
#include "app/RaceSounds.h"
#include "platform/audio/Mixer.h"

namespace {

// One audio callback's block (about 21 ms at 48 kHz) with every voice sounding: the most the
// audio thread ever has to do per block.
void BM_MixFullBlock(benchmark::State& state) {
  const lb::SoundBank bank = lb::game::MakeRaceSounds();
  lb::Mixer mixer(bank);
  std::vector<float> block(1024);
  const lb::testing::AllocationCounter counter;
  for (auto _ : state) {
    for (int i = 0; i < lb::Mixer::kVoices; ++i) mixer.Start(i % bank.size(), 0.5f);
    mixer.Mix(block);
    benchmark::DoNotOptimize(block.data());
  }
  lb::testing::ReportAllocations(state, counter.count());
}
BENCHMARK(BM_MixFullBlock);

}  // namespace
