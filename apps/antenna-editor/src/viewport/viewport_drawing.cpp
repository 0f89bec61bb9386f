/*
 * Draws the viewport's scene and its transient overlays through WorkspacePainter: projected design
 * and solver lines, markers for feeds, loads and junctions, the move anchor and wire-end letters
 * of a selection, dipole handles, placement previews, measurements and axis tripods. Coordinates
 * arrive as workspace pixels and become screen points through painter.at; later calls paint over
 * earlier ones, so each function's order is its stacking order. Colours come from the fixed
 * workspace palette or from the theme-dependent WorkspaceInk passed in.
 */
#include "viewport/viewport_drawing.hpp"

#include "orvex/app/viewport/workspace_colours.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace orvex::editor {

namespace {

namespace colour = app::workspace_colour;
using app::Rgba8;

// Shared width of preview strokes, wider than the 2 px scene lines.
constexpr float preview_width = 3.0F;

// A 12 px cross, each stroke a 4 px light line under a 2 px dark one so it shows on light and dark
// backgrounds.
void draw_move_anchor(WorkspacePainter& painter, ImVec2 p) {
    const ImVec2 strokes[2][2] = {{ImVec2(p.x - 6.0F, p.y), ImVec2(p.x + 6.0F, p.y)},
                                  {ImVec2(p.x, p.y - 6.0F), ImVec2(p.x, p.y + 6.0F)}};
    for (const auto& stroke : strokes) {
        painter.line(stroke[0], stroke[1], colour::anchor_light, 4.0F);
        painter.line(stroke[0], stroke[1], colour::anchor_dark, 2.0F);
    }
}

// A 12 px square outline, 2 px thick, with the letter centred on the wire's end.
void draw_wire_end(WorkspacePainter& painter, ImVec2 p, std::string_view letter, const app::WorkspaceInk& ink) {
    painter.rect_outline(ImVec2(p.x - 6.0F, p.y - 6.0F), ImVec2(p.x + 6.0F, p.y + 6.0F), colour::selection_blue, 1.0F,
                         2.0F);
    painter.text_centred(WorkspaceFont::Monospace, 9.0F, p, ink.wire_end_letter, letter);
}

void draw_dipole_handle(WorkspacePainter& painter, const app::ScreenHandle& handle) {
    const ImVec2 p = painter.at(handle.x, handle.y);
    // The included-angle handle is a triangle; every other dipole handle is a diamond, both white
    // with a blue outline.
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

// Two arms from the centre to the ends, a dot at the handle being dragged, and the optional label
// with its bottom-left corner 10 px right of and 10 px above that dot.
void draw_dipole_preview(WorkspacePainter& painter, const app::DipolePreview& preview, const app::WorkspaceInk& ink) {
    const ImVec2 centre = painter.at(preview.center.x, preview.center.y);
    const ImVec2 spot = painter.at(preview.handle.x, preview.handle.y);
    painter.line(centre, painter.at(preview.left_end.x, preview.left_end.y), ink.hover, preview_width);
    painter.line(centre, painter.at(preview.right_end.x, preview.right_end.y), ink.hover, preview_width);
    painter.disc(spot, 5.0F, ink.hover);
    if (preview.label)
        painter.text_left_bottom(WorkspaceFont::Proportional, 12.0F, ImVec2(spot.x + 10.0F, spot.y - 10.0F),
                                 ink.hover, *preview.label);
}

}  // namespace

void draw_scene(WorkspacePainter& painter, const app::ProjectedScene& projected,
                const std::optional<domain::ObjectId>& hovered, const std::optional<app::ScreenPoint>& move_anchor,
                const std::optional<domain::ObjectId>& selected, std::span<const app::ScreenHandle> dipole_handles,
                const app::WorkspaceInk& ink, app::UiLanguage language) {
    for (const app::ProjectedLine& line : projected.lines) {
        Rgba8 stroke = line.kind == app::ViewportLineKind::SolverSegment ? colour::solver_violet : colour::design_blue;
        float width = 2.0F;
        // Highlight wins over hover: a highlighted line is blue and 4 px wide even while hovered;
        // otherwise a line of the hovered owner takes the hover ink.
        if (line.highlighted) {
            stroke = colour::selection_blue;
            width = 4.0F;
        } else if (hovered && *hovered == line.owner) {
            stroke = ink.hover;
        }
        painter.line(painter.at(line.start.x, line.start.y), painter.at(line.end.x, line.end.y), stroke, width);
    }
    for (const app::ProjectedMarker& marker : projected.markers) {
        const ImVec2 p = painter.at(marker.point.x, marker.point.y);
        // A feed point is an orange disc with an outline and an outer ring that turns blue and
        // thicker when highlighted; a load is a 10 px square outline and a junction a 4 px disc,
        // blue when highlighted.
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
    // Counts the lines owned by the selection and keeps the first; the anchor is drawn only if it
    // owns any, and the start and end letters only when its one line is a design wire, so a
    // selection with two lines gets the anchor alone.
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
                draw_wire_end(painter, painter.at(only->start.x, only->start.y),
                              app::text(app::TextId::WireStartMark, language), ink);
                draw_wire_end(painter, painter.at(only->end.x, only->end.y),
                              app::text(app::TextId::WireEndMark, language), ink);
            }
        }
    }
    // Handles come last so they sit above lines, markers and the anchor.
    for (const app::ScreenHandle& handle : dipole_handles) draw_dipole_handle(painter, handle);
}

