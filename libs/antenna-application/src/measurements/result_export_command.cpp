/*
 * Builds the bytes and status texts for exporting a solver result as a CSV or TSV table, or as a
 * JSON RF snapshot of one Feed. Table exports go straight to the shared table formatter and
 * writer. The snapshot path picks a Feed and turns each of its result rows into a checked sample.
 * It then validates provenance, reference impedance and the whole series before serializing.
 * Status messages are produced in English regardless of UI language, while the file filter name
 * follows the given language.
 */
#include "orvex/app/measurements/result_export_command.hpp"

#include "orvex/app/measurements/results_export.hpp"
#include "orvex/app/measurements/rf_snapshot.hpp"
#include "orvex/app/text/texts.hpp"
#include "orvex/domain/values/rf_series.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace orvex::app {

namespace {

using domain::DomainErrorCode;

constexpr std::string_view FILE_STEM = "orvex-antenna-results.";
constexpr std::string_view WIRE_TABLE_HEADER =
    "\nantenna_wire\tstart_x\tstart_y\tstart_z\tend_x\tend_y\tend_z\tsource_component_id\n";

// Fixed to English, so status texts do not depend on the caller's language.
std::string english(TextId id, std::initializer_list<std::string_view> values = {}) {
    return text(id, UiLanguage::English, values);
}

// Converts one result row into a snapshot sample. Rows that are not Available keep zero R and X
// and has_impedance false. Available rows must carry finite resistance and reactance. In both
// cases the frequency must be above zero.
domain::Result<domain::RfSnapshotSample> rf_sample(const ResultRow& row) {
    const auto positive = [&row]() -> domain::Status {
        // Written as a negated comparison so that a NaN frequency also fails.
        if (!(row.frequency_hz > 0.0))
            return std::unexpected(make_rf_series_error("RF sample frequency must be positive"));
        return {};
    };
    domain::RfSnapshotSample sample{.has_impedance = false,
                                    .resistance_ohms = 0.0,
                                    .reactance_ohms = 0.0,
                                    .frequency_hz = row.frequency_hz,
                                    .availability = row.availability};
    if (row.availability != ResultAvailability::Available) {
        ORVEX_CHECK(positive());
        return sample;
    }
    // A missing optional value becomes NaN, so it fails the same finiteness test as an infinite
    // one.
    constexpr double absent = std::numeric_limits<double>::quiet_NaN();
    sample.resistance_ohms = row.resistance_ohms.value_or(absent);
    sample.reactance_ohms = row.reactance_ohms.value_or(absent);
    if (!std::isfinite(sample.resistance_ohms) || !std::isfinite(sample.reactance_ohms))
        return domain::fail(DomainErrorCode::InvalidRfValue, "Complex impedance requires finite R and X");
    ORVEX_CHECK(positive());
    sample.has_impedance = true;
    return sample;
}

// The cursor's Feed, else the smallest identity in the result.
domain::Result<domain::ObjectId> chosen_feed(const RfResultView& view, const std::optional<ResultCursor>& cursor) {
    if (cursor)
        return cursor->feed_id;
    const std::vector<domain::ObjectId> feeds = collect_result_feed_ids(view);
    if (feeds.empty())
        return domain::fail(DomainErrorCode::InvalidArgument, "RF snapshot export requires a result Feed");
    return feeds.front();
}

// Produces the JSON snapshot for one Feed. It fails with an RF series error when there is no
// published result, no visible Feed name, no samples for that Feed, or no run context to take the
// reference impedance from.
domain::Result<std::string> rf_snapshot_bytes(const RfResultView& view, const std::vector<FeedLabel>& labels,
                                              const std::optional<ResultCursor>& cursor) {
    const domain::ObjectId feed_id = ORVEX_TRY(chosen_feed(view, cursor));

    // A Feed without a matching label is named with the English unknown-feed text instead.
    const auto label = std::ranges::find(labels, feed_id, &FeedLabel::feed_id);
    std::string feed_name =
        label != labels.end() ? label->label : std::string(text(TextId::CellUnknownFeed, UiLanguage::English));
    if (!view.result_provenance)
        return std::unexpected(make_rf_series_error("No immutable published result is available"));
    if (feed_name.empty())
        return std::unexpected(make_rf_series_error("RF projection requires a visible Feed name"));

    std::vector<domain::RfSnapshotSample> samples;
    // Rows are built with only the chosen Feed's label, and rows for any other Feed are still
    // filtered out by the test below.
    for (const ResultRow& row : build_result_rows(view, {FeedLabel{feed_id, feed_name}})) {
        if (row.feed_id == feed_id)
            samples.push_back(ORVEX_TRY(rf_sample(row)));
    }
    if (samples.empty())
        return std::unexpected(make_rf_series_error("Published result has no samples for the selected Feed"));

    if (!view.result_context)
        return std::unexpected(make_rf_series_error("Published result has no reference impedance"));
    const double reference_ohms =
        ORVEX_TRY(domain::validate_rf_reference_impedance(view.result_context->run_settings.reference_impedance_ohms));

    domain::RfSnapshotProvenance provenance = ORVEX_TRY(
        validate_rf_provenance(make_rf_snapshot_provenance(*view.result_provenance, view.stale, !view.complete)));
    const domain::RfSnapshot snapshot = ORVEX_TRY(domain::validate_rf_series(
        std::move(provenance), feed_id, std::move(feed_name), reference_ohms, std::move(samples)));
    return build_rf_snapshot_json(snapshot);
}

}  // namespace

