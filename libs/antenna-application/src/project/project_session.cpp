/*
 * Holds an open project: the live document with its path and format version, the editor settings,
 * and the recovery snapshot this session owns together with its lock. Each transition (new, open,
 * restore, close) first settles unsaved changes through resolve_unsaved_changes, which proceeds,
 * saves, or returns DecisionRequired with the session untouched. It then settles the session's own
 * recovery file. New, open and restore also install a new document and advance context_generation.
 * Saving records the path among recent projects and removes the session's snapshot once the file
 * is written. Most mutating calls refuse to run off the thread that created the session.
 */
#include "orvex/app/project/project_session.hpp"

#include "orvex/io/project_file/project_file.hpp"
#include "orvex/io/storage/json_limits.hpp"

#include <limits>
#include <string>
#include <utility>

namespace orvex::app {

using domain::DomainError;
using domain::DomainErrorCode;
using domain::fail;
using domain::make_error;
using domain::Result;
using domain::Status;

namespace {

// The generation may reach this value but never wraps. Once it is reached, any transition that
// checks it fails before doing anything.
constexpr std::uint64_t LAST_CONTEXT_GENERATION = std::numeric_limits<std::uint64_t>::max();

Status check_owner_thread(const ProjectSession& session) {
    // owner_thread is the thread that ran create_project_session.
    if (std::this_thread::get_id() != session.owner_thread)
        return fail(DomainErrorCode::WrongThread, "Project session can only mutate on its owner thread");
    return {};
}

Status check_context_generation(const ProjectSession& session) {
    if (session.context_generation == LAST_CONTEXT_GENERATION)
        return fail(make_context_generation_error());
    return {};
}

// The code varies by caller: InvalidRecoveryData for restore and listing, RecoveryFileWriteFailed
// for autosave, RecoveryCleanupFailed for discard.
DomainError recovery_storage_unavailable(DomainErrorCode code) {
    return make_error(code, "Recovery storage is unavailable");
}

// What every transition does after the unsaved changes were settled: a save
// already dealt with the recovery file, anything else deletes it.
std::optional<DomainError> settle_own_recovery(ProjectSession& session, const UnsavedChangesOutcome& outcome) {
    if (std::holds_alternative<Saved>(outcome)) {
        // save_project_as has already tried to remove the snapshot. Here the handle is forgotten
        // and the lock released without touching the file, even if that removal failed.
        session.own_recovery_handle.reset();
        session.own_recovery_lock.release();
        return std::nullopt;
    }
    // After a discard or a clean proceed the snapshot is deleted. A failure comes back as the
    // cleanup problem and does not stop the transition.
    if (Status removed = discard_own_recovery(session); !removed)
        return std::move(removed).error();
    return std::nullopt;
}

// Called only after a new document is installed, and only after check_context_generation has
// passed for that transition.
void advance_context_generation(ProjectSession& session) { session.context_generation += 1; }

}  // namespace

DomainError make_context_generation_error() {
    return make_error(DomainErrorCode::RevisionOverflow, "Project context generation overflowed");
}

ProjectSession create_project_session(std::shared_ptr<io::AtomicWriteFaultHook> fault_hook,
                                      Result<io::RecoveryStore> recovery_root,
                                      Result<io::EditorSettingsLocation> settings_location) {
    std::optional<io::RecoveryStore> recovery_storage;
    std::optional<DomainError> recovery_problem;
    // A failed recovery root is kept as recovery_problem, which the listing reports later.
    if (recovery_root) {
        // Temporary copies left by a save that a crash interrupted hold whole
        // documents; no running editor holds them, so they go at start-up.
        (void)io::remove_abandoned_recovery_temporaries(*recovery_root);
        recovery_storage = std::move(*recovery_root);
    } else
        recovery_problem = std::move(recovery_root).error();

    std::optional<io::EditorSettingsLocation> settings_storage;
    std::optional<DomainError> settings_problem;
    io::EditorSettings settings;
    if (settings_location) {
        // The read always yields settings; a warning becomes settings_problem while the storage
        // location is still used.
        io::EditorSettingsRead read = io::read_editor_settings(*settings_location);
        settings = std::move(read.settings);
        settings_problem = std::move(read.warning);
        settings_storage = std::move(*settings_location);
    } else {
        settings_problem = std::move(settings_location).error();
    }

    domain::LiveDocument live =
        domain::new_live_document(domain::new_default_document(domain::DEFAULT_DISPLAY_UNITS));
    // The start project is clean: there is nothing to lose yet.
    (void)domain::mark_saved(live);

    return ProjectSession{
        .live_document = std::move(live),
        .editor_settings = std::move(settings),
        .recovery_storage = std::move(recovery_storage),
        .settings_storage = std::move(settings_storage),
        .current_path = std::nullopt,
        .own_recovery_handle = std::nullopt,
        .own_recovery_lock = {},
        .recovery_problem = std::move(recovery_problem),
        .settings_problem = std::move(settings_problem),
        .fault_hook = std::move(fault_hook),
        .source_format_version = CURRENT_PROJECT_FORMAT_VERSION,
        .context_generation = 0,
        .owner_thread = std::this_thread::get_id(),
    };
}

bool is_project_clean(const ProjectSession& session) noexcept {
    return !domain::has_unsaved_changes(session.live_document);
}

Result<Decided<UnsavedChangesOutcome>> resolve_unsaved_changes(ProjectSession& session,
                                                               UnsavedChangesDecision decision) {
    // A clean project proceeds whatever the decision, so nothing is asked or saved.
    if (is_project_clean(session))
        return UnsavedChangesOutcome{Proceeded{}};
    switch (decision.kind) {
    case UnsavedChangesDecision::Kind::Discard:
        return UnsavedChangesOutcome{Proceeded{}};
    case UnsavedChangesDecision::Kind::Undecided:
        // Callers return this unchanged, before touching the document, path or recovery file.
        return DecisionRequired{};
    case UnsavedChangesDecision::Kind::SaveToCurrentPath: {
        // A failed save ends the call with that error, so the transition stops before its recovery
        // file or document is changed.
        SaveReport report = ORVEX_TRY(save_to_current_path(session));
        return UnsavedChangesOutcome{Saved{std::move(report)}};
    }
    case UnsavedChangesDecision::Kind::SaveAs: {
        SaveReport report = ORVEX_TRY(save_project_as(session, decision.save_as_path));
        return UnsavedChangesOutcome{Saved{std::move(report)}};
    }
    }
    // Reached only if kind holds none of the four listed enumerators.
    return DecisionRequired{};
}

Result<SaveReport> save_project_as(ProjectSession& session, const std::filesystem::path& path) {
    ORVEX_CHECK(check_owner_thread(session));
    // The writer syncs the file and its folder before it reports success, so
    // the recovery file below is only removed once the save is durable.
    io::AtomicWriteReport written =
        ORVEX_TRY(io::save_project_file(session.fault_hook, path, session.live_document.document()));
    // The document is marked clean only after the write succeeded.
    ORVEX_CHECK(domain::mark_saved(session.live_document));
    // The path the writer reports becomes current, so later plain saves go to it.
    session.current_path = written.path;
    session.source_format_version = CURRENT_PROJECT_FORMAT_VERSION;

    SaveReport report{.written_file = written, .recovery_cleanup_problem = {}, .recent_projects_problem = {}};
    // Failures to record the recent project or to remove the snapshot do not fail the save; they
    // are returned inside the SaveReport.
    if (Status recorded = record_recent_project(session, written.path); !recorded)
        report.recent_projects_problem = std::move(recorded).error();

    if (session.own_recovery_handle && session.recovery_storage) {
        // The handle is cleared only when removal succeeds. On failure it stays set and the
        // problem goes into the report.
        if (Status removed = io::remove_recovery_snapshot(*session.recovery_storage, *session.own_recovery_handle,
                                                          session.own_recovery_lock);
            removed)
            session.own_recovery_handle.reset();
        else
            report.recovery_cleanup_problem = std::move(removed).error();
    }
    return report;
}

Result<SaveReport> save_to_current_path(ProjectSession& session) {
    ORVEX_CHECK(check_owner_thread(session));
    if (!session.current_path)
        return fail(DomainErrorCode::ProjectSavePathRequired, "Untitled Antenna project requires Save As");
    // The path is copied because save_project_as reassigns current_path while its path parameter
    // is a reference.
    const std::filesystem::path path = *session.current_path;
    return save_project_as(session, path);
}

TransitionResult new_untitled_project(ProjectSession& session, domain::AntennaDocument document,
                                      UnsavedChangesDecision decision) {
    ORVEX_CHECK(check_owner_thread(session));
    {
        // A dry run on a scratch document, so a document the live one would
        // refuse is refused before anything is asked or saved.
        domain::LiveDocument scratch =
            domain::new_live_document(domain::new_default_document(domain::DEFAULT_DISPLAY_UNITS));
        ORVEX_CHECK(domain::replace_live_document(scratch, domain::clone_document(document), true));
    }
    // The overflow check comes after the dry run, but still before anything is asked or saved.
    ORVEX_CHECK(check_context_generation(session));

    Decided<UnsavedChangesOutcome> resolved = ORVEX_TRY(resolve_unsaved_changes(session, std::move(decision)));
    if (std::holds_alternative<DecisionRequired>(resolved))
        return DecisionRequired{};
    UnsavedChangesOutcome outcome = std::get<UnsavedChangesOutcome>(std::move(resolved));
    std::optional<DomainError> cleanup = settle_own_recovery(session, outcome);

    ORVEX_CHECK(domain::replace_live_document(session.live_document, std::move(document), true));
    // The new project is untitled, so the next plain save asks for Save As.
    session.current_path.reset();
    session.source_format_version = CURRENT_PROJECT_FORMAT_VERSION;
    session.own_recovery_handle.reset();
    advance_context_generation(session);
    return TransitionOutcome{std::move(outcome), std::move(cleanup)};
}

TransitionResult open_project_file(ProjectSession& session, const std::filesystem::path& path,
                                   UnsavedChangesDecision decision) {
    ORVEX_CHECK(check_owner_thread(session));
    ORVEX_CHECK(check_context_generation(session));
    // The file is loaded before the unsaved-changes decision, so an unreadable or oversized file
    // fails before anything is asked or saved.
    io::LoadedProject loaded = ORVEX_TRY(io::load_project_file(path, io::PROJECT_FILE_LIMITS));

    Decided<UnsavedChangesOutcome> resolved = ORVEX_TRY(resolve_unsaved_changes(session, std::move(decision)));
    if (std::holds_alternative<DecisionRequired>(resolved))
        return DecisionRequired{};
    UnsavedChangesOutcome outcome = std::get<UnsavedChangesOutcome>(std::move(resolved));
    std::optional<DomainError> cleanup = settle_own_recovery(session, outcome);

    // The file was read before the save replaced it: install what was saved.
    domain::AntennaDocument document = std::move(loaded.document);
    std::uint64_t version = loaded.source_format_version;
    // If the save just wrote the very file being opened, the loaded copy predates that save. The
    // live document is installed instead, at the current format version.
    if (const Saved* saved = std::get_if<Saved>(&outcome);
        saved && io::same_project_path(saved->report.written_file.path, loaded.path)) {
        document = domain::clone_document(session.live_document.document());
        version = CURRENT_PROJECT_FORMAT_VERSION;
    }

    ORVEX_CHECK(domain::replace_live_document(session.live_document, std::move(document), false));
    // loaded.path, not the requested path, becomes current and is recorded as recent.
    session.current_path = loaded.path;
    session.source_format_version = version;
    session.own_recovery_handle.reset();
    advance_context_generation(session);
    // A persistence failure stays behind as the settings problem.
    (void)record_recent_project(session, loaded.path);
    return TransitionOutcome{std::move(outcome), std::move(cleanup)};
}

TransitionResult restore_recovery_candidate(ProjectSession& session, io::RecoveryCandidate candidate,
                                            UnsavedChangesDecision decision) {
    ORVEX_CHECK(check_owner_thread(session));
    ORVEX_CHECK(check_context_generation(session));
    if (!session.recovery_storage)
        return fail(recovery_storage_unavailable(DomainErrorCode::InvalidRecoveryData));
    // The handle must belong to this session's recovery root before it is claimed or restored.
    if (!io::validate_recovery_handle(session.recovery_storage->root, candidate.handle))
        return fail(DomainErrorCode::InvalidRecoveryData, "Recovery candidate is not owned by this session");
    // Claimed before anything is asked or saved, so that two editors cannot
    // both adopt one snapshot; the session's own file it holds already.
    const bool restores_own_file = session.own_recovery_handle &&
                                   session.own_recovery_handle->path == candidate.handle.path &&
                                   session.own_recovery_handle->recovery_id == candidate.handle.recovery_id;
    io::RecoverySnapshotLock claimed;
    // The claim is held in a local lock, which moves into the session only after the
    // unsaved-changes decision is settled.
    if (!restores_own_file)
        ORVEX_CHECK(io::claim_recovery_snapshot(*session.recovery_storage, candidate.handle, claimed));

    Decided<UnsavedChangesOutcome> resolved = ORVEX_TRY(resolve_unsaved_changes(session, std::move(decision)));
    if (std::holds_alternative<DecisionRequired>(resolved))
        return DecisionRequired{};
    UnsavedChangesOutcome outcome = std::get<UnsavedChangesOutcome>(std::move(resolved));

    // Restoring the session's own snapshot keeps its file: later autosaves
    // go on writing it.
    std::optional<DomainError> cleanup;
    if (!restores_own_file) {
        // The previous own snapshot is settled first, then the claimed lock replaces its lock.
        cleanup = settle_own_recovery(session, outcome);
        session.own_recovery_lock = std::move(claimed);
    }

    ORVEX_CHECK(domain::replace_live_document(session.live_document, std::move(candidate.document), true));
    // The snapshot's recorded project path becomes current, and its recorded format version
    // replaces the session's.
    session.current_path = std::move(candidate.original_project_path);
    session.source_format_version = candidate.source_project_format_version;
    // The restored snapshot becomes the session's own, so autosaves write to it and later
    // transitions clean it up.
    session.own_recovery_handle = std::move(candidate.handle);
    advance_context_generation(session);
    return TransitionOutcome{std::move(outcome), std::move(cleanup)};
}

// Closing keeps the document and generation as they are and does no overflow check. It only
// settles unsaved changes and the recovery file.
TransitionResult close_project(ProjectSession& session, UnsavedChangesDecision decision) {
    ORVEX_CHECK(check_owner_thread(session));
    Decided<UnsavedChangesOutcome> resolved = ORVEX_TRY(resolve_unsaved_changes(session, std::move(decision)));
    if (std::holds_alternative<DecisionRequired>(resolved))
        return DecisionRequired{};
    UnsavedChangesOutcome outcome = std::get<UnsavedChangesOutcome>(std::move(resolved));
    std::optional<DomainError> cleanup = settle_own_recovery(session, outcome);
    return TransitionOutcome{std::move(outcome), std::move(cleanup)};
}

io::RecoveryScan list_recovery_candidates(const ProjectSession& session) {
    if (session.recovery_storage)
        return io::list_recovery_snapshots(*session.recovery_storage);
    // Without storage the scan is empty and carries the start-up problem, or a generic one if none
    // was kept.
    return io::make_recovery_scan_with_problem(
        {}, session.recovery_problem ? *session.recovery_problem
                                     : recovery_storage_unavailable(DomainErrorCode::InvalidRecoveryData));
}

Result<io::RecoveryHandle> autosave_recovery_snapshot(ProjectSession& session) {
    ORVEX_CHECK(check_owner_thread(session));
    // Autosave of a clean project is refused with an error rather than writing a snapshot.
    if (is_project_clean(session))
        return fail(DomainErrorCode::InvalidRecoveryData, "Clean project does not require recovery");
    if (!session.recovery_storage)
        return fail(recovery_storage_unavailable(DomainErrorCode::RecoveryFileWriteFailed));
    // The current handle, path, format version and lock go to the writer. The handle it returns
    // replaces the session's own.
    io::RecoveryHandle handle = ORVEX_TRY(io::write_recovery_snapshot(
        *session.recovery_storage, session.live_document.document(), session.own_recovery_handle,
        session.current_path, session.source_format_version, session.own_recovery_lock));
    session.own_recovery_handle = handle;
    return handle;
}

Status discard_own_recovery(ProjectSession& session) {
    // The handle is cleared first, so even a failed removal leaves the session without an own
    // snapshot.
    std::optional<io::RecoveryHandle> handle = std::exchange(session.own_recovery_handle, std::nullopt);
    if (!handle)
        return {};
    Status removed = session.recovery_storage
                         ? io::remove_recovery_snapshot(*session.recovery_storage, *handle, session.own_recovery_lock)
                         : Status{fail(recovery_storage_unavailable(DomainErrorCode::RecoveryCleanupFailed))};
    // A file that could not be removed is no longer this session's: the
    // next listing may offer it.
    session.own_recovery_lock.release();
    return removed;
}

Status save_editor_settings(ProjectSession& session, io::EditorSettings settings) {
    ORVEX_CHECK(check_owner_thread(session));
    if (!session.settings_storage)
        return fail(DomainErrorCode::ApplicationSettingsWriteFailed, "Application settings storage is unavailable");
    // New settings are adopted only after the write succeeds. On failure the old settings and the
    // old problem remain.
    ORVEX_CHECK(io::write_editor_settings(*session.settings_storage, settings));
    session.editor_settings = std::move(settings);
    session.settings_problem.reset();
    return {};
}

Status record_recent_project(ProjectSession& session, const std::filesystem::path& path) {
    // The updated list stays in memory even when writing fails. The failure is kept as
    // settings_problem and returned.
    session.editor_settings = ORVEX_TRY(io::remember_recent_project(session.editor_settings, path));
    Status persisted = session.settings_storage
                           ? io::write_editor_settings(*session.settings_storage, session.editor_settings)
                           : Status{fail(DomainErrorCode::ApplicationSettingsWriteFailed,
                                         "Settings storage is unavailable")};
    if (!persisted) {
        session.settings_problem = persisted.error();
        return persisted;
    }
    // A successful write clears any earlier settings problem, including a start-up read warning.
    session.settings_problem.reset();
    return {};
}

}  // namespace orvex::app
