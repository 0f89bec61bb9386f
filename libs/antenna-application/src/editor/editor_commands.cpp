/*
 * Carries out editor commands on an EditorState. run_command visits the command's variant through
 * CommandRunner, which gives each command a handler. Project transitions such as open, new,
 * recovery and close run at once when the document has no unsaved changes. Otherwise they are
 * parked in state.pending_action until SaveAndContinue, DiscardAndContinue, CancelParkedTransition
 * or a FileChosen result decides them. An outcome that closes the window sets exit_confirmed,
 * which lets the later window-close request through. Shortcut actions map one to one onto
 * payload-free commands.
 */
#include "orvex/app/editor/editor_commands.hpp"

#include "orvex/app/analysis/analysis_commands.hpp"
#include "orvex/app/editor/mode_offers.hpp"
#include "orvex/app/measurements/measurement_history.hpp"
#include "orvex/app/measurements/measurement_rows.hpp"
#include "orvex/app/project/project_commands_model.hpp"
#include "orvex/app/text/texts.hpp"

#include <utility>

namespace orvex::app {

namespace {

io::UiLanguage language_of(const EditorState& state) noexcept { return state.session.editor_settings.language(); }

bool project_is_clean(const EditorState& state) noexcept {
    return !domain::has_unsaved_changes(state.session.live_document);
}

// The editor is reset only when the report says the project was replaced. The sweep fields are
// reset after that, because the general reset also resets the analysis state, and they are reset
// only when the report carries a range.
Outcome perform_project_transition(EditorState& state, ProjectTransition transition, UnsavedChangesDecision decision) {
    TransitionReport report =
        run_project_transition(state.session, std::move(transition), std::move(decision), language_of(state));
    if (report.project_replaced) {
        reset_editor_state_after_transition(state);
        if (report.sweep_range) {
            reset_sweep_fields(state.analysis, report.sweep_range->start_hz, report.sweep_range->stop_hz,
                               state.decimal_separator, preferred_frequency_unit(state.applied_suite_settings));
        }
    }
    return std::move(report.outcome);
}

// A clean document has nothing to lose, so it runs at once with a discard decision. Otherwise the
// transition replaces any parked one and waits; none is returned.
Outcome run_or_park_transition(EditorState& state, ProjectTransition transition) {
    if (project_is_clean(state))
        return perform_project_transition(state, std::move(transition), UnsavedChangesDecision::discard());
    state.pending_action = std::move(transition);
    return Outcome::none();
}

// Takes the parked transition out and runs it with the decision.
Outcome continue_parked_transition(EditorState& state, UnsavedChangesDecision decision) {
    // With nothing parked, a decision does nothing. std::move leaves the optional engaged with a
    // moved-from value, so the reset is what marks it empty before the transition runs.
    if (!state.pending_action) return Outcome::none();
    ProjectTransition action = std::move(*state.pending_action);
    state.pending_action.reset();
    return perform_project_transition(state, std::move(action), std::move(decision));
}

Outcome recover_newest_snapshot(EditorState& state) {
    // A failed candidate lookup is returned as the outcome itself, and no transition is parked.
    auto candidate = newest_free_recovery_candidate(state.session, language_of(state));
    if (!candidate) return std::move(candidate).error();
    return run_or_park_transition(state, ProjectTransition{ProjectTransition::RestoreRecovery{std::move(*candidate)}});
}

// Exit and the window's close request: unsaved work waits for the Unsaved
// changes window as Close.
void park_close(EditorState& state) { state.pending_action = ProjectTransition{ProjectTransition::Close{}}; }

// A clean exit returns a closing outcome, and run_command then sets exit_confirmed. A dirty exit
// parks Close and leaves the window alone.
Outcome request_exit(EditorState& state) {
    if (project_is_clean(state)) return Outcome::closing_window();
    park_close(state);
    return Outcome::none();
}

// The window closes by itself unless told otherwise.
Outcome request_window_close(EditorState& state) {
    // After a confirmed exit, or with nothing unsaved, none lets the close go ahead. Otherwise
    // Close is parked and the window is held open.
    if (state.exit_confirmed || project_is_clean(state)) return Outcome::none();
    park_close(state);
    return Outcome::keeping_window_open();
}

Outcome save_and_continue(EditorState& state) {
    // With no current path, a file chooser is requested first. The parked transition stays until
    // the matching FileChosen arrives.
    if (!state.session.current_path) return Outcome::choosing_file(FileChoice::SavePathForTransition);
    return continue_parked_transition(state, UnsavedChangesDecision::save_to_current_path());
}

Outcome continue_with_chosen_file(EditorState& state, EditorCommand::FileChosen chosen) {
    switch (chosen.choice) {
        case FileChoice::ProjectToOpen:
            // A chooser closed without a path does nothing.
            if (!chosen.path) return Outcome::none();
            return run_or_park_transition(state, ProjectTransition{ProjectTransition::Open{std::move(*chosen.path)}});
        case FileChoice::SaveAsPath:
            // Save As is independent of any parked transition and leaves it in place.
            return save_to_chosen_path(state.session, chosen.path, language_of(state));
        case FileChoice::SavePathForTransition:
            // The one way the question stays open after a button.
            if (!chosen.path) return save_path_required(language_of(state));
            return continue_parked_transition(state, UnsavedChangesDecision::save_as(std::move(*chosen.path)));
    }
    // Reached only by a value outside the enumerators.
    return Outcome::none();
}

Outcome set_ui_mode(EditorState& state, UiMode mode) {
    // Choosing the current mode is a no-op, so open edit buffers survive. A real switch drops the
    // buffers, the name form and the section open states. Basic mode also closes the setup window.
    if (state.ui_mode == mode) return Outcome::none();
    state.ui_mode = mode;
    state.property_edit_buffers.clear();
    state.parameter_name_form.reset();
    state.section_open_state.clear();
    if (mode == UiMode::Basic) state.analysis.setup_window_open = false;
    return Outcome::info(
        text(mode == UiMode::Basic ? TextId::BasicModeSelected : TextId::EngineerModeSelected, language_of(state)));
}

Outcome calculate_for_mode(EditorState& state) {
    const domain::AntennaDocument& document = state.session.live_document.document();
    const TextUnits units = command_text_units(state);
    // Modes that offer ModeOffer::ChosenBackend start a single calculation; all others start a
    // physical calculation.
    return mode_offers(state.ui_mode, ModeOffer::ChosenBackend)
               ? start_single_calculation(state.analysis, document, units)
               : start_physical_calculation(state.analysis, document, units);
}

Outcome restore_measurement_record(EditorState& state, const domain::ObjectId& record) {
    const domain::Result<domain::EditOutcome> restored =
        restore_measurement(state.analysis.measurement_history, record, state.session.live_document);
    // Only a restore that happened can leave the optimization's preview stale.
    if (restored) discard_stale_optimization_preview(state.analysis, state.session.live_document.document().revision);
    return measurement_restore_outcome(restored, language_of(state));
}

void start_measure_tool(ViewportUiState& viewport) {
    // The previous tool's unfinished interaction is cancelled before the tool changes.
    cancel_viewport_interaction(viewport);
    viewport.tool = ViewportTool::Measure;
}

// Visitor over EditorCommand's variant, with one overload per alternative. Overloads that take a
// reference move their payload out of the command, which run_command owns by value.
struct CommandRunner {
    EditorState& state;

