#pragma once

#include "orvex/domain/document/document.hpp"
#include "orvex/domain/values/error.hpp"
#include "orvex/domain/values/object_id.hpp"
#include "orvex/io/storage/atomic_file.hpp"
#include "orvex/platform/file_lock.hpp"

#include <compare>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Crash-recovery snapshots of unsaved work: one envelope file per editing
// session, replaced by every later snapshot of that session, listed by the
// next run and removed once the work is saved. Every operation reads the file
// system afresh; nothing is cached and no file stays open.
namespace orvex::io {

// A point in time as the envelopes count it: 100-nanosecond intervals since
// 1601-01-01 00:00 UTC.
struct FileTime {
    std::int64_t ticks = 0;
    friend auto operator<=>(const FileTime&, const FileTime&) = default;
};

// 1970-01-01 00:00 UTC.
inline constexpr FileTime UNIX_EPOCH_FILETIME{116'444'736'000'000'000};

inline constexpr std::string_view RECOVERY_FILE_EXTENSION = ".wyro-recovery";

// The located recovery folder. The hook, when set, goes to the atomic writer
// (tests only).
struct RecoveryStore {
    std::filesystem::path root;  // absolute, lexically normal
    std::shared_ptr<AtomicWriteFaultHook> fault_hook;
};

// One envelope file: <root>/<canonical id>.wyro-recovery.
struct RecoveryHandle {
    std::filesystem::path path;
    domain::ObjectId recovery_id;

    friend bool operator==(const RecoveryHandle&, const RecoveryHandle&) = default;
};

// An accepted envelope, complete enough to restore without reading it again.
struct RecoveryCandidate {
    domain::AntennaDocument document;
    RecoveryHandle handle;
    std::optional<std::filesystem::path> original_project_path;  // absolute, lexically normal
    FileTime snapshot_time;
    std::uint64_t document_revision = 0;
    std::uint64_t source_project_format_version = 0;
    std::optional<FileTime> original_modified_time;
};

// The folder or entry a listing rejected, and why. The path is empty when no
// folder could be located.
struct RecoveryProblem {
    std::filesystem::path path;
    domain::DomainError error;
};

struct RecoveryScan {
    std::vector<RecoveryCandidate> candidates;  // newest snapshot first
    std::vector<RecoveryProblem> problems;      // in the order met
};

// A running editor's hold on its own snapshot file: an advisory lock
// (platform::FileLock) on the file, kept while the session lives. Another
// editor's listing leaves a held file out, and its claim, snapshot or removal
// of that file fails with "Recovery snapshot '<path>' is in use by another
// running editor". The system drops the lock when the process ends, so the
// snapshot of a crashed editor is free for the next run.
//
// How a session uses it: keep one per session; pass it to every
// write_recovery_snapshot (the first one takes the lock, later ones move it
// to the replacing file without a gap); claim_recovery_snapshot before
// restoring a listed candidate; remove_recovery_snapshot with it after a save
// or on a project transition. Move-only; nothing is held by default.
class RecoverySnapshotLock {
public:
    RecoverySnapshotLock() = default;
    RecoverySnapshotLock(RecoverySnapshotLock&&) noexcept = default;
    RecoverySnapshotLock& operator=(RecoverySnapshotLock&&) noexcept = default;
    RecoverySnapshotLock(const RecoverySnapshotLock&) = delete;
    RecoverySnapshotLock& operator=(const RecoverySnapshotLock&) = delete;
    ~RecoverySnapshotLock() = default;

    [[nodiscard]] bool held() const noexcept { return lock_.held(); }
    // The snapshot file it holds; empty when none.
    [[nodiscard]] const std::filesystem::path& path() const noexcept { return path_; }
    // Lets the file go without removing it.
    void release() noexcept;

private:
    std::filesystem::path path_;
    platform::FileLock lock_;

    friend struct RecoverySnapshotLockAccess;
};

// <local application data>/Velmora/Orvex Antenna Editor/data/recovery,
// absolute and normal, without a hook. Creates and inspects nothing.
domain::Result<RecoveryStore> locate_recovery_root();

// Writes the session's envelope atomically (0600) and returns its handle.
// With the handle of an earlier snapshot the same file is replaced; without
// one a new random identity names a new file. The folder and its missing
// parents are created on first use (0700). An original path that is not
// valid UTF-8 is recorded as none. A project the listing would refuse under
// its limits is refused here with ProjectResourceLimitExceeded, naming the
// limit; a file another running editor holds is never replaced. A failure
// leaves any earlier envelope untouched.
//
// With `lock` the written file is held by it from its creation on, and what
// it held before is let go; without one the file is left unlocked (tools,
// tests).
domain::Result<RecoveryHandle> write_recovery_snapshot(
    const RecoveryStore& store, const domain::AntennaDocument& document, const std::optional<RecoveryHandle>& handle,
    const std::optional<std::filesystem::path>& original_project_path, std::uint64_t source_project_format_version);
domain::Result<RecoveryHandle> write_recovery_snapshot(
    const RecoveryStore& store, const domain::AntennaDocument& document, const std::optional<RecoveryHandle>& handle,
    const std::optional<std::filesystem::path>& original_project_path, std::uint64_t source_project_format_version,
    RecoverySnapshotLock& lock);

// Takes the handle's file into `lock` before its candidate is restored, so
// two editors cannot both adopt one snapshot. Fails (RecoveryFileReadFailed,
// "... is in use by another running editor") while someone else holds it.
// What `lock` held before is let go, not removed.
domain::Status claim_recovery_snapshot(const RecoveryStore& store, const RecoveryHandle& handle,
                                       RecoverySnapshotLock& lock);

// Removes the temporary files of snapshot writes that were killed before
// they finished, skipping any that a running write holds; nothing else in
// the folder is touched. For start-up; returns how many were removed and
// never fails (a missing folder removes nothing).
std::size_t remove_abandoned_recovery_temporaries(const RecoveryStore& store);

// The envelopes of the 32 newest well-named regular files of the folder that
// no running editor holds, newest first, and a problem for every file among them (and every odd entry
// met while choosing them) that was rejected. Never fails and never changes,
// moves or deletes a file.
[[nodiscard]] RecoveryScan list_recovery_snapshots(const RecoveryStore& store);

// Succeeds when the handle names a well-named file directly inside `root`
// whose name carries the handle's identity.
domain::Status validate_recovery_handle(const std::filesystem::path& root, const RecoveryHandle& handle);

// Deletes the handle's file. A missing folder or file is success. A file
// held by a running editor (other than through `lock`) is not removed
// (RecoveryCleanupFailed, "... is in use by another running editor"); with
// `lock` holding the file, the lock is let go once it is removed.
domain::Status remove_recovery_snapshot(const RecoveryStore& store, const RecoveryHandle& handle);
domain::Status remove_recovery_snapshot(const RecoveryStore& store, const RecoveryHandle& handle,
                                        RecoverySnapshotLock& lock);

// A scan that carries only the given problem, for a listing without a store.
[[nodiscard]] RecoveryScan make_recovery_scan_with_problem(std::filesystem::path path, domain::DomainError error);

// The candidates of the scan, newest first; its problems are dropped.
[[nodiscard]] std::vector<RecoveryCandidate> take_recovery_candidates(RecoveryScan&& scan);

// ms x 10,000 + the Unix epoch, provided it does not exceed 2^63 - 1.
domain::Result<FileTime> convert_unix_millis_to_filetime(std::uint64_t unix_millis);

// The identity and the name, when the name is exactly the canonical
// lower-case text of an identity followed by ".wyro-recovery".
[[nodiscard]] std::optional<std::pair<domain::ObjectId, std::string>> parse_recovery_file_name(
    std::string_view file_name);

}  // namespace orvex::io
