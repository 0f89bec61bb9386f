#pragma once

#include "orvex/app/analysis/analysis_runtime.hpp"
#include "orvex/app/results/antenna_overlay.hpp"
#include "orvex/app/pattern/pattern.hpp"
#include "orvex/app/pattern/pattern_surface.hpp"
#include "orvex/app/pattern/pattern_view_state.hpp"
#include "orvex/app/plot/plot_frame.hpp"
#include "orvex/app/text/text_lines.hpp"
#include "orvex/app/text/texts.hpp"
#include "orvex/domain/values/error.hpp"
#include "orvex/editor/ui/editor_app.hpp"

#include <imgui.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

namespace orvex::editor {

// The bodies of the Pattern 2D, Pattern 3D and Currents tabs. They show the
// measurements selected for comparison, not the live result. The charts keep
// their pan and zoom in `plot_views`; the 3-D view keeps its surface in
// `surface`, made when first needed.
void show_pattern_2d_view(app::AnalysisRuntime& analysis, app::PlotViewMemory& plot_views, app::UiLanguage language);
void show_pattern_3d_view(app::AnalysisRuntime& analysis, PatternSurfaceMemoryPtr& surface, app::UiLanguage language);
void show_currents_view(app::AnalysisRuntime& analysis, app::PlotViewMemory& plot_views,
                        std::uint64_t document_revision, app::UiLanguage language);

// A chart's title as a control the keyboard can reach.
void show_pattern_chart_title(app::TextId title, app::UiLanguage language);

// The caption, then the text in a scroll area at most 155 points high, in
// the monospace face, selectable for copying.
// A text longer than the field handles well is drawn a screenful at a time
// and selected and copied by whole lines; `lines` keeps its line index
// between frames while the text stays the same.
void show_pattern_exact_text(std::string_view caption, std::string_view text, const char* id);
void show_pattern_exact_text(std::string_view caption, std::string_view text, const char* id, app::TextLines& lines);

// Text in the theme's error colour and in its warning colour.
void pattern_error_label(std::string_view text);
void pattern_warning_label(std::string_view text);
void pattern_weak_label(std::string_view text);

// The 3-D view's row of choices, sliders and the reset button; true when the
// reset was pressed.
bool show_pattern_surface_controls(app::PatternViewState& view, app::UiLanguage language);

// Paints the surface, the antenna's wires and the axes into the canvas from
// min to max. The fill and the edges go out in pieces of fewer than 65,536
// vertices, as 16-bit indices require.
domain::Status paint_pattern_surface(ImVec2 min, ImVec2 max, const app::PatternMesh& mesh,
                                     const std::vector<app::AntennaOverlaySegment>& wires,
                                     const app::PatternViewState& view, bool dark);

// What the painter keeps between frames for one mesh: the colours of its
// triangles at one opacity, and the fill and edges of a view at rest, which
// a frame that sees the mesh the same way copies as they are. Start a new
// one whenever the mesh changes.
struct SurfacePaintCache {
    struct View {
        app::ViewportCamera camera;
        double surface_scale = 0.0;
        double opacity = 0.0;
        ImVec2 min;
        ImVec2 max;
        ImVec2 uv;  // of the font atlas's white pixel
        bool offsets = false;
        friend bool operator==(const View& a, const View& b) {
            return a.camera == b.camera && a.surface_scale == b.surface_scale && a.opacity == b.opacity &&
                   a.min.x == b.min.x && a.min.y == b.min.y && a.max.x == b.max.x && a.max.y == b.max.y &&
                   a.uv.x == b.uv.x && a.uv.y == b.uv.y && a.offsets == b.offsets;
        }
    };
    struct Piece {
        int vertices = 0;
        int indices = 0;
    };
    // By mesh triangle, at colour_opacity.
    double colour_opacity = std::numeric_limits<double>::quiet_NaN();
    std::vector<std::uint8_t> known;
    std::vector<app::SurfaceColours> colours;
    std::vector<ImU32> fill;
    std::vector<ImU32> edge;
    // The view painted last, remembered or not.
    std::optional<View> previous;
    // The remembered view's geometry, indices counted from each piece's start.
    std::optional<View> view;
    std::vector<ImDrawVert> vertices;  // only grow: each view that comes to rest fills them anew
    std::vector<ImDrawIdx> indices;
    std::vector<Piece> pieces;
};

// How a frame paints the surface: it copies the remembered geometry when it
// sees the mesh as that was seen; a view seen the same way two frames running
// has come to rest and is remembered; a moving view (or a new mesh) writes
// straight into the draw list, as nothing says the next frame sees it so.
enum class SurfacePaintRoute { Remembered, Remember, Direct };

[[nodiscard]] SurfacePaintRoute surface_paint_route(const SurfacePaintCache& cache,
                                                    const SurfacePaintCache::View& seen);

domain::Status paint_pattern_surface(ImVec2 min, ImVec2 max, const app::PatternMesh& mesh,
                                     const std::vector<app::AntennaOverlaySegment>& wires,
                                     const app::PatternViewState& view, bool dark, SurfacePaintCache& cache);

}  // namespace orvex::editor
