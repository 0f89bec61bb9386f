#pragma once

#include "orvex/app/viewport/orientation_cube.hpp"
#include "orvex/app/viewport/viewport_camera.hpp"
#include "orvex/app/viewport/viewport_scene.hpp"
#include "orvex/app/viewport/workspace_colours.hpp"
#include "orvex/domain/values/error.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace orvex::app {

// ---------------------------------------------------------------------------
// The orientation cube's hit test, its colours and its fill mesh, and the
// camera a click on a face or tab leads to. The panel paints what this gives.
// ---------------------------------------------------------------------------

enum class CubeHitKind : std::uint8_t { Face = 0, Tab = 1, Nothing = 2 };

struct CubeHit {
    CubeHitKind kind = CubeHitKind::Nothing;
    std::uint8_t face = 6;  // the face (or the face a tab leads to); 6 for nothing
    friend bool operator==(const CubeHit&, const CubeHit&) = default;
};

// Inside or on the edge of a convex polygon; edges within half a pixel count
// as on the line, a NaN as outside.
[[nodiscard]] bool point_in_convex_polygon(std::span<const ScreenPointF> polygon, ScreenPointF p);

// Within the cube's square, edges included.
[[nodiscard]] bool point_in_cube_square(const CubeLayout& layout, ScreenPointF p);

// Tabs count only while the pointer is over the cube's square and one face is
// seen straight on.
[[nodiscard]] bool cube_tabs_active(const CubeLayout& layout, const std::optional<ScreenPointF>& pointer);

// Tabs first (when active), then faces nearest first.
[[nodiscard]] CubeHit hit_orientation_cube(const CubeLayout& layout, ScreenPointF p, bool tabs_active);

struct CubePalette {
    Rgba8 face_fill;
    Rgba8 tab_fill;
    Rgba8 outline;
    Rgba8 face_label;
    Rgba8 hovered_fill;
    Rgba8 hovered_label;
};

[[nodiscard]] CubePalette cube_palette(bool dark) noexcept;

struct CubeOutline {
    std::vector<ScreenPointF> polygon;  // closed: the last point joins the first
    float width = 1.0F;
};

// One triangle mesh with every fill, and the outlines painted over it.
struct CubeFill {
    std::vector<ScreenPointF> positions;
    std::vector<Rgba8> colours;  // one per position
    std::vector<std::uint32_t> indices;
    std::vector<CubeOutline> outlines;  // in painting order
};

[[nodiscard]] domain::Result<CubeFill> build_cube_fill(const CubeLayout& layout, CubeHit hit, bool tabs_active,
                                                       const CubePalette& palette);

// A copy of the camera that looks straight at the face and frames the scene's
// current view; the camera passed in is never changed.
[[nodiscard]] domain::Result<ViewportCamera> camera_for_cube_face(const ViewportCamera& camera,
                                                                  const ViewportScene& scene, ViewportView view,
                                                                  std::uint8_t face, double width, double height);

}  // namespace orvex::app
