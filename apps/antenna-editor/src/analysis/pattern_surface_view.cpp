/*
 * Draws the 3D radiation pattern view: a row of scale, normalization, opacity, surface-scale and
 * floor controls, then a canvas. On the canvas, the first listed measurement's pattern mesh and
 * the antenna's wires are painted and turned by mouse and keys. A status line and the exact text
 * follow. The mesh, the wire overlay and the text live in a PatternSurfaceMemory and are rebuilt
 * only when the record, scale, normalization, floor or ImGui context changes. With vertex offsets
 * in the draw list, a moving view writes projected triangles straight into it. A view held for two
 * frames is stored in SurfacePaintCache and copied afterwards without projecting again. Without
 * offsets, the painter's mesh calls draw the surface in pieces.
 */
#include "orvex/editor/analysis/pattern_views.hpp"

#include "orvex/app/pattern/pattern_surface.hpp"
#include "orvex/app/pattern/pattern_view_text.hpp"
#include "orvex/app/viewport/viewport_input.hpp"
#include "orvex/editor/ui/widgets.hpp"
#include "ui/viewport_painter.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace orvex::editor {

namespace {

using app::TextId;
using app::UiLanguage;

constexpr float canvas_height = 360.0F;
// The full width of an edge band in points, half on each side of the triangle's edge.
constexpr float edge_width = 0.65F;
constexpr float axis_label_points = 12.0F;
// Triangles per fill piece and per edge piece: each piece stays under the
// 65,536 vertices that 16-bit indices reach.
constexpr std::size_t fill_triangles_per_piece = 21'000;
// 21,000 × 3 = 63,000 fill vertices and 10,000 × 6 = 60,000 edge vertices, both below 65,536.
constexpr std::size_t edge_triangles_per_piece = 10'000;  // 6 vertices each

// Each dark/light pair is picked by style_is_dark when painting.
constexpr app::Rgba8 background_dark{18, 18, 18, 255};
constexpr app::Rgba8 background_light{250, 250, 250, 255};
constexpr app::Rgba8 frame_dark{110, 110, 110, 255};
constexpr app::Rgba8 frame_light{140, 140, 140, 255};
constexpr app::Rgba8 wire_halo_dark{245, 245, 245, 255};
constexpr app::Rgba8 wire_halo_light{24, 24, 24, 255};
constexpr app::Rgba8 wire_colour{245, 180, 35, 255};
constexpr std::array<app::Rgba8, 3> axis_colours{app::Rgba8{210, 45, 45, 255}, app::Rgba8{40, 155, 70, 255},
                                                 app::Rgba8{45, 95, 220, 255}};
// Drawn at the end of each axis, in the order of axis_colours.
constexpr std::array<std::string_view, 3> axis_names{"X", "Y", "Z"};

ImVec2 vec(app::SurfacePoint p) { return {p.x, p.y}; }

// The three edges of a triangle as one closed band of the edge width: an
// outer and an inner corner at each vertex, mitred as ImGui mitres its
// closed polylines (the mitre of a sharp corner is limited). Six vertices
// and eighteen indices instead of twelve and eighteen for three quads.
std::array<ImVec2, 6> edge_band(const std::array<app::SurfacePoint, 3>& p, float half) {
    // Normal k belongs to the edge from p[k] to p[k + 1]. A zero-length edge gets a zero normal
    // rather than a division by zero.
    std::array<ImVec2, 3> normals;
    for (std::size_t k = 0; k < 3; ++k) {
        const ImVec2 a = vec(p[k]);
        const ImVec2 b = vec(p[(k + 1) % 3]);
        const float dx = b.x - a.x;
        const float dy = b.y - a.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        normals[k] = length > 0.0F ? ImVec2(dy / length, -dx / length) : ImVec2(0.0F, 0.0F);
    }
    std::array<ImVec2, 6> band;
    for (std::size_t k = 0; k < 3; ++k) {
        // Corner k joins the edge arriving from p[k − 1] (normal (k + 2) % 3) and the edge leaving
        // it (normal k).
        const ImVec2 n0 = normals[(k + 2) % 3];
        const ImVec2 n1 = normals[k];
        float mx = (n0.x + n1.x) * 0.5F;
        float my = (n0.y + n1.y) * 0.5F;
        const float length2 = mx * mx + my * my;
        // The mean of two unit normals has length cos(θ/2), so half / |m|² gives an offset of
        // length half / cos(θ/2), the mitre. At a right angle, |m|² = 0.5, so the offset is
        // half·√2. When |m|² ≤ 0.01, scaling by half·100 keeps the offset within 10·half.
        const float scale = length2 > 0.01F ? half / length2 : half * 100.0F;
        mx *= scale;
        my *= scale;
        const ImVec2 c = vec(p[k]);
        band[2 * k] = ImVec2(c.x + mx, c.y + my);
        band[2 * k + 1] = ImVec2(c.x - mx, c.y - my);
    }
    return band;
}

// Corner k's outer and inner vertices are 2k and 2k + 1; each edge is a quad.
constexpr std::array<unsigned, 18> band_indices{0, 2, 3, 0, 3, 1, 2, 4, 5, 2, 5, 3, 4, 0, 1, 4, 1, 5};

// The pieces of one mesh call, reused between pieces.
struct MeshPiece {
    // The three grow together, one colour per position. Indices count from the piece's first
    // vertex.
    std::vector<ImVec2> positions;
    std::vector<app::Rgba8> colours;
    std::vector<unsigned> indices;

