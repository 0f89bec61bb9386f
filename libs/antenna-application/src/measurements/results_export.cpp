/*
 * Writes a solver result as a delimited table: one header line, one "sample" record per result
 * row, then one "diagnostic" record per backend diagnostic or failure, all with the same 19
 * columns. format_exact_result_table gathers rows and diagnostics from the view.
 * write_results_table streams them through RecordWriter, which quotes and guards free text, prints
 * numbers in fixed notation and enforces a byte cap. When the cap is hit, the whole export fails
 * instead of returning a truncated table.
 */
#include "orvex/app/measurements/results_export.hpp"

#include "orvex/app/text/table_cell_text.hpp"

#include "orvex/solver/contract/backend.hpp"
#include "orvex/solver/contract/results.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <system_error>

namespace orvex::app {

namespace {

constexpr std::string_view SAMPLE_RECORD = "sample";
constexpr std::string_view DIAGNOSTIC_RECORD = "diagnostic";
constexpr std::string_view SCHEMA_VERSION = "1";
constexpr std::string_view INFINITE_SWR = "infinite";
constexpr std::string_view ERROR_SEVERITY = "error";
constexpr std::string_view OVER_LIMIT = "Results tabular export exceeds the 64 MiB output limit";

// Folds only ASCII A-Z; all other bytes are kept as they are.
std::string lowered(std::string_view text) {
    std::string result(text);
    std::ranges::transform(result, result.begin(),
                           [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return result;
}

// Appends records to one buffer and refuses any byte past the cap; once
// refused, every later append is refused too.
class RecordWriter {
public:
    explicit RecordWriter(char delimiter) : delimiter_(delimiter) {}

    // Clamped so a large estimate never reserves more than the cap allows to be written.
    void reserve(std::size_t bytes) { text_.reserve(std::min(bytes, RESULTS_TABLE_MAX_BYTES)); }

    // A word of the format, an ID or a number: never quoted, never guarded.
    void plain(std::string_view field) {
        separate();
        put(field);
    }

    // A text as stored in a project or reported by a backend.
    void text(std::string_view field) {
        separate();
        // A field the formula check flags gets a leading apostrophe, placed inside the quotes when
        // quoting is needed.
        const std::string_view guard = starts_like_formula(field) ? "'" : "";
        if (!needs_quotes(field)) {
            put(guard);
            put(field);
            return;
        }
        // Quotes are counted first so the full quoted length is checked in one go. For example,
        // a"b (3 bytes) needs one doubled quote and two enclosing quotes, 6 bytes in all. A quoted
        // field is therefore written whole or not at all.
        std::size_t quotes = 0;
        for (std::size_t at = field.find('"'); at != std::string_view::npos; at = field.find('"', at + 1))
            ++quotes;
        if (!fits(guard.size() + field.size() + quotes + 2))
            return;
        // These appends bypass put because fits has already accepted the total size above.
        text_.push_back('"');
        text_.append(guard);
        // Each run up to and including a quote, then that quote once more.
        for (std::size_t start = 0; start < field.size();) {
            const std::size_t quote = field.find('"', start);
            if (quote == std::string_view::npos) {
                text_.append(field.substr(start));
                break;
            }
            text_.append(field.substr(start, quote + 1 - start));
            text_.push_back('"');
            start = quote + 1;
        }
        text_.push_back('"');
    }

    void number(double value) {
        separate();
        // By contract every exported value is finite; anything else is left
        // empty rather than written as a word a reader would take for text.
        if (!std::isfinite(value))
            return;
        std::array<char, 400> buffer{};  // the smallest subnormal has 324 fraction digits
        // Fixed notation without a precision gives the shortest digits that read back to the same
        // double, never an exponent.
        const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                                std::chars_format::fixed);
        if (error == std::errc{})
            put(std::string_view(buffer.data(), end));
    }

    // An absent value still writes its delimiter, leaving an empty field so later columns stay
    // aligned.
    void optional_number(const std::optional<double>& value) {
        if (value)
            number(*value);
        else
            plain({});
    }

    // Resetting first_ keeps the next record's first field from getting a leading delimiter.
    void end_record() {
        put("\n");
        first_ = true;
    }

    [[nodiscard]] bool refused() const noexcept { return refused_; }
    [[nodiscard]] std::string take() { return std::move(text_); }

private:
    bool needs_quotes(std::string_view field) const noexcept {
        // One find per byte value: each is a memchr, far quicker on long
        // texts than one pass that tests every byte against all four.
        return std::ranges::any_of(std::array{delimiter_, '\n', '\r', '"'},
                                   [field](char c) { return field.find(c) != std::string_view::npos; });
    }

    // Comparing against the cap minus the current size avoids overflow in size plus bytes. This
    // relies on the buffer never exceeding the cap, which holds because every append is checked
    // here first. Once set, refused_ stays set.
    bool fits(std::size_t bytes) {
        if (refused_ || bytes > RESULTS_TABLE_MAX_BYTES - text_.size())
            refused_ = true;
        return !refused_;
    }

    void put(std::string_view bytes) {
        if (fits(bytes.size()))
            text_.append(bytes);
    }

    // The delimiter goes before every field of a record except the first.
    void separate() {
        if (!first_)
            put(std::string_view(&delimiter_, 1));
        first_ = false;
    }

    std::string text_;
    char delimiter_;
    bool first_ = true;
    bool refused_ = false;
};

// Writes the sixteen sample columns in header order, then three empty diagnostic columns.
void write_sample(RecordWriter& out, const ResultRow& row) {
    out.plain(SAMPLE_RECORD);
    out.plain(SCHEMA_VERSION);
    out.plain(analysis_operation_text(row.operation));
    out.plain(row.document_instance_id.to_string());
    std::array<char, 24> revision{};
    const auto end = std::to_chars(revision.data(), revision.data() + revision.size(), row.source_revision).ptr;
    out.plain(std::string_view(revision.data(), end));
    out.text(row.backend_id);
    out.text(row.backend_version);
    out.plain(solver::result_nature_text(row.result_nature));
    out.plain(row.feed_id.to_string());
    out.text(row.feed_name);
    out.number(row.frequency_hz);
    out.plain(result_availability_text(row.availability));
    out.optional_number(row.resistance_ohms);
    out.optional_number(row.reactance_ohms);
    out.optional_number(row.magnitude_ohms);
    // An infinite SWR is written as the word "infinite" because number() would leave a non-finite
    // value empty.
    if (row.swr_infinite)
        out.plain(INFINITE_SWR);
    else
        out.optional_number(row.swr);
    out.plain({});
    out.plain({});
    out.plain({});
    out.end_record();
}

// Fills the two leading columns, leaves the fourteen sample-only columns empty, and puts the
// diagnostic in the last three.
void write_diagnostic(RecordWriter& out, const ResultsDiagnostic& diagnostic) {
    out.plain(DIAGNOSTIC_RECORD);
    out.plain(SCHEMA_VERSION);
    for (int i = 0; i < 14; ++i)  // operation .. swr
        out.plain({});
    out.text(diagnostic.severity);
    out.text(diagnostic.code);
    out.text(diagnostic.message);
    out.end_record();
}

}  // namespace

const std::vector<std::string_view>& results_table_columns() {
    static const std::vector<std::string_view> columns{
        "record_type",     "schema_version",  "operation",           "document_instance_id", "source_revision",
        "backend_id",      "backend_version", "result_nature",       "feed_id",              "feed_name",
        "frequency_hz",    "availability",    "resistance_ohms",     "reactance_ohms",       "magnitude_ohms",
        "swr",             "diagnostic_severity", "diagnostic_code", "diagnostic_message",
    };
    return columns;
}

ResultsTable format_exact_result_table(const RfResultView& view, const std::vector<FeedLabel>& labels) {
    ResultsTable table;
    // One extra slot for the failure diagnostic that may be appended below.
    table.diagnostics.reserve(view.diagnostics.size() + 1);
    for (const solver::BackendDiagnostic& diagnostic : view.diagnostics)
        table.diagnostics.push_back(
            {diagnostic.code, lowered(solver::backend_diagnostic_severity_text(diagnostic.severity)),
             diagnostic.message});
    if (view.failure)
        table.diagnostics.push_back(
            {std::string(domain::code_name(view.failure->code)), std::string(ERROR_SEVERITY), view.failure->detail});
    table.rows = build_result_rows(view, labels);
    return table;
}

domain::Result<std::string> write_results_table(const ResultsTable& table, TableDelimiter delimiter) {
    // The enum's value is used directly as the delimiter byte.
    RecordWriter out(static_cast<char>(delimiter));
    // A sample record is about 200 bytes; one allocation for the usual table.
    out.reserve(256 * (table.rows.size() + table.diagnostics.size() + 1));
    for (const std::string_view column : results_table_columns())
        out.plain(column);
    out.end_record();
    for (const ResultRow& row : table.rows) {
        write_sample(out, row);
        // Stops at the first refusal, since the writer would refuse every later byte anyway.
        if (out.refused())
            break;
    }
    for (const ResultsDiagnostic& diagnostic : table.diagnostics) {
        write_diagnostic(out, diagnostic);
        if (out.refused())
            break;
    }
    // Any refusal discards the partial text and reports the limit error.
    if (out.refused())
        return domain::fail(domain::DomainErrorCode::RfResourceLimitExceeded, std::string(OVER_LIMIT));
    return out.take();
}

domain::DomainError make_rf_series_error(std::string_view message) {
    return domain::make_error(domain::DomainErrorCode::InvalidRfSeries, std::string(message));
}

}  // namespace orvex::app
