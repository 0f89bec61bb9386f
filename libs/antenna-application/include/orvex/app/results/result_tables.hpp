#pragma once

#include "orvex/app/text/number_text.hpp"

#include "orvex/app/results/result_view_choice.hpp"
#include "orvex/app/results/rf_projection.hpp"
#include "orvex/io/settings/editor_settings.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvex::app {

// ---------------------------------------------------------------------------
// The texts of the exact result table and the power table. Exact values
// ignore the interface's decimal separator and language, so they compare
// digit for digit.
// ---------------------------------------------------------------------------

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
