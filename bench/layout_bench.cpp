// The number layouts of the report: integers as strings, and reals and
// integers laid out in place as the report lines take them.

#include <benchmark/benchmark.h>

#include "report/number_layout.h"

namespace {

void integerLayout(benchmark::State& state) {
  std::int32_t value = -4302;
  for (auto _ : state) {
    benchmark::DoNotOptimize(corvane::report::formatInteger(value, 6));
    value += 7;
  }
}

void fixedLayoutInPlace(benchmark::State& state) {
  float value = -4302.93f;
  char text[8];
  for (auto _ : state) {
    corvane::report::layFixed(value, 8, 1, text);
    benchmark::DoNotOptimize(text);
    value += 0.731f;
  }
}

void integerLayoutInPlace(benchmark::State& state) {
  std::int32_t value = -4302;
  char text[6];
  for (auto _ : state) {
    corvane::report::layInteger(value, 6, text);
    benchmark::DoNotOptimize(text);
    value += 7;
  }
}

}  // namespace

BENCHMARK(integerLayout);
BENCHMARK(fixedLayoutInPlace);
BENCHMARK(integerLayoutInPlace);
