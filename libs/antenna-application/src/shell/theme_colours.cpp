/*
 * Gives fixed 0xRRGGBB colours for text, popups, warnings and errors in the dark and light themes.
 * It also computes relative luminance, and the contrast ratio between two colours, using sRGB
 * linearisation.
 */
#include "orvex/app/shell/theme_colours.hpp"

#include <algorithm>
#include <cmath>

namespace orvex::app {

namespace {

double linear_channel(ThemeRgb colour, int shift) noexcept {
    // Takes the 8-bit channel at the given shift, scales it to 0..1 and applies the sRGB transfer
    // curve.
    const double c = static_cast<double>((colour >> shift) & 0xFFU) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

ThemeRgb theme_text_colour(bool dark) noexcept { return dark ? 0xFFFFFF : 0x000000; }

ThemeRgb theme_weak_text_colour(bool dark) noexcept { return dark ? 0xBCC3CE : 0x48505B; }

ThemeRgb theme_popup_colour(bool dark) noexcept { return dark ? 0x141414 : 0xFFFFFF; }

ThemeRgb theme_warning_colour(bool dark) noexcept { return dark ? 0xFFFF00 : 0x7A5000; }

ThemeRgb theme_error_colour(bool dark) noexcept { return dark ? 0xFF6B6B : 0xBF1A1A; }

// The light theme reuses the ordinary light warning colour.
ThemeRgb theme_chart_warning_colour(bool dark) noexcept { return dark ? 0xFF8F00 : theme_warning_colour(false); }

double relative_luminance(ThemeRgb colour) noexcept {
    return 0.2126 * linear_channel(colour, 16) + 0.7152 * linear_channel(colour, 8) + 0.0722 * linear_channel(colour, 0);
}

double contrast_ratio(ThemeRgb a, ThemeRgb b) noexcept {
    const double la = relative_luminance(a);
    const double lb = relative_luminance(b);
    // The 0.05 keeps the ratio finite for black. It ranges from 1 for equal colours to 21 for
    // black against white.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace orvex::app
