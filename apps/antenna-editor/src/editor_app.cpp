/*
 * Gives read access to the editor's live document and settings, switches the UI mode, and composes
 * the startup status line.
 */
#include "orvex/editor/editor_app.hpp"

#include "orvex/domain/text.hpp"

namespace orvex::editor {

const domain::LiveDocument& live_document(const EditorApp& app) noexcept { return app.live; }

const io::EditorSettings& editor_settings(const EditorApp& app) noexcept { return app.editor_settings; }

UiLanguage interface_language(const EditorApp& app) noexcept { return editor_settings(app).language(); }

void set_ui_mode(EditorApp& app, UiMode mode) {
    if (app.ui_mode == mode) return;
    app.ui_mode = mode;
    // Remembered open sections are cleared on each real mode change. Choosing the current mode
    // again returns early and keeps them, and entering Basic also closes the setup window.
    app.section_open_state.clear();
    if (mode == UiMode::Basic) app.analysis.setup_window_open = false;
    app.status_line = mode == UiMode::Basic ? "Basic mode selected." : "Engineer mode selected.";
}

std::string startup_status_text(std::size_t recovery_candidate_count,
                                const std::optional<std::string>& recovery_problem,
                                const std::optional<std::string>& editor_settings_problem,
                                const std::optional<std::string>& suite_settings_error) {
    std::string text = recovery_candidate_count > 0
                           ? domain::decimal_text(recovery_candidate_count) + " recovery snapshot(s) are available."
                           : std::string("Ready. Create or open a semantic antenna project.");
    // A recovery problem takes precedence: when both it and an editor settings problem exist, only
    // the recovery one is appended, while a suite settings error is always added. For example, two
    // snapshots with only a suite error give the snapshot-count sentence, a space, then the error.
    if (recovery_problem) {
        text += ' ';
        text += *recovery_problem;
    } else if (editor_settings_problem) {
        text += ' ';
        text += *editor_settings_problem;
    }
    if (suite_settings_error) {
        text += ' ';
        text += *suite_settings_error;
    }
    return text;
}

}  // namespace orvex::editor
