#pragma once

#include "orvex/domain/document/document.hpp"
#include "orvex/domain/document/editing.hpp"
#include "orvex/domain/values/error.hpp"
#include "orvex/io/recovery/recovery.hpp"
#include "orvex/io/settings/editor_settings.hpp"
#include "orvex/io/storage/atomic_file.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <variant>

namespace orvex::app {

// ---------------------------------------------------------------------------
// The owner of the one open project: the live document with its history and
// saved marker, the editor settings, where recovery snapshots and settings
// live, the project path and the session's own recovery snapshot. Every
// operation that replaces the document or writes a file goes through here,
// and only on the thread that created the session.
// ---------------------------------------------------------------------------

// The format version every save writes.
inline constexpr std::uint64_t CURRENT_PROJECT_FORMAT_VERSION = 15;

struct ProjectSession {
    domain::LiveDocument live_document;
    io::EditorSettings editor_settings;
    std::optional<io::RecoveryStore> recovery_storage;
    std::optional<io::EditorSettingsLocation> settings_storage;
    std::optional<std::filesystem::path> current_path;  // absent: untitled
    std::optional<io::RecoveryHandle> own_recovery_handle;
    // Holds the own snapshot file while the session lives, so that another
    // running editor neither lists, restores nor removes it.
    io::RecoverySnapshotLock own_recovery_lock;
    std::optional<domain::DomainError> recovery_problem;  // why there is no recovery storage
    std::optional<domain::DomainError> settings_problem;
    std::shared_ptr<io::AtomicWriteFaultHook> fault_hook;  // every project-file write
    std::uint64_t source_format_version = CURRENT_PROJECT_FORMAT_VERSION;
    std::uint64_t context_generation = 0;  // advanced by New, Open and Restore
    std::thread::id owner_thread;
};

// What the user decided about unsaved changes before a transition.
struct UnsavedChangesDecision {
    enum class Kind : std::uint8_t { SaveAs = 0, SaveToCurrentPath = 1, Discard = 2, Undecided = 3 };

    Kind kind = Kind::Undecided;
    std::filesystem::path save_as_path;  // SaveAs only

    [[nodiscard]] static UnsavedChangesDecision save_as(std::filesystem::path path) {
        return {Kind::SaveAs, std::move(path)};
    }
    [[nodiscard]] static UnsavedChangesDecision save_to_current_path() { return {Kind::SaveToCurrentPath, {}}; }
    [[nodiscard]] static UnsavedChangesDecision discard() { return {Kind::Discard, {}}; }
    [[nodiscard]] static UnsavedChangesDecision undecided() { return {Kind::Undecided, {}}; }
};

// The project is dirty and no decision was given; nothing was changed.
struct DecisionRequired {
    friend bool operator==(const DecisionRequired&, const DecisionRequired&) = default;
};

// A successful save. Its problems never make the save a failure.
struct SaveReport {
    io::AtomicWriteReport written_file;
    std::optional<domain::DomainError> recovery_cleanup_problem;
    std::optional<domain::DomainError> recent_projects_problem;
};

// The project was clean or its changes were discarded.
struct Proceeded {
    friend bool operator==(const Proceeded&, const Proceeded&) = default;
};

// The project was saved first.
struct Saved {
    SaveReport report;
};

using UnsavedChangesOutcome = std::variant<Proceeded, Saved>;

struct TransitionOutcome {
    UnsavedChangesOutcome unsaved_changes;
    std::optional<domain::DomainError> recovery_cleanup_problem;
};

// The success value, or DecisionRequired.
template <class T>
using Decided = std::variant<T, DecisionRequired>;

using TransitionResult = domain::Result<Decided<TransitionOutcome>>;

template <class T>
[[nodiscard]] bool requires_decision(const domain::Result<Decided<T>>& result) noexcept {
    return result.has_value() && std::holds_alternative<DecisionRequired>(*result);
}

// Never fails: a storage that could not be located is kept as a problem, and
// unreadable settings give the defaults with the reader's problem. The start
// project is a clean "Untitled Antenna" owned by the calling thread.
[[nodiscard]] ProjectSession create_project_session(std::shared_ptr<io::AtomicWriteFaultHook> fault_hook,
                                                    domain::Result<io::RecoveryStore> recovery_root,
                                                    domain::Result<io::EditorSettingsLocation> settings_location);

// The live document has no unsaved changes.
[[nodiscard]] bool is_project_clean(const ProjectSession& session) noexcept;

// Used by the transitions; no thread check of its own.
[[nodiscard]] domain::Result<Decided<UnsavedChangesOutcome>> resolve_unsaved_changes(ProjectSession& session,
                                                                                    UnsavedChangesDecision decision);

[[nodiscard]] domain::Result<SaveReport> save_project_as(ProjectSession& session, const std::filesystem::path& path);
[[nodiscard]] domain::Result<SaveReport> save_to_current_path(ProjectSession& session);

// Installs the document as a new, unsaved, untitled project.
[[nodiscard]] TransitionResult new_untitled_project(ProjectSession& session, domain::AntennaDocument document,
                                                    UnsavedChangesDecision decision);
// A file that fails to load changes nothing and asks nothing.
[[nodiscard]] TransitionResult open_project_file(ProjectSession& session, const std::filesystem::path& path,
                                                 UnsavedChangesDecision decision);
[[nodiscard]] TransitionResult restore_recovery_candidate(ProjectSession& session, io::RecoveryCandidate candidate,
                                                          UnsavedChangesDecision decision);
// Keeps the document; only settles its unsaved changes and recovery file.
[[nodiscard]] TransitionResult close_project(ProjectSession& session, UnsavedChangesDecision decision);

// Never fails; a missing storage becomes the scan's problem.
[[nodiscard]] io::RecoveryScan list_recovery_candidates(const ProjectSession& session);

// Writes the session's one recovery snapshot (the same file every time).
[[nodiscard]] domain::Result<io::RecoveryHandle> autosave_recovery_snapshot(ProjectSession& session);

// Deletes the session's own recovery file; the handle is gone afterwards
// whatever happens.
[[nodiscard]] domain::Status discard_own_recovery(ProjectSession& session);

[[nodiscard]] domain::Status save_editor_settings(ProjectSession& session, io::EditorSettings settings);

// Puts the path at the front of the recent projects in memory, then persists
// the settings; a persistence problem is kept as the settings problem.
[[nodiscard]] domain::Status record_recent_project(ProjectSession& session, const std::filesystem::path& path);

[[nodiscard]] domain::DomainError make_context_generation_error();

}  // namespace orvex::app
