#include <benchmark/benchmark.h>

#include "foundation/BuildVersion.h"

static void BM_BuildVersionText(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(torvane::BuildVersionText());
}
BENCHMARK(BM_BuildVersionText);
