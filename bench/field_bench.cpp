// synthesizeField at the degrees of the models in use.

#include <benchmark/benchmark.h>

#include "field/synthesis.h"

namespace {

corvane::CoefficientArray sampleCoefficients() {
  corvane::CoefficientArray coefficients;
  for (int i = 1; i <= corvane::coefficientCapacity; ++i)
    coefficients.at(i) = 30000.0f / static_cast<float>(i * i) * ((i % 3) ? 1.0f : -1.0f);
  return coefficients;
}

void synthesize(benchmark::State& state) {
  const auto degree = static_cast<std::int32_t>(state.range(0));
  const corvane::CoefficientArray coefficients = sampleCoefficients();
  float latitude = -80.0f;
  for (auto _ : state) {
    corvane::FieldVector field = corvane::synthesizeField(
        {corvane::CoordinateSystem::geodetic, latitude, 123.4f, 250.0f}, degree, coefficients);
    benchmark::DoNotOptimize(field);
    latitude = latitude > 80.0f ? -80.0f : latitude + 0.37f;
  }
}

}  // namespace

BENCHMARK(synthesize)->Arg(1)->Arg(8)->Arg(10)->Arg(12)->Arg(13)->Arg(14);
