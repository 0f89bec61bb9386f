/*
 * Times plan_segmentation on a manual count and on three automatic distributions, against a
 * baseline that only writes evenly spaced values. Each plan shares one upper bound on segments,
 * and run_plan reports the segment count as both a counter and the item rate. This lets a plan's
 * cost per segment be compared with the bare cost of writing one value.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "orvex/domain/values/segmentation.hpp"

namespace {

using namespace orvex::domain;

// This upper bound is passed to every plan. It equals the largest manual count, so
// BM_Manual/100000 stays within it.
constexpr std::uint64_t SAFETY_MAXIMUM = 100'000;

SegmentationPreference automatic(SegmentDistribution distribution) {
    // 200 segments per wavelength at the ends, 20 in the middle.
    const auto controls = new_automatic_segmentation_controls(200, 20, 1.5, 5);
    return *new_automatic_segmentation(distribution, *controls);
}

void run_plan(benchmark::State& state, double length_m, double frequency_hz,
              const SegmentationPreference& preference) {
    std::size_t segments = 0;
    for (auto _ : state) {
        auto plan = plan_segmentation(length_m, frequency_hz, preference, SAFETY_MAXIMUM);
        // A rejected plan ends the run with the error's detail and sets no counters.
        if (!plan) {
            state.SkipWithError(plan.error().detail.c_str());
            return;
        }
        // n segments have n + 1 boundaries, so the segment count is one less than the boundary
        // count.
        segments = plan->boundaries.size() - 1;
        benchmark::DoNotOptimize(plan);
    }
    state.counters["segments"] = static_cast<double>(segments);
    // Counting items as segments puts the rate on the same footing as the even-fill baseline's
    // values.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(segments));
}

// Baseline: the bare cost of writing n + 1 evenly spaced values.
void BM_BaselineEvenFill(benchmark::State& state) {
    const auto n = static_cast<std::uint64_t>(state.range(0));
    for (auto _ : state) {
        std::vector<double> boundaries;
        boundaries.reserve(n + 1);
        // Writes i / n for each i below n, then exactly 1.0, so the last boundary carries no
        // rounding. For n = 4 this gives 0, 0.25, 0.5, 0.75 and 1.
        for (std::uint64_t i = 0; i < n; ++i)
            boundaries.push_back(static_cast<double>(i) / static_cast<double>(n));
        boundaries.push_back(1.0);
        benchmark::DoNotOptimize(boundaries);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BaselineEvenFill)->Arg(1000)->Arg(100'000);

void BM_Manual(benchmark::State& state) {
    // The manual count is the benchmark argument, 1000 or 100000, planned on a 10 m wire at 14.1
    // MHz.
    const auto preference = *new_manual_segmentation(static_cast<std::uint32_t>(state.range(0)));
    run_plan(state, 10.0, 14.1e6, preference);
}
BENCHMARK(BM_Manual)->Arg(1000)->Arg(100'000);

// A 400 m wire at 3.6 MHz (about 4.8 wavelengths).
void BM_AutomaticUniformLongWire(benchmark::State& state) {
    run_plan(state, 400.0, 3.6e6, automatic(SegmentDistribution::Uniform));
}
BENCHMARK(BM_AutomaticUniformLongWire);

void BM_AutomaticTaperBothEndsLongWire(benchmark::State& state) {
    run_plan(state, 400.0, 3.6e6, automatic(SegmentDistribution::TaperBothEnds));
}
BENCHMARK(BM_AutomaticTaperBothEndsLongWire);

void BM_AutomaticTaperAtStartLongWire(benchmark::State& state) {
    run_plan(state, 400.0, 3.6e6, automatic(SegmentDistribution::TaperAtStart));
}
BENCHMARK(BM_AutomaticTaperAtStartLongWire);

// A half-wave dipole leg on 20 m: a handful of segments, dominated by fixed costs.
void BM_AutomaticTaperBothEndsShortWire(benchmark::State& state) {
    run_plan(state, 5.3, 14.1e6, automatic(SegmentDistribution::TaperBothEnds));
}
BENCHMARK(BM_AutomaticTaperBothEndsShortWire);

}  // namespace
