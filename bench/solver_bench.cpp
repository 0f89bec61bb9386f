#include <benchmark/benchmark.h>

#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/document/validation.hpp"
#include "orvex/platform/process.hpp"
#include "orvex/platform/temp_dir.hpp"
#include "orvex/solver/backends/opennec.hpp"
#include "orvex/solver/backends/opennec_deck.hpp"
#include "orvex/solver/contract/model.hpp"
#include "orvex/solver/session/run_preparation.hpp"

#include "onec.hpp"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace orvex;
using namespace orvex::domain;
using namespace orvex::solver;

constexpr double FREQUENCY = 14'200'000.0;
constexpr double SPEED_OF_LIGHT = 299'792'458.0;

// A half-wave copper dipole in free space with the given segments per leg
// (the deck holds twice that plus one, the centred feed), and the settings
// of an impedance-only run or of the editor's own calculation, which asks
// for the radiation pattern, the absolute gain, the currents and the power
// budget as well.
struct DipoleRun {
    std::shared_ptr<const SolverModel> model;
    RunSettings settings;
};

std::optional<DipoleRun> dipole_run(const OpenNecBackend& backend, std::uint32_t per_leg, bool pattern) {
    const ObjectId dipole = parse_object_id("00000000-0000-4000-8000-0000000000a4").value();
    const ObjectId feed = parse_object_id("00000000-0000-4000-8000-00000000f0a1").value();
    AntennaDocument d = new_default_document(DEFAULT_DISPLAY_UNITS);
    d.components = {std::make_shared<const DipoleComponent>(
        new_dipole_component(dipole, "Dipole", new_vector3(0, 0, 10).value(),
                             new_length(SPEED_OF_LIGHT / FREQUENCY / 2.0).value(), new_length(0.002).value(),
                             new_builtin_copper().id, DipoleGeometryMode::Straight, new_angle(2.0).value(),
                             Rotation::identity(), new_manual_segmentation(per_leg).value())
            .value())};
    d.feed_points = {new_feed_point(feed, "Feed", true, new_named_attachment_reference(dipole, "Center").value(),
                                    new_voltage(1).value(), new_angle(0).value())
                         .value()};
    const RunOutputs outputs = pattern ? RunOutputs{true, true, true, true} : RunOutputs{};
    auto run = prepare_run(d, backend, FREQUENCY, outputs);
    if (!run) return std::nullopt;
    return DipoleRun{std::move(run->model), run->settings};
}

// Processor time of this process and its reaped children, in milliseconds:
// on a busy machine a steadier measure than the wall clock.
double processor_ms() {
    double total = 0.0;
    for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage usage{};
        ::getrusage(who, &usage);
        total += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                 static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    }
    return total;
}

// One whole calculation: deck, run directory, adapter, nec2c, listing.
void BM_OpenNecCalculation(benchmark::State& state) {
    const OpenNecBackend backend = make_opennec_backend(ORVEX_ONEC_EXECUTABLE).value();
    const auto run = dipole_run(backend, static_cast<std::uint32_t>(state.range(0)), state.range(1) != 0);
    if (!run) {
        state.SkipWithError("no model");
        return;
    }
    std::size_t segments = 0;
    const double before = processor_ms();
    for (auto _ : state) {
        auto output = backend.calculate(*run->model, run->settings, std::nullopt);
        if (!output) {
            state.SkipWithError(output.error().display().c_str());
            return;
        }
        benchmark::DoNotOptimize(output);
    }
    state.counters["cpu_ms_with_children"] = (processor_ms() - before) / static_cast<double>(state.iterations());
    segments = write_nec_deck(*run->model, run->settings, 1 << 26).value().segments.size();
    state.counters["segments"] = static_cast<double>(segments);
}

// A directory holding the deck as the adapter would hand it to nec2c.
std::expected<platform::TempDir, std::error_code> raw_run_directory(const NecDeck& deck) {
    const auto prepared = onec::prepare_nec2c_deck(deck.text);
    auto dir = platform::create_temp_dir({}, "orvex-bench-");
    if (!prepared || !dir) return std::unexpected(std::make_error_code(std::errc::io_error));
    std::ofstream(dir->path() / "deck.nec", std::ios::binary) << prepared->text;
    return dir;
}

// nec2c alone on a prepared deck in `dir`, started the way the editor starts its engine.
bool run_raw_nec2c(const std::filesystem::path& dir) {
    std::filesystem::remove(dir / "listing.out");
    auto out = platform::create_file_exclusively(dir / "stdout.txt");
    auto err = platform::create_file_exclusively(dir / "stderr.txt");
    if (!out || !err) return false;
    auto child = platform::spawn_process("/usr/bin/nec2c", {"-ideck.nec", "-olisting.out"}, dir, *out, *err);
    if (!child) return false;
    for (;;) {
        auto status = child->try_wait();
        if (!status || status->has_value()) break;
        (void)child->wait_for_exit(std::chrono::milliseconds(20));
    }
    out->close();
    err->close();
    std::filesystem::remove(dir / "stdout.txt");
    std::filesystem::remove(dir / "stderr.txt");
    return true;
}

