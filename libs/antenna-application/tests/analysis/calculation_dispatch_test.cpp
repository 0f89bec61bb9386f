#include "orvex/app/analysis/calculation_dispatch.hpp"

#include "dispatch_fixture.hpp"
#include "orvex/solver/backends/fake_solver.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace orvex::app {
namespace {

using namespace orvex::app::testing;
using domain::DomainError;
using domain::DomainErrorCode;
using solver::SessionState;
using Event = AnalysisPollEvent;
using Type = AnalysisPollEvent::Type;

constexpr AnalysisOperation SINGLE = AnalysisOperation::SingleFrequency;
constexpr AnalysisOperation SWEEP = AnalysisOperation::FrequencySweep;

std::shared_ptr<const solver::SolverBackend> fake(solver::FakeSolverDelay delay = {},
                                                  solver::FakeSolverFaultMode mode = solver::FakeSolverFaultMode::Normal) {
    return std::make_shared<const solver::FakeSolverBackend>(solver::new_fake_solver_backend(delay, mode).value());
}

// The Fake Solver's contract, but its calculation throws.
class ThrowingBackend final : public solver::SolverBackend {
public:
    ThrowingBackend() : inner_(solver::new_fake_solver_backend({}, solver::FakeSolverFaultMode::Normal).value()) {}
    const solver::BackendIdentity& identity() const noexcept override { return inner_.identity(); }
    const solver::BackendCapabilities& capabilities() const noexcept override { return inner_.capabilities(); }
    domain::Result<solver::BackendOutput> calculate(const solver::SolverModel&, const solver::RunSettings&,
                                                    const std::optional<solver::CancelFlag>&) const override {
        throw std::runtime_error("backend broke");
    }

private:
    solver::FakeSolverBackend inner_;
};

solver::SweepDefinition sweep_of(std::uint64_t points) {
    return solver::plan_frequency_sweep(13.0e6, 15.0e6, points).value();
}

void wait_until_finished(const solver::WorkerThread& thread) {
    const auto deadline = std::chrono::steady_clock::now() + POLL_GUARD;
    while (!thread.is_finished() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(thread.is_finished());
}

class DispatchTest : public ::testing::Test {
protected:
    AnalysisRuntime runtime;
    domain::AntennaDocument document = half_wave_dipole();
};

TEST_F(DispatchTest, FakeSolverRunIsPublishedAndRecorded) {
    ASSERT_TRUE(start_calculation(runtime, document, fake(), {}));
    EXPECT_EQ(runtime.result_source, SINGLE);
    ASSERT_NE(runtime.run_solver_model, nullptr);
    EXPECT_TRUE(runtime.calculation_document_snapshot.has_value());

    const std::vector<Event> events = poll_until_idle(runtime);
    EXPECT_EQ(events, (std::vector<Event>{Event::started(SINGLE), Event::completed_run(SINGLE)}));
    EXPECT_EQ(runtime.calculation_session.state, SessionState::Completed);
    ASSERT_TRUE(runtime.calculation_session.published.has_value());
    EXPECT_EQ(runtime.calculation_session.published->context.document_instance_id, runtime.analysis_context_id);
    ASSERT_EQ(runtime.measurement_history.records.size(), 1u);
    EXPECT_EQ(runtime.measurement_history.records.front().session_id, runtime.calculation_session.active_session_id);
    EXPECT_FALSE(runtime.calculation_document_snapshot.has_value());
}

TEST_F(DispatchTest, CancelMidRunEndsCanceled) {
    ASSERT_TRUE(start_calculation(runtime, document, fake({5, 0}), {}));
    EXPECT_EQ(poll_until(runtime, Type::Started).back(), Event::started(SINGLE));
    cancel_calculations(runtime);
    EXPECT_EQ(runtime.calculation_session.state, SessionState::Canceling);

    EXPECT_EQ(poll_until_idle(runtime), std::vector<Event>{Event::canceled(SINGLE)});
    EXPECT_EQ(runtime.calculation_session.state, SessionState::Canceled);
    EXPECT_EQ(runtime.calculation_session.failure,
              (DomainError{DomainErrorCode::SolverCanceled, "Calculation was canceled"}));
    EXPECT_TRUE(runtime.measurement_history.records.empty());
}

TEST_F(DispatchTest, ThrowingWorkerEndsFailedNotRunningAndKeepsTheCause) {
    ASSERT_TRUE(start_calculation(runtime, document, std::make_shared<const ThrowingBackend>(), {}));
    const DomainError broke{DomainErrorCode::SolverExecutionFailed, "Calculation worker failed: backend broke"};
    EXPECT_EQ(poll_until_idle(runtime), (std::vector<Event>{Event::started(SINGLE), Event::failed(broke)}));
    EXPECT_EQ(runtime.calculation_session.state, SessionState::Failed);
    EXPECT_EQ(runtime.calculation_session.failure, broke);

    ASSERT_TRUE(start_frequency_sweep(runtime, document, std::make_shared<const ThrowingBackend>(), sweep_of(3), {}));
    const DomainError sweep_broke{DomainErrorCode::SolverExecutionFailed, "Sweep worker failed: backend broke"};
    EXPECT_EQ(poll_until_idle(runtime), (std::vector<Event>{Event::started(SWEEP), Event::failed(sweep_broke)}));
    EXPECT_EQ(runtime.sweep_session.state, SessionState::Failed);
    EXPECT_EQ(runtime.sweep_session.failure, sweep_broke);
}

// The output was on its way when the user canceled: it is not published,
// and the session ends instead of staying Canceling.
TEST_F(DispatchTest, OutputArrivingWhileCancelingEndsCanceled) {
    ASSERT_TRUE(start_calculation(runtime, document, fake(), {}));
    wait_until_finished(*runtime.calculation_worker->thread);
    cancel_calculations(runtime);
    EXPECT_EQ(poll_until_idle(runtime), (std::vector<Event>{Event::ignored(SINGLE), Event::canceled(SINGLE)}));
    EXPECT_EQ(runtime.calculation_session.state, SessionState::Canceled);
    EXPECT_EQ(runtime.calculation_session.failure,
              (DomainError{DomainErrorCode::SolverCanceled, "Calculation was canceled"}));
    EXPECT_FALSE(runtime.calculation_session.published.has_value());
    EXPECT_TRUE(runtime.measurement_history.records.empty());

    // The same for a sweep whose result was already sent.
    ASSERT_TRUE(start_frequency_sweep(runtime, document, fake(), sweep_of(2), {}));
    wait_until_finished(*runtime.sweep_worker->thread);
    cancel_calculations(runtime);
    const std::vector<Event> events = poll_until_idle(runtime);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), Event::canceled(SWEEP));
    EXPECT_EQ(runtime.sweep_session.state, SessionState::Canceled);
    EXPECT_EQ(runtime.sweep_session.failure,
              (DomainError{DomainErrorCode::SolverCanceled, "Calculation was canceled"}));
}

