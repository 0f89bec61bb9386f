#pragma once

#include <cstdint>

namespace orvex::app {

// ---------------------------------------------------------------------------
// The editor's two colour themes: the palette of its surfaces and the text
// colours drawn on them, with the WCAG 2 contrast arithmetic that keeps the
// text readable. Pure; the window turns them into its toolkit's colours.
// ---------------------------------------------------------------------------

// An sRGB colour written 0xRRGGBB.
using ThemeRgb = std::uint32_t;

// One state of the palette: the background fill and the 1-point border.
struct ThemePaletteEntry {
    ThemeRgb fill = 0;
    ThemeRgb border = 0;
};

struct ThemePalette {
    ThemePaletteEntry noninteractive;  // windows, panels and child areas
    ThemePaletteEntry inactive;        // buttons and frames, and the charts' areas
    ThemePaletteEntry hovered;
    ThemePaletteEntry active;
    ThemePaletteEntry open;
};

inline constexpr ThemePalette light_theme_palette{
    {0xF0F2F5, 0xB8BEC7}, {0xDAE1EB, 0x78879B}, {0xC6D6EA, 0x4B6991}, {0xB0C7E4, 0x37557D}, {0xCCDAEC, 0x556E91},
};

inline constexpr ThemePalette dark_theme_palette{
    {0x242930, 0x404954}, {0x323D4B, 0x5C6F86}, {0x3E4F64, 0x799DC7}, {0x2D435D, 0x98BCE4}, {0x38485B, 0x708EB2},
};

[[nodiscard]] constexpr const ThemePalette& theme_palette(bool dark) noexcept {
    return dark ? dark_theme_palette : light_theme_palette;
}

// The interface's text and its weaker form (disabled items, and the notes,
// axis ticks and grid labels drawn in it), and the fill of menus and
// tooltips. The toolkit's own greys for the weaker text read at 2.5:1.
[[nodiscard]] ThemeRgb theme_text_colour(bool dark) noexcept;
[[nodiscard]] ThemeRgb theme_weak_text_colour(bool dark) noexcept;
[[nodiscard]] ThemeRgb theme_popup_colour(bool dark) noexcept;

// Warnings: pure yellow on the dark theme; on the light one a dark amber,
// since yellow on light grey cannot be read.
[[nodiscard]] ThemeRgb theme_warning_colour(bool dark) noexcept;
[[nodiscard]] ThemeRgb theme_error_colour(bool dark) noexcept;
// The warning colour of a chart's lines (the reactance of the R / X chart).
[[nodiscard]] ThemeRgb theme_chart_warning_colour(bool dark) noexcept;

// Text wants this contrast with its background, a chart's line this much
// with the chart's area (WCAG 2, levels AA).
inline constexpr double readable_text_contrast = 4.5;
inline constexpr double readable_graphics_contrast = 3.0;

// WCAG 2: the relative luminance of an sRGB colour (0 black, 1 white) and
// the contrast ratio of two colours, (lighter + 0.05) / (darker + 0.05),
// from 1 to 21 whichever is given first.
[[nodiscard]] double relative_luminance(ThemeRgb colour) noexcept;
[[nodiscard]] double contrast_ratio(ThemeRgb a, ThemeRgb b) noexcept;

}  // namespace orvex::app
