/*
 * Turns exact-result rows and power-budget rows into the display strings of two tables, and
 * supplies each table's column headers in Ukrainian or English. Numbers go through format_e17_text
 * and frequencies through format_mhz9_text. Values that are absent become the word "unavailable".
 * The cell functions take no language, so cell words stay English whichever header set is shown.
 */
#include "orvex/app/analysis/result_tables.hpp"

#include "orvex/solver/contract/results.hpp"

#include <algorithm>
#include <charconv>
#include <system_error>

namespace orvex::app {

namespace {

// One word for every absent cell in both tables.
constexpr std::string_view UNAVAILABLE = "unavailable";

std::string optional_e17(const std::optional<double>& value) {
    return value ? format_e17_text(*value) : std::string(UNAVAILABLE);
}

// A loss term whose normalization is POWER_TERM_UNAVAILABLE shows the word, and its watts field is
// never printed.
std::string power_term_text(const solver::PowerTerm& term) {
    return term.normalization == solver::POWER_TERM_UNAVAILABLE ? std::string(UNAVAILABLE)
                                                                 : format_e17_text(term.watts);
}

std::string_view availability_word(ResultAvailability availability) noexcept {
    switch (availability) {
    case ResultAvailability::Available:
        return "Available";
    case ResultAvailability::Missing:
        return "Missing";
    case ResultAvailability::Undefined:
        return "Undefined";
    }
    // Reached only by a value outside the enumerators; it reads as Undefined, not as an empty
    // cell.
    return "Undefined";
}

}  // namespace

// The seven headers follow the order of the ExactResultRowTexts fields: feed, frequency, R, X,
// |Z|, SWR and state. Any language other than Ukrainian gets English.
std::array<std::string_view, 7> exact_result_table_headers(io::UiLanguage language) noexcept {
    if (language == io::UiLanguage::Ukrainian)
        return {"Джерело", "МГц", "R Ω", "X Ω", "|Z| Ω", "КСХ", "Стан"};
    return {"Feed", "MHz", "R Ω", "X Ω", "|Z| Ω", "SWR", "State"};
}

std::array<std::string_view, 8> power_table_headers(io::UiLanguage language) noexcept {
    if (language == io::UiLanguage::Ukrainian)
        return {"Джерело",       "МГц",          "Прийнято, Вт", "Випромінено, Вт",
                "Провідник, Вт", "Земля, Вт",    "Мережа, Вт",   "Ефективність"};
    return {"Feed", "MHz", "Accepted W", "Radiated W", "Conductor W", "Ground W", "Network W", "Efficiency"};
}

ResultCursor cursor_for_row(const ResultRow& row) { return ResultCursor{row.feed_id, row.frequency_hz}; }

ExactResultRowTexts exact_result_row_texts(const ResultRow& row, const std::optional<ResultCursor>& cursor) {
    ExactResultRowTexts texts;
    texts.feed_label = row.feed_name;
    // A row is selected only when a cursor exists and both feed id and frequency are exactly
    // equal. A cursor built by cursor_for_row from this row therefore selects it.
    texts.selected = cursor && cursor->feed_id == row.feed_id && cursor->frequency_hz == row.frequency_hz;
    texts.mhz = format_mhz9_text(row.frequency_hz);
    texts.resistance = optional_e17(row.resistance_ohms);
    texts.reactance = optional_e17(row.reactance_ohms);
    texts.magnitude = optional_e17(row.magnitude_ohms);
    // The infinite flag wins over any stored SWR value.
    texts.swr = row.swr_infinite ? std::string("infinite") : optional_e17(row.swr);
    texts.state = availability_word(row.availability);
    return texts;
}

PowerRowTexts power_row_texts(const PowerBudgetRow& row, const std::vector<FeedLabel>& labels) {
    PowerRowTexts texts;
    // The first label with a matching feed id is used, so with duplicate ids the first one wins. A
    // feed with no label shows "Unknown feed"; exact rows use the row's own feed_name instead.
    const auto label = std::ranges::find(labels, row.feed_id, &FeedLabel::feed_id);
    texts.feed_label = label != labels.end() ? label->label : std::string("Unknown feed");
    texts.mhz = format_mhz9_text(row.frequency_hz);
    // Accepted and radiated power and efficiency are always printed as numbers; only the three
    // loss terms can read "unavailable".
    texts.accepted = format_e17_text(row.accepted_power.watts);
    texts.radiated = format_e17_text(row.radiated_power.watts);
    texts.conductor = power_term_text(row.conductor_loss);
    texts.ground = power_term_text(row.ground_loss);
    texts.network = power_term_text(row.network_loss);
    texts.efficiency = format_e17_text(row.radiation_efficiency);
    return texts;
}

}  // namespace orvex::app
