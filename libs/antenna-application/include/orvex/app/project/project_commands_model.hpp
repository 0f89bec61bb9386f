#pragma once

#include "orvex/app/project/project_session.hpp"
#include "orvex/app/project/project_transition.hpp"
#include "orvex/app/shell/outcome.hpp"
#include "orvex/domain/document/editing.hpp"
#include "orvex/io/recovery/recovery.hpp"
#include "orvex/io/settings/editor_settings.hpp"

#include <expected>
#include <filesystem>
#include <optional>

namespace orvex::app {

// ---------------------------------------------------------------------------
// The project commands without the window: each runs through the session or
// the live document and says what happened as an Outcome. The window only
// asks for files and brings its own state (selection, viewport, analysis) in
// line with a project that was replaced.
// ---------------------------------------------------------------------------

// Undo and Redo: the verb and the step's description, or the failure's detail
// alone. A step taken drops the half-typed Properties texts; a failure keeps
// them, since nothing was restored over them.
[[nodiscard]] Outcome undo_last_edit(domain::LiveDocument& live, io::UiLanguage language);
[[nodiscard]] Outcome redo_last_edit(domain::LiveDocument& live, io::UiLanguage language);

// Save (false) and Save As… (true): a project with a path is saved there at
// once; Save As, and Save of a project never saved, ask for a path first
// (the save then goes on in save_to_chosen_path).
[[nodiscard]] Outcome save_or_save_as(ProjectSession& session, bool save_as);

// Save As to the path the user chose: "Saved <name>." or why not; no path
// chosen: "Save canceled.".
[[nodiscard]] Outcome save_to_chosen_path(ProjectSession& session,
                                          const std::optional<std::filesystem::path>& chosen,
                                          io::UiLanguage language);

// What a transition did besides its outcome: whether another project
// replaced the current one (a completed New, Open or Restore), so that the
// editor starts its own state over, and the frequency range of a new antenna.
struct TransitionReport {
    Outcome outcome;
    bool project_replaced = false;
    std::optional<WizardProject::FrequencyRange> sweep_range;
};

// Runs the transition through the session. A completed New selects its
// antenna; a completed Close says nothing and closes the window.
[[nodiscard]] TransitionReport run_project_transition(ProjectSession& session, ProjectTransition transition,
                                                      UnsavedChangesDecision decision, io::UiLanguage language);

// The command-line project, opened over the untitled one; English texts.
[[nodiscard]] TransitionReport open_startup_project(ProjectSession& session, const std::filesystem::path& path);

// Recover newest snapshot…: the newest snapshot no running editor holds
// (this one included), or what to say when there is none.
[[nodiscard]] std::expected<io::RecoveryCandidate, Outcome> newest_free_recovery_candidate(
    const ProjectSession& session, io::UiLanguage language);

// Cancel of the Unsaved changes window: the parked transition is dropped.
[[nodiscard]] Outcome parked_transition_canceled(io::UiLanguage language);

// Save of the Unsaved changes window on an untitled project when the user
// closed the chooser: the parked transition stays.
[[nodiscard]] Outcome save_path_required(io::UiLanguage language);

// The New Antenna wizard closed without an antenna.
[[nodiscard]] Outcome new_antenna_canceled(io::UiLanguage language);

}  // namespace orvex::app