    Outcome operator()(EditorCommand::NewAntenna) const {
        // This only opens a fresh wizard using the current decimal separator. The project is not
        // touched and nothing is parked.
        state.wizard = new_antenna_wizard_state(state.decimal_separator);
        return Outcome::none();
    }
    Outcome operator()(EditorCommand::Open) const { return Outcome::choosing_file(FileChoice::ProjectToOpen); }
    Outcome operator()(EditorCommand::OpenRecent& open) const {
        return run_or_park_transition(state, ProjectTransition{ProjectTransition::Open{std::move(open.path)}});
    }
    Outcome operator()(EditorCommand::StartNewProject& start) const {
        return run_or_park_transition(state, ProjectTransition{ProjectTransition::New{std::move(start.project)}});
    }
    // The flag selects plain save (false) or save-as (true).
    Outcome operator()(EditorCommand::Save) const { return save_or_save_as(state.session, false); }
    Outcome operator()(EditorCommand::SaveAs) const { return save_or_save_as(state.session, true); }
    Outcome operator()(EditorCommand::Undo) const {
        return undo_last_edit(state.session.live_document, language_of(state));
    }
    Outcome operator()(EditorCommand::Redo) const {
        return redo_last_edit(state.session.live_document, language_of(state));
    }
    Outcome operator()(EditorCommand::RecoverNewestSnapshot) const { return recover_newest_snapshot(state); }
    Outcome operator()(EditorCommand::Exit) const { return request_exit(state); }
    Outcome operator()(EditorCommand::WindowCloseRequest) const { return request_window_close(state); }
    Outcome operator()(EditorCommand::SaveAndContinue) const { return save_and_continue(state); }
    Outcome operator()(EditorCommand::DiscardAndContinue) const {
        return continue_parked_transition(state, UnsavedChangesDecision::discard());
    }
    Outcome operator()(EditorCommand::CancelParkedTransition) const {
        // Drops the parked transition and keeps the current project as it is.
        state.pending_action.reset();
        return parked_transition_canceled(language_of(state));
    }
    Outcome operator()(EditorCommand::FileChosen& chosen) const {
        return continue_with_chosen_file(state, std::move(chosen));
    }
    Outcome operator()(EditorCommand::SetUiMode set) const { return set_ui_mode(state, set.mode); }
    Outcome operator()(EditorCommand::Calculate) const { return calculate_for_mode(state); }
    Outcome operator()(EditorCommand::CancelWork) const { return cancel_analysis_work(state.analysis); }
    Outcome operator()(EditorCommand::FitView) const {
        state.viewport.fit_requested = true;
        return Outcome::none();
    }
    Outcome operator()(EditorCommand::ResetTool) const {
        cancel_viewport_interaction(state.viewport);
        return Outcome::none();
    }
    Outcome operator()(EditorCommand::MeasureTool) const {
        start_measure_tool(state.viewport);
        return Outcome::none();
    }
    Outcome operator()(EditorCommand::RestoreMeasurement& restore) const {
        return restore_measurement_record(state, restore.record);
    }
};

}  // namespace

Outcome run_command(EditorState& state, EditorCommand command) {
    Outcome outcome = std::visit(CommandRunner{state}, command.value);
    // Recording the confirmed exit makes the WindowCloseRequest that follows return none instead
    // of parking Close again.
    if (outcome.close_window) state.exit_confirmed = true;
    return outcome;
}

EditorCommand command_for_shortcut(ShortcutAction action) noexcept {
    switch (action) {
        case ShortcutAction::NewAntenna:
            return {EditorCommand::NewAntenna{}};
        case ShortcutAction::Open:
            return {EditorCommand::Open{}};
        case ShortcutAction::Save:
            return {EditorCommand::Save{}};
        case ShortcutAction::SaveAs:
            return {EditorCommand::SaveAs{}};
        case ShortcutAction::Undo:
            return {EditorCommand::Undo{}};
        case ShortcutAction::Redo:
            return {EditorCommand::Redo{}};
        case ShortcutAction::ResetTool:
            return {EditorCommand::ResetTool{}};
        case ShortcutAction::CancelWork:
            return {EditorCommand::CancelWork{}};
        case ShortcutAction::Calculate:
            return {EditorCommand::Calculate{}};
        case ShortcutAction::FitView:
            return {EditorCommand::FitView{}};
        case ShortcutAction::MeasureTool:
            return {EditorCommand::MeasureTool{}};
    }
    // Reached only by a value outside the enumerators.
    return {EditorCommand::ResetTool{}};
}

}  // namespace orvex::app
