#include "viewport/viewport_drawing.hpp"

#include "orvex/app/project/dipole_handles.hpp"
#include "orvex/app/text/number_text.hpp"
#include "orvex/app/viewport/workspace_colours.hpp"
#include "orvex/domain/values/geometry.hpp"

#include <algorithm>
#include <cmath>

namespace orvex::editor {

namespace {

namespace colour = app::workspace_colour;
using app::Rgba8;
using app::ViewportInteraction;

constexpr float preview_width = 3.0F;

std::optional<ImVec2> project(WorkspacePainter& painter, const app::ViewportCamera& camera,
                              const domain::Point3& point, double width, double height) {
    auto projected = app::project_world_point(camera, point, width, height);
    if (!projected || !*projected) return std::nullopt;
    return painter.at((*projected)->x, (*projected)->y);
}

void preview_stroke(WorkspacePainter& painter, const app::ViewportCamera& camera, double width, double height,
                    const domain::Point3& from, const domain::Point3& to) {
    const auto a = project(painter, camera, from, width, height);
    const auto b = project(painter, camera, to, width, height);
    if (a && b) painter.line(*a, *b, colour::hover_green, preview_width);
}

void draw_move_anchor(WorkspacePainter& painter, ImVec2 p) {
    const ImVec2 strokes[2][2] = {{ImVec2(p.x - 6.0F, p.y), ImVec2(p.x + 6.0F, p.y)},
                                  {ImVec2(p.x, p.y - 6.0F), ImVec2(p.x, p.y + 6.0F)}};
    for (const auto& stroke : strokes) {
        painter.line(stroke[0], stroke[1], colour::anchor_light, 4.0F);
        painter.line(stroke[0], stroke[1], colour::anchor_dark, 2.0F);
    }
}

void draw_wire_end(WorkspacePainter& painter, ImVec2 p, std::string_view letter) {
    painter.rect_outline(ImVec2(p.x - 6.0F, p.y - 6.0F), ImVec2(p.x + 6.0F, p.y + 6.0F), colour::selection_blue, 1.0F,
                         2.0F);
    painter.text_centred(WorkspaceFont::Monospace, 9.0F, p, colour::selection_blue, letter);
}

void draw_dipole_handle(WorkspacePainter& painter, const app::ScreenHandle& handle) {
    const ImVec2 p = painter.at(handle.x, handle.y);
    if (handle.handle == app::DipoleHandle::IncludedAngle) {
        const ImVec2 triangle[3] = {ImVec2(p.x, p.y - 8.0F), ImVec2(p.x + 7.0F, p.y + 6.0F),
                                    ImVec2(p.x - 7.0F, p.y + 6.0F)};
        painter.convex_filled(triangle, colour::white);
        painter.closed_outline(triangle, colour::selection_blue, 1.0F);
        return;
    }
    const ImVec2 diamond[4] = {ImVec2(p.x, p.y - 7.0F), ImVec2(p.x + 7.0F, p.y), ImVec2(p.x, p.y + 7.0F),
                               ImVec2(p.x - 7.0F, p.y)};
    painter.convex_filled(diamond, colour::white);
    painter.closed_outline(diamond, colour::selection_blue, 1.0F);
}

void draw_dipole_preview(WorkspacePainter& painter, const app::ViewportCamera& camera, double width, double height,
                         ViewportInteraction interaction, const app::SnappedPoint& move,
                         const domain::AntennaDocument& document, const domain::ObjectId& selected, char separator,
                         UiLanguage language) {
    const app::DipoleHandle handle = *app::dipole_handle_of(interaction);
    auto drag = app::drag_dipole_handle(document, selected, handle, move.point);
    if (!drag) return;
    const auto centre = project(painter, camera, drag->center, width, height);
    const auto left = project(painter, camera, drag->left_end, width, height);
    const auto right = project(painter, camera, drag->right_end, width, height);
    const auto spot = project(painter, camera, drag->handle_position, width, height);
    if (!centre || !left || !right || !spot) return;
    painter.line(*centre, *left, colour::hover_green, preview_width);
    painter.line(*centre, *right, colour::hover_green, preview_width);
    painter.disc(*spot, 5.0F, colour::hover_green);
    std::string label;
    if (handle == app::DipoleHandle::IncludedAngle) {
        auto degrees = app::format_rounded_value_for_locale(domain::angle_to_degrees(drag->included_angle), separator);
        if (!degrees) return;
        label = std::string(localized(language, "Included angle: ", "Кут: ")) + *degrees + "°";
    } else {
        label = std::string(localized(language, "Total length: ", "Повна довжина: ")) +
                app::length_label_or_unavailable(drag->total_length.meters(), separator) +
                std::string(localized(language, " m", " м"));
    }
    painter.text_left_bottom(WorkspaceFont::Proportional, 12.0F, ImVec2(spot->x + 10.0F, spot->y - 10.0F),
                             colour::hover_green, label);
}

}  // namespace

std::string_view snap_kind_label(std::uint8_t snap_kind) noexcept {
    switch (static_cast<app::SnapKind>(snap_kind)) {
        case app::SnapKind::Attachment: return "Endpoint (will connect)";
        case app::SnapKind::Origin: return "Origin";
        case app::SnapKind::XAxis: return "Axis X";
        case app::SnapKind::YAxis: return "Axis Y";
        case app::SnapKind::ZAxis: return "Axis Z";
        case app::SnapKind::Grid: return "Grid";
        case app::SnapKind::GroundPlane: return "Ground";
        case app::SnapKind::None: break;
    }
    return {};
}

void draw_scene(WorkspacePainter& painter, const app::ProjectedScene& projected,
                const std::optional<domain::ObjectId>& hovered, const std::optional<app::ScreenPoint>& move_anchor,
                const std::optional<domain::ObjectId>& selected, std::span<const app::ScreenHandle> dipole_handles) {
    for (const app::ProjectedLine& line : projected.lines) {
        Rgba8 stroke = line.kind == app::ViewportLineKind::SolverSegment ? colour::solver_violet : colour::design_blue;
        float width = 2.0F;
        if (line.highlighted) {
            stroke = colour::selection_blue;
            width = 4.0F;
        } else if (hovered && *hovered == line.owner) {
            stroke = colour::hover_green;
        }
        painter.line(painter.at(line.start.x, line.start.y), painter.at(line.end.x, line.end.y), stroke, width);
    }
    for (const app::ProjectedMarker& marker : projected.markers) {
        const ImVec2 p = painter.at(marker.point.x, marker.point.y);
        switch (marker.kind) {
            case app::ViewportMarkerKind::FeedPoint:
                painter.disc(p, 6.0F, colour::feed_orange);
                painter.ring(p, 6.0F, colour::feed_outline, 1.0F);
                if (marker.highlighted) painter.ring(p, 9.0F, colour::selection_blue, 3.0F);
                else painter.ring(p, 9.0F, colour::feed_ring_amber, 2.0F);
                break;
            case app::ViewportMarkerKind::LumpedLoad:
                painter.rect_outline(ImVec2(p.x - 5.0F, p.y - 5.0F), ImVec2(p.x + 5.0F, p.y + 5.0F),
                                     marker.highlighted ? colour::selection_blue : colour::white, 0.0F, 2.0F);
                break;
            case app::ViewportMarkerKind::ElectricalJunction:
                painter.disc(p, 4.0F, marker.highlighted ? colour::selection_blue : colour::white);
                break;
        }
    }
    if (selected && move_anchor) {
        const app::ProjectedLine* only = nullptr;
        std::size_t owned = 0;
        for (const app::ProjectedLine& line : projected.lines) {
            if (line.owner != *selected) continue;
            if (owned++ == 0) only = &line;
        }
        if (owned > 0) {
            draw_move_anchor(painter, painter.at(move_anchor->x, move_anchor->y));
            if (owned == 1 && only->kind == app::ViewportLineKind::DesignWire) {
                draw_wire_end(painter, painter.at(only->start.x, only->start.y), "S");
                draw_wire_end(painter, painter.at(only->end.x, only->end.y), "E");
            }
        }
    }
    for (const app::ScreenHandle& handle : dipole_handles) draw_dipole_handle(painter, handle);
}

void draw_feed_point_preview(WorkspacePainter& painter, app::ScreenPoint point,
                             const std::optional<std::string>& label) {
    const ImVec2 p = painter.at(point.x, point.y);
    painter.disc(p, 4.0F, colour::feed_orange);
    painter.ring(p, 10.0F, colour::hover_green, 3.0F);
    if (!label) return;
    const ImVec2 min = painter.min();
    const ImVec2 max = painter.max();
    const ImVec2 size(std::max(0.0F, std::min(76.0F, max.x - min.x)), std::max(0.0F, std::min(22.0F, max.y - min.y)));
    const auto clamp = [](float v, float lo, float hi) { return std::max(lo, std::min(v, hi)); };
    const ImVec2 centre(clamp(p.x, min.x + size.x * 0.5F, max.x - size.x * 0.5F),
                        clamp(p.y - 26.0F, min.y + size.y * 0.5F, max.y - size.y * 0.5F));
    painter.rect_filled(ImVec2(centre.x - size.x * 0.5F, centre.y - size.y * 0.5F),
                        ImVec2(centre.x + size.x * 0.5F, centre.y + size.y * 0.5F), colour::label_box, 4.0F);
    painter.text_centred(WorkspaceFont::Proportional, 12.0F, centre, colour::white, *label);
}

void draw_interaction_preview(WorkspacePainter& painter, const app::ViewportCamera& camera, double width,
                              double height, ViewportInteraction interaction,
                              const std::optional<app::SnappedPoint>& pending_point, const app::SnappedPoint& move,
                              const app::ViewportScene& scene, const domain::AntennaDocument& document,
                              const std::optional<domain::ObjectId>& selected, char separator, UiLanguage language) {
    switch (interaction) {
        case ViewportInteraction::AddWire:
        case ViewportInteraction::Measure:
            if (pending_point) preview_stroke(painter, camera, width, height, pending_point->point, move.point);
            break;
        case ViewportInteraction::MoveComponent:
            if (selected) {
                if (auto centroid = app::component_centroid(scene, *selected))
                    preview_stroke(painter, camera, width, height, *centroid, move.point);
            }
            break;
        case ViewportInteraction::WireStart:
        case ViewportInteraction::WireEnd:
            if (selected) {
                const auto line = std::find_if(scene.design_lines.begin(), scene.design_lines.end(),
                                               [&](const app::ViewportLine& l) { return l.owner == *selected; });
                if (line != scene.design_lines.end())
                    preview_stroke(painter, camera, width, height,
                                   interaction == ViewportInteraction::WireStart ? line->start : line->end,
                                   move.point);
            }
            break;
        case ViewportInteraction::DipoleLeftEnd:
        case ViewportInteraction::DipoleRightEnd:
        case ViewportInteraction::DipoleIncludedAngle:
            if (selected)
                draw_dipole_preview(painter, camera, width, height, interaction, move, document, *selected, separator,
                                    language);
            return;
        case ViewportInteraction::Select:
            break;
    }
    const auto p = project(painter, camera, move.point, width, height);
    if (!p) return;
    painter.ring(*p, 7.0F, colour::hover_green, 2.0F);
    const std::string_view label = snap_kind_label(move.snap_kind);
    if (!label.empty())
        painter.text_left_bottom(WorkspaceFont::Proportional, 12.0F, ImVec2(p->x + 10.0F, p->y - 10.0F),
                                 colour::hover_green, label);
}

void draw_measurement_overlay(WorkspacePainter& painter, const app::ViewportCamera& camera, double width,
                              double height, const app::Measurement& measurement, char separator) {
    const auto start = project(painter, camera, measurement.start, width, height);
    const auto end = project(painter, camera, measurement.end, width, height);
    if (!start || !end) return;
    painter.line(*start, *end, colour::white, 2.0F);
    painter.text_left_bottom(WorkspaceFont::Monospace, 12.0F, *end, colour::white,
                             app::length_label_or_unavailable(measurement.distance, separator) + " m");
}

void draw_axis_tripod(WorkspacePainter& painter, ImVec2 origin, const TripodDirections& directions, float arm) {
    static constexpr Rgba8 axis_colours[3] = {colour::axis_x_red, colour::axis_y_green, colour::axis_z_blue};
    static constexpr std::string_view letters[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
        const ImVec2 d = directions[static_cast<std::size_t>(i)];
        ImVec2 label_point;
        if (d.x * d.x + d.y * d.y > 1e-4F) {
            const float length = std::hypot(d.x, d.y);
            const ImVec2 u = length > 0.0F ? ImVec2(d.x / length, d.y / length) : d;
            const ImVec2 end(origin.x + arm * u.x, origin.y + arm * u.y);
            painter.line(origin, end, colour::axis_halo, 3.0F);
            painter.line(origin, end, axis_colours[i], 1.6F);
            label_point = end;
        } else {
            painter.ring(origin, 4.0F, axis_colours[i], 1.6F);
            label_point = ImVec2(origin.x + 7.0F * static_cast<float>(i + 1), origin.y + 7.0F);
        }
        painter.text_left_bottom(WorkspaceFont::Monospace, 11.0F, ImVec2(label_point.x + 3.0F, label_point.y - 3.0F),
                                 axis_colours[i], letters[i]);
    }
}

}  // namespace orvex::editor
