#pragma once

#include "orvex/app/text/texts.hpp"
#include "orvex/app/viewport/viewport_camera.hpp"

#include <array>
#include <cstdint>

namespace orvex::app {

// ---------------------------------------------------------------------------
// The fixed view directions of the View menu and its projection switch.
// ---------------------------------------------------------------------------

// Stored as one byte, in menu order.
enum class ViewDirection : std::uint8_t {
    Top = 0,
    Bottom = 1,
    Front = 2,
    Rear = 3,
    Left = 4,
    Right = 5,
    Isometric = 6,
};

struct ViewDirectionEntry {
    ViewDirection direction;
    TextId label;
    double yaw;    // radians
    double pitch;  // radians; negative looks down
};

// Written as they stand: Top and Bottom look exactly straight down and up,
// beyond the pitch limit that orbiting keeps.
inline constexpr std::array<ViewDirectionEntry, 7> VIEW_DIRECTIONS{{
    {ViewDirection::Top, TextId::ViewDirectionTop, 1.5707963267948966, -1.5707963267948966},
    {ViewDirection::Bottom, TextId::ViewDirectionBottom, -1.5707963267948966, 1.5707963267948966},
    {ViewDirection::Front, TextId::ViewDirectionFront, 1.5707963267948966, 0.0},
    {ViewDirection::Rear, TextId::ViewDirectionRear, -1.5707963267948966, 0.0},
    {ViewDirection::Left, TextId::ViewDirectionLeft, 0.0, 0.0},
    {ViewDirection::Right, TextId::ViewDirectionRight, 3.141592653589793, 0.0},
    {ViewDirection::Isometric, TextId::ViewDirectionIsometric, 2.356194490192345, -0.6154797086703874},
}};

// Turns the camera to the direction; target, distance, height and projection stay.
void turn_camera_to(ViewportCamera& camera, ViewDirection direction) noexcept;

// Perspective <-> orthographic with the same visible height at the target.
void switch_camera_projection(ViewportCamera& camera) noexcept;

}  // namespace orvex::app
