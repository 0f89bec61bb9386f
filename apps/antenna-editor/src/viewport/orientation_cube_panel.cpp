/*
 * Paints the orientation cube into the workspace: the app layer builds the fill mesh and outlines
 * from the layout, hover state and palette, and this code converts the points to ImGui's vector
 * type and hands them to the painter, then writes each face's label and draws the cube's axis
 * tripod. Paint order is stacking order, so labels and tripod sit over the fill.
 */
#include "viewport/orientation_cube_panel.hpp"

#include "viewport/viewport_drawing.hpp"

#include <vector>

namespace orvex::editor {

namespace {

ImVec2 to_imgui(app::ScreenPointF p) { return ImVec2(p.x, p.y); }

}  // namespace

domain::Status paint_orientation_cube(WorkspacePainter& painter, const app::CubeLayout& layout, app::CubeHit hit,
                                      bool tabs_active, bool dark, app::UiLanguage language) {
    const app::CubePalette palette = app::cube_palette(dark);
    // If building the fill fails, its error is returned before anything is painted.
    auto fill = app::build_cube_fill(layout, hit, tabs_active, palette);
    if (!fill) return std::unexpected(std::move(fill).error());
    std::vector<ImVec2> positions;
    positions.reserve(fill->positions.size());
    for (const app::ScreenPointF& p : fill->positions) positions.push_back(to_imgui(p));
    painter.mesh(positions, fill->colours, fill->indices);
    for (const app::CubeOutline& outline : fill->outlines) {
        std::vector<ImVec2> polygon;
        for (const app::ScreenPointF& p : outline.polygon) polygon.push_back(to_imgui(p));
        painter.closed_outline(polygon, palette.outline, outline.width);
    }
    for (const app::CubeFace& face : layout.faces) {
        // The label centre is the mean of the four corners, with 0.0F keeping the sum in float;
        // corners (0,0), (10,0), (10,10), (0,10) give (5,5).
        const ImVec2 centre(
            (((0.0F + face.corners[0].x) + face.corners[1].x) + face.corners[2].x + face.corners[3].x) * 0.25F,
            (((0.0F + face.corners[0].y) + face.corners[1].y) + face.corners[2].y + face.corners[3].y) * 0.25F);
        // Only a Face hit on this very face highlights its label; other hit kinds leave every
        // label plain.
        const bool hovered = hit.kind == app::CubeHitKind::Face && hit.face == face.face;
        painter.text_centred(WorkspaceFont::Monospace, 9.0F, centre,
                             hovered ? palette.hovered_label : palette.face_label,
                             app::text(app::ORIENTATION_CUBE_FACES[face.face].label, language));
    }
    // Camera-space right and down map directly to screen x and y, which grow rightwards and
    // downwards.
    const auto screen = [](const app::CameraSpaceDirection& d) {
        return ImVec2(static_cast<float>(d.right), static_cast<float>(d.down));
    };
    draw_axis_tripod(painter, to_imgui(layout.origin_corner),
                     TripodDirections{screen(layout.x_axis), screen(layout.y_axis), screen(layout.z_axis)}, 20.0F,
                     app::workspace_ink(dark), language);
    return {};
}

}  // namespace orvex::editor
