// The Optimization tab through the editor's real frame, as a user would use
// it with the real engine: choose the parameter, Start, watch, Cancel, Start
// again, Apply, Undo, and leave the editor while a run goes on.

#include "analysis_scenes.hpp"
#include "frame_harness.hpp"

#include "orvex/app/analysis/analysis_commands.hpp"
#include "orvex/app/text/number_text.hpp"
#include "orvex/domain/document/binding_application.hpp"
#include "orvex/domain/parameters/parameter.hpp"
#include "orvex/editor/frame/frame.hpp"
#include "orvex/testing/engine_runs.hpp"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace orvex::editor {
namespace {

namespace fs = std::filesystem;
using testing::FrameHarness;

double length_of(FrameHarness& h) {
    return domain::evaluate_parameter_by_name(h.app().session.live_document.document().parameters, "length")->value();
}

constexpr const char* optimization_title =
    "Bounded named-parameter optimization · objective: minimize SWR at active frequency";

// Run folders in a folder of the test's own, and an engine that waits a
// little before nec2c starts, so a click lands while it runs.
class OptimizationFrame : public ::testing::Test {
protected:
    void SetUp() override { runs_.route_run_folders(); }

    fs::path runs() const { return runs_.runs(); }
    void slow_the_engine(const char* seconds) { runs_.slow_engine(seconds); }
    std::size_t engine_processes() const { return runs_.processes().size(); }

    static void open_optimization_tab(FrameHarness& h) {
        ASSERT_TRUE(domain::replace_live_document(h.app().session.live_document, parametric_dipole(), false));
        set_ui_mode(h.app(), UiMode::Engineer);
        h.frame();
        h.click_menu("Simulation", "Optimization");
        h.frame();
        ASSERT_EQ(h.app().analysis.selected_tab, app::AnalysisTab::Optimization);
    }

