#pragma once

#include "orvex/app/results/rf_projection.hpp"
#include "orvex/domain/values/error.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvex::app {

// ---------------------------------------------------------------------------
// The comma- and tab-separated table of a published result: a header, one
// "sample" record per result row and one "diagnostic" record per backend
// remark (and the failure, when there is one). Built in memory, never larger
// than RESULTS_TABLE_MAX_BYTES; the caller writes it with the atomic writer.
// ---------------------------------------------------------------------------

enum class TableDelimiter : char { Comma = ',', Tab = '\t' };

inline constexpr std::size_t RESULTS_TABLE_MAX_BYTES = 67'108'864;

struct ResultsDiagnostic {
    std::string code;
    std::string severity;  // "info", "warning" or "error"
    std::string message;
    friend bool operator==(const ResultsDiagnostic&, const ResultsDiagnostic&) = default;
};

struct ResultsTable {
    std::vector<ResultRow> rows;
    std::vector<ResultsDiagnostic> diagnostics;
    friend bool operator==(const ResultsTable&, const ResultsTable&) = default;
};

// The 19 column names, in file order.
[[nodiscard]] const std::vector<std::string_view>& results_table_columns();

// The rows of build_result_rows, then the backend's remarks in order and the
// failure last (its code's name, severity "error").
[[nodiscard]] ResultsTable format_exact_result_table(const RfResultView& view, const std::vector<FeedLabel>& labels);

// The whole file. Numbers are the shortest text that reads back exactly, never
// with an exponent. Texts that came from a project or a backend and begin with
// '=', '+', '-', '@', a tab or a CR get a leading "'" so a spreadsheet shows
// them as text instead of running them as a formula. Text past the cap fails
// with RfResourceLimitExceeded and nothing is returned.
[[nodiscard]] domain::Result<std::string> write_results_table(const ResultsTable& table, TableDelimiter delimiter);

// InvalidRfSeries with the message as detail.
[[nodiscard]] domain::DomainError make_rf_series_error(std::string_view message);

}  // namespace orvex::app
