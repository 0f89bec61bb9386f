#include "orvex/app/viewport/workspace_colours.hpp"

#include <algorithm>

namespace orvex::app {

Rgba8 straight_alpha_colour(Rgba8 premultiplied) noexcept {
    if (premultiplied.a == 0) return Rgba8{};
    if (premultiplied.a == 255) return premultiplied;
    const unsigned alpha = premultiplied.a;
    const auto unmultiply = [alpha](std::uint8_t c) {
        return static_cast<std::uint8_t>(std::min(255U, (c * 255U + alpha / 2U) / alpha));
    };
    return Rgba8{unmultiply(premultiplied.r), unmultiply(premultiplied.g), unmultiply(premultiplied.b), premultiplied.a};
}

}  // namespace orvex::app
