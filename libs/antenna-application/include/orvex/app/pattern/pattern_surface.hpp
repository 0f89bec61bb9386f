#pragma once

#include "orvex/app/pattern/pattern.hpp"
#include "orvex/app/results/antenna_overlay.hpp"
#include "orvex/app/viewport/viewport_camera.hpp"
#include "orvex/app/viewport/workspace_colours.hpp"
#include "orvex/domain/values/error.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace orvex::app {

// ---------------------------------------------------------------------------
// The 3-D pattern surface as the canvas paints it: the mesh projected through
// the view's camera, edge-on and hidden triangles dropped, the rest sorted
// far to near and coloured by level; the antenna's wires and the axes.
// Screen points are canvas pixels plus the canvas's top-left corner.
// ---------------------------------------------------------------------------

struct SurfacePoint {
    float x = 0.0F;
    float y = 0.0F;
    friend bool operator==(const SurfacePoint&, const SurfacePoint&) = default;
};

// One mesh vertex on the screen; not visible behind the camera.
struct SurfaceVertexEntry {
    SurfacePoint screen;
    double depth = 0.0;
    bool visible = false;
    friend bool operator==(const SurfaceVertexEntry&, const SurfaceVertexEntry&) = default;
};

struct SurfaceTriangle {
    std::array<SurfacePoint, 3> points;  // counter-clockwise on the screen
    double depth = 0.0;  // mean of the vertex depths
    double level = 0.0;  // mean of the vertex levels, an absent level as 0
    std::uint32_t source = 0;  // position of the triangle in the mesh
    friend bool operator==(const SurfaceTriangle&, const SurfaceTriangle&) = default;
};

// A triangle thinner than this (in points) is seen edge-on.
inline constexpr double SURFACE_MIN_THICKNESS = 0.25;
// The fill goes out as one mesh with 32-bit indices.
inline constexpr std::uint64_t SURFACE_MAX_VERTEX_INDEX = 4'294'967'295ULL;

struct PatternCanvas {
    float left = 0.0F;
    float top = 0.0F;
    double width = 0.0;
    double height = 0.0;
};

// The vertex at the surface scale, projected.
[[nodiscard]] domain::Result<SurfaceVertexEntry> project_next_pattern_vertex(const ViewportCamera& camera,
                                                                            const PatternMeshVertex& vertex,
                                                                            double surface_scale,
                                                                            const PatternCanvas& canvas);

// Kept triangles, farthest first; equal depths keep mesh order.
[[nodiscard]] domain::Result<std::vector<SurfaceTriangle>> build_surface_triangles(const PatternMesh& mesh,
                                                                                  const ViewportCamera& camera,
                                                                                  double surface_scale,
                                                                                  const PatternCanvas& canvas);

// The triangle through three screen points, or nothing when one is hidden,
// not finite or the three are seen edge-on.
[[nodiscard]] std::optional<SurfaceTriangle> make_surface_triangle(const std::array<SurfaceVertexEntry, 3>& vertices,
                                                                   const std::array<double, 3>& levels);

void sort_far_to_near(std::vector<SurfaceTriangle>& triangles);

// Fails once a triangle's three new fill indices would pass the 32-bit range.
[[nodiscard]] domain::Status check_fill_vertex_indices(std::uint64_t triangle_count);

struct SurfaceColours {
    Rgba8 fill;
    Rgba8 edge;
    friend bool operator==(const SurfaceColours&, const SurfaceColours&) = default;
};

// Blue (hue 0.67) at level 0 to red at level 1, premultiplied sRGB; the fill
// has the opacity, the edge 0.15 more, both kept within 0.1 to 1.
[[nodiscard]] SurfaceColours surface_colours(double level, double opacity) noexcept;

// HSV in turns, as linear light, premultiplied by alpha and sRGB encoded.
[[nodiscard]] Rgba8 hsv_premultiplied_srgb(double hue, double saturation, double value, double alpha) noexcept;

struct SurfaceSegment {
    SurfacePoint start;
    SurfacePoint end;
    friend bool operator==(const SurfaceSegment&, const SurfaceSegment&) = default;
};

// The overlay wires whose ends are both in front of the camera, in order,
// projected without the surface scale.
[[nodiscard]] domain::Result<std::vector<SurfaceSegment>> project_overlay_wires(
    const std::vector<AntennaOverlaySegment>& wires, const ViewportCamera& camera, const PatternCanvas& canvas);

// X, Y, Z from the origin to 1.2 x the surface scale; an axis whose end (or
// the origin) is behind the camera is absent.
[[nodiscard]] domain::Result<std::array<std::optional<SurfaceSegment>, 3>> project_pattern_axes(
    const ViewportCamera& camera, double surface_scale, const PatternCanvas& canvas);

}  // namespace orvex::app