    static void choose_length(FrameHarness& h) {
        h.click_item("Select parameter");
        h.frame();
        h.click_item("length (length)");
        h.frame();
    }

private:
    orvex::testing::EngineRuns runs_{"orvex-optimization-frame-"};
};

TEST_F(OptimizationFrame, ChooseStartWatchCancelStartApplyUndo) {
    FrameHarness h;
    ASSERT_TRUE(h.app().analysis.packaged_opennec_path.has_value()) << h.app().analysis.packaged_opennec_problem;
    open_optimization_tab(h);
    EXPECT_TRUE(h.item(optimization_title).has_value());
    EXPECT_TRUE(h.item("Start optimization").has_value());
    EXPECT_FALSE(h.item("Cancel optimization")->enabled);

    choose_length(h);
    const double start_length = length_of(h);
    ASSERT_TRUE(h.item("length").has_value());  // the closed list names it
    const app::AnalysisRuntime& analysis = h.app().analysis;
    // 80 %, 120 % and 5 % of 10556 mm (the suite's length unit), rounded to
    // the step's whole millimetres.
    EXPECT_EQ(analysis.optimization_minimum_text, "8445");
    EXPECT_EQ(analysis.optimization_maximum_text, "12667");
    EXPECT_EQ(analysis.optimization_step_text, "528");
    EXPECT_EQ(h.items("mm").size(), 3U);  // the unit beside each limit

    // The budget field, typed over.
    h.click_item("##optimization_max_evaluations");
    h.key_with(GLFW_KEY_A, true);
    h.type_text("40");
    h.frame();
    h.key(GLFW_KEY_ENTER);
    h.frame();
    EXPECT_EQ(analysis.optimization_max_evaluations_text, "40");

    slow_the_engine("0.3");
    h.click_item("Start optimization");
    EXPECT_EQ(h.app().status_line,
              "Optimization started with OpenNEC (physical) and deterministic bounded candidates.");
    h.frame();
    // Nine grid values and the start, which the rounded limits leave off the grid.
    EXPECT_TRUE(h.item("0/10 candidates").has_value());
    EXPECT_FALSE(h.item("Start optimization")->enabled);
    EXPECT_TRUE(h.item("Cancel optimization")->enabled);
    h.click_item("Cancel optimization");
    EXPECT_EQ(h.app().status_line, "Cancellation requested; late output cannot replace the current context.");
    EXPECT_EQ(frames_until_idle(h).back(), "Canceled or superseded optimization output was ignored.");
    EXPECT_FALSE(analysis.optimization_state.current.has_value());
    EXPECT_EQ(engine_processes(), 0U);

    slow_the_engine("0");
    h.click_item("Start optimization");
    const std::vector<std::string> seen = frames_until_idle(h);
    EXPECT_EQ(seen.back(), "Optimization result published; preview it before Apply.");
    // Progress was watched on the way, and the bar is full now.
    EXPECT_TRUE(std::ranges::any_of(seen, [](const std::string& s) { return s.starts_with("Optimization progress: "); }));
    EXPECT_TRUE(h.item("10/10 candidates").has_value());
    EXPECT_TRUE(h.item("Termination: GridExhausted · seed 20739 · 10 evaluation(s)").has_value());
    const app::OptimizationResult& result = analysis.optimization_state.current.value();
    const std::size_t best = result.best.value();
    ASSERT_NE(result.retained[best].candidate.ordinal, 0U) << "the start is resonant already";
    const double best_length = result.retained[best].candidate.values.front().value();
    EXPECT_LT(best_length, start_length);  // a half wave in free space is a little long
    // The list starts at the best candidate.
    std::vector<std::string> lines;
    for (const ui::RecordedItem& item : h.recorded_items())
        if (item.label.starts_with("BEST #") || item.label.starts_with("candidate #")) lines.push_back(item.label);
    ASSERT_EQ(lines.size(), 10U);
    EXPECT_TRUE(lines.front().starts_with("BEST #")) << lines.front();
    // The preview opens on the best candidate.
    const std::string heading = "Preview candidate #" + std::to_string(result.retained[best].candidate.ordinal) +
                                " · score " + app::format_e17_text(result.retained[best].combined_score);
    EXPECT_TRUE(h.item(heading).has_value());
    EXPECT_TRUE(h.item("length: ").has_value());

    // The button sits low in the results area: scroll down to it first.
    for (int turn = 0; turn < 20 && h.item("Apply candidate (one Undo step)").value().max.y > 720.0F; ++turn) {
        const ui::RecordedItem title = h.item(optimization_title).value();
        h.scroll(ImVec2(title.min.x + 10.0F, std::max(title.min.y, 560.0F) + 2.0F), -3.0F);
    }
    ASSERT_LE(h.item("Apply candidate (one Undo step)").value().max.y, 720.0F);
    h.click_item("Apply candidate (one Undo step)");
    EXPECT_EQ(h.app().status_line, "Optimization candidate applied as one undoable semantic edit.");
    EXPECT_EQ(length_of(h), best_length);
    EXPECT_EQ(h.app().session.live_document.next_undo_description(), "Apply optimization candidate");
    EXPECT_EQ(h.app().session.live_document.undo_count(), 1U);
    h.frame();
    EXPECT_FALSE(h.item(heading).has_value());
    EXPECT_FALSE(h.item("Apply candidate (one Undo step)").has_value());

    h.key_with(GLFW_KEY_Z, true);
    h.frame();
    EXPECT_EQ(length_of(h), start_length);
    EXPECT_EQ(h.app().session.live_document.undo_count(), 0U);
}

TEST_F(OptimizationFrame, LimitsInTheDisplayUnitAndButtonsThatStayPutWhileItRuns) {
    FrameHarness h;
    h.app().applied_suite_settings.length_unit = suite::SettingsLengthUnit::Meter;
    open_optimization_tab(h);
    choose_length(h);
    const app::AnalysisRuntime& analysis = h.app().analysis;
    EXPECT_EQ(analysis.optimization_minimum_text, "8.445");
    EXPECT_EQ(analysis.optimization_maximum_text, "12.667");
    EXPECT_EQ(analysis.optimization_step_text, "0.528");
    EXPECT_EQ(h.items("m").size(), 3U);

    const ui::RecordedItem idle_start = h.item("Start optimization").value();
    const ui::RecordedItem idle_cancel = h.item("Cancel optimization").value();
    slow_the_engine("0.3");
    h.click(ImVec2((idle_start.min.x + idle_start.max.x) * 0.5F, (idle_start.min.y + idle_start.max.y) * 0.5F));
    ASSERT_TRUE(analysis.optimization_job.has_value()) << h.app().status_line;
    // The grid read in metres: the same candidates as in millimetres.
    h.frame();
    EXPECT_TRUE(h.item("0/10 candidates").has_value());
    const std::pair<ui::RecordedItem, const char*> buttons[] = {{idle_start, "Start optimization"},
                                                                  {idle_cancel, "Cancel optimization"}};
    for (const auto& [idle, name] : buttons) {
        const ui::RecordedItem running = h.item(name).value();
        EXPECT_EQ(running.min.x, idle.min.x) << name;
        EXPECT_EQ(running.min.y, idle.min.y) << name;
        EXPECT_EQ(running.max.y, idle.max.y) << name;
    }
    EXPECT_TRUE(h.item("Cancel optimization")->enabled);
    h.click_item("Cancel optimization");
    (void)frames_until_idle(h);
    EXPECT_EQ(h.item("Cancel optimization")->min.y, idle_cancel.min.y);
}

TEST_F(OptimizationFrame, ExitWhileItRunsLeavesNoEngine) {
    slow_the_engine("30");
    {
        FrameHarness h;
        open_optimization_tab(h);
        choose_length(h);
        h.click_item("Start optimization");
        const auto deadline = std::chrono::steady_clock::now() + work_guard;
        // Two engines, each a shell waiting for its sleep.
        while (engine_processes() < 4 && std::chrono::steady_clock::now() < deadline) {
            h.frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_EQ(engine_processes(), 4U);
        h.request_close();
        h.frame();
        ASSERT_TRUE(h.last_context().close_requested());
        ASSERT_FALSE(h.last_context().close_refused());
    }
    // The editor is gone: it waited for its engines.
    EXPECT_EQ(engine_processes(), 0U);
    EXPECT_TRUE(fs::is_empty(runs()));
}

TEST(OptimizationSection, WithoutParametersOnlyTheHintAndTheTexts) {
    FrameHarness h;
    open_dipole(h);
    set_ui_mode(h.app(), UiMode::Engineer);
    h.app().analysis.selected_tab = app::AnalysisTab::Optimization;
    h.frame();
    EXPECT_TRUE(h.item("Create and bind a named parameter before optimization.").has_value());
    EXPECT_FALSE(h.item("Start optimization").has_value());
    EXPECT_FALSE(h.item("Select parameter").has_value());
    EXPECT_TRUE(h.item("Optimization text alternative: all candidate ordinals, exact scores and SI values are listed "
                       "above. Evaluation uses the selected immutable backend and generation-safe publication; Apply "
                       "is explicit and undoable.")
                    .has_value());

    // Basic mode leaves the tab for the card.
    set_ui_mode(h.app(), UiMode::Basic);
    h.frame();
    EXPECT_EQ(h.app().analysis.selected_tab, app::AnalysisTab::Summary);
}

}  // namespace
}  // namespace orvex::editor
