#include "orvex/app/shell/theme_colours.hpp"
#include "orvex/app/viewport/orientation_cube_model.hpp"
#include "orvex/app/viewport/workspace_colours.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace orvex::app {
namespace {

TEST(ThemeContrast, WcagLuminanceAndRatio) {
    struct Case {
        ThemeRgb a;
        ThemeRgb b;
        double ratio;
    };
    const Case cases[] = {
        {0x000000, 0xFFFFFF, 21.0},
        {0xFFFFFF, 0x000000, 21.0},  // either order
        {0x777777, 0x777777, 1.0},
        {0x767676, 0xFFFFFF, 4.54},  // the lightest grey that reads on white
        {0xFFFF00, 0xF0F2F5, 1.04},  // the unreadable light-theme warning
    };
    for (const Case& c : cases) EXPECT_NEAR(contrast_ratio(c.a, c.b), c.ratio, 0.005) << std::hex << c.a;
    EXPECT_DOUBLE_EQ(relative_luminance(0xFFFFFF), 1.0);
    EXPECT_DOUBLE_EQ(relative_luminance(0x000000), 0.0);
    EXPECT_NEAR(relative_luminance(0x808080), 0.2158605, 1e-6);
}

// What a premultiplied workspace colour shows over the surface under it.
ThemeRgb over(Rgba8 colour, ThemeRgb under) {
    const auto channel = [&](std::uint8_t c, int shift) {
        const unsigned below = (under >> shift) & 0xFFU;
        return (c + (below * (255U - colour.a) + 127U) / 255U) << shift;
    };
    return channel(colour.r, 16) | channel(colour.g, 8) | channel(colour.b, 0);
}

// Every text colour on every surface text is drawn on, in both themes:
// windows and panels (and the child areas that share their fill), buttons,
// frames and the charts' areas, hovered, pressed and open items, menus and
// tooltips, the 3-D workspace and its orientation cube.
TEST(ThemeContrast, EveryTextColourReadsOnEverySurfaceItIsDrawnOn) {
    for (const bool dark : {false, true}) {
        const ThemePalette& palette = theme_palette(dark);
        const std::vector<ThemeRgb> every_fill = {palette.noninteractive.fill, palette.inactive.fill,
                                                  palette.hovered.fill,        palette.active.fill,
                                                  palette.open.fill,           theme_popup_colour(dark)};
        const ThemeRgb workspace = palette.noninteractive.fill;
        const CubePalette cube = cube_palette(dark);
        const ThemeRgb cube_face = over(cube.face_fill, workspace);
        const WorkspaceInk ink = workspace_ink(dark);
        struct Text {
            const char* name;
            ThemeRgb colour;
            std::vector<ThemeRgb> surfaces;
        };
        const Text texts[] = {
            {"text", theme_text_colour(dark), every_fill},
            {"weak text", theme_weak_text_colour(dark), every_fill},
            {"warning", theme_warning_colour(dark), {palette.noninteractive.fill, palette.inactive.fill}},
            {"error", theme_error_colour(dark), {palette.noninteractive.fill}},
            {"snap and drag labels", over(ink.hover, workspace), {workspace}},
            {"measured length", over(ink.measurement, workspace), {workspace}},
            {"wire end letters", over(ink.wire_end_letter, workspace), {workspace}},
            {"axis X", over(ink.axes[0], workspace), {workspace, cube_face}},
            {"axis Y", over(ink.axes[1], workspace), {workspace, cube_face}},
            {"axis Z", over(ink.axes[2], workspace), {workspace, cube_face}},
            {"cube face label", over(cube.face_label, workspace), {cube_face}},
            {"hovered cube face label", over(cube.hovered_label, workspace), {over(cube.hovered_fill, workspace)}},
            {"Feed Point percent", over(workspace_colour::white, workspace),
             {over(workspace_colour::label_box, workspace)}},
        };
        for (const Text& text : texts)
            for (const ThemeRgb surface : text.surfaces)
                EXPECT_GE(contrast_ratio(text.colour, surface), readable_text_contrast)
                    << (dark ? "dark " : "light ") << text.name << " " << std::hex << text.colour << " on "
                    << surface;
        // The reactance line on the chart's area.
        EXPECT_GE(contrast_ratio(theme_chart_warning_colour(dark), palette.inactive.fill), readable_graphics_contrast)
            << (dark ? "dark" : "light");
    }
}

TEST(ThemeContrast, WarningsArePureYellowWhereYellowReads) {
    EXPECT_EQ(theme_warning_colour(true), 0xFFFF00U);
    EXPECT_NE(theme_warning_colour(false), 0xFFFF00U);
    // One warning colour in the light theme, for text and lines alike.
    EXPECT_EQ(theme_chart_warning_colour(false), theme_warning_colour(false));
    EXPECT_EQ(&theme_palette(false), &light_theme_palette);
    EXPECT_EQ(&theme_palette(true), &dark_theme_palette);
}

}  // namespace
}  // namespace orvex::app
