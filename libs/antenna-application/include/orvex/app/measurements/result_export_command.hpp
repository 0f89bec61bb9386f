#pragma once

#include "orvex/app/results/result_view_choice.hpp"
#include "orvex/app/results/rf_projection.hpp"
#include "orvex/app/text/texts.hpp"
#include "orvex/domain/values/error.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvex::app {

// ---------------------------------------------------------------------------
// What the Export Results entries write, short of the dialog and the file:
// the bytes of the shown result in the chosen form, the proposed file name
// and the status texts. The window projects the view (build_shown_result_view),
// asks for a path and writes the bytes with io::RESULT_EXPORT_WRITE_CODES.
// ---------------------------------------------------------------------------

// Stored as its byte.
enum class ResultExportKind : std::uint8_t { CsvTable = 0, TsvTable = 1, RfSnapshot = 2 };

// "csv", "tsv" or "json".
[[nodiscard]] std::string_view result_export_extension(ResultExportKind kind) noexcept;

// "orvex-antenna-results." and the extension.
[[nodiscard]] std::string result_export_file_name(ResultExportKind kind);

// The name of the save dialog's one filter, "Result export" in the interface
// language.
[[nodiscard]] std::string_view result_export_filter_name(UiLanguage language) noexcept;

// Whether there is anything to export; without it the command only reports
// result_export_nothing_text().
[[nodiscard]] bool has_exportable_result(const RfResultView& view) noexcept;

// The file's bytes. The snapshot is of the cursor's Feed, else of the Feed
// with the smallest identity; every failure's detail is what the status line
// shows after "Result export failed: ".
[[nodiscard]] domain::Result<std::string> build_result_export_bytes(const RfResultView& view, ResultExportKind kind,
                                                                    const std::vector<FeedLabel>& labels,
                                                                    const std::optional<ResultCursor>& cursor);

// The status line's four outcomes (English only).
[[nodiscard]] std::string result_export_nothing_text();
[[nodiscard]] std::string result_export_written_text(std::uint64_t bytes, std::string_view path);
[[nodiscard]] std::string result_export_canceled_text();
[[nodiscard]] std::string result_export_failed_text(const domain::DomainError& error);

// A copy with each of the three characters replaced by one space: the result
// views pass tab, CR and LF for free text inside their tab-separated texts.
[[nodiscard]] std::string replace_separator_chars(std::string_view text, char first, char second, char third);

// An LF, the eight tab-separated column names of the wire table of the 3-D
// pattern text, and an LF.
void append_wire_table_header(std::string& text);

}  // namespace orvex::app
