/*
 * Carries out the editor's project commands on app.session: open, save, undo, redo, recovery, exit
 * and the new-antenna wizard. A transition that would lose unsaved work is parked in
 * app.pending_action until the user decides. run_or_park_transition runs at once on a clean
 * document and parks otherwise. The parked action is later resolved by save_and_continue,
 * discard_and_continue or cancel_parked_transition. Every path that runs a parked action goes
 * through continue_parked_transition, and perform_project_transition is what runs it. When the
 * project was replaced, that function resets editor state and the sweep fields. Results come back
 * as app::Outcome values for the caller to show.
 */
#include "orvex/editor/project/project_commands.hpp"

#include "orvex/app/analysis/analysis_runtime.hpp"
#include "orvex/app/project/project_commands_model.hpp"
#include "orvex/app/project/project_file_naming.hpp"
#include "orvex/app/text/texts.hpp"
#include "orvex/editor/analysis/analysis_views.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace orvex::editor {

namespace {

// Rebuilt on each call, so the filter's translated name follows the current interface language.
dialogs::FileNameFilter project_filter(const EditorApp& app) {
    return {std::string(app::project_file_filter_name(interface_language(app))),
            std::string(app::PROJECT_FILE_EXTENSION)};
}

// The document is clean when it has no unsaved changes. Only then may a transition run without
// asking.
bool project_is_clean(const EditorApp& app) noexcept { return !domain::has_unsaved_changes(live_document(app)); }

std::optional<std::filesystem::path> choose_save_path(EditorApp& app) {
    // The extension is settled before the replace question, so the question
    // is about the file that will really be written.
    return file_dialogs(app).choose_file_to_save(project_filter(app), app::PROPOSED_PROJECT_FILE_NAME,
                                                 [](const std::filesystem::path& picked) {
                                                     return app::complete_project_file_name(picked);
                                                 });
}

// Takes the parked transition out and runs it with the decision.
app::Outcome continue_parked_transition(EditorApp& app, app::UnsavedChangesDecision decision) {
    if (!app.pending_action) return app::Outcome::none();
    // pending_action is cleared before the transition runs, so a later frame cannot run the same
    // action again.
    PendingProjectAction action = std::move(*app.pending_action);
    app.pending_action.reset();
    return perform_project_transition(app, std::move(action), std::move(decision));
}

}  // namespace

dialogs::FileDialogs& file_dialogs(EditorApp& app) {
    // Created on first use and kept in app for every later chooser.
    if (!app.file_dialogs) app.file_dialogs = dialogs::make_native_file_dialogs();
    // The language may have changed since the last chooser.
    const UiLanguage language = interface_language(app);
    const auto words = [language](app::TextId id) { return std::string(app::text(id, language)); };
    app.file_dialogs->use_texts({.cancel = words(app::TextId::FileChooserCancel),
                                 .open = words(app::TextId::FileChooserOpen),
                                 .save = words(app::TextId::FileChooserSave),
                                 .replace = words(app::TextId::FileChooserReplace),
                                 .replace_question = words(app::TextId::FileChooserReplaceQuestion)});
    // The reference stays valid while app.file_dialogs holds the object.
    return *app.file_dialogs;
}

app::Outcome perform_project_transition(EditorApp& app, app::ProjectTransition transition,
                                        app::UnsavedChangesDecision decision) {
    app::TransitionReport report =
        app::run_project_transition(app.session, std::move(transition), std::move(decision), interface_language(app));
    // Editor state and sweep fields are reset only when the project was actually replaced. A
    // transition that did not replace it leaves them as they are.
    if (report.project_replaced) {
        reset_editor_state_after_transition(app);
        // The sweep fields are reset only when the report carries a range. They take its start and
        // stop in Hz, formatted with the app's separator and preferred unit.
        if (report.sweep_range) {
            app::reset_sweep_fields(app.analysis, report.sweep_range->start_hz, report.sweep_range->stop_hz,
                                    app.decimal_separator, preferred_frequency_unit(app));
        }
    }
    return std::move(report.outcome);
}

