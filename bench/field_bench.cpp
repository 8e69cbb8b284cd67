// synthesizeField at the degrees of the models in use.

#include <benchmark/benchmark.h>

#include <vector>

#include "field/synthesis.h"

namespace {

// Coefficients shrink with the square of their index and every third one is negative: 1 gives
// 30000, 2 gives 7500, 3 about -3333. Indices run from 1 through coefficientCapacity inclusive.
corvane::modelfile::CoefficientArray sampleCoefficients() {
  corvane::modelfile::CoefficientArray coefficients;
  for (int i = 1; i <= corvane::modelfile::coefficientCapacity; ++i)
    coefficients.at(i) = 30000.0f / static_cast<float>(i * i) * ((i % 3) ? 1.0f : -1.0f);
  return coefficients;
}

void synthesize(benchmark::State& state) {
  const auto degree = static_cast<std::int32_t>(state.range(0));
  const corvane::modelfile::CoefficientArray coefficients = sampleCoefficients();
  float latitude = -80.0f;
  for (auto _ : state) {
    corvane::field::FieldVector field = corvane::field::synthesizeField(
        {corvane::field::CoordinateSystem::geodetic, latitude, 123.4f, 250.0f}, degree,
        coefficients);
    // Marks the result as used; otherwise the compiler could drop work whose value nothing reads.
    benchmark::DoNotOptimize(field);
    // The latitude moves on so that successive calls do not repeat one input. The test comes
    // before the step, so one value a little above 80, about 80.21, is still computed before the
    // sweep restarts at -80.
    latitude = latitude > 80.0f ? -80.0f : latitude + 0.37f;
  }
}

}  // namespace

BENCHMARK(synthesize)->Arg(1)->Arg(8)->Arg(10)->Arg(12)->Arg(13)->Arg(14);

namespace {

/// A row of 3601 longitudes at one latitude, point by point and along the
/// circle; the time is per longitude.
constexpr std::size_t rowLength = 3601;

std::vector<float> rowLongitudes() {
  std::vector<float> longitudes(rowLength);
  // Each longitude comes from its index, so rounding does not build up along the row: 0 gives
  // -180, 1800 about 0 and 3600 about 180.
  for (std::size_t i = 0; i < rowLength; ++i)
    longitudes[i] = -180.0f + 0.1f * static_cast<float>(i);
  return longitudes;
}

void rowPointByPoint(benchmark::State& state) {
  const auto degree = static_cast<std::int32_t>(state.range(0));
  const corvane::modelfile::CoefficientArray first = sampleCoefficients();
  const corvane::modelfile::CoefficientArray second = sampleCoefficients();
  const std::vector<float> longitudes = rowLongitudes();
  std::vector<corvane::field::FieldVector> a(rowLength), b(rowLength);
  for (auto _ : state) {
    for (std::size_t i = 0; i < rowLength; ++i) {
      corvane::field::synthesizeFieldPair(
          {corvane::field::CoordinateSystem::geodetic, 37.5f, longitudes[i], 250.0f}, degree, first,
          second, a[i], b[i]);
    }
    benchmark::DoNotOptimize(a.data());
  }
  // One iteration covers 3601 longitudes, so the item rate counts longitudes, not rows.
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(rowLength));
}

void rowAlongCircle(benchmark::State& state) {
  const auto degree = static_cast<std::int32_t>(state.range(0));
  const corvane::modelfile::CoefficientArray first = sampleCoefficients();
  const corvane::modelfile::CoefficientArray second = sampleCoefficients();
  const std::vector<float> longitudes = rowLongitudes();
  std::vector<corvane::field::FieldVector> a(rowLength), b(rowLength);
  for (auto _ : state) {
    // Built inside the timed loop, so its set-up is paid once a row. Latitude, height and system
    // must match those in rowPointByPoint for the two times to compare.
    corvane::field::SynthesisCircle circle(corvane::field::CoordinateSystem::geodetic, 37.5f,
                                           250.0f, degree);
    circle.evaluatePair(first, second, longitudes, a, b);
    benchmark::DoNotOptimize(a.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(rowLength));
}

}  // namespace

BENCHMARK(rowPointByPoint)->Arg(12)->Arg(13);
BENCHMARK(rowAlongCircle)->Arg(12)->Arg(13);
