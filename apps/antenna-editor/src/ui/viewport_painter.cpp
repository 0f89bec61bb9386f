/*
 * Paints the workspace into ImGui draw lists clipped to one screen rectangle. Each drawing method
 * first calls reserve with an upper bound on the vertices it will add. If the draw list uses
 * 16-bit indices without vertex offsets and would pass 65,535 vertices, reserve closes the current
 * clip and layer and opens a fresh child window over the same rectangle, so drawing continues in a
 * new draw list. finish pops the last clip rect and ends any open layer child; it runs only once,
 * even when called explicitly and again by the destructor. Colours are converted to straight alpha
 * before packing, and label sizes are scaled from points to pixels by the chosen face.
 */
#include "ui/viewport_painter.hpp"

#include "orvex/editor/ui/fonts.hpp"

#include <imgui_internal.h>

#include <cstddef>

namespace orvex::editor {

namespace {

// The most vertices that one draw list with 16-bit indices can address.
constexpr unsigned vertex_limit = 65'535U;
// ImGui's own segment count takes its precomputed arc table (no sin/cos per
// vertex), which matters with a thousand Feed Point markers on screen.
constexpr int circle_segments = 0;
// An arc from that table has at most 48 points.
constexpr int circle_points = 48;

// When the editor fonts are not loaded, for example when the atlas does not hold exactly three
// faces, ImGui's current font is used instead.
ImFont* face(WorkspaceFont font) {
    const EditorFonts& fonts = current_fonts();
    ImFont* chosen = font == WorkspaceFont::Monospace ? fonts.mono : fonts.regular;
    return chosen != nullptr ? chosen : ImGui::GetFont();
}

// Points of the workspace's labels in pixels at the current interface scale.
float pixels(ImFont* font, float points) { return points * font->FontSize / base_font_size; }

}  // namespace

// Converts the colour to straight alpha, then packs its four channels with IM_COL32.
ImU32 imgui_colour(app::Rgba8 colour) noexcept {
    const app::Rgba8 straight = app::straight_alpha_colour(colour);
    return IM_COL32(straight.r, straight.g, straight.b, straight.a);
}

WorkspacePainter::WorkspacePainter(ImVec2 min, ImVec2 max)
    : min_(min), max_(max), list_(ImGui::GetWindowDrawList()) {
    // Intersects with the window's current clip, so nothing is drawn outside both the window and
    // the workspace.
    list_->PushClipRect(min_, max_, true);
}

WorkspacePainter::~WorkspacePainter() { finish(); }

void WorkspacePainter::finish() {
    // Guards against a second pop when finish was called before the destructor.
    if (finished_) return;
    finished_ = true;
    list_->PopClipRect();
    if (layers_ > 0) ImGui::EndChild();
}

void WorkspacePainter::reserve(int vertices) {
    // With vertex offsets allowed, the renderer can address more than 65,535 vertices, so no new
    // layer is needed.
    if ((list_->Flags & ImDrawListFlags_AllowVtxOffset) != 0) return;
    // Example: with 65,400 vertices used, a ring needs 48 × 4 + 8 = 200, giving 65,600, so a new
    // layer opens.
    if (list_->_VtxCurrentIdx + static_cast<unsigned>(vertices) < vertex_limit) return;
    list_->PopClipRect();
    if (layers_ > 0) ImGui::EndChild();
    ++layers_;
    ImGui::SetCursorScreenPos(min_);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0F, 0.0F));
    // The layer number seeds the ID, so every layer child gets its own ID.
    ImGui::PushID(layers_);
    const ImGuiID layer_id = ImGui::GetID("workspace_layer");
    ImGui::PopID();
    ImGui::BeginChild(layer_id, ImVec2(max_.x - min_.x, max_.y - min_.y), false,
                      ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                          ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoSavedSettings);
    ImGui::PopStyleVar();
    list_ = ImGui::GetWindowDrawList();
    // This clip is not intersected with the child's own clip, so the rectangle is used exactly as
    // given.
    list_->PushClipRect(min_, max_, false);
}

void WorkspacePainter::line(ImVec2 a, ImVec2 b, app::Rgba8 colour, float width) {
    reserve(16);
    list_->AddLine(a, b, imgui_colour(colour), width);
}

