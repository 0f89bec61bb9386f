/*
 * Renders the antenna workspace panel once per frame. It generates geometry from the live
 * document, builds the viewport lines, applies any pending fit, then shows the heading and the
 * tool strip. The remaining space is claimed as one invisible button whose pointer state is read
 * once into a CanvasResponse. That state is turned into an app::ViewportInput and passed to
 * respond_to_viewport_input, which updates ViewportUiState and returns a frame with an outcome and
 * an optional drawing. Painting happens only when a drawing comes back, in fixed layers from scene
 * to cube. If geometry or scene building fails, a label is shown and the frame stops there.
 */
#include "orvex/app/text/texts.hpp"
#include "orvex/app/viewport/viewport_camera.hpp"
#include "orvex/app/viewport/viewport_input.hpp"
#include "orvex/app/viewport/viewport_scene.hpp"
#include "orvex/app/viewport/viewport_tools_model.hpp"
#include "orvex/domain/generation/generation.hpp"
#include "orvex/editor/ui/widgets.hpp"
#include "orvex/editor/viewport/viewport_panel.hpp"
#include "orvex/editor/viewport/viewport_tools_panel.hpp"
#include "ui/viewport_painter.hpp"
#include "viewport/orientation_cube_panel.hpp"
#include "viewport/viewport_drawing.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <cstddef>
#include <optional>
#include <utility>

