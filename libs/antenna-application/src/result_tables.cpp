/*
 * Turns solver results into the text of result tables. Values are written in three forms: fixed
 * decimals with a chosen separator, seventeen-digit scientific text, and MHz with nine decimals.
 * Headers come in English or Ukrainian. Each exact-result row and power-budget row is mapped to a
 * struct of strings. Any absent value, or any value that cannot be formatted, becomes the word
 * unavailable.
 */
#include "orvex/app/result_tables.hpp"

#include "orvex/solver/results.hpp"

#include <algorithm>
#include <charconv>
#include <system_error>

namespace orvex::app {

namespace {

constexpr std::string_view UNAVAILABLE = "unavailable";

// Formats with the given format and precision; any to_chars error gives unavailable instead of a
// partial string.
std::string chars_text(double value, std::chars_format format, int precision) {
    // Enough for any double in fixed form with up to 17 decimals.
    std::array<char, 400> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format, precision);
    if (error != std::errc{})
        return std::string(UNAVAILABLE);
    return std::string(buffer.data(), end);
}

std::string optional_e17(const std::optional<double>& value) {
    return value ? format_e17_text(*value) : std::string(UNAVAILABLE);
}

// A term whose normalization is marked unavailable shows the word instead of its watts.
std::string power_term_text(const solver::PowerTerm& term) {
    return term.normalization == solver::POWER_TERM_UNAVAILABLE ? std::string(UNAVAILABLE)
                                                                 : format_e17_text(term.watts);
}

// The return after the switch covers a value outside the named enumerators and falls back to
// Undefined.
std::string_view availability_word(ResultAvailability availability) noexcept {
    switch (availability) {
    case ResultAvailability::Available:
        return "Available";
    case ResultAvailability::Missing:
        return "Missing";
    case ResultAvailability::Undefined:
        return "Undefined";
    }
    return "Undefined";
}

}  // namespace

// A negative decimal count is clamped to 0. Only a comma separator changes the text: 3.14159 with
// 2 decimals and a comma gives 3,14.
std::string format_fixed_decimal_text(double value, int decimals, char separator) {
    std::string text = chars_text(value, std::chars_format::fixed, std::max(decimals, 0));
    if (separator == ',')
        std::ranges::replace(text, '.', ',');
    return text;
}

std::string format_e17_text(double value) {
    // The shortest text that reads back as the same double, its digits padded
    // to seventeen: every double has at most seventeen significant digits,
    // so nothing is rounded away and 0.001 stays 1.00000000000000000e-3.
    std::array<char, 64> buffer{};
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific);
    if (error != std::errc{})
        return std::string(UNAVAILABLE);
    const std::string shortest(buffer.data(), end);
    // Without an exponent marker the text is inf or nan, and it is returned as it stands.
    const std::size_t e = shortest.find('e');
    if (e == std::string::npos)
        return shortest;  // inf or nan
    std::string mantissa = shortest.substr(0, e);
    if (mantissa.find('.') == std::string::npos)
        mantissa += '.';
    // Worked example: shortest text 1.5e+01 has mantissa 1.5 with 1 decimal, so 16 zeros are
    // appended to give 1.50000000000000000.
    const std::size_t decimals = mantissa.size() - mantissa.find('.') - 1;
    mantissa.append(17 - std::min<std::size_t>(decimals, 17), '0');

    std::string exponent = shortest.substr(e + 1);
    // The sign and leading zeros are stripped, so +01 becomes 1 and -03 becomes -3.
    const bool negative = exponent.starts_with('-');
    if (negative || exponent.starts_with('+'))
        exponent.erase(0, 1);
    const std::size_t first = exponent.find_first_not_of('0');
    // An all-zero exponent becomes 0 and never carries a minus sign, so 0.0 gives
    // 0.00000000000000000e0.
    exponent = first == std::string::npos ? "0" : exponent.substr(first);
    return mantissa + "e" + (negative && exponent != "0" ? "-" : "") + exponent;
}

// The separator is always a point here; for example, 14.2e6 Hz gives 14.200000000.
std::string format_mhz9_text(double frequency_hz) {
    return format_fixed_decimal_text(frequency_hz / 1.0e6, 9, '.');
}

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

// A cursor identifies a row by its feed id and exact frequency.
ResultCursor cursor_for_row(const ResultRow& row) { return ResultCursor{row.feed_id, row.frequency_hz}; }

ExactResultRowTexts exact_result_row_texts(const ResultRow& row, const std::optional<ResultCursor>& cursor) {
    ExactResultRowTexts texts;
    texts.feed_label = row.feed_name;
    // The frequency match is exact double equality, so a cursor only selects a row whose frequency
    // value is identical.
    texts.selected = cursor && cursor->feed_id == row.feed_id && cursor->frequency_hz == row.frequency_hz;
    texts.mhz = format_mhz9_text(row.frequency_hz);
    texts.resistance = optional_e17(row.resistance_ohms);
    texts.reactance = optional_e17(row.reactance_ohms);
    texts.magnitude = optional_e17(row.magnitude_ohms);
    // An infinite SWR is shown as infinite even when an SWR value is present.
    texts.swr = row.swr_infinite ? std::string("infinite") : optional_e17(row.swr);
    texts.state = availability_word(row.availability);
    return texts;
}

PowerRowTexts power_row_texts(const PowerBudgetRow& row, const std::vector<FeedLabel>& labels) {
    PowerRowTexts texts;
    // The feed label is looked up by feed id; a feed with no label is shown as Unknown feed.
    const auto label = std::ranges::find(labels, row.feed_id, &FeedLabel::feed_id);
    texts.feed_label = label != labels.end() ? label->label : std::string("Unknown feed");
    texts.mhz = format_mhz9_text(row.frequency_hz);
    texts.accepted = format_e17_text(row.accepted_power.watts);
    texts.radiated = format_e17_text(row.radiated_power.watts);
    texts.conductor = power_term_text(row.conductor_loss);
    texts.ground = power_term_text(row.ground_loss);
    texts.network = power_term_text(row.network_loss);
    texts.efficiency = format_e17_text(row.radiation_efficiency);
    return texts;
}

}  // namespace orvex::app
