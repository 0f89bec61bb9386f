// The per-frame poll while a calculation runs but has nothing to say: it
// must cost about one non-blocking receive (at most one per held worker, and
// only one worker of either kind runs at a time). The baseline is exactly
// that, one try_receive on an empty channel.

#include "orvex/app/analysis/calculation_dispatch.hpp"
#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/document/settings.hpp"
#include "orvex/domain/document/validation.hpp"
#include "orvex/solver/backends/fake_solver.hpp"
#include "orvex/solver/session/channel.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

using namespace orvex;

domain::AntennaDocument dipole() {
    using namespace domain;
    AntennaDocument d = new_default_document(DEFAULT_DISPLAY_UNITS);
    const ObjectId id = parse_object_id("00000000-0000-4000-8000-0000000000a4").value();
    const ObjectId feed = parse_object_id("00000000-0000-4000-8000-00000000f0a1").value();
    d.components = {std::make_shared<const DipoleComponent>(
        new_dipole_component(id, "Dipole", new_vector3(0, 0, 10).value(), new_length(10.0).value(),
                             new_length(0.002).value(), new_builtin_copper().id, DipoleGeometryMode::Straight,
                             new_angle(2.0).value(), Rotation::identity(), new_manual_segmentation(21).value())
            .value())};
    d.feed_points = {new_feed_point(feed, "Feed", true, new_named_attachment_reference(id, "Center").value(),
                                    new_voltage(1).value(), new_angle(0).value())
                         .value()};
    return d;
}

void BM_IdlePollWithARunningCalculation(benchmark::State& state) {
    // The worker sleeps an hour in its backend, so it sends nothing after
    // its started message; dropping the runtime cancels it.
    const auto slow = std::make_shared<const solver::FakeSolverBackend>(
        solver::new_fake_solver_backend({3600, 0}, solver::FakeSolverFaultMode::Normal).value());
    const domain::AntennaDocument document = dipole();
    app::AnalysisRuntime runtime;
    if (!app::start_calculation(runtime, document, slow, {})) {
        state.SkipWithError("the calculation did not start");
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    (void)app::poll_calculation_workers(runtime);  // the started message
    for (auto _ : state)
        benchmark::DoNotOptimize(app::poll_calculation_workers(runtime));
}
BENCHMARK(BM_IdlePollWithARunningCalculation);

void BM_OneEmptyTryReceive(benchmark::State& state) {
    auto [sender, receiver] = solver::make_channel<solver::CalculationWorkerMessage>(2);
    for (auto _ : state)
        benchmark::DoNotOptimize(receiver.try_receive());
}
BENCHMARK(BM_OneEmptyTryReceive);

}  // namespace
