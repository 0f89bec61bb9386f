// The run commands, the sweep texts they read and the per-frame poll's
// status texts, with the Fake Solver.

#include "orvex/app/analysis/analysis_commands.hpp"
#include "orvex/app/analysis/background_poll.hpp"
#include "orvex/app/analysis/calculation_dispatch.hpp"

#include "dispatch_fixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvex::app {
namespace {

using namespace orvex::app::testing;
using Type = AnalysisPollEvent::Type;

AnalysisRuntime fake_runtime() {
    AnalysisRuntime runtime;
    runtime.backend_choice = BackendChoice::FakeSolver;
    runtime.sweep_start_text = "13.2 MHz";
    runtime.sweep_stop_text = "15.2 MHz";
    runtime.packaged_opennec_problem = "The packaged engine \"/x/onec\", which is not a regular file";
    return runtime;
}

// Polls like the frame does until nothing runs; every status text written.
std::vector<std::string> frames_until_idle(AnalysisRuntime& runtime, std::string& status) {
    std::vector<std::string> texts;
    const auto deadline = std::chrono::steady_clock::now() + POLL_GUARD;
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string before = status;
        const bool running = poll_background_work(runtime, 0, status);
        if (status != before)
            texts.push_back(status);
        if (!running)
            return texts;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ADD_FAILURE() << "work did not end";
    return texts;
}

TEST(SweepRequest, PointCountTexts) {
    AnalysisRuntime runtime = fake_runtime();
    runtime.sweep_start_text = "14 MHz";
    runtime.sweep_stop_text = "14.5 MHz";
    for (const char* text : {" 51 ", "+51", "51", "\t51\u3000"}) {
        runtime.sweep_points_text = text;
        const auto request = build_sweep_request(runtime, '.');
        ASSERT_TRUE(request.has_value()) << text << request.error().detail;
        EXPECT_EQ(request->frequencies().size(), 51u);
    }
    for (const char* text : {"5 1", "-5", "51.0", "", "+", "51x", "18446744073709551616"}) {
        runtime.sweep_points_text = text;
        const auto request = build_sweep_request(runtime, '.');
        ASSERT_FALSE(request.has_value()) << text;
        EXPECT_EQ(request.error().code, domain::DomainErrorCode::InvalidArgument);
        EXPECT_EQ(request.error().detail, "Sweep point count must be an integer") << text;
    }
    for (const char* text : {"1", "10002"}) {
        runtime.sweep_points_text = text;
        const auto request = build_sweep_request(runtime, '.');
        ASSERT_FALSE(request.has_value()) << text;
        EXPECT_EQ(request.error().detail, "Sweep point count must be between 2 and 10001");
    }
}

TEST(SweepRequest, StartAndStopTexts) {
    AnalysisRuntime runtime = fake_runtime();
    runtime.sweep_points_text = "3";
    runtime.sweep_stop_text = "14.2 MHz";
    runtime.sweep_start_text = "12.2 MHz";
    const auto in_megahertz = build_sweep_request(runtime, '.');
    runtime.sweep_start_text = "12200000";
    const auto in_hertz = build_sweep_request(runtime, '.');
    runtime.sweep_start_text = "12,2 MHz";
    runtime.sweep_stop_text = "14,2 MHz";
    const auto with_comma = build_sweep_request(runtime, ',');
    ASSERT_TRUE(in_megahertz && in_hertz && with_comma);
    EXPECT_EQ(in_megahertz->frequencies(), in_hertz->frequencies());
    EXPECT_EQ(in_megahertz->frequencies(), with_comma->frequencies());

    // The first failing text is reported: Start before Points.
    runtime.sweep_start_text = "";
    runtime.sweep_points_text = "x";
    EXPECT_EQ(build_sweep_request(runtime, ',').error().detail, "Property input is empty");
    runtime.sweep_start_text = "16 MHz";
    runtime.sweep_points_text = "3";
    EXPECT_EQ(build_sweep_request(runtime, ',').error().detail,
              "Sweep Start and Stop frequencies must be positive and increasing");
}

TEST(RunCommands, EngineerOpenNecNeedsAnAbsolutePath) {
    AnalysisRuntime runtime = fake_runtime();
    runtime.backend_choice = BackendChoice::OpenNec;
    std::string status;
    for (const char* path : {"", "onec", "  solver/onec "}) {
        runtime.opennec_path_text = path;
        EXPECT_FALSE(start_single_calculation(runtime, half_wave_dipole(), status));
        EXPECT_EQ(status, "Calculation was not started: OpenNEC paths must be absolute and limits must be positive");
        EXPECT_FALSE(start_sweep_with_chosen_backend(runtime, half_wave_dipole(), '.', status));
        EXPECT_EQ(status, "Sweep was not started: OpenNEC paths must be absolute and limits must be positive");
    }
    runtime.opennec_path_text = " \t/usr/lib/orvex/onec  ";
    const auto backend = make_chosen_backend(runtime);
    ASSERT_TRUE(backend.has_value());
    EXPECT_EQ((*backend)->identity().backend_id(), "opennec.onec");
    EXPECT_FALSE(has_running_calculation(runtime));
}

TEST(RunCommands, BasicWithoutPackagedEngineRefusesAndKeepsRunningWork) {
    AnalysisRuntime runtime = fake_runtime();
    std::string status;
    ASSERT_TRUE(start_sweep_with_chosen_backend(runtime, half_wave_dipole(), '.', status));
    const std::string expected =
        "Physical OpenNEC is unavailable. Rebuild or reinstall the complete Quensa package, or use Engineer mode to "
        "inspect calculation setup. Reason: The packaged engine \"/x/onec\", which is not a regular file.";
    EXPECT_FALSE(start_physical_calculation(runtime, half_wave_dipole(), status));
    EXPECT_EQ(status, expected);
    EXPECT_FALSE(start_physical_sweep(runtime, half_wave_dipole(), '.', status));
    EXPECT_EQ(status, expected);
    EXPECT_TRUE(runtime.sweep_worker.has_value());
    EXPECT_NE(runtime.sweep_session.state, solver::SessionState::Canceling);
    (void)frames_until_idle(runtime, status);
}

TEST(RunCommands, FakeSingleCalculationFromStartToPublishedResult) {
    AnalysisRuntime runtime = fake_runtime();
    runtime.selected_tab = AnalysisTab::Power;
    std::string status;
    ASSERT_TRUE(start_single_calculation(runtime, half_wave_dipole(), status));
    EXPECT_EQ(status, "Single-frequency calculation started with Fake Solver (NON-PHYSICAL).");
    EXPECT_EQ(runtime.selected_tab, AnalysisTab::Summary);
    // The Fake Solver offers none of the optional results.
    const solver::RunSettings& settings = runtime.calculation_session.request->run_settings;
    EXPECT_FALSE(settings.current_distribution || settings.radiation_pattern || settings.absolute_gain ||
                 settings.power_budget);

    const std::vector<std::string> texts = frames_until_idle(runtime, status);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "single-frequency result published.");
    EXPECT_EQ(runtime.measurement_history.records.size(), 1u);
}

