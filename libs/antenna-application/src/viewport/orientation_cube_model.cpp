#include "orvex/app/viewport/orientation_cube_model.hpp"

#include <array>
#include <cmath>
#include <limits>

namespace orvex::app {

namespace {

using domain::DomainErrorCode;
using domain::fail;

constexpr std::uint64_t index_limit = std::numeric_limits<std::uint32_t>::max();

int edge_sign(ScreenPointF a, ScreenPointF b, ScreenPointF p) {
    const double c = (static_cast<double>(p.y) - a.y) * (static_cast<double>(b.x) - a.x) -
                     (static_cast<double>(p.x) - a.x) * (static_cast<double>(b.y) - a.y);
    if (std::isnan(c)) return 2;
    if (std::fabs(c) <= 0.5) return 0;
    return c > 0.0 ? 1 : -1;
}

domain::Status add_polygon(CubeFill& fill, std::span<const ScreenPointF> polygon, Rgba8 colour, float width) {
    const std::uint64_t base = fill.positions.size();
    if (base > index_limit)
        return fail(DomainErrorCode::GeneratedGeometryLimitExceeded,
                    "Orientation-cube fill exceeds the supported vertex-index range");
    if (base + polygon.size() - 1 > index_limit)
        return fail(DomainErrorCode::GeneratedGeometryLimitExceeded, "Orientation-cube polygon index overflowed");
    for (const ScreenPointF& p : polygon) {
        fill.positions.push_back(p);
        fill.colours.push_back(colour);
    }
    for (std::size_t i = 1; i + 1 < polygon.size(); ++i) {
        fill.indices.push_back(static_cast<std::uint32_t>(base));
        fill.indices.push_back(static_cast<std::uint32_t>(base + i));
        fill.indices.push_back(static_cast<std::uint32_t>(base + i + 1));
    }
    fill.outlines.push_back(CubeOutline{std::vector<ScreenPointF>(polygon.begin(), polygon.end()), width});
    return {};
}

}  // namespace

bool point_in_convex_polygon(std::span<const ScreenPointF> polygon, ScreenPointF p) {
    int seen = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const int sign = edge_sign(polygon[i], polygon[(i + 1) % polygon.size()], p);
        if (sign == 2) return false;
        if (sign == 0) continue;
        if (seen != 0 && sign != seen) return false;
        seen = sign;
    }
    return true;
}

bool point_in_cube_square(const CubeLayout& layout, ScreenPointF p) {
    return p.x >= layout.rect.min.x && p.x <= layout.rect.max.x && p.y >= layout.rect.min.y &&
           p.y <= layout.rect.max.y;
}

bool cube_tabs_active(const CubeLayout& layout, const std::optional<ScreenPointF>& pointer) {
    return pointer && layout.faces.size() == 1 && layout.tabs.size() == 4 && point_in_cube_square(layout, *pointer);
}

CubeHit hit_orientation_cube(const CubeLayout& layout, ScreenPointF p, bool tabs_active) {
    if (tabs_active) {
        for (const CubeTab& tab : layout.tabs) {
            const std::array<ScreenPointF, 3> triangle{tab.base_start, tab.base_end, tab.tip};
            if (point_in_convex_polygon(triangle, p)) return CubeHit{CubeHitKind::Tab, tab.face};
        }
    }
    for (auto face = layout.faces.rbegin(); face != layout.faces.rend(); ++face) {
        if (point_in_convex_polygon(face->corners, p)) return CubeHit{CubeHitKind::Face, face->face};
    }
    return CubeHit{};
}

CubePalette cube_palette(bool dark) noexcept {
    if (dark)
        return CubePalette{{51, 55, 65, 235}, {95, 95, 95, 255}, {125, 125, 125, 255},
                           {255, 255, 255, 255}, {0, 100, 255, 255}, {255, 255, 255, 255}};
    return CubePalette{{216, 220, 227, 245}, {205, 205, 205, 255}, {155, 155, 155, 255},
                       {35, 35, 35, 255}, {0, 100, 255, 255}, {255, 255, 255, 255}};
}

domain::Result<CubeFill> build_cube_fill(const CubeLayout& layout, CubeHit hit, bool tabs_active,
                                         const CubePalette& palette) {
    CubeFill fill;
    if (tabs_active) {
        for (const CubeTab& tab : layout.tabs) {
            const bool hovered = hit.kind == CubeHitKind::Tab && hit.face == tab.face;
            const std::array<ScreenPointF, 3> triangle{tab.base_start, tab.base_end, tab.tip};
            if (auto added = add_polygon(fill, triangle, hovered ? palette.hovered_fill : palette.tab_fill, 1.0F);
                !added)
                return std::unexpected(added.error());
        }
    }
    for (const CubeFace& face : layout.faces) {
        const bool hovered = hit.kind == CubeHitKind::Face && hit.face == face.face;
        if (auto added = add_polygon(fill, face.corners, hovered ? palette.hovered_fill : palette.face_fill, 1.2F);
            !added)
            return std::unexpected(added.error());
    }
    return fill;
}

domain::Result<ViewportCamera> camera_for_cube_face(const ViewportCamera& camera, const ViewportScene& scene,
                                                    ViewportView view, std::uint8_t face, double width,
                                                    double height) {
    if (face >= ORIENTATION_CUBE_FACES.size())
        return fail(DomainErrorCode::InvalidArgument, "Orientation-cube face index is out of range");
    auto bounds = bounds_of_points(scene, view, std::nullopt);
    if (!bounds) return std::unexpected(std::move(bounds).error());
    ViewportCamera turned = camera;
    turned.yaw = ORIENTATION_CUBE_FACES[face].view_yaw;
    turned.pitch = ORIENTATION_CUBE_FACES[face].view_pitch;
    if (auto fitted = fit_camera_to_bounds(turned, *bounds, width, height); !fitted)
        return std::unexpected(std::move(fitted).error());
    return turned;
}

}  // namespace orvex::app