// Baseline: nec2c alone on the deck the adapter gives it, started the same way.
void BM_RawNec2c(benchmark::State& state) {
    const OpenNecBackend backend = make_opennec_backend(ORVEX_ONEC_EXECUTABLE).value();
    const auto run = dipole_run(backend, static_cast<std::uint32_t>(state.range(0)), state.range(1) != 0);
    if (!run) {
        state.SkipWithError("no model");
        return;
    }
    const NecDeck deck = write_nec_deck(*run->model, run->settings, 1 << 26).value();
    auto dir = raw_run_directory(deck);
    if (!dir) {
        state.SkipWithError("no deck");
        return;
    }
    const double before = processor_ms();
    for (auto _ : state) {
        if (!run_raw_nec2c(dir->path())) {
            state.SkipWithError("nec2c did not run");
            return;
        }
    }
    state.counters["cpu_ms_with_children"] = (processor_ms() - before) / static_cast<double>(state.iterations());
    state.counters["segments"] = static_cast<double>(deck.segments.size());
}

// The two side by side, one after the other in every iteration: on a shared
// machine whose speed drifts, their ratio holds better than two separate runs.
void BM_CalculationOverRawNec2c(benchmark::State& state) {
    const OpenNecBackend backend = make_opennec_backend(ORVEX_ONEC_EXECUTABLE).value();
    const auto run = dipole_run(backend, static_cast<std::uint32_t>(state.range(0)), state.range(1) != 0);
    if (!run) {
        state.SkipWithError("no model");
        return;
    }
    const NecDeck deck = write_nec_deck(*run->model, run->settings, 1 << 26).value();
    auto dir = raw_run_directory(deck);
    if (!dir) {
        state.SkipWithError("no deck");
        return;
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration raw{};
    Clock::duration whole{};
    // Besides the ratio of the sums, the median of the iterations' own
    // ratios, which one slow moment of a shared machine does not move.
    std::vector<double> ratios;
    // Whichever runs right after the other pays for what the other left
    // (a journal commit, freed memory): the order alternates.
    bool raw_first = true;
    for (auto _ : state) {
        Clock::duration raw_time{};
        Clock::duration calculation_time{};
        for (const bool raw_turn : {raw_first, !raw_first}) {
            const auto start = Clock::now();
            if (raw_turn) {
                if (!run_raw_nec2c(dir->path())) {
                    state.SkipWithError("nec2c did not run");
                    return;
                }
                raw_time = Clock::now() - start;
            } else {
                auto output = backend.calculate(*run->model, run->settings, std::nullopt);
                if (!output) {
                    state.SkipWithError(output.error().display().c_str());
                    return;
                }
                benchmark::DoNotOptimize(output);
                calculation_time = Clock::now() - start;
            }
        }
        raw_first = !raw_first;
        raw += raw_time;
        whole += calculation_time;
        ratios.push_back(std::chrono::duration<double>(calculation_time) / std::chrono::duration<double>(raw_time));
    }
    const double iterations = static_cast<double>(state.iterations());
    const auto ms = [iterations](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count() / iterations;
    };
    state.counters["raw_ms"] = ms(raw);
    state.counters["calculation_ms"] = ms(whole);
    state.counters["ratio"] = ms(whole) / ms(raw);
    std::nth_element(ratios.begin(), ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2), ratios.end());
    state.counters["ratio_median"] = ratios.empty() ? 0.0 : ratios[ratios.size() / 2];
    state.counters["segments"] = static_cast<double>(deck.segments.size());
}

// 10, 80 and 400 segments per leg: 21, 161 and 801 deck segments, each
// without (0) and with (1) the radiation pattern. The large case runs long
// enough for several iterations, so that one slow start does not decide its
// figure.
BENCHMARK(BM_RawNec2c)
    ->ArgsProduct({{10, 80, 400}, {0, 1}})
    ->ArgNames({"per_leg", "pattern"})
    ->MinTime(4.0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_OpenNecCalculation)
    ->ArgsProduct({{10, 80, 400}, {0, 1}})
    ->ArgNames({"per_leg", "pattern"})
    ->MinTime(4.0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_CalculationOverRawNec2c)
    ->ArgsProduct({{10, 80, 400}, {0, 1}})
    ->ArgNames({"per_leg", "pattern"})
    ->MinTime(6.0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
