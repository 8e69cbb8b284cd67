// The number layouts of the report.

#include <benchmark/benchmark.h>

#include "report/number_layout.h"

namespace {

void fixedLayout(benchmark::State& state) {
  float value = -4302.93f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(corvane::formatFixed(value, 8, 1));
    value += 0.731f;
  }
}

void integerLayout(benchmark::State& state) {
  std::int32_t value = -4302;
  for (auto _ : state) {
    benchmark::DoNotOptimize(corvane::formatInteger(value, 6));
    value += 7;
  }
}

}  // namespace

BENCHMARK(fixedLayout);
BENCHMARK(integerLayout);
