#include "orvex/app/shell/theme_colours.hpp"

#include <gtest/gtest.h>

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

// Every text colour on every surface text is drawn on, in both themes:
// windows and panels (and the child areas that share their fill), and the
// frames of the charts' areas.
TEST(ThemeContrast, WarningAndErrorTextReadOnEverySurfaceOfBothThemes) {
    for (const bool dark : {false, true}) {
        const ThemePalette& palette = theme_palette(dark);
        for (const ThemeRgb text : {theme_warning_colour(dark), theme_error_colour(dark)})
            EXPECT_GE(contrast_ratio(text, palette.noninteractive.fill), readable_text_contrast)
                << (dark ? "dark " : "light ") << std::hex << text;
        EXPECT_GE(contrast_ratio(theme_warning_colour(dark), palette.inactive.fill), readable_text_contrast)
            << (dark ? "dark" : "light");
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