namespace orvex::editor {

namespace {

using app::TextId;
using domain::ObjectId;

// Length in pixels of each arm of the world-axes tripod, passed to draw_axis_tripod as `arm`.
constexpr float world_axis_arm = 34.0F;

// What the workspace rectangle's pointer did this frame, read once.
struct CanvasResponse {
    // Corners of the canvas item in screen pixels, copied from ImGui's item rectangle.
    ImVec2 min;
    ImVec2 max;
    bool hovered = false;
    // True while the canvas holds the active press and at least one of the three buttons has moved
    // past ImGui's drag threshold.
    bool dragged = false;
    // Edge flags, each true for a single frame: drag_started on the first dragging frame,
    // drag_stopped on the first frame after a remembered drag in which the canvas is no longer
    // active.
    bool drag_started = false;
    bool drag_stopped = false;
    // Click flags are set only for a release over the canvas whose press never passed the drag
    // threshold, so a drag that ends over the canvas is not a click.
    bool primary_click = false;
    bool secondary_click = false;
};

// Lays out the canvas as an invisible button that accepts the left, right and middle buttons, then
// derives all of the frame's flags from ImGui's item state. The drag edges rely on a flag kept in
// window storage, so this must run exactly once per frame for the edges to line up.
CanvasResponse allocate_canvas(ImVec2 size) {
    // True on the release over the rectangle of a press that began on it.
    const bool released_over = ImGui::InvisibleButton("workspace_canvas", size,
                                                      ImGuiButtonFlags_MouseButtonLeft |
                                                          ImGuiButtonFlags_MouseButtonRight |
                                                          ImGuiButtonFlags_MouseButtonMiddle);
    ui::record_item("workspace_canvas");
    CanvasResponse response;
    response.min = ImGui::GetItemRectMin();
    response.max = ImGui::GetItemRectMax();
    response.hovered = ImGui::IsItemHovered();
    const bool active = ImGui::IsItemActive();
    response.dragged =
        active && (ImGui::IsMouseDragging(ImGuiMouseButton_Left) || ImGui::IsMouseDragging(ImGuiMouseButton_Right) ||
                   ImGui::IsMouseDragging(ImGuiMouseButton_Middle));
    // ImGui reports a drag only while it lasts; its start and end are edges
    // of that, remembered in the window's own storage.
    ImGuiStorage* storage = ImGui::GetStateStorage();
    // GetID hashes the name together with the current ID stack, so the remembered flag belongs to
    // this window.
    const ImGuiID drag_key = ImGui::GetID("workspace_canvas_dragging");
    const bool was_dragging = storage->GetBool(drag_key, false);
    response.drag_started = response.dragged && !was_dragging;
    // Trace: in frame N dragged is true and the stored flag is false, so the drag starts. In N+1
    // nothing new happens. After the release, active is false and the stored flag is true, so the
    // drag stops and false is stored.
    response.drag_stopped = was_dragging && !active;
    // Keeping the flag while the press stays active, even if the dragging test drops, makes
    // drag_stopped fire only once, after the release.
    storage->SetBool(drag_key, response.dragged || (was_dragging && active));
    const auto click = [&](ImGuiMouseButton button) {
        // released_over is shared by all buttons, so IsMouseReleased(button) decides which button
        // produced the click.
        return released_over && ImGui::IsMouseReleased(button) && !ImGui::IsMouseDragPastThreshold(button);
    };
    response.primary_click = click(ImGuiMouseButton_Left);
    response.secondary_click = click(ImGuiMouseButton_Right);
    return response;
}

// Where the newest press of any button began.
ImVec2 press_origin() {
    // Scans MouseClickedTime for buttons 0 to 2 and keeps the latest. A tie keeps the lower index.
    // Example: left pressed at 3.0 s and middle at 5.2 s gives the middle button's press position.
    const ImGuiIO& io = ImGui::GetIO();
    int newest = 0;
    for (int button = 1; button < 3; ++button)
        if (io.MouseClickedTime[button] > io.MouseClickedTime[newest]) newest = button;
    return io.MouseClickedPos[newest];
}

// Rec. 709 luminance of the window background, compared against 0.5. Example: a background of
// (0.1, 0.1, 0.1) gives 0.1, so the style counts as dark.
bool style_is_dark() {
    const ImVec4 background = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
    return 0.2126F * background.x + 0.7152F * background.y + 0.0722F * background.z < 0.5F;
}

// The frame's pointer, buttons and keys over the workspace, as the library
// reads them.
app::ViewportInput read_input(const CanvasResponse& canvas, double width, double height) {
    const ImGuiIO& io = ImGui::GetIO();
    const ImVec2 press = press_origin();
    app::ViewportInput input;
    input.left = canvas.min.x;
    input.top = canvas.min.y;
    input.right = canvas.max.x;
    input.bottom = canvas.max.y;
    // Width and height come from the caller rather than the rectangle, so they are the very values
    // validate_viewport_size accepted.
    input.width = width;
    input.height = height;
    input.hovered = canvas.hovered;
    input.pointer_x = io.MousePos.x;
    input.pointer_y = io.MousePos.y;
    input.press_x = press.x;
    input.press_y = press.y;
    // The pointer's movement since the previous frame.
    input.move_x = io.MouseDelta.x;
    input.move_y = io.MouseDelta.y;
    input.wheel = io.MouseWheel;
    input.primary_held = ImGui::IsMouseDown(ImGuiMouseButton_Left);
    input.secondary_held = ImGui::IsMouseDown(ImGuiMouseButton_Right);
    input.middle_held = ImGui::IsMouseDown(ImGuiMouseButton_Middle);
    input.dragged = canvas.dragged;
    input.drag_started = canvas.drag_started;
    input.drag_stopped = canvas.drag_stopped;
    input.primary_click = canvas.primary_click;
    input.secondary_click = canvas.secondary_click;
    // Read from global IO, not from the canvas, so a left release outside the workspace still
    // reaches the app layer.
    input.primary_released = ImGui::IsMouseReleased(ImGuiMouseButton_Left);
    input.ctrl = io.KeyCtrl;
    input.shift = io.KeyShift;
    return input;
}

// The scene, the previews, the measurement, the world axes and the cube, in
// that order; a cube that cannot be painted says so.
void paint_workspace(EditorApp& app, const CanvasResponse& canvas, const app::ViewportFrame& frame,
                     const std::optional<ObjectId>& selected, UiLanguage language) {
    // Precondition: frame.drawing holds a value; show_viewport returns before this call when it
    // does not.
    const app::ViewportDrawing& drawing = *frame.drawing;
    WorkspacePainter painter(canvas.min, canvas.max);
    const bool dark = style_is_dark();
    // Ink is chosen from the background luminance every frame, so a style switch shows on the next
    // frame.
    const app::WorkspaceInk ink = app::workspace_ink(dark);
    draw_scene(painter, drawing.projected, drawing.hovered, drawing.move_anchor, selected, drawing.dipole_handles, ink,
               language);
    if (drawing.feed_point) draw_feed_point_preview(painter, *drawing.feed_point, ink);
    if (drawing.interaction) draw_interaction_preview(painter, *drawing.interaction, ink);
    if (drawing.measurement) draw_measurement_overlay(painter, *drawing.measurement, ink);
    if (drawing.world_axes) {
        const app::WorldAxes& axes = *drawing.world_axes;
        TripodDirections directions;
        // Narrows the three projected directions from double to float, in the X, Y, Z order that
        // TripodDirections expects.
        for (std::size_t i = 0; i < directions.size(); ++i) {
            const app::ProjectedDirection& d = axes.directions[i];
            directions[i] = ImVec2(static_cast<float>(d.dx), static_cast<float>(d.dy));
        }
        draw_axis_tripod(painter, painter.at(axes.origin.x, axes.origin.y), directions, world_axis_arm, ink, language);
    }
    // The cube is painted last, so it sits above every other layer. A painting failure becomes an
    // error outcome carrying its detail, and painting still continues to finish().
    if (frame.cube) {
        if (auto painted =
                paint_orientation_cube(painter, *frame.cube, frame.cube_hit, frame.cube_tabs_active, dark, language);
            !painted)
            show_outcome(app, app::Outcome::error(app::text(TextId::CubePaintingFailed, language,
                                                            {painted.error().detail})));
    }
    // Closes the painter once every layer has been drawn.
    painter.finish();
}

}  // namespace

// Each step below may end the frame early, and state changes made before that point stay in
// effect.
void show_viewport(EditorApp& app, PanelRect) {
    ViewportUiState& state = app.viewport;
    const UiLanguage language = interface_language(app);
    // Gates both the solver view and the exact scene table.
    const bool view_toggles = app::mode_offers(app.ui_mode, ModeOffer::ViewToggles);
    const std::optional<ObjectId> selected = app.selection.object_id();

    // Shown before any geometry check, so an open measurement window stays up even when geometry
    // cannot be generated.
    show_measurement_window(state, app.decimal_separator, app.applied_suite_settings.length_unit, language);
    app::keep_to_interface_mode(state, app::mode_offers(app.ui_mode, ModeOffer::WorkspaceTools));

    const domain::AntennaDocument& document = live_document(app).document();
    // Geometry is regenerated from the document every frame.
    auto geometry = domain::generate_geometry(document);
    if (!geometry) {
        ui::label(app::text(TextId::ViewportGeometryUnavailable, language, {geometry.error().detail}));
        return;
    }
    auto built = app::build_viewport_lines(document, *geometry, app.analysis.run_solver_model.get());
    if (!built) {
        ui::label(app::text(TextId::ViewportSceneUnavailable, language, {built.error().detail}));
        return;
    }
    const app::ViewportScene& scene = *built;
    // The solver view is used only when the mode offers view toggles and the state asks for it; in
    // every other case the design view is used.
    const app::ViewportView view =
        view_toggles && state.solver_view ? app::ViewportView::Solver : app::ViewportView::Design;

    // The fit uses the panel's whole size, before the heading takes its room.
    if (state.fit_requested) {
        const ImVec2 available = ImGui::GetContentRegionAvail();
        app::apply_fit_request(state, scene, view, available.x, available.y);
    }

    ui::heading(app::text(TextId::WorkspaceHeading, language));
    show_viewport_tool_strip(state, language, app.ui_mode, app.selection, document);
    if (view == app::ViewportView::Solver && scene.solver_lines.empty())
        ui::label(app::text(TextId::NoSolverModelPublished, language));

    const ImVec2 available = ImGui::GetContentRegionAvail();
    // Guards against NaN, infinite or sub-pixel regions before the button is laid out. Example: a
    // region 0.5 px tall returns with no canvas at all.
    if (!std::isfinite(available.x) || !std::isfinite(available.y) || available.x < 1.0F || available.y < 1.0F)
        return;
    const CanvasResponse canvas = allocate_canvas(available);
    const double width = canvas.max.x - canvas.min.x;
    const double height = canvas.max.y - canvas.min.y;
    if (!app::validate_viewport_size(width, height)) return;

    app::ViewportInput input = read_input(canvas, width, height);
    input.view = view;
    input.selected = selected;
    input.decimal_separator = app.decimal_separator;
    input.language = language;
    // Reacts to this frame's input; it may change the UI state and the live document.
    app::ViewportFrame frame = app::respond_to_viewport_input(state, app.session.live_document, scene, input);
    // GLFW 3.3 has no grab-hand cursor; the pointing hand stands in for it.
    if (frame.pointing_hand) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    // The outcome is shown even when no drawing follows.
    show_outcome(app, std::move(frame.outcome));
    if (!frame.drawing) return;
    paint_workspace(app, canvas, frame, selected, language);

    // The exact scene table appears only when view toggles are offered and the state has it
    // switched on.
    if (view_toggles && state.exact_scene_visible) show_exact_scene_table_window(language, scene, view, selected);
}

}  // namespace orvex::editor
