/*
 * Supplies the workspace ink colours for the dark and light themes, and converts premultiplied
 * RGBA8 colours back to straight alpha.
 */
#include "orvex/app/viewport/workspace_colours.hpp"

#include <algorithm>

namespace orvex::app {

WorkspaceInk workspace_ink(bool dark) noexcept {
    if (dark)
        return WorkspaceInk{workspace_colour::hover_green,
                            workspace_colour::white,
                            {111, 162, 255, 255},
                            {{255, 140, 140, 255}, {76, 194, 108, 255}, {143, 176, 255, 255}}};
    return WorkspaceInk{{30, 122, 30, 255},
                        {26, 26, 26, 255},
                        {0, 87, 222, 255},
                        {{180, 34, 34, 255}, {26, 107, 47, 255}, {36, 80, 200, 255}}};
}

// Fully transparent input becomes the default Rgba8 and opaque input is returned unchanged, so the
// division below never sees zero.
Rgba8 straight_alpha_colour(Rgba8 premultiplied) noexcept {
    if (premultiplied.a == 0) return Rgba8{};
    if (premultiplied.a == 255) return premultiplied;
    const unsigned alpha = premultiplied.a;
    const auto unmultiply = [alpha](std::uint8_t c) {
        // Division rounded to nearest: (c·255 + a/2)/a. For example, a = 128 and c = 64 give
        // (16320 + 64)/128 = 128. A channel above alpha would exceed 255 and is clamped.
        return static_cast<std::uint8_t>(std::min(255U, (c * 255U + alpha / 2U) / alpha));
    };
    return Rgba8{unmultiply(premultiplied.r), unmultiply(premultiplied.g), unmultiply(premultiplied.b), premultiplied.a};
}

}  // namespace orvex::app
