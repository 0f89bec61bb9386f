#include "orvex/app/project/document_edits.hpp"
#include "orvex/app/text/number_text.hpp"
#include "orvex/app/viewport/feed_placement.hpp"
#include "orvex/app/viewport/orientation_cube.hpp"
#include "orvex/app/viewport/orientation_cube_view.hpp"
#include "orvex/app/viewport/viewport_handles.hpp"
#include "orvex/app/viewport/viewport_picking.hpp"
#include "orvex/app/viewport/viewport_scene.hpp"
#include "orvex/domain/generation/generation.hpp"
#include "orvex/editor/shell/panels.hpp"
#include "orvex/editor/shell/widgets.hpp"
#include "orvex/editor/viewport/viewport_tools.hpp"
#include "viewport/orientation_cube_view.hpp"
#include "viewport/viewport_drawing.hpp"
#include "viewport/viewport_painter.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace orvex::editor {

namespace {

using app::ViewportInteraction;
using domain::ObjectId;

// ImGui counts wheel notches; the camera's zoom expects points of scrolling.
constexpr double wheel_points_per_notch = 50.0;
constexpr float world_axis_arm = 34.0F;

// What the workspace rectangle's pointer did this frame, read once.
struct CanvasResponse {
    ImVec2 min;
    ImVec2 max;
    bool hovered = false;
    bool dragged = false;
    bool drag_started = false;
    bool drag_stopped = false;
    bool primary_click = false;
    bool secondary_click = false;
};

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
    const ImGuiID drag_key = ImGui::GetID("workspace_canvas_dragging");
    const bool was_dragging = storage->GetBool(drag_key, false);
    response.drag_started = response.dragged && !was_dragging;
    response.drag_stopped = was_dragging && !active;
    storage->SetBool(drag_key, response.dragged || (was_dragging && active));
    const auto click = [&](ImGuiMouseButton button) {
        return released_over && ImGui::IsMouseReleased(button) && !ImGui::IsMouseDragPastThreshold(button);
    };
    response.primary_click = click(ImGuiMouseButton_Left);
    response.secondary_click = click(ImGuiMouseButton_Right);
    return response;
}

// Where the newest press of any button began.
ImVec2 press_origin() {
    const ImGuiIO& io = ImGui::GetIO();
    int newest = 0;
    for (int button = 1; button < 3; ++button)
        if (io.MouseClickedTime[button] > io.MouseClickedTime[newest]) newest = button;
    return io.MouseClickedPos[newest];
}

bool style_is_dark() {
    const ImVec4 background = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
    return 0.2126F * background.x + 0.7152F * background.y + 0.0722F * background.z < 0.5F;
}

// The fit of a new frame uses the panel's whole size; errors are dropped.
void fit_scene(ViewportUiState& state, const app::ViewportScene& scene, app::ViewportView view) {
    state.fit_requested = false;
    auto bounds = app::bounds_of_points(scene, view, std::nullopt);
    if (!bounds) return;
    const ImVec2 available = ImGui::GetContentRegionAvail();
    const auto at_least_one = [](float v) { return std::isnan(v) ? 1.0 : std::max(static_cast<double>(v), 1.0); };
    const double width = at_least_one(available.x);
    const double height = at_least_one(available.y);
    if (std::isinf(width) || std::isinf(height)) return;
    (void)app::fit_camera_to_bounds(state.camera, *bounds, width, height);
}

std::optional<std::string> feed_percent_label(const app::FeedPlacement& placement, char separator) {
    const auto* location = std::get_if<domain::NormalizedConductorLocation>(&placement.attachment.location);
    if (location == nullptr) return std::nullopt;
    auto text = app::format_rounded_value_for_locale(location->normalized_position * 100.0, separator);
    if (!text) return std::nullopt;
    return *text + " %";
}

std::string cube_view_status(std::uint8_t face, UiLanguage language) {
    const std::string label(app::ORIENTATION_CUBE_FACES[face].label);
    return language == UiLanguage::Ukrainian ? "Вигляд " + label + ": сцену відцентровано."
                                             : label + " view: scene framed.";
}

void finish_feed_point_drag(EditorApp& app, const ObjectId& feed_point,
                            const std::optional<app::FeedPlacement>& placement, UiLanguage language) {
    if (!placement) {
        app.status_line = localized(language, "Feed Point was not moved; release the marker on a visible conductor.",
                                    "Feed Point не переміщено: відпустіть маркер на видимому провіднику.");
        return;
    }
    auto outcome = app::move_feed_point(app.session.live_document, feed_point, placement->attachment);
    if (!outcome) {
        app.status_line = std::string(localized(language, "Feed Point was not moved", "Feed Point не переміщено")) +
                          ": " + outcome.error().detail;
    } else if (outcome->is_applied()) {
        app.status_line = localized(language, "Feed Point moved as one undoable edit.",
                                    "Feed Point переміщено однією дією; доступне скасування.");
    } else {
        app.status_line = localized(language, "The Feed Point is already at this location; the project is unchanged.",
                                    "Feed Point уже знаходиться в цьому місці; проєкт не змінено.");
    }
}