TEST(RunCommands, FakeSweepReportsProgressOfAllPoints) {
    AnalysisRuntime runtime = fake_runtime();
    runtime.sweep_start_text = "13.2 MHz";
    runtime.sweep_stop_text = "15.2 MHz";
    std::string status;
    ASSERT_TRUE(start_sweep_with_chosen_backend(runtime, half_wave_dipole(), '.', status));
    EXPECT_EQ(status, "Frequency sweep started with Fake Solver (NON-PHYSICAL).");
    EXPECT_EQ(runtime.sweep_progress, (ProgressCounts{0, 51}));

    const std::vector<std::string> texts = frames_until_idle(runtime, status);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "frequency-sweep result published.");
    EXPECT_EQ(runtime.sweep_progress, (ProgressCounts{51, 51}));
    std::uint64_t last = 0;
    for (const std::string& text : texts) {
        if (!text.starts_with("Frequency sweep progress: "))
            continue;
        const std::uint64_t completed = std::stoull(text.substr(26));
        EXPECT_GT(completed, last);
        EXPECT_TRUE(text.ends_with("/51.")) << text;
        last = completed;
    }
    EXPECT_GT(last, 0u);
}

TEST(BackgroundPoll, StatusTextOfEveryEvent) {
    using Op = AnalysisOperation;
    const struct {
        AnalysisPollEvent event;
        const char* text;
    } cases[] = {
        {AnalysisPollEvent::started(Op::SingleFrequency), "single-frequency worker is running."},
        {AnalysisPollEvent::sweep_progress(7, 51), "Frequency sweep progress: 7/51."},
        {AnalysisPollEvent::completed_run(Op::FrequencySweep), "frequency-sweep result published."},
        {AnalysisPollEvent::sweep_partial(10, 51), "Sweep stopped after 10/51; the completed prefix remains explicit."},
        {AnalysisPollEvent::canceled(Op::FrequencySweep), "frequency-sweep was canceled."},
        {AnalysisPollEvent::failed(domain::make_error(domain::DomainErrorCode::SolverExecutionFailed,
                                                      "Sweep worker disconnected")),
         "Calculation failed: Sweep worker disconnected"},
        {AnalysisPollEvent::ignored(Op::SingleFrequency), "Ignored superseded single-frequency worker output."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(analysis_poll_status_text(c.event), c.text);

    AnalysisRuntime idle;
    std::string status = "kept";
    EXPECT_FALSE(poll_background_work(idle, 0, status));
    EXPECT_EQ(status, "kept");
}

TEST(RunCommands, CancelWorkStopsASweep) {
    AnalysisRuntime runtime = fake_runtime();
    runtime.sweep_points_text = "10001";
    runtime.sweep_start_text = "10 MHz";
    runtime.sweep_stop_text = "20 MHz";
    std::string status;
    ASSERT_TRUE(start_sweep_with_chosen_backend(runtime, half_wave_dipole(), '.', status));
    EXPECT_TRUE(is_analysis_work_running(runtime));
    cancel_analysis_work(runtime, status);
    EXPECT_EQ(status, "Cancellation requested; late output cannot replace the current context.");
    const std::vector<std::string> texts = frames_until_idle(runtime, status);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "frequency-sweep was canceled.");
}

}  // namespace
}  // namespace orvex::app
