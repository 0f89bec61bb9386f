#include "frame_harness.hpp"

#include "orvex/app/project/add_commands.hpp"
#include "orvex/app/viewport/viewport_camera.hpp"
#include "orvex/app/viewport/viewport_snapping.hpp"
#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/components/electrical.hpp"
#include "orvex/domain/document/editing.hpp"
#include "orvex/domain/document/material.hpp"
#include "orvex/editor/viewport/viewport_tools_panel.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <memory>
#include <string>

namespace orvex::editor {
namespace {

using testing::FrameHarness;

constexpr double PI = 3.141592653589793;

io::EditorSettings settings_in(UiLanguage language) {
    return io::make_editor_settings(language, ThemePreference::System, io::EditorScale::Percent100, 5, {}).value();
}

// The strip in a window of its own, over the editor.
void draw_tool_strip(FrameHarness& h, float width = 900.0F) {
    h.set_extra_drawing([width](EditorApp& app) {
        ImGui::SetNextWindowPos(ImVec2(300.0F, 300.0F), ImGuiCond_Always);
        ImGui::SetNextWindowSize(ImVec2(width, 120.0F), ImGuiCond_Always);
        ImGui::Begin("tool_strip_test", nullptr, ImGuiWindowFlags_NoResize);
        show_viewport_tool_strip(app.viewport, interface_language(app), app.ui_mode, app.selection,
                                 live_document(app).document());
        ImGui::End();
    });
    h.frame();
}

domain::ObjectId add_dipole(EditorApp& app) {
    const auto report = app::run_simple_template_command(app.session.live_document,
                                                         app::SimpleTemplateKind::HalfWaveDipole);
    EXPECT_TRUE(report.select.has_value()) << report.last_text();
    return report.select.value().object_id().value();
}

app::SnappedPoint pending_at(double x) {
    return app::SnappedPoint{std::nullopt, domain::new_point3(x, 0, 0).value(), 7};
}

TEST(ViewportToolStrip, BasicModeShowsSelectMoveAndCancel) {
    FrameHarness h;
    draw_tool_strip(h);
    ASSERT_TRUE(h.item_in("tool_strip_test", "Select").has_value());
    EXPECT_FALSE(h.item_in("tool_strip_test", "Add Wire").has_value());
    EXPECT_FALSE(h.item_in("tool_strip_test", "Measure").has_value());
    ASSERT_TRUE(h.item_in("tool_strip_test", "Move").has_value());
    EXPECT_FALSE(h.item_in("tool_strip_test", "Move")->enabled);  // the Project is selected
    ASSERT_TRUE(h.item_in("tool_strip_test", "Cancel").has_value());
    EXPECT_LE(h.item_in("tool_strip_test", "Select")->max.x, h.item_in("tool_strip_test", "Move")->min.x);
    EXPECT_LE(h.item_in("tool_strip_test", "Move")->max.x, h.item_in("tool_strip_test", "Cancel")->min.x);

    h.click_item_in("tool_strip_test", "Move");
    EXPECT_EQ(h.app().viewport.tool, ViewportTool::Select);
}

TEST(ViewportToolStrip, EngineerToolsInOrderAndSwitchingDropsThePendingPoint) {
    FrameHarness h(settings_in(UiLanguage::Ukrainian));
    set_ui_mode(h.app(), UiMode::Engineer);
    draw_tool_strip(h);
    const auto add_wire = h.item_in("tool_strip_test", "Додати провід");
    const auto measure = h.item_in("tool_strip_test", "Виміряти");
    ASSERT_TRUE(add_wire && measure && h.item_in("tool_strip_test", "Вибір") && h.item_in("tool_strip_test", "Перемістити") && h.item_in("tool_strip_test", "Скасувати"));
    EXPECT_LE(h.item_in("tool_strip_test", "Вибір")->max.x, add_wire->min.x);
    EXPECT_LE(add_wire->max.x, measure->min.x);
    EXPECT_LE(measure->max.x, h.item_in("tool_strip_test", "Перемістити")->min.x);

    h.app().viewport.tool = ViewportTool::AddWire;
    h.app().viewport.pending_point = pending_at(1.0);
    h.click_item_in("tool_strip_test", "Виміряти");
    EXPECT_EQ(h.app().viewport.tool, ViewportTool::Measure);
    EXPECT_FALSE(h.app().viewport.pending_point.has_value());

    // Choosing the tool in use keeps its first point.
    h.app().viewport.pending_point = pending_at(2.0);
    h.click_item_in("tool_strip_test", "Виміряти");
    EXPECT_EQ(h.app().viewport.tool, ViewportTool::Measure);
    EXPECT_TRUE(h.app().viewport.pending_point.has_value());
}

// A narrow workspace in Ukrainian: Cancel goes to the next line whole.
TEST(ViewportToolStrip, NarrowStripWrapsInsteadOfCuttingOffCancel) {
    FrameHarness h(settings_in(UiLanguage::Ukrainian));
    set_ui_mode(h.app(), UiMode::Engineer);
    draw_tool_strip(h, 300.0F);
    const auto select = h.item_in("tool_strip_test", "Вибір");
    const auto cancel = h.item_in("tool_strip_test", "Скасувати");
    ASSERT_TRUE(select && cancel);
    EXPECT_GT(cancel->min.y, select->max.y - 1.0F);
    EXPECT_LE(cancel->max.x, 300.0F + 300.0F);
    for (const ui::RecordedItem& item : h.recorded_items()) {
        if (item.window == "tool_strip_test") {
            EXPECT_LE(item.max.x, 600.0F) << item.label;
        }
    }
}

TEST(ViewportToolStrip, MoveNeedsASelectedComponentOfTheDocument) {
    FrameHarness h;
    const domain::ObjectId dipole = add_dipole(h.app());
    h.app().selection = EditorSelection{EditorSelection::Component{dipole}};
    draw_tool_strip(h);
    ASSERT_TRUE(h.item_in("tool_strip_test", "Move").has_value());
    EXPECT_TRUE(h.item_in("tool_strip_test", "Move")->enabled);
    h.click_item_in("tool_strip_test", "Move");
    EXPECT_EQ(h.app().viewport.tool, ViewportTool::MoveComponent);

    // The component is gone: Move is disabled again.
    domain::AntennaDocument emptied = live_document(h.app()).document();
    emptied.components.clear();
    ASSERT_TRUE(domain::replace_live_document(h.app().session.live_document, std::move(emptied), true));
    h.frame();
    EXPECT_FALSE(h.item_in("tool_strip_test", "Move")->enabled);
}

TEST(ViewportToolStrip, CancelDuringAHandleDragReturnsToSelectWithoutAnEdit) {
    FrameHarness h;
    add_dipole(h.app());
    draw_tool_strip(h);
    const auto revision = live_document(h.app()).current_state_id();
    ViewportUiState& viewport = h.app().viewport;
    viewport.drag = app::HandleDrag{app::ViewportHandle::DipoleLeftEnd};
    viewport.pending_point = pending_at(3.0);
    h.click_item_in("tool_strip_test", "Cancel");
    EXPECT_EQ(viewport.tool, ViewportTool::Select);
    EXPECT_FALSE(viewport.drag.has_value());
    EXPECT_FALSE(viewport.pending_point.has_value());
    EXPECT_EQ(live_document(h.app()).current_state_id(), revision);
}

// The workspace shows the window while a measurement is kept.
void draw_measurement_window(FrameHarness& h) { h.frames(2); }

TEST(MeasurementWindow, ShowsTheRowsInTheSuiteLengthUnit) {
    FrameHarness h;
    h.app().applied_suite_settings.length_unit = suite::SettingsLengthUnit::Centimeter;
    h.app().decimal_separator = ',';
    h.app().viewport.measurement =
        app::measure_points(domain::new_point3(0, 0, 0).value(), domain::new_point3(0.9, 1.2, 0).value()).value();
    draw_measurement_window(h);
    const ImGuiWindow* window = ImGui::FindWindowByName("Measurement###workspace_measurement");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->Active);
    const char* expected[][2] = {{"Distance", "150,00 cm"}, {"ΔX", "90,00 cm"}, {"ΔY", "120,00 cm"}, {"ΔZ", "0,00 cm"}};
    for (const auto& row : expected) {
        const auto label = h.item(row[0]);
        const auto value = h.item(row[1]);
        ASSERT_TRUE(label && value) << row[0];
        EXPECT_EQ(label->window, window->Name);
        EXPECT_NEAR(label->min.y, value->min.y, 0.5F);  // one line
        EXPECT_LT(label->max.x, value->min.x);
    }
    EXPECT_LT(h.item("Distance")->max.y, h.item("ΔX")->min.y);
    EXPECT_LT(h.item("ΔY")->max.y, h.item("ΔZ")->min.y);
}

TEST(MeasurementWindow, UkrainianTitleAndClosingDropsTheMeasurement) {
    FrameHarness h(settings_in(UiLanguage::Ukrainian));
    h.app().applied_suite_settings.length_unit = suite::SettingsLengthUnit::Automatic;
    h.app().viewport.measurement =
        app::measure_points(domain::new_point3(0, 0, 0).value(), domain::new_point3(0, 0, 0.004).value()).value();
    draw_measurement_window(h);
    h.frame();  // sized to its contents
    ASSERT_TRUE(h.item("Відстань").has_value());
    // The Ukrainian comma and unit symbol; 4 mm reads as such, never as zero.
    EXPECT_EQ(h.items("0,004 м").size(), 2U);  // the distance and its ΔZ
    EXPECT_EQ(h.items("0,00 м").size(), 2U);
    const ImGuiWindow* window = ImGui::FindWindowByName("Результат вимірювання###workspace_measurement");
    ASSERT_NE(window, nullptr);

    // The close box sits at the right end of the title bar.
    const ImGuiStyle& style = ImGui::GetStyle();
    const float size = ImGui::GetFontSize();
    h.click(ImVec2(window->Pos.x + window->Size.x - size * 0.5F - 1.0F,
                   window->Pos.y + style.FramePadding.y + size * 0.5F));
    EXPECT_FALSE(h.app().viewport.measurement.has_value());
    h.frame();
    EXPECT_FALSE(h.item("Відстань").has_value());
}

TEST(MeasurementLengthUnit, FollowsTheSuiteSetting) {
    struct Case {
        suite::SettingsLengthUnit unit;
        std::string_view suffix;
        std::string_view ukrainian_suffix;
        double metres;
    };
    const Case cases[] = {
        {suite::SettingsLengthUnit::Automatic, "m", "м", 1.0},
        {suite::SettingsLengthUnit::Millimeter, "mm", "мм", 0.001},
        {suite::SettingsLengthUnit::Centimeter, "cm", "см", 0.01},
        {suite::SettingsLengthUnit::Meter, "m", "м", 1.0},
        {suite::SettingsLengthUnit::Kilometer, "km", "км", 1000.0},
        {suite::SettingsLengthUnit::Inch, "in", "дюйм", 0.0254},
        {suite::SettingsLengthUnit::Foot, "ft", "фут", 0.3048},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(measurement_length_unit(c.unit, UiLanguage::English), (app::LengthDisplayUnit{c.suffix, c.metres}));
        EXPECT_EQ(measurement_length_unit(c.unit, UiLanguage::Ukrainian),
                  (app::LengthDisplayUnit{c.ukrainian_suffix, c.metres}));
    }
    EXPECT_EQ(app::measurement_value_text(0.0254, '.',
                                          measurement_length_unit(suite::SettingsLengthUnit::Inch, UiLanguage::English)),
              "1.00 in");
}

// Two lines of two owners, drawn over the editor as the workspace would.
app::ViewportScene two_owner_scene(const domain::ObjectId& a, const domain::ObjectId& b) {
    app::ViewportScene scene;
    scene.design_lines = {
        app::ViewportLine{"wire-a", std::nullopt, domain::new_point3(0, 0, 0).value(),
                          domain::new_point3(1, 0, 0).value(), a, 0.0, 1.0, app::ViewportLineKind::DesignWire},
        app::ViewportLine{"wire-b", std::nullopt, domain::new_point3(0, 1, 0).value(),
                          domain::new_point3(1, 1, 0).value(), b, 0.0, 1.0, app::ViewportLineKind::DesignWire},
    };
    return scene;
}

TEST(ExactSceneTable, FloatsAtTheLowerLeftOfTheCentralAreaWithTheSelectedLines) {
    FrameHarness h;
    const domain::ObjectId a = domain::parse_object_id("00000000-0000-4000-8000-00000000000a").value();
    const domain::ObjectId b = domain::parse_object_id("00000000-0000-4000-8000-00000000000b").value();
    const app::ViewportScene scene = two_owner_scene(a, b);
    std::optional<domain::ObjectId> selected;
    app::ViewportView view = app::ViewportView::Design;
    h.set_extra_drawing([&](EditorApp& app) {
        show_exact_scene_table_window(interface_language(app), scene, view, selected);
    });
    h.frames(2);

    ASSERT_TRUE(h.item("Exact scene table").has_value());
    const std::string all = app::format_scene_table(scene, view, std::nullopt);
    ASSERT_TRUE(h.item(all).has_value());
    EXPECT_EQ(h.item(all)->window.rfind("exact_scene_overlay", 0), 0U);
    const ImGuiWindow* overlay = ImGui::FindWindowByName("exact_scene_overlay");
    const ImGuiWindow* messages = ImGui::FindWindowByName("antenna_messages");
    ASSERT_NE(overlay, nullptr);
    ASSERT_NE(messages, nullptr);
    EXPECT_FLOAT_EQ(overlay->Pos.x, messages->Pos.x + 12.0F);
    EXPECT_FLOAT_EQ(overlay->Pos.y + overlay->Size.y, messages->Pos.y + messages->Size.y - 12.0F);

    selected = a;
    h.frame();
    const std::string only_a = app::format_scene_table(scene, view, a);
    EXPECT_NE(only_a, all);
    EXPECT_TRUE(h.item(only_a).has_value());

    // The solver view without a Solver Model: the header alone.
    view = app::ViewportView::Solver;
    selected.reset();
    h.frame();
    const std::string header = app::format_scene_table(scene, view, std::nullopt);
    EXPECT_EQ(header.find('\n'), header.size() - 1);
    EXPECT_TRUE(h.item(header).has_value());
}

// A 10 m dipole along X at 10 m height.
domain::AntennaDocument dipole_document() {
    domain::AntennaDocument d = domain::new_default_document(domain::DEFAULT_DISPLAY_UNITS);
    d.components = {std::make_shared<const domain::DipoleComponent>(
        domain::new_dipole_component(domain::parse_object_id("00000000-0000-4000-8000-0000000000d1").value(),
                                     "Dipole", domain::new_vector3(0, 0, 10).value(), domain::new_length(10).value(),
                                     domain::new_length(0.002).value(), domain::new_builtin_copper().id,
                                     domain::DipoleGeometryMode::Straight, domain::new_angle(2.0).value(),
                                     domain::Rotation::identity(), domain::new_manual_segmentation(11).value())
            .value())};
    return d;
}

// Where a world point shows inside the workspace's drawing rectangle.
ImVec2 on_canvas(FrameHarness& h, double x, double y, double z) {
    const auto canvas = h.item("workspace_canvas");
    EXPECT_TRUE(canvas.has_value());
    if (!canvas) return ImVec2(0.0F, 0.0F);
    const auto p = app::project_world_point(h.app().viewport.camera, domain::new_point3(x, y, z).value(),
                                            canvas->max.x - canvas->min.x, canvas->max.y - canvas->min.y)
                       .value()
                       .value();
    return ImVec2(canvas->min.x + static_cast<float>(p.x), canvas->min.y + static_cast<float>(p.y));
}

TEST(MeasureTool, TwoClicksOpenTheMeasurementWindowInTheSuiteUnit) {
    FrameHarness h;
    ASSERT_TRUE(domain::replace_live_document(h.app().session.live_document, dipole_document(), false));
    set_ui_mode(h.app(), UiMode::Engineer);
    h.app().applied_suite_settings.length_unit = suite::SettingsLengthUnit::Centimeter;
    h.app().decimal_separator = ',';
    h.frames(2);
    h.click_item_in("antenna_workspace", "Measure");
    ASSERT_EQ(h.app().viewport.tool, ViewportTool::Measure);

    const std::string status = h.app().status_line;
    // Straight down onto the ground: the origin, then the grid point 2 m along X.
    h.click_menu("View", "Top");
    h.app().viewport.camera.target = domain::Point3{};
    h.app().viewport.camera.distance = 20.0;
    h.app().viewport.snap_settings.snap_to_axes = false;  // the grid point, not the pixel's spot on the axis
    h.frame();
    h.click(on_canvas(h, 0, 0, 0));
    EXPECT_TRUE(h.app().viewport.pending_point.has_value());
    EXPECT_EQ(h.app().status_line, status);
    h.click(on_canvas(h, 2, 0, 0));
    EXPECT_EQ(h.app().status_line, "Measurement complete; results opened in a separate window.");
    EXPECT_EQ(h.app().viewport.tool, ViewportTool::Measure);
    EXPECT_FALSE(h.app().viewport.pending_point.has_value());
    h.frames(2);

    const ImGuiWindow* window = ImGui::FindWindowByName("Measurement###workspace_measurement");
    ASSERT_NE(window, nullptr);
    const char* expected[][2] = {{"Distance", "200,00 cm"}, {"ΔX", "200,00 cm"}, {"ΔY", "0,00 cm"}, {"ΔZ", "0,00 cm"}};
    for (const auto& row : expected) {
        const auto label = h.item(row[0]);
        ASSERT_TRUE(label.has_value()) << row[0];
        EXPECT_EQ(label->window, window->Name);
        bool value_on_the_line = false;
        for (const ui::RecordedItem& value : h.items(row[1]))
            value_on_the_line |= value.window == window->Name && std::abs(value.min.y - label->min.y) < 0.5F;
        EXPECT_TRUE(value_on_the_line) << row[0] << " " << row[1];
    }

    // Switching to Select drops a half-finished next measurement.
    h.click(on_canvas(h, 0, 0, 0));
    EXPECT_TRUE(h.app().viewport.pending_point.has_value());
    h.click_item_in("antenna_workspace", "Select");
    EXPECT_EQ(h.app().viewport.tool, ViewportTool::Select);
    EXPECT_FALSE(h.app().viewport.pending_point.has_value());
}

TEST(FeedPointDrag, CtrlLandsTheFeedPointOnAFivePercentStep) {
    FrameHarness h;
    domain::AntennaDocument document = dipole_document();
    const domain::ObjectId dipole = document.components[0]->id();
    const domain::ObjectId feed = domain::parse_object_id("00000000-0000-4000-8000-0000000000f1").value();
    document.feed_points = {domain::new_feed_point(feed, "Feed", true,
                                                   domain::new_named_attachment_reference(dipole, "Center").value(),
                                                   domain::new_voltage(1).value(), domain::new_angle(0).value())
                                .value()};
    ASSERT_TRUE(domain::replace_live_document(h.app().session.live_document, std::move(document), false));
    h.frames(2);

    // 47 % of the way from the centre to the right tip, which snaps to a 5 % step.
    h.hold_modifiers(true, false);
    h.drag(on_canvas(h, 0, 0, 10), on_canvas(h, 0.47 * 5.0, 0, 10));
    h.hold_modifiers(false, false);
    EXPECT_EQ(h.app().status_line, "Feed Point moved as one undoable edit.");
    const auto& moved = live_document(h.app()).document().feed_points.at(0).target;
    EXPECT_EQ(moved.component_id, dipole);
    const auto* location = std::get_if<domain::NormalizedConductorLocation>(&moved.location);
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(location->sub_element_id, "RightLeg");
    EXPECT_NEAR(location->normalized_position, 0.45, 1e-12);
}

TEST(ExactSceneTable, ShownByTheViewMenuInEngineerModeOnly) {
    FrameHarness h;
    ASSERT_TRUE(domain::replace_live_document(h.app().session.live_document, dipole_document(), false));
    set_ui_mode(h.app(), UiMode::Engineer);
    h.frames(2);
    EXPECT_FALSE(h.item("Exact scene table").has_value());
    h.click_menu("View", "Exact Scene Table");
    ASSERT_TRUE(h.item("Exact scene table").has_value());
    EXPECT_EQ(h.item("Exact scene table")->window, "exact_scene_overlay");

    set_ui_mode(h.app(), UiMode::Basic);
    h.frame();
    EXPECT_FALSE(h.item("Exact scene table").has_value());
    EXPECT_TRUE(h.app().viewport.exact_scene_visible);
    set_ui_mode(h.app(), UiMode::Engineer);
    h.frame();
    EXPECT_TRUE(h.item("Exact scene table").has_value());
}

TEST(ViewMenu, BasicModeHasFitAllAndTheSevenDirections) {
    FrameHarness h;
    h.frame();
    h.click_item("View");
    h.frame();
    const char* entries[] = {"Fit All", "Top", "Bottom", "Front", "Rear", "Left", "Right", "Isometric"};
    float y = 0.0F;
    for (const char* entry : entries) {
        const auto item = h.item(entry);
        ASSERT_TRUE(item.has_value()) << entry;
        EXPECT_GT(item->min.y, y) << entry;
        y = item->min.y;
    }
    EXPECT_FALSE(h.item("Projection").has_value());
    EXPECT_FALSE(h.item("Design / Solver View").has_value());
    EXPECT_FALSE(h.item("Exact Scene Table").has_value());
}

TEST(ViewMenu, ProjectionKeepsTheVisibleHeightAndTheMenuOpen) {
    FrameHarness h;
    set_ui_mode(h.app(), UiMode::Engineer);
    h.frames(2);
    app::ViewportCamera& camera = h.app().viewport.camera;
    camera.distance = 10.0;
    camera.projection = app::CameraProjection::Perspective;
    h.click_menu("View", "Projection");
    EXPECT_EQ(camera.projection, app::CameraProjection::Orthographic);
    EXPECT_NEAR(camera.orthographic_height, 8.2842712474619, 1e-12);
    ASSERT_TRUE(h.item("Projection").has_value());  // still open
    h.click_item("Projection");
    EXPECT_EQ(camera.projection, app::CameraProjection::Perspective);
    EXPECT_NEAR(camera.distance, 10.0, 1e-12);
    h.frame();
    EXPECT_TRUE(h.item("Projection").has_value());
}

TEST(ViewMenu, TogglesFlipBackAndForthInEngineerMode) {
    FrameHarness h(settings_in(UiLanguage::Ukrainian));
    set_ui_mode(h.app(), UiMode::Engineer);
    h.frame();
    h.click_menu("Вигляд", "Точна таблиця сцени");
    EXPECT_TRUE(h.app().viewport.exact_scene_visible);
    h.click_item("Точна таблиця сцени");
    EXPECT_FALSE(h.app().viewport.exact_scene_visible);
    h.click_item("Вигляд проєкту / солвера");
    EXPECT_TRUE(h.app().viewport.solver_view);
    h.click_item("Вигляд проєкту / солвера");
    EXPECT_FALSE(h.app().viewport.solver_view);
}

TEST(ViewMenu, DirectionTurnsTheCameraOnlyAndClosesTheMenu) {
    FrameHarness h;
    h.frames(2);
    app::ViewportCamera& camera = h.app().viewport.camera;
    ASSERT_TRUE(app::orbit_camera(camera, 40.0, 25.0).has_value());
    const app::ViewportCamera before = camera;
    const std::string status = h.app().status_line;
    h.click_menu("View", "Top");
    EXPECT_EQ(camera.yaw, PI / 2);
    EXPECT_EQ(camera.pitch, -PI / 2);
    EXPECT_EQ(camera.target, before.target);
    EXPECT_EQ(camera.distance, before.distance);
    EXPECT_EQ(camera.orthographic_height, before.orthographic_height);
    EXPECT_EQ(camera.projection, before.projection);
    EXPECT_EQ(h.app().status_line, status);
    EXPECT_FALSE(h.item("Top").has_value());

    h.click_menu("View", "Bottom");
    EXPECT_EQ(camera.yaw, -PI / 2);
    EXPECT_EQ(camera.pitch, PI / 2);
}

TEST(ViewMenu, FitAllClosesTheMenu) {
    FrameHarness h;
    h.frames(2);
    h.click_menu("View", "Fit All");
    EXPECT_FALSE(h.item("Fit All").has_value());
}

}  // namespace
}  // namespace orvex::editor
