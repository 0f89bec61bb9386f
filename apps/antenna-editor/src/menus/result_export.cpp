/*
 * Exports the shown analysis result to a file the user picks. export_results builds the result
 * view for the live document's revision and turns it into bytes of the chosen kind. It then asks
 * for a path, using a filter and default name for that kind, and writes the file atomically. Every
 * exit returns an Outcome: nothing to export, a cancelled dialog, a failure or success.
 */
#include "orvex/app/analysis/analysis_runtime.hpp"
#include "orvex/app/measurements/result_export_command.hpp"
#include "orvex/app/project/project_file_naming.hpp"
#include "orvex/app/results/result_card_model.hpp"
#include "orvex/editor/menus/menus.hpp"
#include "orvex/io/storage/atomic_file.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace orvex::editor {

namespace {

// A name typed without an extension gets the kind's own, as the filter
// suggests; a name with any extension is kept as typed.
std::filesystem::path with_extension(const std::filesystem::path& picked, app::ResultExportKind kind) {
    // A path with no file name part is also returned unchanged. Otherwise "results" becomes
    // "results" plus "." and the kind's extension.
    if (picked.has_extension() || !picked.has_filename()) return picked;
    std::filesystem::path completed = picked;
    completed += "." + std::string(app::result_export_extension(kind));
    return completed;
}

}  // namespace

app::Outcome export_results(EditorApp& app, app::ResultExportKind kind) {
    const domain::LiveDocument& live = live_document(app);
    const app::RfResultView view = app::build_shown_result_view(app.analysis, live.document().revision);
    // Nothing exportable ends here as a warning, before any bytes are built or a dialog opens.
    if (!app::has_exportable_result(view)) return app::Outcome::warning(app::result_export_nothing_text());
    // Bytes are built before the dialog, so a build failure never asks the user for a path.
    const domain::Result<std::string> bytes = app::build_result_export_bytes(
        view, kind, app::feed_display_labels(live.document()), app.analysis.result_cursor);
    if (!bytes) return app::Outcome::error(app::result_export_failed_text(bytes.error()));

    const dialogs::FileNameFilter filter{std::string(app::result_export_filter_name(interface_language(app))),
                                         std::string(app::result_export_extension(kind))};
    const std::optional<std::filesystem::path> path = file_dialogs(app).choose_file_to_save(
        filter, app::result_export_file_name(kind),
        [kind](const std::filesystem::path& picked) { return with_extension(picked, kind); });
    if (!path) return app::Outcome::info(app::result_export_canceled_text());

    const auto written = io::write_file_atomically(nullptr, *path, *bytes, io::RESULT_EXPORT_WRITE_CODES);
    if (!written) return app::Outcome::error(app::result_export_failed_text(written.error()));
    // The byte count comes from the write result; the path is converted lossily to UTF-8 for
    // display.
    app::Outcome outcome =
        app::Outcome::info(app::result_export_written_text(written->bytes_written, app::lossy_utf8(path->string())));
    // Written, though a system crash soon after might bring the old file back.
    if (written->durability_warning) outcome.then(app::Outcome::warning(written->durability_warning->detail));
    return outcome;
}

}  // namespace orvex::editor
