#pragma once

#include "orvex/app/analysis_runtime.hpp"
#include "orvex/app/rf_projection.hpp"
#include "orvex/io/editor_settings.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvex::app {

// ---------------------------------------------------------------------------
// The texts of the exact result table and the power table, and the number
// forms the analysis area shares. Exact values ignore the interface's decimal
// separator and language, so they compare digit for digit.
// ---------------------------------------------------------------------------

// Plain decimal with exactly `decimals` digits after a point; with ',' as
// separator every point becomes a comma (3.14159, 2, ',' gives "3,14").
[[nodiscard]] std::string format_fixed_decimal_text(double value, int decimals, char separator);

// One digit, a point, 17 correctly rounded digits, 'e' and the exponent
// without '+' or leading zeros: 50 is "5.00000000000000000e1".
[[nodiscard]] std::string format_e17_text(double value);

// Hertz as megahertz with exactly nine decimals: "14.200000000".
[[nodiscard]] std::string format_mhz9_text(double frequency_hz);

// "Feed", "MHz", "R Ω", "X Ω", "|Z| Ω", "SWR", "State" (or Ukrainian).
[[nodiscard]] std::array<std::string_view, 7> exact_result_table_headers(io::UiLanguage language) noexcept;

// "Feed", "MHz", "Accepted W" ... "Efficiency" (or Ukrainian).
[[nodiscard]] std::array<std::string_view, 8> power_table_headers(io::UiLanguage language) noexcept;

// One row of the exact result table as drawn.
struct ExactResultRowTexts {
    std::string feed_label;
    bool selected = false;  // the cursor names this Feed and frequency exactly
    std::string mhz;
    std::string resistance;
    std::string reactance;
    std::string magnitude;
    std::string swr;  // "infinite", E17 or "unavailable"
    std::string state;  // "Available", "Missing" or "Undefined"
    friend bool operator==(const ExactResultRowTexts&, const ExactResultRowTexts&) = default;
};

[[nodiscard]] ExactResultRowTexts exact_result_row_texts(const ResultRow& row,
                                                         const std::optional<ResultCursor>& cursor);

// The cursor a click on the row's Feed cell sets.
[[nodiscard]] ResultCursor cursor_for_row(const ResultRow& row);

// One row of the power table as drawn.
struct PowerRowTexts {
    std::string feed_label;  // "Unknown feed" when no label names the Feed
    std::string mhz;
    std::string accepted;
    std::string radiated;
    std::string conductor;  // "unavailable" for an absent loss
    std::string ground;
    std::string network;
    std::string efficiency;
    friend bool operator==(const PowerRowTexts&, const PowerRowTexts&) = default;
};

[[nodiscard]] PowerRowTexts power_row_texts(const PowerBudgetRow& row, const std::vector<FeedLabel>& labels);

}  // namespace orvex::app
