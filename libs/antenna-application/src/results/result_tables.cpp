/*
 * Turns result rows and power-budget rows into the strings of two tables, and supplies their
 * column headers in the requested UI language. Cell words are always taken in English, whatever
 * the language, while the headers follow the language passed in. Values are formatted by
 * format_e17_text and frequencies by format_mhz9_text. An absent value, or a power term marked
 * POWER_TERM_UNAVAILABLE, shows the unavailable word instead of a number. Exact-table rows also
 * record whether they match the cursor, which cursor_for_row builds from a row's feed ID and
 * frequency.
 */
#include "orvex/app/results/result_tables.hpp"

#include "orvex/app/text/texts.hpp"
#include "orvex/solver/contract/results.hpp"

#include <algorithm>
#include <charconv>
#include <system_error>

namespace orvex::app {

namespace {

// The cells read the same in both languages, so they compare as they are.
std::string cell_word(TextId id) { return std::string(text(id, io::UiLanguage::English)); }

// An empty optional never prints a number; it becomes the unavailable word.
std::string optional_e17(const std::optional<double>& value) {
    return value ? format_e17_text(*value) : cell_word(TextId::CellUnavailable);
}

// The watts are printed only when the normalization is not the unavailable marker; otherwise the
// stored watts are ignored.
std::string power_term_text(const solver::PowerTerm& term) {
    return term.normalization == solver::POWER_TERM_UNAVAILABLE ? cell_word(TextId::CellUnavailable)
                                                                 : format_e17_text(term.watts);
}

std::string availability_word(ResultAvailability availability) {
    switch (availability) {
    case ResultAvailability::Available:
        return cell_word(TextId::CellAvailable);
    case ResultAvailability::Missing:
        return cell_word(TextId::CellMissing);
    case ResultAvailability::Undefined:
        return cell_word(TextId::CellUndefined);
    }
    // Reached only for a value outside the three enumerators, which then reads as undefined.
    return cell_word(TextId::CellUndefined);
}

}  // namespace

// Seven headers in column order: feed, MHz, resistance, reactance, impedance magnitude, SWR and
// state.
std::array<std::string_view, 7> exact_result_table_headers(io::UiLanguage language) noexcept {
    const auto in_language = [language](TextId id) { return text(id, language); };
    return {in_language(TextId::TableFeed),       in_language(TextId::TableMegahertz),
            in_language(TextId::TableResistance), in_language(TextId::TableReactance),
            in_language(TextId::TableImpedanceMagnitude), in_language(TextId::Swr),
            in_language(TextId::TableState)};
}

std::array<std::string_view, 8> power_table_headers(io::UiLanguage language) noexcept {
    const auto in_language = [language](TextId id) { return text(id, language); };
    return {in_language(TextId::TableFeed),          in_language(TextId::TableMegahertz),
            in_language(TextId::TableAcceptedPower), in_language(TextId::TableRadiatedPower),
            in_language(TextId::TableConductorLoss), in_language(TextId::TableGroundLoss),
            in_language(TextId::TableNetworkLoss),   in_language(TextId::TableEfficiency)};
}

ResultCursor cursor_for_row(const ResultRow& row) { return ResultCursor{row.feed_id, row.frequency_hz}; }

ExactResultRowTexts exact_result_row_texts(const ResultRow& row, const std::optional<ResultCursor>& cursor) {
    ExactResultRowTexts texts;
    texts.feed_label = row.feed_name;
    // Selected only when a cursor exists and both feed ID and frequency compare equal with ==. So
    // a row with a NaN frequency is never selected, and +0 matches -0.
    texts.selected = cursor && cursor->feed_id == row.feed_id && cursor->frequency_hz == row.frequency_hz;
    texts.mhz = format_mhz9_text(row.frequency_hz);
    texts.resistance = optional_e17(row.resistance_ohms);
    texts.reactance = optional_e17(row.reactance_ohms);
    texts.magnitude = optional_e17(row.magnitude_ohms);
    // An infinite SWR takes precedence over any stored value. Otherwise an absent SWR shows the
    // unavailable word.
    texts.swr = row.swr_infinite ? cell_word(TextId::CellInfinite) : optional_e17(row.swr);
    texts.state = availability_word(row.availability);
    return texts;
}

PowerRowTexts power_row_texts(const PowerBudgetRow& row, const std::vector<FeedLabel>& labels) {
    PowerRowTexts texts;
    // The first label with a matching feed ID is used; a feed with no label gets the unknown-feed
    // word.
    const auto label = std::ranges::find(labels, row.feed_id, &FeedLabel::feed_id);
    texts.feed_label = label != labels.end() ? label->label : cell_word(TextId::CellUnknownFeed);
    texts.mhz = format_mhz9_text(row.frequency_hz);
    // Accepted and radiated power are always printed as numbers; their normalization is not
    // checked, unlike the three loss terms.
    texts.accepted = format_e17_text(row.accepted_power.watts);
    texts.radiated = format_e17_text(row.radiated_power.watts);
    texts.conductor = power_term_text(row.conductor_loss);
    texts.ground = power_term_text(row.ground_loss);
    texts.network = power_term_text(row.network_loss);
    texts.efficiency = format_e17_text(row.radiation_efficiency);
    return texts;
}

}  // namespace orvex::app
