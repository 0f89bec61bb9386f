// The Simulation menu through the editor's real frame: the entries of each
// mode, when they can act and what they do.

#include "command_fixture.hpp"

#include "orvex/app/analysis/analysis_commands.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <ostream>
#include <vector>

namespace orvex::editor {
namespace {

using testing::FrameHarness;
using testing::CANCELLATION_TEXT;
using testing::frames_until_idle;
using testing::open_fed_dipole;
using testing::settings_in;
using testing::start_long_sweep;

// One menu entry as seen on screen. The defaulted == lets a single vector comparison check the
// order, labels and enabled states together.
struct Entry {
    std::string label;
    bool enabled = false;
    friend bool operator==(const Entry&, const Entry&) = default;
};

// gtest uses PrintTo in failure messages, so a mismatch reads as, for example, "Calculate Antenna
// (off)".
void PrintTo(const Entry& entry, std::ostream* out) { *out << entry.label << (entry.enabled ? " (on)" : " (off)"); }

// The entries of the open menu; its title is recorded there too.
std::vector<ui::RecordedItem> menu_items(const FrameHarness& h, std::string_view title) {
    std::vector<ui::RecordedItem> items;
    for (const ui::RecordedItem& item : h.recorded_items()) {
        // Menu popups are the windows whose names start with "##Menu_". Items keep their recorded
        // order, which is the order the entries are drawn in.
        if (item.window.starts_with("##Menu_") && item.label != title) items.push_back(item);
    }
    return items;
}

// Opens the menu and reads its entries.
std::vector<Entry> open_simulation_menu(FrameHarness& h, std::string_view title = "Simulation") {
    // One frame after the click, so the popup is drawn and its items are recorded before they are
    // read.
    h.click_item(title);
    h.frame();
    std::vector<Entry> entries;
    for (const ui::RecordedItem& item : menu_items(h, title))
        entries.push_back(Entry{item.label, item.enabled});
    return entries;
}

// Opens the menu and clicks the entry; no frame after the click, so the
// status line is the click's own.
void click_entry(FrameHarness& h, std::string_view title, std::string_view entry) {
    // Opens the menu and draws it once, so the entry exists to be clicked.
    h.click_item(title);
    h.frame();
    h.click_item(entry);
}

// With the menu open: the hover text that resting on the entry brings up.
std::vector<std::string> hover_texts(FrameHarness& h, std::string_view entry) {
    // Searches only the menu windows, so a toolbar button with the same label is never picked.
    for (const ui::RecordedItem& item : h.recorded_items()) {
        if (item.window.starts_with("##Menu_") && item.label == entry) return testing::hover_texts_over(h, item);
    }
    // A non-fatal failure here; the empty result then also fails the caller's comparison, which
    // shows the expected texts.
    ADD_FAILURE() << "no menu entry " << entry;
    return {};
}

// Clicks at (640, 780), away from any menu, then draws a frame so the popup is closed before the
// next open.
void close_menu(FrameHarness& h) {
    h.click(ImVec2(640.0F, 780.0F));
    h.frame();
}

// Basic mode with no packaged engine: Calculate Antenna is disabled and explains why, while
// Frequency Sweep stays enabled.
TEST(SimulationMenu, BasicIdleWithoutPackagedEngine) {
    FrameHarness h;
    // Reset before the first frame, so the very first draw already sees no engine.
    h.app().analysis.packaged_opennec_path.reset();
    h.frame();
    EXPECT_EQ(open_simulation_menu(h), (std::vector<Entry>{{"Calculate Antenna", false},
                                                          {"Frequency Sweep…", true},
                                                          {"Cancel Calculation", false}}));
    EXPECT_EQ(hover_texts(h, "Calculate Antenna"),
              std::vector<std::string>{"Packaged OpenNEC is required for a physical Basic calculation."});
}

TEST(SimulationMenu, BasicWhileBusyOnlyCancels) {
    FrameHarness h;
    open_fed_dipole(h);
    // With an engine path set, the running sweep is the only reason left for Calculate to be
    // disabled. The hover text therefore gives the busy reason.
    h.app().analysis.packaged_opennec_path = "/opt/quensa/solver/opennec/onec";
    start_long_sweep(h);
    EXPECT_EQ(open_simulation_menu(h), (std::vector<Entry>{{"Calculate Antenna", false},
                                                          {"Frequency Sweep…", false},
                                                          {"Cancel Calculation", true}}));
    EXPECT_EQ(hover_texts(h, "Calculate Antenna"), std::vector<std::string>{"A calculation is already running."});
    EXPECT_EQ(hover_texts(h, "Frequency Sweep…"), std::vector<std::string>{"A calculation is already running."});
    close_menu(h);
    click_entry(h, "Simulation", "Cancel Calculation");
    EXPECT_EQ(h.app().status_line, CANCELLATION_TEXT);
    h.frame();
    // The menu is gone after the next frame, so the click also closed it.
    EXPECT_FALSE(h.item("Cancel Calculation").has_value());  // the menu closed behind the click
    // Waits for the canceled sweep to stop before the test ends.
    frames_until_idle(h);
}

// In Engineer mode only Calculate Single goes disabled during a sweep, and unlike Basic mode it
// shows no hover text. Setup, Frequency Sweep and Optimization stay enabled.
TEST(SimulationMenu, EngineerDuringASweepKeepsTheSetupOpenable) {
    FrameHarness h;
    open_fed_dipole(h);
    set_ui_mode(h.app(), UiMode::Engineer);
    h.frame();
    EXPECT_EQ(open_simulation_menu(h),
              (std::vector<Entry>{{"Calculation Setup…", true}, {"Calculate Single", true}, {"Frequency Sweep…", true},
                                  {"Cancel Calculation", false}, {"Optimization", true}}));
    close_menu(h);
    start_long_sweep(h);
    EXPECT_EQ(open_simulation_menu(h),
              (std::vector<Entry>{{"Calculation Setup…", true}, {"Calculate Single", false}, {"Frequency Sweep…", true},
                                  {"Cancel Calculation", true}, {"Optimization", true}}));
    EXPECT_TRUE(hover_texts(h, "Calculate Single").empty());
    close_menu(h);
    // click_menu opens the menu and picks the entry in one call. Optimization only switches the
    // analysis tab and leaves the sweep running.
    h.click_menu("Simulation", "Optimization");
    EXPECT_EQ(h.app().analysis.selected_tab, app::AnalysisTab::Optimization);
    click_entry(h, "Simulation", "Cancel Calculation");
    EXPECT_EQ(h.app().status_line, CANCELLATION_TEXT);
    frames_until_idle(h);
}

TEST(SimulationMenu, EngineerCalculateSingleRunsTheChosenBackend) {
    FrameHarness h;
    open_fed_dipole(h);
    set_ui_mode(h.app(), UiMode::Engineer);
    h.app().analysis.packaged_opennec_path.reset();
    h.app().analysis.backend_choice = app::BackendChoice::FakeSolver;
    h.frame();
    click_entry(h, "Simulation", "Calculate Single");
    // The status names the chosen backend, here the fake solver, even though no packaged engine is
    // set.
    EXPECT_EQ(h.app().status_line, "Single-frequency calculation started with Fake Solver (NON-PHYSICAL).");
    frames_until_idle(h);
}

// Opening the setup from either entry resets the sweep range texts to their defaults, unless the
// setup window is already open.
TEST(SimulationMenu, OpeningTheSetupResetsTheRangeUnlessTheWindowIsOpen) {
    FrameHarness h;
    h.frame();
    set_ui_mode(h.app(), UiMode::Engineer);
    app::AnalysisRuntime& analysis = h.app().analysis;
    h.click_menu("Simulation", "Calculation Setup…");
    EXPECT_TRUE(analysis.setup_window_open);
    EXPECT_EQ(analysis.sweep_start_text, "12.200 MHz");
    EXPECT_EQ(analysis.sweep_stop_text, "16.200 MHz");
    analysis.sweep_start_text = "13 MHz";
    // The window is already open, so the edited start text survives.
    h.click_menu("Simulation", "Frequency Sweep…");  // already open: kept
    EXPECT_EQ(analysis.sweep_start_text, "13 MHz");
    // Closes the window through its flag. The frame lets the UI see it closed before it is opened
    // again.
    analysis.setup_window_open = false;
    h.frame();
    h.click_menu("Simulation", "Frequency Sweep…");
    EXPECT_TRUE(analysis.setup_window_open);
    EXPECT_EQ(analysis.sweep_start_text, "12.200 MHz");
}

// With Ukrainian labels and hover text, the cancellation status is still the same English
// CANCELLATION_TEXT.
TEST(SimulationMenu, UkrainianEntriesAndEnglishCancellationText) {
    FrameHarness h{settings_in(UiLanguage::Ukrainian)};
    open_fed_dipole(h);
    // No engine and a running sweep, so only the cancel entry is enabled.
    h.app().analysis.packaged_opennec_path.reset();
    start_long_sweep(h);
    EXPECT_EQ(open_simulation_menu(h, "Симуляція"), (std::vector<Entry>{{"Розрахувати антену", false},
                                                                       {"Частотний прохід…", false},
                                                                       {"Скасувати розрахунок", true}}));
    EXPECT_EQ(hover_texts(h, "Розрахувати антену"), std::vector<std::string>{"Розрахунок уже виконується."});
    close_menu(h);
    click_entry(h, "Симуляція", "Скасувати розрахунок");
    EXPECT_EQ(h.app().status_line, CANCELLATION_TEXT);
    frames_until_idle(h);
}

}  // namespace
}  // namespace orvex::editor
