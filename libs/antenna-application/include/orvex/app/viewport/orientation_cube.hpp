#pragma once

#include "orvex/app/text/texts.hpp"
#include "orvex/app/viewport/viewport_camera.hpp"
#include "orvex/domain/values/error.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace orvex::app {

// ---------------------------------------------------------------------------
// Layout of the orientation cube in the workspace's bottom-right corner: a
// parallel view of the camera's yaw and pitch alone.
// ---------------------------------------------------------------------------

struct ScreenPointF {
    float x = 0.0f;
    float y = 0.0f;
    friend bool operator==(const ScreenPointF&, const ScreenPointF&) = default;
};

struct ScreenRectF {
    ScreenPointF min;
    ScreenPointF max;
    friend bool operator==(const ScreenRectF&, const ScreenRectF&) = default;
};

struct CubeFaceInfo {
    TextId label;  // the same in every interface language
    std::array<double, 3> normal;  // outward
    std::array<std::array<double, 3>, 4> corners;  // counter-clockwise seen from outside
    std::uint8_t opposite;
    double view_yaw;  // the view that looks straight at the face
    double view_pitch;
};

inline constexpr double CUBE_HALF_PI = 1.5707963267948966;

// By face index: FRONT, BACK, LEFT, RIGHT, TOP, BOTTOM.
inline constexpr std::array<CubeFaceInfo, 6> ORIENTATION_CUBE_FACES = {{
    {TextId::CubeFaceFront, {0, -1, 0}, {{{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}}, 1, CUBE_HALF_PI, 0.0},
    {TextId::CubeFaceBack, {0, 1, 0}, {{{1, 1, -1}, {-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}}}, 0, -CUBE_HALF_PI, 0.0},
    {TextId::CubeFaceLeft, {-1, 0, 0}, {{{-1, 1, -1}, {-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}}}, 3, 0.0, 0.0},
    {TextId::CubeFaceRight, {1, 0, 0}, {{{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}}}, 2, 2 * CUBE_HALF_PI, 0.0},
    {TextId::CubeFaceTop, {0, 0, 1}, {{{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}}}, 5, CUBE_HALF_PI, -CUBE_HALF_PI},
    {TextId::CubeFaceBottom, {0, 0, -1}, {{{-1, 1, -1}, {1, 1, -1}, {1, -1, -1}, {-1, -1, -1}}}, 4, -CUBE_HALF_PI, CUBE_HALF_PI},
}};

struct CubeFace {
    std::array<ScreenPointF, 4> corners;  // in the face table's order
    double depth = 0.0;  // mean forward component of the corners
    std::uint8_t face = 0;
    friend bool operator==(const CubeFace&, const CubeFace&) = default;
};

// A small triangle beside a face seen straight on, leading to a neighbour.
struct CubeTab {
    ScreenPointF base_start;
    ScreenPointF base_end;
    ScreenPointF tip;
    std::uint8_t face = 0;
    friend bool operator==(const CubeTab&, const CubeTab&) = default;
};

struct CubeLayout {
    std::vector<CubeFace> faces;  // visible faces, far to near
    std::vector<CubeTab> tabs;    // only when exactly one face is visible
    ScreenRectF rect;
    ScreenPointF origin_corner;  // the corner (-1, -1, -1), where the axis tripod starts
    CameraSpaceDirection x_axis;
    CameraSpaceDirection y_axis;
    CameraSpaceDirection z_axis;
};

[[nodiscard]] domain::Result<CubeLayout> layout_orientation_cube(const ViewportCamera& camera,
                                                                 const ScreenRectF& workspace);

}  // namespace orvex::app
