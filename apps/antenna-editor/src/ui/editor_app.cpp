/*
 * Builds the editor's application state from a loaded project session and routes command outcomes
 * back into it. create_editor_app gathers recovery candidates, session problems and the suite
 * settings load into one startup outcome, builds the editor state, sets the decimal separator, and
 * then shows that outcome. run_editor_command passes a command to app::run_command and hands the
 * result to show_outcome. show_outcome keeps messages per frame, applies selection and view
 * requests, and when a file choice is asked for, runs the modal chooser and feeds the answer back
 * as a FileChosen command. The decimal separator is cached together with the language it was
 * derived for, so it is recomputed only when the interface language changes.
 */
#include "orvex/editor/ui/editor_app.hpp"

#include "orvex/app/analysis/calculation_dispatch.hpp"
#include "orvex/app/project/project_commands_model.hpp"
#include "orvex/app/shell/startup_status.hpp"
#include "orvex/app/text/number_text.hpp"
#include "orvex/app/text/texts.hpp"
#include "orvex/editor/ui/file_choosers.hpp"
#include "orvex/platform/languages.hpp"

#include <utility>
#include <variant>

namespace orvex::editor {

namespace {

// No error gives no detail, so startup_status sees nothing to report for that source.
std::optional<std::string> detail_of(const std::optional<domain::DomainError>& error) {
    if (!error) return std::nullopt;
    return error->detail;
}

// Only the first of the platform's preferred languages counts; an empty list asks the separator
// rule with no language at all.
char decimal_separator_of_user() {
    const std::vector<std::string> languages = platform::preferred_ui_languages();
    return app::decimal_separator_for_language(languages.empty() ? std::optional<std::string_view>{}
                                                                 : std::optional<std::string_view>{languages.front()});
}

}  // namespace

// With no settings path, this returns nullopt and create_editor_app leaves the suite settings
// default-constructed.
std::optional<std::filesystem::path> user_suite_settings_file() {
    auto path = suite::application_settings_path();
    if (!path) return std::nullopt;
    return std::move(*path);
}

EditorApp create_editor_app(app::ProjectSession session,
                            const std::optional<std::filesystem::path>& suite_settings_file) {
    // Counted before session is moved into the editor state below, because the session cannot be
    // read after that move.
    const std::size_t recovery_count = app::list_recovery_candidates(session).candidates.size();
    const auto now = std::chrono::steady_clock::now();
    suite::SettingsLoad suite_settings;
    // Without a file, suite_settings stays default-constructed, so its watch, applied settings and
    // error come from that default.
    if (suite_settings_file) suite_settings = suite::load_application_settings_at(*suite_settings_file, now);
    std::optional<std::string> suite_error;
    if (suite_settings.error) suite_error = suite_settings.error->text;
    app::Outcome status = app::startup_status(recovery_count, detail_of(session.recovery_problem),
                                              detail_of(session.settings_problem), suite_error);
    const io::EditorSettings& settings = session.editor_settings;
    // Language and theme are copied out now because settings refers into session, which is moved
    // on the next line.
    const UiLanguage language = settings.language();
    const ThemePreference theme = settings.theme();
    EditorApp app{app::create_editor_state(std::move(session), now)};
    app.settings_watch = suite_settings.watch;
    app.applied_suite_settings = suite_settings.watch.applied;
    // The platform separator is kept so follow_interface_separator can recompute later without
    // asking the platform again.
    app.platform_decimal_separator = decimal_separator_of_user();
    app.separator_language = language;
    app.decimal_separator = app::decimal_separator_for_interface(language, app.platform_decimal_separator);
    show_outcome(app, std::move(status));
    app.settings_draft_language = language;
    app.settings_draft_theme = theme;
    return app;
}

void show_outcome(EditorApp& app, app::Outcome outcome) {
    for (app::Message& message : outcome.messages) {
        // The first message in a new frame drops the previous frame's list, so frame_messages only
        // ever holds the current frame's messages, and status_line ends as the last message's
        // text.
        if (app.messages_frame != app.frame_number) {
            app.frame_messages.clear();
            app.messages_frame = app.frame_number;
        }
        app.status_line = message.text;
        app.frame_messages.push_back(std::move(message));
    }
    if (outcome.clear_property_edits) clear_property_edits(app);
    if (outcome.select) app.selection = std::move(*outcome.select);
    if (outcome.fit_view) app.viewport.fit_requested = true;
    // The chooser is modal: the command goes on in this very frame.
    if (outcome.choose_file) {
        const app::FileChoice choice = *outcome.choose_file;
        std::optional<std::filesystem::path> chosen =
            choose_project_file(file_dialogs(app), choice, interface_language(app));
        // A cancelled chooser sends nullopt; the command's own outcome goes through show_outcome
        // again and may ask for another chooser.
        run_editor_command(app, {app::EditorCommand::FileChosen{choice, std::move(chosen)}});
    }
}

app::Outcome open_startup_project(EditorApp& app, const std::filesystem::path& path) {
    app::TransitionReport opened = app::open_startup_project(app.session, path);
    // Editor state is reset only when the transition really replaced the project; the outcome is
    // returned for the caller to show.
    if (opened.project_replaced) app::reset_editor_state_after_transition(app);
    return std::move(opened.outcome);
}

const domain::LiveDocument& live_document(const EditorApp& app) noexcept { return app.session.live_document; }

const io::EditorSettings& editor_settings(const EditorApp& app) noexcept { return app.session.editor_settings; }

UiLanguage interface_language(const EditorApp& app) noexcept { return editor_settings(app).language(); }

void clear_property_edits(EditorApp& app) {
    app.property_edit_buffers.clear();
    app.parameter_name_form.reset();
}

void follow_interface_separator(EditorApp& app) noexcept {
    const UiLanguage language = interface_language(app);
    // Recomputing only on a language change keeps this cheap enough to call every frame.
    if (language == app.separator_language) return;
    app.separator_language = language;
    app.decimal_separator = app::decimal_separator_for_interface(language, app.platform_decimal_separator);
}

void run_editor_command(EditorApp& app, app::EditorCommand command) {
    show_outcome(app, app::run_command(app, std::move(command)));
}

void set_ui_mode(EditorApp& app, UiMode mode) { run_editor_command(app, {app::EditorCommand::SetUiMode{mode}}); }

void open_new_antenna_wizard(EditorApp& app) { run_editor_command(app, {app::EditorCommand::NewAntenna{}}); }

// Each call creates the dialogs on first use and refreshes their texts to the current interface
// language.
dialogs::FileDialogs& file_dialogs(EditorApp& app) {
    return file_dialogs_in(app.file_dialogs, interface_language(app));
}

}  // namespace orvex::editor