// The label box is 76×22 px, shrunk to the workspace when that is smaller and never negative,
// centred 26 px above the point and clamped inside the workspace; with the workspace starting at
// x=0 and the point at x=10, the box centre moves to x=38.
void draw_feed_point_preview(WorkspacePainter& painter, const app::FeedPointPreview& preview,
                             const app::WorkspaceInk& ink) {
    const ImVec2 p = painter.at(preview.point.x, preview.point.y);
    painter.disc(p, 4.0F, colour::feed_orange);
    painter.ring(p, 10.0F, ink.hover, 3.0F);
    if (!preview.label) return;
    const ImVec2 min = painter.min();
    const ImVec2 max = painter.max();
    const ImVec2 size(std::max(0.0F, std::min(76.0F, max.x - min.x)), std::max(0.0F, std::min(22.0F, max.y - min.y)));
    const auto clamp = [](float v, float lo, float hi) { return std::max(lo, std::min(v, hi)); };
    const ImVec2 centre(clamp(p.x, min.x + size.x * 0.5F, max.x - size.x * 0.5F),
                        clamp(p.y - 26.0F, min.y + size.y * 0.5F, max.y - size.y * 0.5F));
    painter.rect_filled(ImVec2(centre.x - size.x * 0.5F, centre.y - size.y * 0.5F),
                        ImVec2(centre.x + size.x * 0.5F, centre.y + size.y * 0.5F), colour::label_box, 4.0F);
    painter.text_centred(WorkspaceFont::Proportional, 12.0F, centre, colour::white, *preview.label);
}

// Dipole preview, then stroke, then snap ring and its label, each drawn only when present.
void draw_interaction_preview(WorkspacePainter& painter, const app::InteractionPreview& preview,
                              const app::WorkspaceInk& ink) {
    if (preview.dipole) draw_dipole_preview(painter, *preview.dipole, ink);
    if (preview.stroke)
        painter.line(painter.at(preview.stroke->from.x, preview.stroke->from.y),
                     painter.at(preview.stroke->to.x, preview.stroke->to.y), ink.hover, preview_width);
    if (!preview.ring) return;
    const ImVec2 p = painter.at(preview.ring->x, preview.ring->y);
    painter.ring(p, 7.0F, ink.hover, 2.0F);
    if (!preview.snap_label.empty())
        painter.text_left_bottom(WorkspaceFont::Proportional, 12.0F, ImVec2(p.x + 10.0F, p.y - 10.0F), ink.hover,
                                 preview.snap_label);
}

// The label's bottom-left corner sits on the end point.
void draw_measurement_overlay(WorkspacePainter& painter, const app::MeasurementOverlay& overlay,
                              const app::WorkspaceInk& ink) {
    const ImVec2 end = painter.at(overlay.end.x, overlay.end.y);
    painter.line(painter.at(overlay.start.x, overlay.start.y), end, ink.measurement, 2.0F);
    painter.text_left_bottom(WorkspaceFont::Monospace, 12.0F, end, ink.measurement, overlay.label);
}

// Each direction is normalised and drawn arm pixels long, a 3 px halo under a 1.6 px coloured
// line, with its letter past the tip. A direction no longer than 0.01 becomes a 4 px ring at the
// origin, and its letter shifts 7, 14 or 21 px right by axis index so such letters do not overlap.
void draw_axis_tripod(WorkspacePainter& painter, ImVec2 origin, const TripodDirections& directions, float arm,
                      const app::WorkspaceInk& ink, app::UiLanguage language) {
    static constexpr app::TextId letters[3] = {app::TextId::AxisXLetter, app::TextId::AxisYLetter,
                                               app::TextId::AxisZLetter};
    for (int i = 0; i < 3; ++i) {
        const ImVec2 d = directions[static_cast<std::size_t>(i)];
        ImVec2 label_point;
        if (d.x * d.x + d.y * d.y > 1e-4F) {
            const float length = std::hypot(d.x, d.y);
            const ImVec2 u = length > 0.0F ? ImVec2(d.x / length, d.y / length) : d;
            const ImVec2 end(origin.x + arm * u.x, origin.y + arm * u.y);
            painter.line(origin, end, colour::axis_halo, 3.0F);
            painter.line(origin, end, ink.axes[i], 1.6F);
            label_point = end;
        } else {
            painter.ring(origin, 4.0F, ink.axes[i], 1.6F);
            label_point = ImVec2(origin.x + 7.0F * static_cast<float>(i + 1), origin.y + 7.0F);
        }
        painter.text_left_bottom(WorkspaceFont::Monospace, 11.0F, ImVec2(label_point.x + 3.0F, label_point.y - 3.0F),
                                 ink.axes[i], app::text(letters[i], language));
    }
}

}  // namespace orvex::editor
