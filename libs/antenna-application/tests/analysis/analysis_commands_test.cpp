// The run commands, the sweep texts they read and the per-frame poll's
// messages, with the Fake Solver.

#include "orvex/app/analysis/analysis_commands.hpp"
#include "orvex/app/analysis/background_poll.hpp"
#include "orvex/app/analysis/calculation_dispatch.hpp"

#include "dispatch_fixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace orvex::app {
namespace {

using namespace orvex::app::testing;
using Type = AnalysisPollEvent::Type;

// A runtime on the fake backend with a two-megahertz sweep range and a packaged-engine problem
// set, so physical starts are refused. The points text keeps its default, which the sweep test
// below counts as 51 points.
AnalysisRuntime fake_runtime() {
    AnalysisRuntime runtime;
    runtime.backend_choice = BackendChoice::FakeSolver;
    runtime.sweep_start_text = "13.2 MHz";
    runtime.sweep_stop_text = "15.2 MHz";
    runtime.packaged_opennec_problem = "The packaged engine \"/x/onec\", which is not a regular file";
    return runtime;
}

// An Outcome counts as refused when its last message is an Error; an empty Outcome is not refused.
bool refused(const Outcome& outcome) {
    return !outcome.messages.empty() && outcome.messages.back().severity == MessageSeverity::Error;
}

std::vector<std::string> texts_of(const Outcome& outcome) {
    std::vector<std::string> texts;
    for (const Message& message : outcome.messages)
        texts.push_back(message.text);
    return texts;
}

// Polls like the frame does until nothing runs; every message, in order.
std::vector<std::string> frames_until_idle(AnalysisRuntime& runtime) {
    std::vector<std::string> texts;
    // POLL_GUARD bounds the loop. On timeout, ADD_FAILURE records a non-fatal failure and the
    // texts gathered so far are still returned.
    const auto deadline = std::chrono::steady_clock::now() + POLL_GUARD;
    while (std::chrono::steady_clock::now() < deadline) {
        // Messages are gathered before the running check, so the events from the last poll are
        // kept.
        for (std::string& text : texts_of(poll_background_work(runtime, 0)))
            texts.push_back(std::move(text));
        if (!is_analysis_work_running(runtime))
            return texts;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ADD_FAILURE() << "work did not end";
    return texts;
}

// Waits, without polling, until the held worker has sent all it will send.
void wait_for_worker_end(const AnalysisRuntime& runtime) {
    const auto deadline = std::chrono::steady_clock::now() + POLL_GUARD;
    // Watches the calculation worker if one is held, otherwise the sweep worker; one of the two
    // must be held.
    const auto ended = [&runtime] {
        const auto& thread = runtime.calculation_worker ? runtime.calculation_worker->thread
                                                        : runtime.sweep_worker->thread;
        return thread->is_finished();
    };
    while (!ended() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // An ASSERT in a void helper ends only this helper; the calling test keeps running.
    ASSERT_TRUE(ended());
}

TEST(SweepRequest, PointCountTexts) {
    AnalysisRuntime runtime = fake_runtime();
    runtime.sweep_start_text = "14 MHz";
    runtime.sweep_stop_text = "14.5 MHz";
    // Accepted counts survive surrounding whitespace, including an ideographic space, and a single
    // leading plus sign.
    for (const char* text : {" 51 ", "+51", "51", "\t51\u3000"}) {
        runtime.sweep_points_text = text;
        const auto request = build_sweep_request(runtime, '.');
        ASSERT_TRUE(request.has_value()) << text << request.error().detail;
        EXPECT_EQ(request->frequencies().size(), 51u);
    }
    // Internal spaces, a minus sign, fractions, empty text, a lone plus, trailing letters and one
    // past the largest 64-bit unsigned value all give the integer error.
    for (const char* text : {"5 1", "-5", "51.0", "", "+", "51x", "18446744073709551616"}) {
        runtime.sweep_points_text = text;
        const auto request = build_sweep_request(runtime, '.');
        ASSERT_FALSE(request.has_value()) << text;
        EXPECT_EQ(request.error().code, domain::DomainErrorCode::InvalidArgument);
        EXPECT_EQ(request.error().detail, "Sweep point count must be an integer") << text;
    }
    // One value just outside each end of the allowed range from 2 to 10001.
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
    // A bare number is read as hertz: 12200000 gives the same frequencies as 12.2 MHz.
    runtime.sweep_start_text = "12200000";
    const auto in_hertz = build_sweep_request(runtime, '.');
    // With ',' as the separator, the comma forms parse to the same frequencies.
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
    // A start above the stop (16 MHz against 14.2 MHz) is refused.
    runtime.sweep_start_text = "16 MHz";
    runtime.sweep_points_text = "3";
    EXPECT_EQ(build_sweep_request(runtime, ',').error().detail,
              "Sweep Start and Stop frequencies must be positive and increasing");
}

TEST(RunCommands, EngineerOpenNecNeedsAnAbsolutePath) {
    AnalysisRuntime runtime = fake_runtime();
    runtime.backend_choice = BackendChoice::OpenNec;
    // Empty, bare and relative paths, even padded with spaces, are refused for both the single run
    // and the sweep.
    for (const char* path : {"", "onec", "  solver/onec "}) {
        runtime.opennec_path_text = path;
        const Outcome single = start_single_calculation(runtime, half_wave_dipole(), TextUnits{});
        EXPECT_TRUE(refused(single));
        EXPECT_EQ(single.last_text(),
                  "Calculation was not started: OpenNEC paths must be absolute and limits must be positive");
        const Outcome sweep = start_sweep_with_chosen_backend(runtime, half_wave_dipole(), TextUnits{});
        EXPECT_TRUE(refused(sweep));
        EXPECT_EQ(sweep.last_text(),
                  "Sweep was not started: OpenNEC paths must be absolute and limits must be positive");
    }
    // An absolute path with surrounding whitespace is accepted.
    runtime.opennec_path_text = " \t/usr/lib/orvex/onec  ";
    const auto backend = make_chosen_backend(runtime);
    ASSERT_TRUE(backend.has_value());
    EXPECT_EQ((*backend)->identity().backend_id(), "opennec.onec");
    // Building the backend starts no calculation.
    EXPECT_FALSE(has_running_calculation(runtime));
}

TEST(RunCommands, MatchingNetworksFollowTheChosenBackend) {
    struct Case {
        BackendChoice choice;
        std::string_view path;
        bool supported;
    };
    // The answer follows whether a backend can be built for the choice and path text; the fake
    // backend supports matching networks.
    const Case cases[] = {
        {BackendChoice::FakeSolver, "", true},
        {BackendChoice::OpenNec, "/usr/lib/orvex/onec", true},
        {BackendChoice::OpenNec, "onec", false},  // cannot be created
    };
    for (const Case& c : cases) {
        AnalysisRuntime runtime = fake_runtime();
        runtime.backend_choice = c.choice;
        runtime.opennec_path_text = c.path;
        EXPECT_EQ(chosen_backend_supports_matching_networks(runtime), c.supported) << c.path;
    }
}

// Asked every frame: the backend is built once per choice and path text,
// and a change of either is followed at once.
TEST(RunCommands, MatchingNetworksAnswerFollowsChangesOnOneRuntime) {
    struct Step {
        BackendChoice choice;
        std::string_view path;
        bool supported;
        std::string_view backend_id;  // empty: none could be built
    };
    // The FakeSolver step with a relative path still builds the fake backend, so the path text
    // does not matter for that choice.
    const Step steps[] = {
        {BackendChoice::FakeSolver, "", true, "orvex-antenna.fake"},
        {BackendChoice::OpenNec, "", false, ""},
        {BackendChoice::OpenNec, "/usr/lib/orvex/onec", true, "opennec.onec"},
        {BackendChoice::OpenNec, "onec", false, ""},
        {BackendChoice::FakeSolver, "onec", true, "orvex-antenna.fake"},
        {BackendChoice::OpenNec, "/opt/onec", true, "opennec.onec"},
    };
    AnalysisRuntime runtime = fake_runtime();
    // Holds the previous step's backend, so each step can check that a different object was built.
    const solver::SolverBackend* previous = nullptr;
    for (const Step& step : steps) {
        runtime.backend_choice = step.choice;
        runtime.opennec_path_text = step.path;
        EXPECT_EQ(chosen_backend_supports_matching_networks(runtime), step.supported) << step.path;
        ASSERT_TRUE(runtime.chosen_backend.has_value());
        const solver::SolverBackend* built = runtime.chosen_backend->backend.get();
        // An empty backend_id stands for no backend; chosen_backend is still set then, but holds a
        // null pointer.
        EXPECT_EQ(built != nullptr ? built->identity().backend_id() : "", step.backend_id) << step.path;
        if (built != nullptr) {
            EXPECT_NE(built, previous) << step.path;
        }
        // Asking again with unchanged inputs must keep the same backend object, frame after frame.
        for (int frame = 0; frame < 3; ++frame) {
            EXPECT_EQ(chosen_backend_supports_matching_networks(runtime), step.supported) << step.path;
            EXPECT_EQ(runtime.chosen_backend->backend.get(), built) << step.path;
        }
        previous = built;
    }
}

TEST(RunCommands, BasicWithoutPackagedEngineRefusesAndKeepsRunningWork) {
    AnalysisRuntime runtime = fake_runtime();
    // A fake sweep is started first, so the refusals below can be checked not to disturb running
    // work.
    ASSERT_FALSE(refused(start_sweep_with_chosen_backend(runtime, half_wave_dipole(), TextUnits{})));
    const std::string expected =
        "Physical OpenNEC is unavailable. Rebuild or reinstall the complete Quensa package, or use Engineer mode to "
        "inspect calculation setup. Reason: The packaged engine \"/x/onec\", which is not a regular file.";
    // The refusal text ends with the runtime's packaged-engine problem and a full stop.
    const Outcome calculation = start_physical_calculation(runtime, half_wave_dipole(), TextUnits{});
    EXPECT_TRUE(refused(calculation));
    EXPECT_EQ(calculation.last_text(), expected);
    const Outcome sweep = start_physical_sweep(runtime, half_wave_dipole(), TextUnits{});
    EXPECT_TRUE(refused(sweep));
    EXPECT_EQ(sweep.last_text(), expected);
    // The earlier sweep still holds its worker and is not being canceled.
    EXPECT_TRUE(runtime.sweep_worker.has_value());
    EXPECT_NE(runtime.sweep_session.state, solver::SessionState::Canceling);
    (void)frames_until_idle(runtime);
}

TEST(RunCommands, FakeSingleCalculationFromStartToPublishedResult) {
    AnalysisRuntime runtime = fake_runtime();
    runtime.selected_tab = AnalysisTab::Power;
    // Starting a run switches the selected tab from Power to Summary.
    const Outcome started = start_single_calculation(runtime, half_wave_dipole(), TextUnits{});
    ASSERT_FALSE(refused(started)) << started.last_text();
    EXPECT_EQ(texts_of(started),
              std::vector<std::string>{"Single-frequency calculation started with Fake Solver (NON-PHYSICAL)."});
    EXPECT_EQ(runtime.selected_tab, AnalysisTab::Summary);
    // The Fake Solver offers none of the optional results.
    const solver::RunSettings& settings = runtime.calculation_session.request->run_settings;
    EXPECT_FALSE(settings.current_distribution || settings.radiation_pattern || settings.absolute_gain ||
                 settings.power_budget);

    // Draining the worker publishes one result and adds exactly one measurement history record.
    const std::vector<std::string> texts = frames_until_idle(runtime);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "single-frequency result published.");
    EXPECT_EQ(runtime.measurement_history.records.size(), 1u);
}

TEST(RunCommands, FakeSweepReportsProgressOfAllPoints) {
    AnalysisRuntime runtime = fake_runtime();
    runtime.sweep_start_text = "13.2 MHz";
    runtime.sweep_stop_text = "15.2 MHz";
    const Outcome started = start_sweep_with_chosen_backend(runtime, half_wave_dipole(), TextUnits{});
    ASSERT_FALSE(refused(started)) << started.last_text();
    EXPECT_EQ(started.last_text(), "Frequency sweep started with Fake Solver (NON-PHYSICAL).");
    // No point is done yet out of the 51 that the default points text gives.
    EXPECT_EQ(runtime.sweep_progress, (ProgressCounts{0, 51}));

    const std::vector<std::string> texts = frames_until_idle(runtime);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "frequency-sweep result published.");
    EXPECT_EQ(runtime.sweep_progress, (ProgressCounts{51, 51}));
    std::uint64_t last = 0;
    for (const std::string& text : texts) {
        if (!text.starts_with("Frequency sweep progress: "))
            continue;
        // 26 is the length of the progress prefix; stoull stops reading at the slash.
        const std::uint64_t completed = std::stoull(text.substr(26));
        // Progress must rise strictly from one message to the next.
        EXPECT_GT(completed, last);
        EXPECT_TRUE(text.ends_with("/51.")) << text;
        last = completed;
    }
    // At least one progress message must have been seen.
    EXPECT_GT(last, 0u);
}

TEST(BackgroundPoll, MessageOfEveryEvent) {
    using Op = AnalysisOperation;
    using enum MessageSeverity;
    // Each event kind with its severity and exact text; a failure carries the error detail after a
    // fixed prefix.
    const struct {
        AnalysisPollEvent event;
        Message message;
    } cases[] = {
        {AnalysisPollEvent::started(Op::SingleFrequency), {Info, "single-frequency worker is running."}},
        {AnalysisPollEvent::sweep_progress(7, 51), {Info, "Frequency sweep progress: 7/51."}},
        {AnalysisPollEvent::completed_run(Op::FrequencySweep), {Info, "frequency-sweep result published."}},
        {AnalysisPollEvent::sweep_partial(10, 51),
         {Warning, "Sweep stopped after 10/51; the completed prefix remains explicit."}},
        {AnalysisPollEvent::canceled(Op::FrequencySweep), {Info, "frequency-sweep was canceled."}},
        {AnalysisPollEvent::failed(domain::make_error(domain::DomainErrorCode::SolverExecutionFailed,
                                                      "Sweep worker disconnected")),
         {Error, "Calculation failed: Sweep worker disconnected"}},
        {AnalysisPollEvent::ignored(Op::SingleFrequency), {Info, "Ignored superseded single-frequency worker output."}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(analysis_poll_message(c.event), c.message);

    // A default runtime has nothing to poll and nothing running.
    AnalysisRuntime idle;
    EXPECT_EQ(poll_background_work(idle, 0), Outcome::none());
    EXPECT_FALSE(is_analysis_work_running(idle));
}

// Everything a worker sent between two frames: one message per event, in
// the order the events happened, the last one for the status line.
TEST(BackgroundPoll, OnePollKeepsEveryEventInOrder) {
    const struct {
        const char* points;  // a sweep of this many points; none: a single calculation
        std::vector<std::string> texts;
    } cases[] = {
        {nullptr, {"single-frequency worker is running.", "single-frequency result published."}},
        // Two points: all four messages of the sweep fit in its channel.
        {"2",
         {"frequency-sweep worker is running.", "Frequency sweep progress: 1/2.", "Frequency sweep progress: 2/2.",
          "frequency-sweep result published."}},
    };
    for (const auto& c : cases) {
        AnalysisRuntime runtime = fake_runtime();
        if (c.points == nullptr) {
            ASSERT_FALSE(refused(start_single_calculation(runtime, half_wave_dipole(), TextUnits{})));
        } else {
            runtime.sweep_points_text = c.points;
            ASSERT_FALSE(refused(start_sweep_with_chosen_backend(runtime, half_wave_dipole(), TextUnits{})));
        }
        // The worker finishes before the single poll, so that poll must return every queued event
        // at once.
        wait_for_worker_end(runtime);
        const Outcome polled = poll_background_work(runtime, 0);
        EXPECT_EQ(texts_of(polled), c.texts);
        EXPECT_EQ(polled.last_text(), c.texts.back());
        EXPECT_FALSE(is_analysis_work_running(runtime));
        // A second poll finds nothing left.
        EXPECT_EQ(poll_background_work(runtime, 0), Outcome::none());
    }
}

TEST(RunCommands, CancelWorkStopsASweep) {
    AnalysisRuntime runtime = fake_runtime();
    // The largest allowed point count, so the sweep is still running when cancellation is
    // requested.
    runtime.sweep_points_text = "10001";
    runtime.sweep_start_text = "10 MHz";
    runtime.sweep_stop_text = "20 MHz";
    ASSERT_FALSE(refused(start_sweep_with_chosen_backend(runtime, half_wave_dipole(), TextUnits{})));
    EXPECT_TRUE(is_analysis_work_running(runtime));
    EXPECT_EQ(cancel_analysis_work(runtime),
              Outcome::info("Cancellation requested; late output cannot replace the current context."));
    const std::vector<std::string> texts = frames_until_idle(runtime);
    ASSERT_FALSE(texts.empty());
    // A canceled sweep ends with the canceled message rather than a published result.
    EXPECT_EQ(texts.back(), "frequency-sweep was canceled.");
}

}  // namespace
}  // namespace orvex::app