// A value outside the listed kinds falls back to "csv".
std::string_view result_export_extension(ResultExportKind kind) noexcept {
    switch (kind) {
    case ResultExportKind::CsvTable:
        return "csv";
    case ResultExportKind::TsvTable:
        return "tsv";
    case ResultExportKind::RfSnapshot:
        return "json";
    }
    return "csv";
}

std::string result_export_file_name(ResultExportKind kind) {
    return std::string(FILE_STEM) + std::string(result_export_extension(kind));
}

std::string_view result_export_filter_name(UiLanguage language) noexcept {
    return text(TextId::ResultExportFilter, language);
}

bool has_exportable_result(const RfResultView& view) noexcept { return view.has_result; }

domain::Result<std::string> build_result_export_bytes(const RfResultView& view, ResultExportKind kind,
                                                      const std::vector<FeedLabel>& labels,
                                                      const std::optional<ResultCursor>& cursor) {
    switch (kind) {
    case ResultExportKind::CsvTable:
        // CSV and TSV share one formatted table and differ only in the delimiter.
        return write_results_table(format_exact_result_table(view, labels), TableDelimiter::Comma);
    case ResultExportKind::TsvTable:
        return write_results_table(format_exact_result_table(view, labels), TableDelimiter::Tab);
    case ResultExportKind::RfSnapshot:
        return rf_snapshot_bytes(view, labels, cursor);
    }
    // Reached only for a kind value outside the enumerators.
    return domain::fail(DomainErrorCode::InvalidArgument, "Unknown result export kind");
}

std::string result_export_nothing_text() { return english(TextId::ResultExportNothing); }

std::string result_export_written_text(std::uint64_t bytes, std::string_view path) {
    // 24 chars hold any 64-bit unsigned value, whose longest form has 20 digits, so to_chars
    // always has room here.
    std::array<char, 24> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), bytes).ptr;
    return english(TextId::ResultExportWritten, {std::string_view(digits.data(), end), path});
}

std::string result_export_canceled_text() { return english(TextId::ResultExportCanceled); }

std::string result_export_failed_text(const domain::DomainError& error) {
    return english(TextId::ResultExportFailed, {error.detail});
}

// Replaces every occurrence of any of the three given characters with a space and keeps the length
// unchanged. For example, "a,b;c" with ',', ';' and '\t' becomes "a b c".
std::string replace_separator_chars(std::string_view text, char first, char second, char third) {
    std::string result(text);
    for (char& c : result) {
        if (c == first || c == second || c == third)
            c = ' ';
    }
    return result;
}

// The header starts with a newline, so it begins on a fresh line after whatever text already
// holds. It also ends with one, so rows can follow directly.
void append_wire_table_header(std::string& text) { text += WIRE_TABLE_HEADER; }

}  // namespace orvex::app
