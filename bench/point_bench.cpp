// computePoint on the shipped IGRF-14 file, coefficient reads included:
// a date between two definitive models (interpolation) and a date in the
// last model's five years (extrapolation with its rates).

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "field/point_computation.h"
#include "modelfile/catalogue.h"

namespace {

// Opening and scanning the file and choosing the row come before the loop and are not timed.
void computeOnShippedFile(benchmark::State& state, float date) {
  corvane::modelfile::ModelFile file;
  if (file.open(CORVANE_SOURCE_DIR "/data/igrf14.dat") != 0) {
    state.SkipWithError("data/igrf14.dat cannot be opened");
    return;
  }
  corvane::modelfile::ModelCatalogue catalogue;
  corvane::modelfile::scanModelFile(file, catalogue);
  // The last matching row wins, and 0 remains if none matches. An entry whose two years are equal
  // covers five years, the end left out: with both years 1985, 1987.3 lies 2.3 in and matches,
  // while 1990.0 does not. Other entries include both end years.
  std::int32_t row = 0;
  for (std::int32_t r = 1; r <= catalogue.modelCount; ++r) {
    const corvane::modelfile::ModelEntry& entry = catalogue.row(r);
    bool covers = entry.firstYear == entry.lastYear
                      ? date - entry.firstYear >= 0.0f && date - entry.firstYear < 5.0f
                      : entry.firstYear <= date && date <= entry.lastYear;
    if (covers) row = r;
  }
  corvane::field::PointOfInterest point;
  point.decimalDate = date;
  point.coordinateSystem = corvane::field::CoordinateSystem::geodetic;
  point.elevationKm = 0.5f;
  point.latitude = 51.5f;
  point.longitude = -0.1f;
  corvane::field::PointResult result;
  // One reuse serves all iterations, so whatever a call leaves in it is there for the next.
  corvane::modelfile::CoefficientReuse reuse;
  for (auto _ : state) {
    // Any other outcome ends the benchmark with an error, so its time is not reported as a
    // computation's.
    if (corvane::field::computePoint(point, catalogue, row, file, reuse, result) !=
        corvane::field::PointOutcome::computed) {
      state.SkipWithError("the point was not computed");
      return;
    }
    benchmark::DoNotOptimize(result);
  }
}

void computePointInterpolated(benchmark::State& state) { computeOnShippedFile(state, 1987.3f); }
void computePointExtrapolated(benchmark::State& state) { computeOnShippedFile(state, 2027.6f); }

}  // namespace

BENCHMARK(computePointInterpolated);
BENCHMARK(computePointExtrapolated);