    void clear() {
        positions.clear();
        colours.clear();
        indices.clear();
    }
    void flush(WorkspacePainter& painter) {
        // An empty piece makes no mesh call. clear keeps the vectors' capacity for the next piece.
        if (!positions.empty()) painter.mesh(positions, colours, indices);
        clear();
    }
    void triangle(const app::SurfaceTriangle& t, app::Rgba8 colour) {
        // base is the count before this triangle, so its indices are base, base + 1 and base + 2.
        const auto base = static_cast<unsigned>(positions.size());
        for (const app::SurfacePoint& p : t.points) {
            positions.push_back(vec(p));
            colours.push_back(colour);
        }
        indices.insert(indices.end(), {base, base + 1, base + 2});
    }
    void edges(const app::SurfaceTriangle& t, app::Rgba8 colour) {
        const auto base = static_cast<unsigned>(positions.size());
        for (const ImVec2& corner : edge_band(t.points, edge_width * 0.5F)) {
            positions.push_back(corner);
            colours.push_back(colour);
        }
        // The eighteen band indices, shifted to this band's six vertices.
        for (const unsigned index : band_indices) indices.push_back(base + index);
    }
};

bool style_is_dark() {
    const ImVec4 background = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
    // The window background's luminance with the Rec. 709 weights. Below one half counts as dark.
    return 0.2126F * background.x + 0.7152F * background.y + 0.0722F * background.z < 0.5F;
}

// A slider whose value moves in steps and stays in its range.
void stepped_slider(TextId label, double& value, double min, double max, double step, const char* format,
                    UiLanguage language, const char* id) {
    const std::string_view text = app::text(label, language);
    // "###id" keeps the widget id fixed while the label changes with the language.
    const std::string name = std::string(text) + "###" + id;
    ImGui::SetNextItemWidth(140.0F);
    if (ImGui::SliderScalar(name.c_str(), ImGuiDataType_Double, &value, &min, &max, format,
                            ImGuiSliderFlags_AlwaysClamp))
        value = std::round(value / step) * step;
    // Clamped every frame, which also catches a snap past a range end that is not a multiple of
    // the step, and a value set elsewhere.
    value = std::clamp(value, min, max);
    ui::record_item(text);
}

template <typename Value>
void choice(Value& field, Value value, TextId label, UiLanguage language, const char* id) {
    const std::string_view text = app::text(label, language);
    const std::string name = std::string(text) + "###" + id;
    const ImVec2 size = ImGui::CalcTextSize(text.data(), text.data() + text.size());
    // Width of the text, with height 0 meaning ImGui's default.
    if (ImGui::Selectable(name.c_str(), field == value, 0, ImVec2(size.x, 0.0F))) field = value;
    ui::record_item(text);
}

// Puts the next item on this line when it fits, else on the next.
void next_in_row(bool& first, float width) {
    // Same wrapping as in the optimization section. Here the flag is kept by the caller and
    // cleared after the first item.
    if (!first) {
        ImGui::SameLine();
        const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
        if (ImGui::GetCursorScreenPos().x + width > right) ImGui::NewLine();
    }
    first = false;
}

// Focus lives in ImGui's state storage under the canvas id, so it lasts across frames without a
// field.
bool focus_flag(ImGuiID canvas) { return ImGui::GetStateStorage()->GetBool(canvas); }
void set_focus_flag(ImGuiID canvas, bool focused) { ImGui::GetStateStorage()->SetBool(canvas, focused); }

bool modifiers_held() {
    const ImGuiIO& io = ImGui::GetIO();
    return io.KeyCtrl || io.KeyShift || io.KeyAlt || io.KeySuper;
}

// The mesh, the antenna's wires and the exact text of the measurement shown
// last: pure functions of a recorded (never changing) measurement and the
// options, so a frame with the same inputs takes them as they are. On the
// largest grid building them costs more than a frame.
struct SurfaceInputs {
    // The context is part of the key, so a different ImGui context rebuilds everything.
    ImGuiContext* context = nullptr;
    std::optional<domain::ObjectId> record;
    app::PatternScale scale = app::PatternScale::Decibel;
    app::PatternNormalization normalization = app::PatternNormalization::Relative;
    double floor_db = 0.0;
    // The defaulted comparison checks all five members. A differing record, scale, normalization,
    // floor or context means a rebuild.
    friend bool operator==(const SurfaceInputs&, const SurfaceInputs&) = default;
};

struct SurfaceData {
    SurfaceInputs inputs;
    std::optional<app::PatternMesh> mesh;
    std::optional<app::AntennaOverlay> overlay;
    std::string text;
    app::TextLines text_lines;
    // Held in the same struct, so resetting the data also drops geometry remembered for the old
    // mesh.
    SurfacePaintCache paint;
};

ImU32 straight(app::Rgba8 colour) {
    const app::Rgba8 c = app::straight_alpha_colour(colour);
    return IM_COL32(c.r, c.g, c.b, c.a);
}

// The colours of the mesh's triangles at one opacity, found as triangles
// first show: they do not change while the view turns.
void learn_colours(SurfacePaintCache& cache, const std::vector<app::SurfaceTriangle>& triangles, double opacity,
                   std::size_t mesh_triangles) {
    // Written as !(==), so a stored NaN never matches and also resets. A mesh of another triangle
    // count resets too.
    if (!(cache.colour_opacity == opacity) || cache.known.size() != mesh_triangles) {
        cache.colour_opacity = opacity;
        // Indexed by the mesh triangle each screen triangle came from (t.source), not by screen
        // order.
        cache.known.assign(mesh_triangles, 0);
        cache.colours.resize(mesh_triangles);
        cache.fill.resize(mesh_triangles);
        cache.edge.resize(mesh_triangles);
    }
    for (const app::SurfaceTriangle& t : triangles) {
        // Colours depend only on level and opacity, so a triangle already known is skipped.
        if (cache.known[t.source] != 0) continue;
        const app::SurfaceColours colours = app::surface_colours(t.level, opacity);
        cache.colours[t.source] = colours;
        cache.fill[t.source] = straight(colours.fill);
        cache.edge[t.source] = straight(colours.edge);
        cache.known[t.source] = 1;
    }
}

// Room for one piece of geometry: its first vertex and index, and the
// number its indices count from.
struct PieceRoom {
    // Where the piece's vertices start.
    ImDrawVert* vertex;
    // Where the piece's indices start.
    ImDrawIdx* index;
    // The value the piece's first vertex has in its indices: 0 in the cache, the draw list's
    // current index there.
    unsigned base;
};

// The fill, then the edges, in pieces that each stay within 16-bit indices;
// room(vertices, indices) hands out the space of the next piece.
template <typename Room>
void write_geometry(const SurfacePaintCache& cache, const std::vector<app::SurfaceTriangle>& triangles, ImVec2 uv,
                    Room&& room) {
    const ImU32* fill_colours = cache.fill.data();
    const ImU32* edge_colours = cache.edge.data();
    // 50,000 triangles give fill pieces of 21,000, 21,000 and 8,000, then five edge pieces of
    // 10,000.
    for (std::size_t first = 0; first < triangles.size(); first += fill_triangles_per_piece) {
        const std::size_t count = std::min(fill_triangles_per_piece, triangles.size() - first);
        // Each fill triangle takes three vertices and three indices.
        auto [vertex, index, base] = room(static_cast<int>(count * 3), static_cast<int>(count * 3));
        for (std::size_t i = 0; i < count; ++i) {
            const app::SurfaceTriangle& t = triangles[first + i];
            const ImU32 fill = fill_colours[t.source];
            for (const app::SurfacePoint& p : t.points) *vertex++ = ImDrawVert{vec(p), uv, fill};
            // The first vertex index of triangle i, counted from the piece's base.
            const unsigned at = base + static_cast<unsigned>(i * 3);
            *index++ = static_cast<ImDrawIdx>(at);
            *index++ = static_cast<ImDrawIdx>(at + 1);
            *index++ = static_cast<ImDrawIdx>(at + 2);
        }
    }
    for (std::size_t first = 0; first < triangles.size(); first += edge_triangles_per_piece) {
        const std::size_t count = std::min(edge_triangles_per_piece, triangles.size() - first);
        auto [vertex, index, base] =
            room(static_cast<int>(count * 6), static_cast<int>(count * band_indices.size()));
        for (std::size_t i = 0; i < count; ++i) {
            const app::SurfaceTriangle& t = triangles[first + i];
            const ImU32 edge = edge_colours[t.source];
            for (const ImVec2& corner : edge_band(t.points, edge_width * 0.5F)) *vertex++ = ImDrawVert{corner, uv, edge};
            const unsigned at = base + static_cast<unsigned>(i * 6);
            for (const unsigned k : band_indices) *index++ = static_cast<ImDrawIdx>(at + k);
        }
    }
}

// Remembers the geometry, indices counted from each piece's first vertex.
void build_geometry(SurfacePaintCache& cache, const std::vector<app::SurfaceTriangle>& triangles, ImVec2 uv) {
    // Nine vertices per triangle (three fill, six edge) and 3 + 18 = 21 indices.
    const std::size_t vertices = triangles.size() * 9;
    const std::size_t indices = triangles.size() * (3 + band_indices.size());
    // The buffers only grow. After a larger mesh their tail stays unused, and pieces records how
    // much is filled.
    if (cache.vertices.size() < vertices) cache.vertices.resize(vertices);
    if (cache.indices.size() < indices) cache.indices.resize(indices);
    cache.pieces.clear();
    ImDrawVert* vertex = cache.vertices.data();
    ImDrawIdx* index = cache.indices.data();
    write_geometry(cache, triangles, uv, [&](int piece_vertices, int piece_indices) {
        cache.pieces.push_back({piece_vertices, piece_indices});
        // Base 0: stored indices count from each piece's start, and emit_geometry adds the draw
        // list's base when copying.
        const PieceRoom piece{vertex, index, 0};
        vertex += piece_vertices;
        index += piece_indices;
        return piece;
    });
}

// Reserves a piece in the draw list, which starts a new vertex offset when
// the 16-bit indices would run out; the caller fills all of it.
PieceRoom reserve_piece(ImDrawList* list, int vertices, int indices) {
    list->PrimReserve(indices, vertices);
    // Read after PrimReserve, so base is 0 when a new vertex offset was started.
    const PieceRoom piece{list->_VtxWritePtr, list->_IdxWritePtr, list->_VtxCurrentIdx};
    list->_VtxWritePtr += vertices;
    list->_IdxWritePtr += indices;
    // The write pointers and current index advance as if the piece were already written. The
    // caller must fill every reserved slot.
    list->_VtxCurrentIdx += static_cast<unsigned>(vertices);
    return piece;
}

// A turning view writes its geometry straight into the draw list: the next
// frame sees it another way.
void paint_geometry(ImDrawList* list, const SurfacePaintCache& cache,
                    const std::vector<app::SurfaceTriangle>& triangles, ImVec2 uv) {
    write_geometry(cache, triangles, uv,
                   [list](int vertices, int indices) { return reserve_piece(list, vertices, indices); });
}

// Copies the remembered pieces into the draw list.
void emit_geometry(ImDrawList* list, const SurfacePaintCache& cache) {
    const ImDrawVert* vertex = cache.vertices.data();
    const ImDrawIdx* index = cache.indices.data();
    for (const SurfacePaintCache::Piece& piece : cache.pieces) {
        const PieceRoom room = reserve_piece(list, piece.vertices, piece.indices);
        // Vertices are copied as stored, in absolute screen positions. That is why the cached view
        // includes the canvas corners and the white-pixel uv.
        std::memcpy(room.vertex, vertex, sizeof(ImDrawVert) * static_cast<std::size_t>(piece.vertices));
        // Stored indices count from 0 and are shifted by this piece's base.
        for (int i = 0; i < piece.indices; ++i) room.index[i] = static_cast<ImDrawIdx>(room.base + index[i]);
        vertex += piece.vertices;
        index += piece.indices;
    }
}

// Without index offsets in the renderer, the painter stacks a layer over the
// canvas whenever a draw list is full.
void paint_surface_in_layers(WorkspacePainter& painter, const std::vector<app::SurfaceTriangle>& triangles,
                             const std::vector<app::SurfaceColours>& colours) {
    MeshPiece piece;
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        // Colours are indexed by the source mesh triangle, not by screen order.
        piece.triangle(triangles[i], colours[triangles[i].source].fill);
        // Each full piece is flushed, so no mesh call exceeds the fill vertex limit.
        if ((i + 1) % fill_triangles_per_piece == 0) piece.flush(painter);
    }
    piece.flush(painter);
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        piece.edges(triangles[i], colours[triangles[i].source].edge);
        if ((i + 1) % edge_triangles_per_piece == 0) piece.flush(painter);
    }
    piece.flush(painter);
}

}  // namespace