void click_with_tool(EditorApp& app, const std::optional<app::SnappedPoint>& move,
                     const std::optional<ObjectId>& selected, const app::ViewportScene& scene, UiLanguage language) {
    ViewportUiState& state = app.viewport;
    switch (state.interaction) {
        case ViewportInteraction::Select:
            if (state.hovered) app.selection = EditorSelection{EditorSelection::Component{*state.hovered}};
            else app.selection = EditorSelection{EditorSelection::Project{}};
            return;
        case ViewportInteraction::AddWire: {
            if (!move) return;
            if (!state.pending_point) {
                state.pending_point = move;
                app.status_line = "Add Wire start fixed; choose the end point.";
                return;
            }
            const app::SnappedPoint first = *std::exchange(state.pending_point, std::nullopt);
            auto added = app::add_straight_wire(app.session.live_document, first, *move, app::ADD_WIRE_DIAMETER_M);
            if (!added) {
                app.status_line = "Add Wire was not committed: " + added.error().detail;
                return;
            }
            app.selection = EditorSelection{EditorSelection::Component{added->wire_id}};
            app.status_line = "Straight Wire committed as one undoable edit.";
            state.interaction = ViewportInteraction::Select;
            return;
        }
        case ViewportInteraction::Measure: {
            if (!move) return;
            if (!state.pending_point) {
                state.pending_point = move;
                return;
            }
            const app::SnappedPoint first = *std::exchange(state.pending_point, std::nullopt);
            auto measured = app::measure_points(first.point, move->point);
            if (!measured) {
                app.status_line = measured.error().detail;
                return;
            }
            state.measurement = *measured;
            app.status_line = localized(language, "Measurement complete; results opened in a separate window.",
                                        "Вимірювання завершено; результат відкрито в окремому вікні.");
            return;
        }
        default:
            if (move && selected)
                app::commit_handle_edit(state, app.session.live_document, *selected, scene, *move, app.status_line);
            return;
    }
}

void draw_world_axes(EditorApp& app, WorkspacePainter& painter, double width, double height) {
    const app::ViewportCamera& camera = app.viewport.camera;
    const domain::Point3 origin{};
    auto projected = app::project_world_point(camera, origin, width, height);
    if (!projected) {
        app.status_line = "World axes unavailable: " + projected.error().detail;
        return;
    }
    if (!*projected) return;
    const app::ProjectedPoint& o = **projected;
    if (!(o.x >= 0.0 && o.x <= width && o.y >= 0.0 && o.y <= height)) return;
    TripodDirections directions;
    const domain::Vector3 axes[3] = {domain::new_vector3(1, 0, 0).value(), domain::new_vector3(0, 1, 0).value(),
                                     domain::new_vector3(0, 0, 1).value()};
    for (std::size_t i = 0; i < 3; ++i) {
        auto direction = app::project_direction_at_point(camera, origin, axes[i], width, height);
        if (!direction) {
            app.status_line = "World axes unavailable: " + direction.error().detail;
            return;
        }
        if (!*direction) return;
        directions[i] = ImVec2(static_cast<float>((*direction)->dx), static_cast<float>((*direction)->dy));
    }
    draw_axis_tripod(painter, painter.at(o.x, o.y), directions, world_axis_arm);
}

}  // namespace

