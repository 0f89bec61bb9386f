/*
 * Tests straight_alpha_colour, which turns a premultiplied RGBA8 colour into straight alpha. It
 * scales each colour channel by 255 over alpha, rounds, clamps to 255 and keeps alpha unchanged.
 */
#include "orvex/app/viewport/workspace_colours.hpp"

#include <gtest/gtest.h>

namespace orvex::app {
namespace {

TEST(StraightAlphaColour, DividesByAlphaAndKeepsOpaqueColours) {
    struct Case {
        Rgba8 premultiplied;
        Rgba8 straight;
    };
    // For example, 64·255/128 = 127.5 rounds to 128 and 51·255/235 ≈ 55.3 gives 55. Also
    // 200·255/100 = 510 clamps to 255, and alpha 0 zeroes every channel.
    const Case cases[] = {
        {workspace_colour::selection_blue, workspace_colour::selection_blue},
        {workspace_colour::label_box, {0, 0, 0, 220}},
        {{51, 55, 65, 235}, {55, 60, 71, 235}},
        {{216, 220, 227, 245}, {225, 229, 236, 245}},
        {{128, 0, 64, 128}, {255, 0, 128, 128}},
        {{200, 10, 10, 100}, {255, 26, 26, 100}},  // not premultiplied: clamped
        {{30, 30, 30, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Rgba8 got = straight_alpha_colour(c.premultiplied);
        EXPECT_EQ(got, c.straight) << int(got.r) << ',' << int(got.g) << ',' << int(got.b) << ',' << int(got.a);
    }
}

}  // namespace
}  // namespace orvex::app
