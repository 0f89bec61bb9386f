/*
 * Turns editor commands (undo, redo, save, project transitions, the start-up open and recovery
 * lookup) into Outcome values for the editor to show, by calling into the live document and the
 * project session. Failures carry the error detail into the message text. Some messages ignore the
 * chosen language and are always in English. run_project_transition dispatches on the requested
 * transition and reports three things: the outcome, whether the project context was replaced, and,
 * for a new antenna, the sweep range to use. A save that has no path returns a request to choose a
 * file instead of writing.
 */
#include "orvex/app/project/project_commands_model.hpp"

#include "orvex/app/project/project_file_naming.hpp"
#include "orvex/app/text/texts.hpp"

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace orvex::app {

namespace {

// Shared by undo and redo. A failed step passes its error detail on unchanged. A successful step
// shows the step's description under the given text and sets clear_property_edits.
Outcome history_step(const domain::Result<domain::ChangeSummary>& step, TextId done, UiLanguage language) {
    if (!step) return Outcome::error(step.error().detail);
    Outcome outcome = Outcome::info(text(done, language, {step->description}));
    outcome.clear_property_edits = true;
    return outcome;
}

// "Saved <name>." or the failure; both English in either language.
Outcome save_result(const domain::Result<SaveReport>& saved, const std::filesystem::path& path) {
    if (!saved) return Outcome::error(text(TextId::SaveFailed, UiLanguage::English, {saved.error().detail}));
    return Outcome::info(text(TextId::ProjectSaved, UiLanguage::English, {project_display_name(path)}));
}

}  // namespace

Outcome undo_last_edit(domain::LiveDocument& live, UiLanguage language) {
    return history_step(domain::undo_edit(live), TextId::EditUndone, language);
}

Outcome redo_last_edit(domain::LiveDocument& live, UiLanguage language) {
    return history_step(domain::redo_edit(live), TextId::EditRedone, language);
}

Outcome save_or_save_as(ProjectSession& session, bool save_as) {
    // Save As, and a plain save on an untitled project, write nothing here. They ask for a path
    // choice, and a chosen path can then be passed to save_to_chosen_path.
    if (save_as || !session.current_path) return Outcome::choosing_file(FileChoice::SaveAsPath);
    // The path is copied before saving because saving reassigns session.current_path. The message
    // names the path that was asked for.
    const std::filesystem::path path = *session.current_path;
    return save_result(save_to_current_path(session), path);
}

Outcome save_to_chosen_path(ProjectSession& session, const std::optional<std::filesystem::path>& chosen,
                            UiLanguage language) {
    // No chosen path counts as a canceled save: nothing is written and an info outcome is
    // returned.
    if (!chosen) return Outcome::info(text(TextId::SaveCanceled, language));
    return save_result(save_project_as(session, *chosen), *chosen);
}

TransitionReport run_project_transition(ProjectSession& session, ProjectTransition transition,
                                        UnsavedChangesDecision decision, UiLanguage language) {
    // Only the New branch fills these, reading them before request.project.document is moved out.
    std::optional<domain::ObjectId> new_antenna;
    std::optional<WizardProject::FrequencyRange> sweep_range;
    bool closing = false;
    // The final else takes every alternative not named before it and treats it as a close.
    const TransitionResult result = std::visit(
        [&](auto&& request) -> TransitionResult {
            using Request = std::decay_t<decltype(request)>;
            if constexpr (std::is_same_v<Request, ProjectTransition::New>) {
                new_antenna = request.project.antenna_id;
                sweep_range = request.project.sweep_range;
                return new_untitled_project(session, std::move(request.project.document), std::move(decision));
            } else if constexpr (std::is_same_v<Request, ProjectTransition::Open>) {
                return open_project_file(session, request.path, std::move(decision));
            } else if constexpr (std::is_same_v<Request, ProjectTransition::RestoreRecovery>) {
                return restore_recovery_candidate(session, std::move(request.candidate), std::move(decision));
            } else {
                closing = true;
                return close_project(session, std::move(decision));
            }
        },
        std::move(transition.value));

    // In each report the second member is true only for a completed transition that did not close
    // the window.
    if (!result) return {Outcome::error(text(TextId::TransitionFailed, language, {result.error().detail})), false, {}};
    // An unsaved-changes question left open is reported as a canceled transition, and the session
    // is left as it was.
    if (requires_decision(result)) return {Outcome::info(text(TextId::TransitionCanceled, language)), false, {}};
    // The window is about to close: nothing to say, nothing to start over.
    if (closing) return {Outcome::closing_window(), false, {}};
    // Open and recovery restore report plain completion. Only New selects its antenna's component
    // and passes its sweep range on.
    if (!new_antenna) return {Outcome::info(text(TextId::TransitionCompleted, language)), true, {}};
    Outcome created = Outcome::info(text(TextId::NewAntennaCreated, language));
    created.select = EditorSelection{EditorSelection::Component{*new_antenna}};
    return {std::move(created), true, sweep_range};
}

TransitionReport open_startup_project(ProjectSession& session, const std::filesystem::path& path) {
    // Discard means unsaved changes in the start project never block the project named at
    // start-up.
    const TransitionResult opened = open_project_file(session, path, UnsavedChangesDecision::discard());
    if (!opened)
        return {Outcome::error(text(TextId::StartupProjectRejected, UiLanguage::English, {opened.error().detail})),
                false, {}};
    if (requires_decision(opened)) return {};  // cannot happen with Discard
    return {Outcome::info(text(TextId::StartupProjectOpened, UiLanguage::English, {project_display_name(path)})), true,
            {}};
}

std::expected<io::RecoveryCandidate, Outcome> newest_free_recovery_candidate(const ProjectSession& session,
                                                                             UiLanguage language) {
    // The listing leaves out every snapshot a running editor holds and puts
    // the newest first.
    std::vector<io::RecoveryCandidate> candidates = io::take_recovery_candidates(list_recovery_candidates(session));
    // With no free snapshot the caller gets a warning outcome instead of a candidate.
    if (candidates.empty()) return std::unexpected(Outcome::warning(text(TextId::NoRecoverySnapshot, language)));
    return std::move(candidates.front());
}

Outcome parked_transition_canceled(UiLanguage language) {
    return Outcome::info(text(TextId::TransitionCanceled, language));
}

// Used when a save needs a path that the command did not supply.
Outcome save_path_required(UiLanguage language) { return Outcome::warning(text(TextId::SavePathRequired, language)); }

Outcome new_antenna_canceled(UiLanguage language) { return Outcome::info(text(TextId::NewAntennaCanceled, language)); }

}  // namespace orvex::app