TEST_F(DispatchTest, SweepReportsProgressThenCompletesOrStopsEarly) {
    ASSERT_TRUE(start_frequency_sweep(runtime, document, fake(), sweep_of(5), {}));
    EXPECT_EQ(runtime.sweep_progress, (ProgressCounts{0, 5}));
    EXPECT_EQ(runtime.result_source, SWEEP);
    EXPECT_FALSE(runtime.calculation_document_snapshot.has_value());
    std::vector<Event> expected{Event::started(SWEEP)};
    for (std::uint64_t done = 1; done <= 5; ++done)
        expected.push_back(Event::sweep_progress(done, 5));
    expected.push_back(Event::completed_run(SWEEP));
    EXPECT_EQ(poll_until_idle(runtime), expected);
    EXPECT_EQ(runtime.sweep_session.state, SessionState::Completed);

    // The second point fails: the first one is published as a prefix.
    ASSERT_TRUE(start_frequency_sweep(runtime, document, fake({}, solver::FakeSolverFaultMode::FailAfterFirstCall),
                                      sweep_of(5), {}));
    const std::vector<Event> events = poll_until_idle(runtime);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), Event::sweep_partial(1, 5));
    EXPECT_EQ(runtime.sweep_progress, (ProgressCounts{1, 5}));
    EXPECT_EQ(runtime.sweep_session.state, SessionState::Partial);
    EXPECT_TRUE(runtime.measurement_history.records.empty());
}