struct PatternSurfaceMemory {
    SurfaceData data;
};

// Defined here, where PatternSurfaceMemory is complete, so the deleter can destroy it.
void PatternSurfaceMemoryDeleter::operator()(PatternSurfaceMemory* memory) const noexcept { delete memory; }

SurfacePaintRoute surface_paint_route(const SurfacePaintCache& cache, const SurfacePaintCache::View& seen) {
    // Trace: frame 1 at view A gives Direct and remembers A as previous. Frame 2 at A gives
    // Remember, builds the geometry and sets view to A. Frame 3 at A gives Remembered and copies
    // it. A move to B gives Direct again.
    if (cache.view == seen) return SurfacePaintRoute::Remembered;
    // The same view as the frame before: the view has come to rest.
    if (cache.previous == seen) return SurfacePaintRoute::Remember;
    return SurfacePaintRoute::Direct;
}

bool show_pattern_surface_controls(app::PatternViewState& view, UiLanguage language) {
    // The first control stays at the cursor. Every later one may move to a new line.
    bool first = true;
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    const auto fit = [&](TextId label, float extra) {
        const std::string_view text = app::text(label, language);
        next_in_row(first, ImGui::CalcTextSize(text.data(), text.data() + text.size()).x + extra + spacing);
    };
    fit(TextId::PatternScaleDb, 0.0F);
    choice(view.scale, app::PatternScale::Decibel, TextId::PatternScaleDb, language, "surface_db");
    fit(TextId::PatternScaleLinear, 0.0F);
    choice(view.scale, app::PatternScale::LinearPower, TextId::PatternScaleLinear, language, "surface_linear");
    fit(TextId::PatternRelative, 0.0F);
    choice(view.normalization, app::PatternNormalization::Relative, TextId::PatternRelative, language,
           "surface_relative");
    fit(TextId::PatternGainDbi, 0.0F);
    choice(view.normalization, app::PatternNormalization::AbsoluteGain, TextId::PatternGainDbi, language,
           "surface_gain");
    // A slider takes its fixed 140 points plus the inner spacing before its label.
    const float slider = 140.0F + ImGui::GetStyle().ItemInnerSpacing.x;
    fit(TextId::PatternOpacity, slider);
    stepped_slider(TextId::PatternOpacity, view.opacity, app::PATTERN_OPACITY_MIN, app::PATTERN_OPACITY_MAX, 0.05,
                   "%.2f", language, "surface_opacity");
    fit(TextId::PatternSurfaceScale, slider);
    stepped_slider(TextId::PatternSurfaceScale, view.surface_scale, app::PATTERN_SURFACE_SCALE_MIN,
                   app::PATTERN_SURFACE_SCALE_MAX, 0.05, "%.2f", language, "surface_scale");
    fit(TextId::PatternFloorDb, slider);
    stepped_slider(TextId::PatternFloorDb, view.floor_db, app::PATTERN_FLOOR_MIN_DB, app::PATTERN_FLOOR_MAX_DB, 1.0,
                   "%.0f", language, "surface_floor");
    const std::string_view reset = app::text(TextId::PatternResetView, language);
    // A button is its text plus frame padding on both sides.
    fit(TextId::PatternResetView, ImGui::GetStyle().FramePadding.x * 2.0F);
    const std::string reset_id = std::string(reset) + "###surface_reset";
    const bool pressed = ImGui::Button(reset_id.c_str());
    ui::record_item(reset);
    return pressed;
}