app::Outcome run_or_park_transition(EditorApp& app, app::ProjectTransition transition) {
    // With no unsaved work, discarding loses nothing.
    if (project_is_clean(app))
        return perform_project_transition(app, std::move(transition), app::UnsavedChangesDecision::discard());
    // Once parked, the transition waits here, and the unsaved-changes window opens while
    // pending_action holds it.
    app.pending_action = std::move(transition);
    return app::Outcome::none();
}

// This only asks for the chooser. The chooser itself runs in choose_file_and_continue with
// ProjectToOpen.
app::Outcome choose_and_open_project(EditorApp& /*app*/) {
    // The file is read only when the transition runs.
    return app::Outcome::choosing_file(app::FileChoice::ProjectToOpen);
}

app::Outcome save_or_save_as(EditorApp& app, bool save_as) { return app::save_or_save_as(app.session, save_as); }

app::Outcome undo_last_edit(EditorApp& app) {
    return app::undo_last_edit(app.session.live_document, interface_language(app));
}

app::Outcome redo_last_edit(EditorApp& app) {
    return app::redo_last_edit(app.session.live_document, interface_language(app));
}

void open_new_antenna_wizard(EditorApp& app) { app.wizard = app::new_antenna_wizard_state(app.decimal_separator); }

app::Outcome recover_newest_snapshot(EditorApp& app) {
    auto candidate = app::newest_free_recovery_candidate(app.session, interface_language(app));
    // A missing candidate returns the lookup's error outcome as it is.
    if (!candidate) return std::move(candidate).error();
    app::ProjectTransition restore{app::ProjectTransition::RestoreRecovery{std::move(*candidate)}};
    return run_or_park_transition(app, std::move(restore));
}

app::Outcome request_exit(EditorApp& app) {
    // A dirty project parks a Close instead, and the unsaved-changes window asks about it.
    if (project_is_clean(app)) return app::Outcome::closing_window();
    app.pending_action = PendingProjectAction{PendingProjectAction::Close{}};
    return app::Outcome::none();
}

app::Outcome save_and_continue(EditorApp& app) {
    // Without a current path it first asks for one. The answer comes back through
    // choose_file_and_continue with SavePathForTransition.
    if (!app.session.current_path) return app::Outcome::choosing_file(app::FileChoice::SavePathForTransition);
    return continue_parked_transition(app, app::UnsavedChangesDecision::save_to_current_path());
}

app::Outcome discard_and_continue(EditorApp& app) {
    return continue_parked_transition(app, app::UnsavedChangesDecision::discard());
}

app::Outcome cancel_parked_transition(EditorApp& app) {
    // Dropping the parked action closes the unsaved-changes window.
    app.pending_action.reset();
    return app::parked_transition_canceled(interface_language(app));
}

app::Outcome choose_file_and_continue(EditorApp& app, app::FileChoice choice) {
    switch (choice) {
        case app::FileChoice::ProjectToOpen: {
            std::optional<std::filesystem::path> chosen =
                file_dialogs(app).choose_filtered_file_to_open(project_filter(app));
            // A canceled chooser changes nothing.
            if (!chosen) return app::Outcome::none();
            app::ProjectTransition open{app::ProjectTransition::Open{std::move(*chosen)}};
            return run_or_park_transition(app, std::move(open));
        }
        case app::FileChoice::SaveAsPath:
            // The chosen path is passed on as an optional. A canceled chooser is left to
            // save_to_chosen_path to report.
            return app::save_to_chosen_path(app.session, choose_save_path(app), interface_language(app));
        case app::FileChoice::SavePathForTransition: {
            std::optional<std::filesystem::path> path = choose_save_path(app);
            // The one way the question stays open after a button.
            if (!path) return app::save_path_required(interface_language(app));
            return continue_parked_transition(app, app::UnsavedChangesDecision::save_as(std::move(*path)));
        }
    }
    // Reached only for a choice value outside the three cases.
    return app::Outcome::none();
}

}  // namespace orvex::editor
