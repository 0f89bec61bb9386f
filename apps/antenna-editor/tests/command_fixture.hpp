#pragma once

// What the toolbar and menu tests share: a fed half-wave dipole, a long
// Fake Solver sweep that keeps the runtime busy, and the hover texts a
// resting pointer brings up.

#include "frame_harness.hpp"

#include "orvex/app/analysis/analysis_commands.hpp"
#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/components/electrical.hpp"
#include "orvex/domain/document/editing.hpp"
#include "orvex/domain/document/material.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace orvex::editor::testing {

inline constexpr std::string_view CANCELLATION_TEXT =
    "Cancellation requested; late output cannot replace the current context.";

inline io::EditorSettings settings_in(UiLanguage language) {
    return io::make_editor_settings(language, ThemePreference::System, io::EditorScale::Percent100, 5, {}).value();
}

inline ImVec2 middle_of(const ui::RecordedItem& item) {
    return ImVec2((item.min.x + item.max.x) * 0.5F, (item.min.y + item.max.y) * 0.5F);
}

// Clicks the widget with this label inside the panel.
inline void click_in(FrameHarness& h, std::string_view window, std::string_view label) {
    const auto found = h.item_in(window, label);
    ASSERT_TRUE(found.has_value()) << "no widget labelled \"" << label << "\" in " << window;
    h.click(middle_of(*found));
}

// A dipole for 14.2 MHz with a Feed Point at its centre.
inline domain::AntennaDocument fed_dipole_document() {
    using namespace domain;
    AntennaDocument d = new_default_document(DEFAULT_DISPLAY_UNITS);
    const ObjectId dipole = new_random_object_id();
    d.components = {std::make_shared<const DipoleComponent>(
        new_dipole_component(dipole, "Dipole", new_vector3(0, 0, 10).value(), new_length(10.55).value(),
                             new_length(0.002).value(), new_builtin_copper().id, DipoleGeometryMode::Straight,
                             new_angle(2.0).value(), Rotation::identity(), new_manual_segmentation(21).value())
            .value())};
    d.feed_points = {new_feed_point(new_random_object_id(), "Feed", true,
                                    new_named_attachment_reference(dipole, "Center").value(), new_voltage(1).value(),
                                    new_angle(0).value())
                         .value()};
    return d;
}

// The fed dipole as one undoable edit.
inline void open_fed_dipole(FrameHarness& h) {
    ASSERT_TRUE(domain::replace_live_document(h.app().session.live_document, fed_dipole_document(), true));
    h.frame();
}

// A Fake Solver sweep of 10001 points: long enough to stay busy for a test.
inline void start_long_sweep(FrameHarness& h) {
    app::AnalysisRuntime& analysis = h.app().analysis;
    analysis.backend_choice = app::BackendChoice::FakeSolver;
    analysis.sweep_start_text = "10 MHz";
    analysis.sweep_stop_text = "20 MHz";
    analysis.sweep_points_text = "10001";
    show_outcome(h.app(), app::start_sweep_with_chosen_backend(analysis, h.app().session.live_document.document(),
                                                               app::command_text_units(h.app())));
    ASSERT_TRUE(app::is_analysis_work_running(analysis)) << h.app().status_line;
    h.frame();
}

inline void frames_until_idle(FrameHarness& h) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (app::is_analysis_work_running(h.app().analysis) && std::chrono::steady_clock::now() < deadline) {
        h.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    h.frame();
    ASSERT_FALSE(app::is_analysis_work_running(h.app().analysis));
}

// Rests the pointer on the widget for two frames; the texts of the hover
// window that came up.
inline std::vector<std::string> hover_texts_over(FrameHarness& h, const ui::RecordedItem& item) {
    h.move_mouse(middle_of(item));
    h.frames(2);
    std::vector<std::string> texts;
    for (const ui::RecordedItem& shown : h.recorded_items()) {
        if (shown.window.starts_with("##Tooltip")) texts.push_back(shown.label);
    }
    return texts;
}

}  // namespace orvex::editor::testing