domain::Status paint_pattern_surface(ImVec2 min, ImVec2 max, const app::PatternMesh& mesh,
                                     const std::vector<app::AntennaOverlaySegment>& wires,
                                     const app::PatternViewState& view, bool dark) {
    // A throwaway cache: nothing learnt in this call is kept for the next.
    SurfacePaintCache cache;
    return paint_pattern_surface(min, max, mesh, wires, view, dark, cache);
}

domain::Status paint_pattern_surface(ImVec2 min, ImVec2 max, const app::PatternMesh& mesh,
                                     const std::vector<app::AntennaOverlaySegment>& wires,
                                     const app::PatternViewState& view, bool dark, SurfacePaintCache& cache) {
    const app::PatternCanvas canvas{min.x, min.y, static_cast<double>(max.x - min.x),
                                    static_cast<double>(max.y - min.y)};
    WorkspacePainter painter(ImVec2(min.x + 1.0F, min.y + 1.0F), ImVec2(max.x - 1.0F, max.y - 1.0F));
    painter.rect_filled(min, max, dark ? background_dark : background_light, 0.0F);
    painter.rect_outline(min, max, dark ? frame_dark : frame_light, 0.0F, 1.0F);

    ImDrawList* list = ImGui::GetWindowDrawList();
    // Only a draw list allowing vertex offsets can take more than 65,536 vertices, which the
    // direct and remembered routes need.
    const bool offsets = (list->Flags & ImDrawListFlags_AllowVtxOffset) != 0;
    // Every input that changes the written vertices is part of the view: camera, surface scale,
    // opacity (the colours), canvas corners, white-pixel uv and the offset flag.
    const SurfacePaintCache::View seen{view.camera, view.surface_scale, view.opacity, min,
                                       max, ImGui::GetFontTexUvWhitePixel(), offsets};
    // Without offsets the route is always Direct, and nothing is stored.
    const SurfacePaintRoute route = offsets ? surface_paint_route(cache, seen) : SurfacePaintRoute::Direct;
    if (route != SurfacePaintRoute::Remembered) {
        // Forgotten before rebuilding, so a failed projection leaves no remembered geometry to
        // copy on a later frame.
        cache.view.reset();
        cache.previous = seen;
        const auto triangles = app::build_surface_triangles(mesh, view.camera, view.surface_scale, canvas);
        if (!triangles) return std::unexpected(triangles.error());
        learn_colours(cache, *triangles, view.opacity, mesh.triangles.size());
        if (!offsets) {
            paint_surface_in_layers(painter, *triangles, cache.colours);
        } else if (route == SurfacePaintRoute::Remember) {
            build_geometry(cache, *triangles, seen.uv);
            cache.view = seen;
        } else {
            paint_geometry(list, cache, *triangles, seen.uv);
        }
    }
    // The Remember route builds the geometry and copies it in the same frame.
    if (route != SurfacePaintRoute::Direct) emit_geometry(list, cache);

    const auto segments = app::project_overlay_wires(wires, view.camera, canvas);
    if (!segments) return std::unexpected(segments.error());
    for (const app::SurfaceSegment& s : *segments) {
        // A 5-point halo under a 2.4-point line keeps wires visible over any fill colour.
        painter.line(vec(s.start), vec(s.end), dark ? wire_halo_dark : wire_halo_light, 5.0F);
        painter.line(vec(s.start), vec(s.end), wire_colour, 2.4F);
    }

    const auto axes = app::project_pattern_axes(view.camera, view.surface_scale, canvas);
    if (!axes) return std::unexpected(axes.error());
    for (std::size_t i = 0; i < axes->size(); ++i) {
        const auto& axis = (*axes)[i];
        // An axis with no projection is skipped, together with its label.
        if (!axis) continue;
        painter.line(vec(axis->start), vec(axis->end), axis_colours[i], 2.0F);
        painter.text_left_bottom(WorkspaceFont::Proportional, axis_label_points,
                                 ImVec2(axis->end.x + 4.0F, axis->end.y - 4.0F), axis_colours[i], axis_names[i]);
    }
    return {};
}

