#include "orvex/app/viewport/orientation_cube.hpp"

#include "orvex/domain/values/total_order.hpp"

#include <algorithm>
#include <cmath>

namespace orvex::app {
namespace {

using domain::Result;

Result<CameraSpaceDirection> direction_of(const ViewportCamera& camera, const std::array<double, 3>& v) {
    return camera_space_direction(camera, domain::new_vector3(v[0], v[1], v[2]).value());
}

ScreenPointF on_screen(ScreenPointF centre, float k, const CameraSpaceDirection& d) noexcept {
    return {centre.x + k * static_cast<float>(d.right), centre.y + k * static_cast<float>(d.down)};
}

float dot(ScreenPointF a, ScreenPointF b) noexcept {
    return a.x * b.x + a.y * b.y;
}

}  // namespace

Result<CubeLayout> layout_orientation_cube(const ViewportCamera& camera, const ScreenRectF& workspace) {
    const float width = workspace.max.x - workspace.min.x;
    const float height = workspace.max.y - workspace.min.y;
    const float s = std::clamp(std::min(width, height) * 0.18f, 32.0f, 52.0f);
    const ScreenPointF centre{workspace.max.x - s - 12.0f, workspace.max.y - s - 12.0f};
    const float k = 0.55f * s;

    CubeLayout layout;
    layout.rect = {{centre.x - s, centre.y - s}, {centre.x + s, centre.y + s}};

    for (std::uint8_t index = 0; index < ORIENTATION_CUBE_FACES.size(); ++index) {
        const CubeFaceInfo& info = ORIENTATION_CUBE_FACES[index];
        const CameraSpaceDirection normal = ORVEX_TRY(direction_of(camera, info.normal));
        if (normal.forward >= -1e-9)
            continue;  // turned away or edge-on
        CubeFace face{{}, 0.0, index};
        double forward_sum = 0.0;
        for (std::size_t i = 0; i < 4; ++i) {
            const CameraSpaceDirection corner = ORVEX_TRY(direction_of(camera, info.corners[i]));
            face.corners[i] = on_screen(centre, k, corner);
            forward_sum += corner.forward;
        }
        const auto& p = face.corners;
        const float twice_area = (p[0].x * p[1].y - p[1].x * p[0].y) + (p[1].x * p[2].y - p[2].x * p[1].y) +
                                 (p[2].x * p[3].y - p[3].x * p[2].y) + (p[3].x * p[0].y - p[0].x * p[3].y);
        if (std::fabs(twice_area) <= 1.0f)
            continue;
        face.depth = forward_sum * 0.25;
        layout.faces.push_back(face);
    }
    if (layout.faces.size() > 1) {
        std::stable_sort(layout.faces.begin(), layout.faces.end(), [](const CubeFace& a, const CubeFace& b) {
            return domain::total_order_key(a.depth) > domain::total_order_key(b.depth);
        });
    }

    if (layout.faces.size() == 1) {
        const CubeFace& seen = layout.faces.front();
        const auto& p = seen.corners;
        const ScreenPointF o{((((0.0f + p[0].x) + p[1].x) + p[2].x) + p[3].x) * 0.25f,
                             ((((0.0f + p[0].y) + p[1].y) + p[2].y) + p[3].y) * 0.25f};
        std::array<ScreenPointF, 4> q;
        for (std::size_t i = 0; i < 4; ++i)
            q[i] = {p[i].x - o.x, p[i].y - o.y};
        for (std::uint8_t j = 0; j < ORIENTATION_CUBE_FACES.size(); ++j) {
            if (j == seen.face || j == ORIENTATION_CUBE_FACES[seen.face].opposite)
                continue;
            const CameraSpaceDirection normal = ORVEX_TRY(direction_of(camera, ORIENTATION_CUBE_FACES[j].normal));
            ScreenPointF u{static_cast<float>(normal.right), static_cast<float>(normal.down)};
            if (u.x * u.x + u.y * u.y <= 1e-6f)
                continue;
            const float length = std::hypot(u.x, u.y);
            if (length > 0.0f)
                u = {u.x / length, u.y / length};
            const float e = std::max({0.0f, dot(q[0], u), dot(q[1], u), dot(q[2], u), dot(q[3], u)});
            const ScreenPointF a{o.x + (e + 3.0f) * u.x, o.y + (e + 3.0f) * u.y};
            const ScreenPointF side{6.0f * u.y, 6.0f * -u.x};
            layout.tabs.push_back(CubeTab{{a.x + side.x, a.y + side.y},
                                          {a.x - side.x, a.y - side.y},
                                          {o.x + (e + 13.0f) * u.x, o.y + (e + 13.0f) * u.y},
                                          j});
        }
    }

    const CameraSpaceDirection origin = ORVEX_TRY(direction_of(camera, {-1, -1, -1}));
    layout.origin_corner = on_screen(centre, k, origin);
    layout.x_axis = ORVEX_TRY(direction_of(camera, {1, 0, 0}));
    layout.y_axis = ORVEX_TRY(direction_of(camera, {0, 1, 0}));
    layout.z_axis = ORVEX_TRY(direction_of(camera, {0, 0, 1}));
    return layout;
}

}  // namespace orvex::app
