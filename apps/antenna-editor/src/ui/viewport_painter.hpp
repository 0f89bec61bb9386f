#pragma once

#include "orvex/app/viewport/workspace_colours.hpp"

#include <imgui.h>

#include <span>
#include <string_view>

namespace orvex::editor {

// Font faces of the workspace's labels.
enum class WorkspaceFont { Proportional, Monospace };

// Paints into the workspace rectangle, clipped to it. ImGui's draw lists
// index their vertices with 16 bits; when the renderer cannot offset vertex
// indices, a full list continues in a transparent child layer stacked over
// the workspace, so a scene of any size keeps its painting order.
class WorkspacePainter {
public:
    WorkspacePainter(ImVec2 min, ImVec2 max);
    ~WorkspacePainter();
    WorkspacePainter(const WorkspacePainter&) = delete;
    WorkspacePainter& operator=(const WorkspacePainter&) = delete;

    [[nodiscard]] ImVec2 min() const noexcept { return min_; }
    [[nodiscard]] ImVec2 max() const noexcept { return max_; }
    // A workspace pixel (origin at the top-left corner) on the screen.
    [[nodiscard]] ImVec2 at(double x, double y) const noexcept {
        return ImVec2(min_.x + static_cast<float>(x), min_.y + static_cast<float>(y));
    }

    void line(ImVec2 a, ImVec2 b, app::Rgba8 colour, float width);
    void disc(ImVec2 centre, float radius, app::Rgba8 colour);
    void ring(ImVec2 centre, float radius, app::Rgba8 colour, float width);
    void rect_outline(ImVec2 min, ImVec2 max, app::Rgba8 colour, float rounding, float width);
    void rect_filled(ImVec2 min, ImVec2 max, app::Rgba8 colour, float rounding);
    void convex_filled(std::span<const ImVec2> points, app::Rgba8 colour);
    void closed_outline(std::span<const ImVec2> points, app::Rgba8 colour, float width);
    // One mesh with a colour per vertex; at most 65,535 vertices.
    void mesh(std::span<const ImVec2> positions, std::span<const app::Rgba8> colours,
              std::span<const unsigned> indices);

    [[nodiscard]] ImVec2 text_size(WorkspaceFont font, float points, std::string_view text) const;
    void text(WorkspaceFont font, float points, ImVec2 top_left, app::Rgba8 colour, std::string_view text);
    // Anchored at the text's left-bottom corner.
    void text_left_bottom(WorkspaceFont font, float points, ImVec2 anchor, app::Rgba8 colour, std::string_view text);
    void text_centred(WorkspaceFont font, float points, ImVec2 centre, app::Rgba8 colour, std::string_view text);

    // Closes the overflow layers; the painter draws nothing afterwards.
    void finish();

    // How many child layers the painting needed beyond the workspace itself.
    [[nodiscard]] int overflow_layers() const noexcept { return layers_; }

private:
    void reserve(int vertices);

    ImVec2 min_;
    ImVec2 max_;
    ImDrawList* list_ = nullptr;
    int layers_ = 0;
    bool finished_ = false;
};

[[nodiscard]] ImU32 imgui_colour(app::Rgba8 colour) noexcept;

}  // namespace orvex::editor
