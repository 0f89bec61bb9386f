#include "orvex/editor/project/project_commands.hpp"

#include "orvex/app/analysis/analysis_runtime.hpp"
#include "orvex/app/project/project_file_naming.hpp"
#include "orvex/editor/analysis/analysis_views.hpp"
#include "orvex/editor/shell/window_shell.hpp"
#include "orvex/io/recovery/recovery.hpp"

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace orvex::editor {

namespace {

dialogs::FileNameFilter project_filter() {
    return {std::string(app::PROJECT_FILE_FILTER_NAME), std::string(app::PROJECT_FILE_EXTENSION)};
}

bool project_is_clean(const EditorApp& app) noexcept { return !domain::has_unsaved_changes(live_document(app)); }

// What a completed New leaves for the editor once the document has moved
// into the session.
struct NewProjectFacts {
    domain::ObjectId antenna_id;
    std::optional<app::WizardProject::FrequencyRange> sweep_range;
};

void report_history_step(EditorApp& app, const domain::Result<domain::ChangeSummary>& step, std::string_view english,
                         std::string_view ukrainian) {
    if (!step) {
        // The half-typed texts stay: nothing was restored over them.
        app.status_line = step.error().detail;
        return;
    }
    app.status_line = std::string(localized(interface_language(app), english, ukrainian));
    app.status_line += ": ";
    app.status_line += step->description;
    app.property_edit_buffers.clear();
}

}  // namespace

dialogs::FileDialogs& file_dialogs(EditorApp& app) {
    if (!app.file_dialogs) app.file_dialogs = dialogs::make_native_file_dialogs();
    return *app.file_dialogs;
}

void perform_project_transition(EditorApp& app, app::ProjectTransition transition,
                                app::UnsavedChangesDecision decision, FrameContext* context) {
    const UiLanguage language = interface_language(app);
    std::optional<NewProjectFacts> new_project;
    bool closing = false;
    const app::TransitionResult result = std::visit(
        [&](auto&& request) -> app::TransitionResult {
            using Request = std::decay_t<decltype(request)>;
            if constexpr (std::is_same_v<Request, app::ProjectTransition::New>) {
                new_project = NewProjectFacts{request.project.antenna_id, request.project.sweep_range};
                return app::new_untitled_project(app.session, std::move(request.project.document),
                                                 std::move(decision));
            } else if constexpr (std::is_same_v<Request, app::ProjectTransition::Open>) {
                return app::open_project_file(app.session, request.path, std::move(decision));
            } else if constexpr (std::is_same_v<Request, app::ProjectTransition::RestoreRecovery>) {
                return app::restore_recovery_candidate(app.session, std::move(request.candidate), std::move(decision));
            } else {
                closing = true;
                return app::close_project(app.session, std::move(decision));
            }
        },
        std::move(transition.value));

    if (!result) {
        app.status_line = std::string(localized(language, "Project transition failed", "Помилка переходу проєкту"));
        app.status_line += ": ";
        app.status_line += result.error().detail;
        return;
    }
    if (app::requires_decision(result)) {
        app.status_line = std::string(localized(language, "Operation canceled; current project preserved.",
                                                "Операцію скасовано; поточний проєкт збережено."));
        return;
    }
    if (closing) {
        // The window is about to close: no status, no reset.
        app.exit_confirmed = true;
        if (context != nullptr) context->send_close();
        return;
    }
    reset_editor_state_after_transition(app);
    if (new_project) {
        app.selection = EditorSelection{EditorSelection::Component{new_project->antenna_id}};
        if (new_project->sweep_range) {
            app::reset_sweep_fields(app.analysis, new_project->sweep_range->start_hz, new_project->sweep_range->stop_hz,
                                    app.decimal_separator, preferred_frequency_unit(app));
        }
        app.status_line = std::string(
            localized(language, "New feed-ready antenna created from an approximate wavelength-based template.",
                      "Нову антену з точкою живлення створено з наближеного шаблону за довжиною хвилі."));
        return;
    }
    app.status_line = std::string(localized(language, "Project transition completed.", "Перехід проєкту завершено."));
}

void run_or_park_transition(EditorApp& app, app::ProjectTransition transition) {
    if (project_is_clean(app)) {
        perform_project_transition(app, std::move(transition), app::UnsavedChangesDecision::discard());
    } else {
        app.pending_action = std::move(transition);
    }
}

void choose_and_open_project(EditorApp& app) {
    std::optional<std::filesystem::path> chosen = file_dialogs(app).choose_filtered_file_to_open(project_filter());
    if (!chosen) return;
    // The file is read only when the transition runs.
    run_or_park_transition(app, app::ProjectTransition{app::ProjectTransition::Open{std::move(*chosen)}});
}

std::optional<std::filesystem::path> choose_save_path(EditorApp& app) {
    // The extension is settled before the replace question, so the question
    // is about the file that will really be written.
    return file_dialogs(app).choose_file_to_save(project_filter(), app::PROPOSED_PROJECT_FILE_NAME,
                                                 [](const std::filesystem::path& picked) {
                                                     return app::complete_project_file_name(picked);
                                                 });
}

void save_or_save_as(EditorApp& app, bool save_as) {
    const bool to_current_path = !save_as && app.session.current_path.has_value();
    std::filesystem::path path;
    if (to_current_path) {
        path = *app.session.current_path;
    } else {
        std::optional<std::filesystem::path> chosen = choose_save_path(app);
        if (!chosen) {
            app.status_line = std::string(localized(interface_language(app), "Save canceled.", "Збереження скасовано."));
            return;
        }
        path = std::move(*chosen);
    }
    const domain::Result<app::SaveReport> saved =
        to_current_path ? app::save_to_current_path(app.session) : app::save_project_as(app.session, path);
    if (!saved) {
        app.status_line = "Save failed; dirty state was preserved: " + saved.error().detail;
        return;
    }
    app.status_line = "Saved " + project_display_name(path) + ".";
}

void undo_last_edit(EditorApp& app) {
    report_history_step(app, domain::undo_edit(app.session.live_document), "Undid", "Скасовано");
}

void redo_last_edit(EditorApp& app) {
    report_history_step(app, domain::redo_edit(app.session.live_document), "Redid", "Повторено");
}

void open_new_antenna_wizard(EditorApp& app) { app.wizard = app::new_antenna_wizard_state(app.decimal_separator); }

void recover_newest_snapshot(EditorApp& app) {
    // The listing leaves out every snapshot a running editor holds (this one
    // included), so the first candidate is the newest one free to take.
    std::vector<io::RecoveryCandidate> candidates =
        io::take_recovery_candidates(app::list_recovery_candidates(app.session));
    if (candidates.empty()) {
        app.status_line = std::string(localized(interface_language(app), "No valid recovery snapshot is available.",
                                                "Немає придатної копії відновлення."));
        return;
    }
    run_or_park_transition(
        app, app::ProjectTransition{app::ProjectTransition::RestoreRecovery{std::move(candidates.front())}});
}

void request_exit(EditorApp& app) {
    if (project_is_clean(app)) {
        app.exit_confirmed = true;
        app.window_close_requested = true;
        return;
    }
    app.pending_action = PendingProjectAction{PendingProjectAction::Close{}};
}

}  // namespace orvex::editor
