// The geocoding answer's cost: loading the country boundaries once, and one lookup.
//   build/bench/geocode_bench [--geocode-data PATH]
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "CountryBoundaries.h"

namespace {

// Only a default: main may replace it, and must do so before the first benchmark reads it.
std::string dataFile = "/usr/share/gmt-dcw/dcw-gmt.nc";

// Loads on the first call and keeps that copy for the rest of the process, so a later change of
// path has no effect here.
const score::CountryBoundaries& Boundaries() {
  static const auto loaded = score::CountryBoundaries::Load(dataFile, nullptr);
  return *loaded;
}

void BM_LoadBoundaries(benchmark::State& state) {
  for (auto _ : state) {
    auto boundaries = score::CountryBoundaries::Load(dataFile, nullptr);
    benchmark::DoNotOptimize(boundaries);
    if (!boundaries) state.SkipWithError("no boundaries");
  }
}
// A fixed count of three loads replaces the library's own search for a long enough run.
BENCHMARK(BM_LoadBoundaries)->Unit(benchmark::kMillisecond)->Iterations(3);

// Cities in large and small countries, islands and the open sea.
constexpr std::array<std::array<double, 2>, 10> kPoints{{{48.8566, 2.3522},
                                                         {55.7558, 37.6173},
                                                         {-29.31, 27.48},
                                                         {61.22, -149.9},
                                                         {-18.14, 178.44},
                                                         {35.68, 139.69},
                                                         {-34.6, -58.38},
                                                         {64.18, -51.72},
                                                         {30.0, -40.0},
                                                         {0.0, 0.0}}};

void BM_Lookup(benchmark::State& state) {
  // Fetched ahead of the loop so that the first-use load stays out of the lookup time.
  const score::CountryBoundaries& boundaries = Boundaries();
  size_t i = 0;
  for (auto _ : state) {
    // Cycles through the points: pass 10 returns to index 0, so the result averages all ten
    // places.
    const auto& point = kPoints[i++ % kPoints.size()];
    benchmark::DoNotOptimize(boundaries.Find(point[0], point[1]));
  }
}
BENCHMARK(BM_Lookup)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Stops one short of the end so a value always follows the flag; with argc 3 only index 1 is
  // tested.
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--geocode-data") dataFile = argv[i + 1];
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
