// Calculating and reading the result through the editor's real frame, as a
// user would: menus, the set-up window, the result card and the tables.

#include "analysis_scenes.hpp"
#include "frame_harness.hpp"

#include "orvex/app/analysis/analysis_commands.hpp"
#include "orvex/app/analysis/background_poll.hpp"
#include "orvex/app/results/result_tables.hpp"
#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/document/editing.hpp"
#include "orvex/editor/analysis/analysis_views.hpp"
#include "orvex/editor/frame/frame.hpp"
#include "orvex/testing/engine_runs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace orvex::editor {
namespace {

namespace fs = std::filesystem;
using testing::FrameHarness;

// Needs the packaged OpenNEC path. The test calculates the dipole through the menu, waits until
// idle, then checks the single published sample and the card built from it.
TEST(AnalysisFrame, BasicCalculateWithTheRealEngineShowsTheCard) {
    FrameHarness h;
    // On failure, prints why no packaged engine was found.
    ASSERT_TRUE(h.app().analysis.packaged_opennec_path.has_value()) << h.app().analysis.packaged_opennec_problem;
    open_dipole(h);
    EXPECT_TRUE(h.item("Ready to calculate").has_value());

    h.click_menu("Simulation", "Calculate Antenna");
    // The worker may already have reported in the frame of the click.
    EXPECT_TRUE(h.app().status_line == "Physical antenna calculation started with OpenNEC." ||
                h.app().status_line == "single-frequency worker is running.")
        << h.app().status_line;
    // frames_until_idle returns the status lines seen along the way; the last one must be the
    // publication.
    const std::vector<std::string> seen = frames_until_idle(h);
    EXPECT_EQ(seen.back(), "single-frequency result published.");

    // The result view is built for the live document's current revision.
    const app::RfResultView view = app::build_shown_result_view(h.app().analysis, h.app().session.live_document.document().revision);
    ASSERT_EQ(view.samples.size(), 1U);
    const app::RfFeedSample& sample = view.samples.front();
    // Accepts R between 70 and 82 Ω and X between 38 and 48 Ω, rather than one exact engine value.
    EXPECT_GE(sample.resistance_ohms, 70.0);
    EXPECT_LE(sample.resistance_ohms, 82.0);
    EXPECT_GE(sample.reactance_ohms, 38.0);
    EXPECT_LE(sample.reactance_ohms, 48.0);

    // What the card shows for it.
    EXPECT_TRUE(h.item("Physical result is current.").has_value());
    EXPECT_TRUE(h.item("High sampled mismatch (SWR ≤ 3)").has_value());
    EXPECT_TRUE(h.item("Feed · F1").has_value());
    EXPECT_TRUE(h.item("14.200 MHz").has_value());
    // The expected card texts are formatted by the same helper with '.' as separator, so they
    // follow the engine's exact numbers.
    EXPECT_TRUE(h.item(app::format_fixed_decimal_text(sample.swr.value(), 2, '.')).has_value());
    EXPECT_TRUE(h.item(app::format_fixed_decimal_text(sample.resistance_ohms, 1, '.') + " Ω").has_value());
    EXPECT_TRUE(h.item(app::format_fixed_decimal_text(sample.reactance_ohms, 1, '.') + " Ω").has_value());
    EXPECT_TRUE(h.item("A radiation pattern is available in Pattern 2D and Pattern 3D.").has_value());
}

// In Engineer mode, picks the fake solver in the set-up window, checks the provenance label, opens
// the exact table and clicks its feed row.
TEST(AnalysisFrame, EngineerFakeSolverShowsItsProvenanceAndTables) {
    FrameHarness h;
    open_dipole(h);
    set_ui_mode(h.app(), UiMode::Engineer);
    h.frame();
    h.click_menu("Simulation", "Calculation Setup…");
    h.frame();  // a new window shows its content from its second frame
    ASSERT_TRUE(h.item("Calculation setup").has_value());
    h.click_item("Fake Solver — NON-PHYSICAL evaluation");
    EXPECT_TRUE(h.item("Fake results are deterministic test data, never physical calculations.").has_value());
    h.click_item("Calculate single");
    EXPECT_EQ(h.app().status_line, "Single-frequency calculation started with Fake Solver (NON-PHYSICAL).");
    EXPECT_EQ(frames_until_idle(h).back(), "single-frequency result published.");

    bool provenance = false;
    // Matches by prefix and suffix because the revision number between them is not fixed.
    for (const ui::RecordedItem& item : h.recorded_items())
        provenance = provenance || (item.label.starts_with("orvex-antenna.fake 1 · revision ") &&
                                    item.label.ends_with(" · FAKE / NON-PHYSICAL"));
    EXPECT_TRUE(provenance);

    h.click_item("Exact table");
    h.frame();
    EXPECT_TRUE(h.item("14.200000000").has_value());
    EXPECT_TRUE(h.item("Available").has_value());
    // The object tree lists the same Feed Point; this is the table's row.
    const auto row = h.item_in("antenna_messages", "Feed · F1");
    ASSERT_TRUE(row.has_value());
    // Clicks the centre of the row's rectangle.
    h.click(ImVec2((row->min.x + row->max.x) * 0.5F, (row->min.y + row->max.y) * 0.5F));
    EXPECT_EQ(h.app().analysis.result_cursor, (app::ResultCursor{h.app().session.live_document.document().feed_points[0].id,
                                                                dipole_frequency}));
}

// Starts a 10001-point fake sweep so that it is still running when the mode changes to Basic.
TEST(AnalysisFrame, RunningTextFollowsTheBackendAfterSwitchingToBasic) {
    FrameHarness h;
    open_dipole(h);
    set_ui_mode(h.app(), UiMode::Engineer);
    h.app().analysis.backend_choice = app::BackendChoice::FakeSolver;
    h.app().analysis.sweep_points_text = "10001";
    h.app().analysis.sweep_start_text = "10 MHz";
    h.app().analysis.sweep_stop_text = "20 MHz";
    h.click_menu("Simulation", "Frequency Sweep…");
    h.frame();  // a new window shows its content from its second frame
    h.click_item("Start sweep");
    ASSERT_TRUE(app::is_analysis_work_running(h.app().analysis));
    // Switching to Basic closes the set-up window while the work keeps running.
    set_ui_mode(h.app(), UiMode::Basic);
    EXPECT_FALSE(h.app().analysis.setup_window_open);
    h.frame();
    // Frames keep coming quickly while work runs.
    EXPECT_EQ(h.last_context().repaint_after(), app::ANALYSIS_REPAINT_DELAY);
    // The running text names the fake solver, not a physical calculation, even in Basic mode.
    EXPECT_TRUE(h.item("NON-PHYSICAL Fake Solver evaluation is running…").has_value());
    EXPECT_FALSE(h.item("Physical calculation is running…").has_value());
    h.click_menu("Simulation", "Cancel Calculation");
    EXPECT_EQ(frames_until_idle(h).back(), "frequency-sweep was canceled.");
}

// The worker may send everything between two frames: the frame then shows
// each event as a message and leaves the last one in the status line.
TEST(AnalysisFrame, EveryEventOfOneFrameIsShown) {
    // Waits on the worker thread directly, polling every 1 ms up to work_guard, so both events are
    // queued before the one frame that reads them.
    FrameHarness h;
    open_dipole(h);
    set_ui_mode(h.app(), UiMode::Engineer);
    h.app().analysis.backend_choice = app::BackendChoice::FakeSolver;
    calculate_for_mode(h.app());
    EXPECT_EQ(h.app().status_line, "Single-frequency calculation started with Fake Solver (NON-PHYSICAL).");
    const auto deadline = std::chrono::steady_clock::now() + work_guard;
    const auto ended = [&h] { return h.app().analysis.calculation_worker->thread->is_finished(); };
    while (!ended() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(ended());

    h.frame();
    const std::vector<std::string> expected{"single-frequency worker is running.",
                                            "single-frequency result published."};
    std::vector<std::string> messages;
    for (const app::Message& message : h.app().frame_messages) messages.push_back(message.text);
    EXPECT_EQ(messages, expected);
    EXPECT_EQ(h.app().status_line, expected.back());
    // The messages panel lists both, in order.
    const std::vector<std::string> shown = h.labels_in("antenna_messages");
    // Finds the first event in the panel's labels; the label right after it must be the second
    // event.
    const auto first = std::ranges::find(shown, expected.front());
    ASSERT_NE(first, shown.end());
    ASSERT_NE(std::next(first), shown.end());
    EXPECT_EQ(*std::next(first), expected.back());
}

// Fixture around EngineRuns, with run folders named from the given prefix.
class RealEngineSweep : public ::testing::Test {
protected:
    // Run folders go to the test's own folder from here on; the harness has
    // its own folder.
    void route_run_folders() { runs_.route_run_folders(); }

    // The engine, a little slower per point, so a click can land midway.
    void slow_the_engine() { runs_.slow_engine("0.1"); }

    void expect_nothing_left() const { runs_.expect_nothing_left(std::chrono::seconds(5)); }

private:
    orvex::testing::EngineRuns runs_{"orvex-sweep-"};
};

// Checks the sweep defaults of 12.2 to 16.2 MHz over 51 points, slows the engine, runs frames
// until progress reaches 2/51, then cancels.
TEST_F(RealEngineSweep, FiftyOnePointsFromTheSetupWindowShowProgressAndCancel) {
    FrameHarness h;
    open_dipole(h);
    h.click_menu("Simulation", "Frequency Sweep…");
    h.frame();  // a new window shows its content from its second frame
    ASSERT_TRUE(h.item("Frequency sweep").has_value());
    EXPECT_EQ(h.app().analysis.sweep_start_text, "12.200 MHz");
    EXPECT_EQ(h.app().analysis.sweep_stop_text, "16.200 MHz");
    EXPECT_EQ(h.app().analysis.sweep_points_text, "51");
    EXPECT_TRUE(h.item("Packaged OpenNEC — physical calculation").has_value());

    route_run_folders();
    slow_the_engine();
    h.click_item("Start sweep");
    EXPECT_TRUE(h.app().status_line == "Physical frequency sweep started with OpenNEC." ||
                h.app().status_line == "frequency-sweep worker is running.")
        << h.app().status_line;
    const auto deadline = std::chrono::steady_clock::now() + work_guard;
    // Keeps producing frames every 2 ms until the status reaches point 2 or work_guard runs out.
    while (!h.app().status_line.starts_with("Frequency sweep progress: 2/51") &&
           std::chrono::steady_clock::now() < deadline) {
        h.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The full status text, including the closing full stop.
    ASSERT_EQ(h.app().status_line, "Frequency sweep progress: 2/51.");
    EXPECT_TRUE(h.item("Frequency sweep progress: 2/51.").has_value());
    h.click_item("Cancel work");
    EXPECT_EQ(h.app().status_line, "Cancellation requested; late output cannot replace the current context.");
    EXPECT_EQ(frames_until_idle(h).back(), "frequency-sweep was canceled.");
    // Waits up to 5 s for the engine runs to leave nothing behind.
    expect_nothing_left();
}

// Bad set-up texts are refused through the status line, and no work starts.
TEST(AnalysisFrame, SetupWindowRefusesBadTextsInTheStatusLine) {
    FrameHarness h;
    open_dipole(h);
    set_ui_mode(h.app(), UiMode::Engineer);
    h.click_menu("Simulation", "Calculation Setup…");
    h.frame();  // a new window shows its content from its second frame
    // "51.0" is refused because the point count must be an integer.
    h.app().analysis.sweep_points_text = "51.0";
    h.frame();
    h.click_item("Start sweep");
    EXPECT_EQ(h.app().status_line, "Sweep was not started: Sweep point count must be an integer");
    h.app().analysis.sweep_points_text = "51";
    h.click_item("OpenNEC — physical calculation");
    // A relative engine path is refused.
    h.app().analysis.opennec_path_text = "onec";
    h.frame();
    h.click_item("Calculate single");
    EXPECT_EQ(h.app().status_line,
              "Calculation was not started: OpenNEC paths must be absolute and limits must be positive");
    EXPECT_FALSE(app::is_analysis_work_running(h.app().analysis));
}

// A FileDialogs whose open dialog returns the path it was built with; std::nullopt plays a
// cancelled dialog.
class PickedFile final : public dialogs::FileDialogs {
public:
    explicit PickedFile(std::optional<fs::path> picked) : picked_(std::move(picked)) {}
    std::optional<fs::path> choose_file_to_open() override { return picked_; }

private:
    std::optional<fs::path> picked_;
};

// A cancelled Browse keeps the typed path, and a picked file replaces it.
TEST(AnalysisFrame, BrowseTakesThePickedFileAndKeepsTheTextOnCancel) {
    FrameHarness h;
    h.frame();
    set_ui_mode(h.app(), UiMode::Engineer);
    h.app().analysis.backend_choice = app::BackendChoice::OpenNec;
    h.app().analysis.opennec_path_text = "/typed/onec";
    h.click_menu("Simulation", "Calculation Setup…");
    h.frame();  // a new window shows its content from its second frame
    // With no file picked, the typed text must stay as it is.
    h.app().file_dialogs = std::make_shared<PickedFile>(std::nullopt);
    h.click_item("Browse…");
    EXPECT_EQ(h.app().analysis.opennec_path_text, "/typed/onec");
    h.app().file_dialogs = std::make_shared<PickedFile>(fs::path("/opt/engines/onec"));
    h.click_item("Browse…");
    EXPECT_EQ(h.app().analysis.opennec_path_text, "/opt/engines/onec");
}

}  // namespace
}  // namespace orvex::editor
