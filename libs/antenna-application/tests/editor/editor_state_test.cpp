#include "orvex/app/editor/editor_state.hpp"

#include "orvex/domain/document/material.hpp"
#include "orvex/platform/temp_dir.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace orvex::app {
namespace {

TEST(EditorState, DisplayUnitsFollowTheSuiteSettings) {
    using suite::SettingsAngleUnit;
    using suite::SettingsFrequencyUnit;
    using suite::SettingsLengthUnit;
    struct Case {
        SettingsLengthUnit length;
        SettingsFrequencyUnit frequency;
        SettingsAngleUnit angle;
        domain::DisplayUnits units;
    };
    const Case cases[] = {
        {SettingsLengthUnit::Automatic, SettingsFrequencyUnit::Automatic, SettingsAngleUnit::Radians,
         {domain::LengthUnit::Meter, domain::FrequencyUnit::Hertz, domain::AngleUnit::Radian}},
        {SettingsLengthUnit::Foot, SettingsFrequencyUnit::Kilohertz, SettingsAngleUnit::Degrees,
         {domain::LengthUnit::Foot, domain::FrequencyUnit::Kilohertz, domain::AngleUnit::Degree}},
        {SettingsLengthUnit::Millimeter, SettingsFrequencyUnit::Gigahertz, SettingsAngleUnit::Degrees,
         {domain::LengthUnit::Millimeter, domain::FrequencyUnit::Gigahertz, domain::AngleUnit::Degree}},
    };
    for (const Case& c : cases) {
        suite::ApplicationSettingsFile settings;
        settings.length_unit = c.length;
        settings.frequency_unit = c.frequency;
        settings.angle_unit = c.angle;
        EXPECT_EQ(property_display_units(settings), c.units) << static_cast<int>(c.length);
    }
}

TEST(EditorState, FrequencyTextsUseThePreferredUnitOrChooseTheirOwn) {
    using suite::SettingsFrequencyUnit;
    const std::pair<SettingsFrequencyUnit, FrequencyTextUnit> cases[] = {
        {SettingsFrequencyUnit::Automatic, std::nullopt},
        {SettingsFrequencyUnit::Hertz, domain::FrequencyUnit::Hertz},
        {SettingsFrequencyUnit::Kilohertz, domain::FrequencyUnit::Kilohertz},
        {SettingsFrequencyUnit::Megahertz, domain::FrequencyUnit::Megahertz},
        {SettingsFrequencyUnit::Gigahertz, domain::FrequencyUnit::Gigahertz},
    };
    for (const auto& [preferred, unit] : cases) {
        suite::ApplicationSettingsFile settings;
        settings.frequency_unit = preferred;
        EXPECT_EQ(preferred_frequency_unit(settings), unit) << static_cast<int>(preferred);
    }
}

TEST(EditorState, ANewProjectStartsTheInterfaceOver) {
    const platform::TempDir dir = platform::create_temp_dir({}, "orvex-editor-state-").value();
    EditorState state = create_editor_state(
        create_project_session(nullptr, io::RecoveryStore{dir.path() / "recovery", nullptr},
                               io::EditorSettingsLocation{dir.path() / "settings.json", nullptr}),
        std::chrono::steady_clock::time_point{});
    const domain::ObjectId copper = domain::new_builtin_copper().id;
    EXPECT_EQ(state.inspected_material, copper);
    EXPECT_TRUE(state.viewport.fit_requested);

    // Everything that belonged to the previous project, and what stays.
    const domain::ObjectId other = domain::parse_object_id("40000000-0000-4000-8000-000000000009").value();
    state.selection = EditorSelection{EditorSelection::Simulation{}};
    state.property_edit_buffers.resize(1);
    state.parameter_name_form.emplace();
    state.inspected_material = other;
    state.viewport.fit_requested = false;
    state.viewport.tool = ViewportTool::Measure;
    state.viewport.drag = ViewportDrag{HandleDrag{}};
    state.section_open_state.insert(7);
    state.ui_mode = UiMode::Engineer;

    reset_editor_state_after_transition(state);
    EXPECT_TRUE(std::holds_alternative<EditorSelection::Project>(state.selection.value));
    EXPECT_TRUE(state.property_edit_buffers.empty());
    EXPECT_FALSE(state.parameter_name_form);
    EXPECT_EQ(state.inspected_material, copper);
    EXPECT_GT(state.last_recovery_attempt, std::chrono::steady_clock::time_point{}) << "the autosave clock restarts";
    EXPECT_TRUE(state.viewport.fit_requested);
    EXPECT_EQ(state.viewport.tool, ViewportTool::Select);
    EXPECT_FALSE(state.viewport.drag);
    EXPECT_TRUE(state.section_open_state.contains(7)) << "open sections are a habit of the user, not of the project";
    EXPECT_EQ(state.ui_mode, UiMode::Engineer);
}

}  // namespace
}  // namespace orvex::app