void show_viewport(EditorApp& app, PanelRect) {
    ViewportUiState& state = app.viewport;
    const UiLanguage language = interface_language(app);
    const bool engineer = app.ui_mode == UiMode::Engineer;
    const std::optional<ObjectId> selected = app.selection.object_id();

    show_measurement_window(state, app.decimal_separator, app.applied_suite_settings.length_unit, language);

    if (!engineer && (state.interaction == ViewportInteraction::AddWire ||
                      state.interaction == ViewportInteraction::Measure ||
                      state.interaction == ViewportInteraction::WireStart ||
                      state.interaction == ViewportInteraction::WireEnd))
        cancel_viewport_interaction(state);

    const domain::AntennaDocument& document = live_document(app).document();
    auto geometry = domain::generate_geometry(document);
    if (!geometry) {
        ui::label("Viewport geometry unavailable: " + geometry.error().detail);
        return;
    }
    auto built = app::build_viewport_lines(document, *geometry, app.analysis.run_solver_model.get());
    if (!built) {
        ui::label("Viewport scene unavailable: " + built.error().detail);
        return;
    }
    const app::ViewportScene& scene = *built;
    const app::ViewportView view =
        engineer && state.solver_view ? app::ViewportView::Solver : app::ViewportView::Design;

    if (state.fit_requested) fit_scene(state, scene, view);

    ui::heading(localized(language, "3D Antenna Workspace", "3D-простір антени"));
    if (show_viewport_tool_strip(state, language, app.ui_mode, app.selection, document)) state.pending_point.reset();
    if (view == app::ViewportView::Solver && scene.solver_lines.empty())
        ui::label(localized(language, "No solver model is published; Design View remains separate.",
                            "Модель солвера ще не опублікована; Design View залишається окремим."));

    const ImVec2 available = ImGui::GetContentRegionAvail();
    if (!std::isfinite(available.x) || !std::isfinite(available.y) || available.x < 1.0F || available.y < 1.0F)
        return;
    const CanvasResponse canvas = allocate_canvas(available);
    const double width = canvas.max.x - canvas.min.x;
    const double height = canvas.max.y - canvas.min.y;
    if (!app::validate_viewport_size(width, height)) return;
    const ImGuiIO& io = ImGui::GetIO();
    const std::optional<ImVec2> hover_position =
        canvas.hovered ? std::optional<ImVec2>(io.MousePos) : std::nullopt;

    // The orientation cube: hover, cursor and a click on a face or tab.
    const app::ScreenRectF workspace_rect{{canvas.min.x, canvas.min.y}, {canvas.max.x, canvas.max.y}};
    std::optional<app::CubeLayout> cube;
    if (auto layout = app::layout_orientation_cube(state.camera, workspace_rect); layout)
        cube = std::move(*layout);
    else
        app.status_line = "Orientation cube unavailable: " + layout.error().detail;
    const std::optional<app::ScreenPointF> cube_pointer =
        hover_position ? std::optional<app::ScreenPointF>(app::ScreenPointF{hover_position->x, hover_position->y})
                       : std::nullopt;
    bool tabs_active = false;
    app::CubeHit cube_hit;
    const auto hover_cube = [&] {
        tabs_active = cube && app::cube_tabs_active(*cube, cube_pointer);
        cube_hit = cube && cube_pointer ? app::hit_orientation_cube(*cube, *cube_pointer, tabs_active) : app::CubeHit{};
    };
    hover_cube();
    if (cube_hit.kind != app::CubeHitKind::Nothing) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    bool click_handled = false;
    if (canvas.primary_click && cube_hit.kind != app::CubeHitKind::Nothing) {
        click_handled = true;
        auto turned = app::camera_for_cube_face(state.camera, scene, view, cube_hit.face, width, height);
        if (!turned) {
            app.status_line = "View cube navigation failed: " + turned.error().detail;
        } else {
            state.camera = *turned;
            app.status_line = cube_view_status(cube_hit.face, language);
            auto relayout = app::layout_orientation_cube(state.camera, workspace_rect);
            if (relayout) cube = std::move(*relayout);
            else cube.reset();
            hover_cube();
        }
    }
    const bool over_cube = cube && cube_pointer && app::point_in_cube_square(*cube, *cube_pointer);

    auto projection = app::project_viewport_scene(scene, state.camera, width, height, view, selected);
    if (!projection) {
        app.status_line = "Viewport projection failed: " + projection.error().detail;
        return;
    }
    const app::ProjectedScene& projected = *projection;

    std::optional<app::ScreenPoint> move_anchor;
    if (selected && std::any_of(projected.lines.begin(), projected.lines.end(),
                                [&](const app::ProjectedLine& line) { return line.owner == *selected; })) {
        auto centroid = app::component_centroid(scene, *selected);
        if (!centroid) {
            app.status_line = "Center-handle projection failed: " + centroid.error().detail;
            return;
        }
        auto anchor = app::project_world_point(state.camera, *centroid, width, height);
        if (!anchor) {
            app.status_line = "Center-handle projection failed: " + anchor.error().detail;
            return;
        }
        if (*anchor) move_anchor = app::ScreenPoint{(*anchor)->x, (*anchor)->y};
    }

    std::vector<app::ScreenHandle> dipole_handles;
    if (view == app::ViewportView::Design && selected) {
        if (auto handles = app::project_dipole_handles(document, *selected, state.camera, width, height))
            dipole_handles = std::move(*handles);
    }
    WorkspacePainter painter(canvas.min, canvas.max);
    draw_scene(painter, projected, state.hovered, move_anchor, selected, dipole_handles);

    std::optional<app::ScreenPoint> pointer;
    if (canvas.hovered && !over_cube) {
        pointer = app::workspace_point(io.MousePos.x, io.MousePos.y, canvas.min.x, canvas.min.y);
    }
    app::PickHit hover_hit;
    if (pointer) hover_hit = app::pick_at_pointer(projected, pointer->x, pointer->y);
    state.hovered = hover_hit.kind != app::PickKind::Nothing ? hover_hit.id : std::nullopt;
    // GLFW 3.3 has no grab-hand cursor; the pointing hand stands in for it.
    if (hover_hit.kind == app::PickKind::FeedPoint || state.dragged_feed_point)
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);

    if (canvas.hovered && !over_cube && io.MouseWheel != 0.0F) {
        if (auto zoomed = app::zoom_camera(state.camera, static_cast<double>(io.MouseWheel) * wheel_points_per_notch);
            !zoomed)
            app.status_line = zoomed.error().detail;
    }
    if (canvas.dragged && !over_cube) {
        const double dx = io.MouseDelta.x;
        const double dy = io.MouseDelta.y;
        if (ImGui::IsMouseDown(ImGuiMouseButton_Middle)) (void)app::orbit_camera(state.camera, dx, dy);
        if (ImGui::IsMouseDown(ImGuiMouseButton_Right)) (void)app::pan_camera(state.camera, dx, dy, width, height);
    }
    if (canvas.secondary_click && !over_cube) cancel_viewport_interaction(state);

    std::optional<app::ScreenPoint> press_point;
    app::PickHit press_pick;
    if (const ImVec2 origin = press_origin(); origin.x >= canvas.min.x && origin.x <= canvas.max.x &&
                                               origin.y >= canvas.min.y && origin.y <= canvas.max.y) {
        press_point = app::workspace_point(origin.x, origin.y, canvas.min.x, canvas.min.y);
        if (press_point) press_pick = app::pick_at_pointer(projected, press_point->x, press_point->y);
    }

    if (canvas.drag_started && ImGui::IsMouseDown(ImGuiMouseButton_Left) &&
        state.interaction == ViewportInteraction::Select) {
        if (view == app::ViewportView::Design && press_pick.kind == app::PickKind::FeedPoint && press_pick.id) {
            state.dragged_feed_point = press_pick.id;
            app.selection = EditorSelection{EditorSelection::Component{*press_pick.id}};
            app.status_line = localized(
                language,
                "Drag the Feed Point onto the required location on a visible conductor; hold Ctrl to snap in 5% steps.",
                "Перетягніть Feed Point на потрібне місце видимого провідника; утримуйте Ctrl для кроку 5 %.");
        } else if (press_point && selected) {
            const auto grabbed = app::classify_pick_handle(
                app::dipole_handle_at(dipole_handles, press_point->x, press_point->y), move_anchor, projected.lines,
                *selected, *press_point);
            if (grabbed) {
                state.interaction = *grabbed;
                state.handle_drag_active = true;
            }
        }
    }

    const bool ctrl = io.KeyCtrl;
    const bool shift = io.KeyShift;

    std::optional<app::FeedPlacement> placement;
    if (state.dragged_feed_point && pointer) {
        placement = app::place_dragged_feed_point(scene, state.camera, width, height, ctrl, pointer->x, pointer->y);
        if (placement)
            draw_feed_point_preview(painter, placement->screen_point,
                                    feed_percent_label(*placement, app.decimal_separator));
    }

    std::optional<app::SnappedPoint> move;
    if (pointer) {
        move = app::validate_handle_move(state, width, height, selected, scene, document, shift, *pointer);
        if (move)
            draw_interaction_preview(painter, state.camera, width, height, state.interaction, state.pending_point,
                                     *move, scene, document, selected, app.decimal_separator, language);
    }

    if (canvas.drag_stopped && ImGui::IsMouseReleased(ImGuiMouseButton_Left)) {
        if (const std::optional<ObjectId> feed_point = std::exchange(state.dragged_feed_point, std::nullopt)) {
            finish_feed_point_drag(app, *feed_point, placement, language);
            click_handled = true;
        }
        if (state.handle_drag_active) {
            if (move && selected) {
                app::commit_handle_edit(state, app.session.live_document, *selected, scene, *move, app.status_line);
            } else {
                app.status_line = "Handle drag was canceled without changing the project.";
                cancel_viewport_interaction(state);
            }
            state.handle_drag_active = false;
            click_handled = true;
        }
    }

    if (canvas.primary_click && !click_handled) click_with_tool(app, move, selected, scene, language);

    if (state.measurement)
        draw_measurement_overlay(painter, state.camera, width, height, *state.measurement, app.decimal_separator);
    draw_world_axes(app, painter, width, height);
    if (cube) {
        if (auto painted = paint_orientation_cube(painter, *cube, cube_hit, tabs_active, style_is_dark()); !painted)
            app.status_line = "Orientation cube painting failed: " + painted.error().detail;
    }
    painter.finish();

    if (engineer && state.exact_scene_visible) show_exact_scene_table_window(language, scene, view, selected);
}

}  // namespace orvex::editor
