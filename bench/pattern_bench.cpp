/*
 * Times building the 3-D mesh and one cut of the largest pattern grid. The pattern and its
 * measurement entry are built once, outside the timed loops.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "orvex/app/pattern/pattern.hpp"

#include "bench_patterns.hpp"

namespace {

using namespace orvex;

// A single lobe in azimuth with its peak at 0 degrees.
solver::RadiationPattern largest_grid() {
    // The gain -10 (1 - cos az) is 0 at az = 0 and falls to -20 at az = π.
    return bench::largest_pattern_grid([](double az) { return -10.0 * (1.0 - std::cos(az)); }, 0);
}

void BM_PatternMeshLargestGrid(benchmark::State& state) {
    const auto pattern = largest_grid();
    const auto source = bench::pattern_entry(pattern);
    // Arguments 0 and 1 switch the linear flag given to the mesh builder, so the same grid is
    // timed both ways.
    const bool linear = state.range(0) != 0;
    for (auto _ : state) {
        auto mesh = app::build_pattern_mesh(source, linear, true, -40.0);
        benchmark::DoNotOptimize(mesh);
    }
    state.SetLabel("100000 samples, 199200 triangles");
}
BENCHMARK(BM_PatternMeshLargestGrid)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PatternCutLargestGrid(benchmark::State& state) {
    const auto pattern = largest_grid();
    const std::vector<app::MeasurementEntry> sources{bench::pattern_entry(pattern)};
    const app::PatternCutRequest request{0.0, -40.0, true, false, true};
    for (auto _ : state) {
        auto cut = app::build_pattern_cut(sources, request);
        benchmark::DoNotOptimize(cut);
    }
}
BENCHMARK(BM_PatternCutLargestGrid)->Unit(benchmark::kMillisecond);

}  // namespace
