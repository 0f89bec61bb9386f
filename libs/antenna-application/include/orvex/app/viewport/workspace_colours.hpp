#pragma once

#include <cstdint>

namespace orvex::app {

// ---------------------------------------------------------------------------
// The 3-D workspace's colours: four bytes, red, green, blue, alpha, sRGB
// encoded with premultiplied alpha, as the workspace's look defines them.
// ---------------------------------------------------------------------------

struct Rgba8 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;
    friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

namespace workspace_colour {
inline constexpr Rgba8 selection_blue{0, 100, 255, 255};
inline constexpr Rgba8 hover_green{144, 238, 144, 255};
inline constexpr Rgba8 design_blue{90, 190, 240, 255};
inline constexpr Rgba8 solver_violet{170, 140, 255, 255};
inline constexpr Rgba8 feed_orange{255, 72, 0, 255};
inline constexpr Rgba8 feed_outline{48, 24, 0, 255};
inline constexpr Rgba8 feed_ring_amber{255, 188, 0, 255};
inline constexpr Rgba8 white{255, 255, 255, 255};
inline constexpr Rgba8 anchor_light{210, 210, 210, 255};
inline constexpr Rgba8 anchor_dark{80, 80, 80, 255};
inline constexpr Rgba8 label_box{0, 0, 0, 220};
inline constexpr Rgba8 axis_halo{0, 0, 0, 65};
inline constexpr Rgba8 axis_x_red{210, 45, 45, 255};
inline constexpr Rgba8 axis_y_green{40, 155, 70, 255};
inline constexpr Rgba8 axis_z_blue{45, 95, 220, 255};
}  // namespace workspace_colour

// What the workspace draws its labels and live previews in, per theme. The
// named colours were chosen for a dark workspace; on the light theme's
// light grey, hover green reads at 1.25:1 and white not at all, so there
// darker forms of the same hues take their place. Every label reads at 4.5:1
// on the workspace and on the orientation cube's faces.
struct WorkspaceInk {
    Rgba8 hover;             // hovered lines, tool and drag previews, snap labels
    Rgba8 measurement;       // the measured stroke and its length
    Rgba8 wire_end_letter;   // "S" and "E" in their selection-blue squares
    Rgba8 axes[3];           // the tripod's X, Y and Z arms and letters
};

[[nodiscard]] WorkspaceInk workspace_ink(bool dark) noexcept;

// The same colour with straight alpha, as an immediate-mode renderer blends
// it: each colour byte divided by alpha, rounded, at most 255. Fully
// transparent is (0, 0, 0, 0).
[[nodiscard]] Rgba8 straight_alpha_colour(Rgba8 premultiplied) noexcept;

}  // namespace orvex::app