void show_pattern_3d_view(app::AnalysisRuntime& analysis, PatternSurfaceMemoryPtr& surface, UiLanguage language) {
    show_pattern_chart_title(TextId::Pattern3dTitle, language);
    app::PatternViewState& view = analysis.pattern_view;
    bool reset = show_pattern_surface_controls(view, language);

    const app::MeasurementHistory& history = analysis.measurement_history;
    const std::vector<app::MeasurementEntry> entries = app::list_measurement_entries(history);
    if (entries.empty()) {
        pattern_weak_label(app::text(TextId::Pattern3dPrompt, language));
        return;
    }
    const SurfaceInputs inputs{ImGui::GetCurrentContext(), entries.front().record_id, view.scale, view.normalization,
                               view.floor_db};
    // The memory is created on first use, only once there is a measurement to show.
    if (!surface) surface.reset(new PatternSurfaceMemory);
    SurfaceData& data = surface->data;
    // Also rebuilds when an earlier frame stopped with the mesh or overlay missing.
    if (!(data.inputs == inputs) || !data.mesh || !data.overlay) {
        // Resetting the whole struct clears the text and paint cache along with the old mesh.
        data = SurfaceData{};
        auto mesh = app::build_pattern_mesh(entries.front(), view.scale == app::PatternScale::LinearPower,
                                            view.normalization == app::PatternNormalization::AbsoluteGain,
                                            view.floor_db);
        if (!mesh) {
            pattern_error_label(mesh.error().detail);
            return;
        }
        data.mesh = std::move(*mesh);
    }
    const app::MeasurementRecord* record = nullptr;
    for (const app::MeasurementRecord& candidate : history.records)
        if (candidate.record_id == entries.front().record_id) record = &candidate;
    // The listed entry's record may be absent from the history.
    if (record == nullptr) {
        pattern_error_label(app::text(TextId::Pattern3dSnapshotGone, language));
        return;
    }
    if (!data.overlay) {
        auto overlay = app::build_antenna_overlay(record->document_snapshot);
        if (!overlay) {
            pattern_error_label(app::text(TextId::Pattern3dOverlayFailed, language, {overlay.error().detail}));
            return;
        }
        data.overlay = std::move(*overlay);
        data.text = app::pattern_mesh_tsv(*data.mesh, data.overlay->segments);
        // Inputs are stored only once both mesh and overlay exist. Until then, each frame rebuilds
        // the mesh.
        data.inputs = inputs;
    }
    const app::PatternMesh* mesh = &*data.mesh;
    const app::AntennaOverlay* overlay = &*data.overlay;
    const std::size_t wire_count = overlay->segments.size();
    ui::wrapped_label(app::pattern_surface_heading(app::measurement_record_label(history, record->record_id), *mesh,
                                                   wire_count, language));
    pattern_weak_label(app::text(TextId::Pattern3dHint, language));

    // The canvas senses clicks, drags and the keyboard.
    const float width = ImGui::GetContentRegionAvail().x;
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const ImGuiID canvas_id = ImGui::GetID("antenna_pattern_3d_focus");
    // At least 1 point wide, since InvisibleButton needs a non-zero size. The painted area still
    // uses the raw width.
    ImGui::InvisibleButton("antenna_pattern_3d_canvas", ImVec2(std::max(width, 1.0F), canvas_height));
    ui::record_item("antenna_pattern_3d_canvas");
    const bool hovered = ImGui::IsItemHovered();
    const bool active = ImGui::IsItemActive();
    if (hovered || active) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    const ImVec2 max(min.x + width, min.y + canvas_height);

    const auto size = app::validate_viewport_size(width, canvas_height);
    if (!size) {
        pattern_error_label(size.error().detail);
        return;
    }
    const ImGuiIO& io = ImGui::GetIO();
    // The view is fitted on Reset, on first use, or on a double click over the canvas.
    if (reset || !view.initialised || (hovered && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left))) {
        if (auto fitted = app::reset_pattern_view(view, size->width, size->height); !fitted) {
            pattern_error_label(fitted.error().detail);
            return;
        }
    }
    bool focused = focus_flag(canvas_id);
    // Focus is taken when the canvas is activated and dropped by any left click elsewhere.
    if (ImGui::IsItemActivated()) focused = true;
    else if (ImGui::IsMouseClicked(ImGuiMouseButton_Left) && !hovered) focused = false;
    set_focus_flag(canvas_id, focused);

    if (hovered && io.MouseWheel != 0.0F)
        (void)app::zoom_camera(view.camera, static_cast<double>(io.MouseWheel) * app::WHEEL_POINTS_PER_NOTCH);
    if (active && ImGui::IsMouseDown(ImGuiMouseButton_Left))
        (void)app::orbit_camera(view.camera, io.MouseDelta.x, io.MouseDelta.y);
    // View keys act only with the canvas focused, no modifier held and no text field taking input.
    if (focused && !modifiers_held() && !io.WantTextInput)
        for (const int key : app::pattern_surface_keys())
            if (ImGui::IsKeyPressed(key) &&
                app::apply_pattern_surface_key(view, key) == app::PatternKeyEffect::ResetRequested)
                if (auto fitted = app::reset_pattern_view(view, size->width, size->height); !fitted) {
                    pattern_error_label(fitted.error().detail);
                    return;
                }

    // data.paint carries remembered geometry and learnt colours from frame to frame.
    if (auto painted = paint_pattern_surface(min, max, *mesh, overlay->segments, view, style_is_dark(), data.paint);
        !painted) {
        pattern_error_label(painted.error().detail);
        return;
    }
    // The focus ring sits 2 points inside the canvas frame.
    if (focused)
        ImGui::GetWindowDrawList()->AddRect(ImVec2(min.x + 2.0F, min.y + 2.0F), ImVec2(max.x - 2.0F, max.y - 2.0F),
                                            ImGui::GetColorU32(ImGuiCol_NavHighlight), 3.0F, 0, 1.5F);

    ui::wrapped_label(app::pattern_surface_status(view, wire_count, language));
    // The exact text was built once with the overlay and is reused every frame.
    show_pattern_exact_text(app::pattern_surface_caption(*mesh, wire_count, language), data.text,
                            "antenna_pattern_3d_exact", data.text_lines);
}

}  // namespace orvex::editor