void WorkspacePainter::disc(ImVec2 centre, float radius, app::Rgba8 colour) {
    // Budget for a filled circle of up to 48 points: two vertices per point plus eight spare.
    reserve(circle_points * 2 + 8);
    list_->AddCircleFilled(centre, radius, imgui_colour(colour), circle_segments);
}

void WorkspacePainter::ring(ImVec2 centre, float radius, app::Rgba8 colour, float width) {
    reserve(circle_points * 4 + 8);
    list_->AddCircle(centre, radius, imgui_colour(colour), circle_segments, width);
}

void WorkspacePainter::rect_outline(ImVec2 min, ImVec2 max, app::Rgba8 colour, float rounding, float width) {
    reserve(128);
    list_->AddRect(min, max, imgui_colour(colour), rounding, 0, width);
}

void WorkspacePainter::rect_filled(ImVec2 min, ImVec2 max, app::Rgba8 colour, float rounding) {
    reserve(128);
    list_->AddRectFilled(min, max, imgui_colour(colour), rounding);
}

void WorkspacePainter::convex_filled(std::span<const ImVec2> points, app::Rgba8 colour) {
    // Polygons follow the same per-point budgets as the disc and ring above.
    reserve(static_cast<int>(points.size()) * 2 + 8);
    list_->AddConvexPolyFilled(points.data(), static_cast<int>(points.size()), imgui_colour(colour));
}

void WorkspacePainter::closed_outline(std::span<const ImVec2> points, app::Rgba8 colour, float width) {
    reserve(static_cast<int>(points.size()) * 4 + 8);
    list_->AddPolyline(points.data(), static_cast<int>(points.size()), imgui_colour(colour), ImDrawFlags_Closed,
                       width);
}

void WorkspacePainter::mesh(std::span<const ImVec2> positions, std::span<const app::Rgba8> colours,
                            std::span<const unsigned> indices) {
    const int vertex_count = static_cast<int>(positions.size());
    reserve(vertex_count);
    const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
    list_->PrimReserve(static_cast<int>(indices.size()), vertex_count);
    // The base is read after PrimReserve; each index in indices is relative to positions, so index
    // 0 refers to the first vertex written below.
    const auto base = static_cast<unsigned>(list_->_VtxCurrentIdx);
    for (std::size_t i = 0; i < positions.size(); ++i)
        list_->PrimWriteVtx(positions[i], uv, imgui_colour(colours[i]));
    for (const unsigned index : indices) list_->PrimWriteIdx(static_cast<ImDrawIdx>(base + index));
}

ImVec2 WorkspacePainter::text_size(WorkspaceFont font, float points, std::string_view text) const {
    ImFont* chosen = face(font);
    // FLT_MAX as the maximum width and 0 as the wrap width mean the text is measured on one line
    // without wrapping.
    return chosen->CalcTextSizeA(pixels(chosen, points), FLT_MAX, 0.0F, text.data(), text.data() + text.size());
}

void WorkspacePainter::text(WorkspaceFont font, float points, ImVec2 top_left, app::Rgba8 colour,
                            std::string_view text) {
    ImFont* chosen = face(font);
    // Budget of four vertices per byte plus eight; UTF-8 multibyte glyphs only make this bound
    // looser.
    reserve(static_cast<int>(text.size()) * 4 + 8);
    list_->AddText(chosen, pixels(chosen, points), top_left, imgui_colour(colour), text.data(),
                   text.data() + text.size());
}

void WorkspacePainter::text_left_bottom(WorkspaceFont font, float points, ImVec2 anchor, app::Rgba8 colour,
                                        std::string_view text) {
    const ImVec2 size = text_size(font, points, text);
    // The anchor is the bottom-left corner; for example, a label 12 px high at anchor y 50 is
    // drawn from y 38.
    this->text(font, points, ImVec2(anchor.x, anchor.y - size.y), colour, text);
}

void WorkspacePainter::text_centred(WorkspaceFont font, float points, ImVec2 centre, app::Rgba8 colour,
                                    std::string_view text) {
    const ImVec2 size = text_size(font, points, text);
    // Example: a 40 × 12 label centred at (100, 50) is drawn from its top-left corner at (80, 44).
    this->text(font, points, ImVec2(centre.x - size.x * 0.5F, centre.y - size.y * 0.5F), colour, text);
}

}  // namespace orvex::editor
