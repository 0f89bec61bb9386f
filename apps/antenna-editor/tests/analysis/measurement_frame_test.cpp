// The Measurements tab as a user works it: two calculations, one marked for
// comparison, the first restored and the restore undone.

#include "analysis_scenes.hpp"
#include "frame_harness.hpp"

#include "orvex/domain/document/editing.hpp"
#include "orvex/editor/frame/frame.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvex::editor {
namespace {

using testing::FrameHarness;

// Opens Calculation Setup from the Simulation menu, picks the fake solver and starts one
// single-frequency run, then draws frames until the work is idle and checks that the last status
// reports a published result; each call is expected to add one measurement record.
void calculate_with_fake_solver(FrameHarness& h) {
    h.click_menu("Simulation", "Calculation Setup…");
    h.frame();
    h.click_item("Fake Solver — NON-PHYSICAL evaluation");
    h.click_item("Calculate single");
    EXPECT_EQ(frames_until_idle(h).back(), "single-frequency result published.");
}

// A half-wave dipole that differs only by name, so the test can tell which model a restore brought
// back by reading the document's name.
domain::AntennaDocument named_dipole(std::string_view name) {
    domain::AntennaDocument document = half_wave_dipole();
    document.name = std::string(name);
    return document;
}

TEST(MeasurementFrame, MarkCompareAndRestoreTheFirstCalculation) {
    FrameHarness h;
    set_ui_mode(h.app(), UiMode::Engineer);
    domain::LiveDocument& live = h.app().session.live_document;
    // The two dipoles are loaded and calculated in turn, so R1 holds the first and R2 the second.
    ASSERT_TRUE(domain::replace_live_document(live, named_dipole("First dipole"), true));
    h.frame();
    calculate_with_fake_solver(h);
    ASSERT_TRUE(domain::replace_live_document(live, named_dipole("Second dipole"), true));
    h.frame();
    calculate_with_fake_solver(h);

    h.click_item("Measurements");
    h.frame();
    const std::string first = "Measurement R1 · 14.200000000 MHz · FAKE / NON-PHYSICAL";
    ASSERT_TRUE(h.item(first).has_value());
    ASSERT_TRUE(h.item("Measurement R2 · 14.200000000 MHz · FAKE / NON-PHYSICAL").has_value());
    // The newest calculation is marked on its own; marking the first adds it.
    EXPECT_TRUE(h.item("Measurement history text alternative: 2 retained record(s), 1 selected for comparison. "
                       "History is session-only.")
                    .has_value());
    // Clicking R1's label adds it to the comparison selection, which already holds the newest
    // record.
    h.click_item(first);
    h.frame();
    const auto& records = h.app().analysis.measurement_history.records;
    EXPECT_EQ(h.app().analysis.measurement_history.selection,
              (std::vector<domain::ObjectId>{records[1].record_id, records[0].record_id}));
    EXPECT_TRUE(h.item("Measurement history text alternative: 2 retained record(s), 2 selected for comparison. "
                       "History is session-only.")
                    .has_value());

    // One Restore button per record; the first belongs to R1, which is why restoring it brings
    // back "First dipole".
    const auto restore_buttons = h.items("Restore model");
    ASSERT_EQ(restore_buttons.size(), 2U);
    h.click(ImVec2((restore_buttons[0].min.x + restore_buttons[0].max.x) * 0.5F,
                   (restore_buttons[0].min.y + restore_buttons[0].max.y) * 0.5F));
    EXPECT_EQ(h.app().status_line, "Measured semantic model restored as one undoable edit.");
    EXPECT_EQ(live.document().name, "First dipole");
    // The restore counts as a single undo step.
    EXPECT_EQ(live.undo_count(), 1U);

    // The Undo menu entry names the restored record by its id.
    h.click_menu("Edit", "Undo Restore measurement " + records[0].record_id.to_string());
    EXPECT_EQ(live.document().name, "Second dipole");
}

}  // namespace
}  // namespace orvex::editor