TEST_F(DispatchTest, StartingASweepLetsGoOfTheRunningCalculation) {
    ASSERT_TRUE(start_calculation(runtime, document, fake({5, 0}), {}));
    ASSERT_TRUE(start_frequency_sweep(runtime, document, fake(), sweep_of(3), {}));
    EXPECT_FALSE(runtime.calculation_worker.has_value());
    EXPECT_EQ(runtime.calculation_session.state, SessionState::Canceling);
    EXPECT_EQ(runtime.retired_workers.size(), 1u);

    const std::vector<Event> events = poll_until_idle(runtime);
    for (const Event& event : events)
        EXPECT_NE(event.operation, SINGLE);
    EXPECT_EQ(events.back(), Event::completed_run(SWEEP));
    EXPECT_TRUE(runtime.retired_workers.empty());  // the old worker was joined
}

TEST_F(DispatchTest, ReplacingTheRuntimeStopsItsWorkers) {
    ASSERT_TRUE(start_calculation(runtime, document, fake({30, 0}), {}));
    ASSERT_TRUE(start_calculation(runtime, document, fake({30, 0}), {}));
    ASSERT_EQ(runtime.retired_workers.size(), 1u);
    const auto before = std::chrono::steady_clock::now();
    runtime = AnalysisRuntime{};
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10));
    EXPECT_FALSE(has_running_calculation(runtime));
    EXPECT_TRUE(runtime.retired_workers.empty());
}

TEST_F(DispatchTest, FailedStartLeavesTheOldWorkCanceledAndTheRestAsItWas) {
    ASSERT_TRUE(start_calculation(runtime, document, fake({5, 0}), {}));
    const auto model = runtime.run_solver_model;

    const auto refused = start_calculation(runtime, document, fake(), RunFlags{.absolute_gain = true});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), (DomainError{DomainErrorCode::InvalidSolverSettings,
                                            "Absolute gain output requires a radiation pattern request"}));
    EXPECT_FALSE(runtime.calculation_worker.has_value());
    EXPECT_EQ(runtime.calculation_session.state, SessionState::Canceling);
    EXPECT_EQ(runtime.calculation_session.next_session_id, 2u);  // no session was opened
    EXPECT_EQ(runtime.run_solver_model, model);
    EXPECT_EQ(runtime.result_source, SINGLE);
    EXPECT_TRUE(runtime.calculation_document_snapshot.has_value());
    EXPECT_TRUE(poll_until_idle(runtime).empty());
}

TEST_F(DispatchTest, ResetForgetsEverythingAndRefusesOldMessages) {
    ASSERT_TRUE(start_calculation(runtime, document, fake(), {}));
    (void)poll_until_idle(runtime);
    ASSERT_EQ(runtime.measurement_history.records.size(), 1u);
    const domain::ObjectId old_context = runtime.analysis_context_id;

    ASSERT_TRUE(start_calculation(runtime, document, fake(), {}));
    wait_until_finished(*runtime.calculation_worker->thread);
    reset_calculation_state(runtime);
    EXPECT_NE(runtime.analysis_context_id, old_context);
    EXPECT_TRUE(runtime.measurement_history.records.empty());
    EXPECT_EQ(runtime.result_source, AnalysisOperation::None);
    EXPECT_EQ(runtime.run_solver_model, nullptr);
    EXPECT_FALSE(runtime.calculation_session.request.has_value());
    EXPECT_FALSE(runtime.calculation_session.last_complete.has_value());
    EXPECT_EQ(runtime.calculation_session.next_session_id, 3u);

    // The finished worker's output went with its channel.
    EXPECT_TRUE(poll_until_idle(runtime).empty());
    EXPECT_FALSE(runtime.calculation_session.published.has_value());
}

TEST(AnalysisRuntimeCreation, EngineChoiceFollowsThePackagedProgram) {
    const domain::LiveDocument live = domain::new_live_document(domain::new_default_document(domain::DEFAULT_DISPLAY_UNITS));
    const AnalysisRuntime without = create_analysis_runtime_with_engine(live, std::nullopt);
    EXPECT_EQ(without.backend_choice, BackendChoice::FakeSolver);
    EXPECT_EQ(without.opennec_path_text, "");
    EXPECT_EQ(without.measurement_history.capacity, 32u);
    EXPECT_EQ(without.calculation_session.next_session_id, 1u);

    const AnalysisRuntime with = create_analysis_runtime_with_engine(live, std::filesystem::path("/opt/e\xff/onec"));
    EXPECT_EQ(with.backend_choice, BackendChoice::OpenNec);
    EXPECT_EQ(with.opennec_path_text, "/opt/e\xEF\xBF\xBD/onec");
    EXPECT_NE(with.analysis_context_id, without.analysis_context_id);
}

}  // namespace
}  // namespace orvex::app
