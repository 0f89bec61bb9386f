#pragma once

#include "orvex/domain/values/error.hpp"
#include "orvex/platform/file_lock.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

namespace orvex::io {

// The codes a caller of write_file_atomically wants its failures to carry.
struct AtomicWriteErrorCodes {
    domain::DomainErrorCode open_code;    // first target check, BeforeOpen, creating the temporary file
    domain::DomainErrorCode write_code;   // writing the temporary file, DuringWrite
    domain::DomainErrorCode commit_code;  // second target check, BeforeCommit, flush and rename
};

inline constexpr AtomicWriteErrorCodes PROJECT_FILE_WRITE_CODES{
    domain::DomainErrorCode::ProjectFileOpenFailed,
    domain::DomainErrorCode::ProjectFileWriteFailed,
    domain::DomainErrorCode::ProjectFileCommitFailed,
};

inline constexpr AtomicWriteErrorCodes RECOVERY_FILE_WRITE_CODES{
    domain::DomainErrorCode::RecoveryFileWriteFailed,
    domain::DomainErrorCode::RecoveryFileWriteFailed,
    domain::DomainErrorCode::RecoveryFileCommitFailed,
};

inline constexpr AtomicWriteErrorCodes EDITOR_SETTINGS_WRITE_CODES{
    domain::DomainErrorCode::ApplicationSettingsWriteFailed,
    domain::DomainErrorCode::ApplicationSettingsWriteFailed,
    domain::DomainErrorCode::ApplicationSettingsWriteFailed,
};

inline constexpr AtomicWriteErrorCodes RESULT_EXPORT_WRITE_CODES{
    domain::DomainErrorCode::ProjectFileWriteFailed,
    domain::DomainErrorCode::ProjectFileWriteFailed,
    domain::DomainErrorCode::ProjectFileWriteFailed,
};

// The points at which a fault hook is asked whether the write should fail.
enum class AtomicWritePhase : std::uint8_t {
    BeforeOpen = 0,
    DuringWrite = 1,
    BeforeCommit = 2,
};

// "BeforeOpen", "DuringWrite" or "BeforeCommit".
std::string_view phase_name(AtomicWritePhase phase) noexcept;

// Lets tests make a write fail at a fixed point; the application installs none.
class AtomicWriteFaultHook {
public:
    virtual ~AtomicWriteFaultHook() = default;
    virtual bool should_fail(AtomicWritePhase phase) = 0;
    // Asked once the rename has happened: true makes the folder sync count
    // as failed (the write then succeeds with a durability warning).
    virtual bool should_fail_folder_sync() { return false; }
};

// Who may read the file once written.
enum class AtomicFileAccess : std::uint8_t {
    // A replaced file keeps its permission bits; a new one gets 0666 less umask.
    KeepOrDefault,
    // 0600 whatever stood there before, from the first byte written: for
    // copies of unsaved work and the editor's own settings.
    OwnerOnly,
};

struct AtomicWriteReport {
    std::filesystem::path path;        // the target, as given
    std::uint64_t bytes_written = 0;
    bool target_existed = false;       // a regular file stood at the target at the second check
    // Set when the new content replaced the target but the folder could not
    // be synced afterwards ("Cannot sync output directory '<folder>': ..."):
    // the save happened, yet a system crash soon after may bring back the old
    // file. Callers report it as a warning, never as "not saved".
    std::optional<domain::DomainError> durability_warning;

    friend bool operator==(const AtomicWriteReport&, const AtomicWriteReport&) = default;
};

// Whether a regular file stands at the path. The parent must be a directory;
// a directory, a symbolic link or any other non-regular entry at the path is
// refused. Every failure carries `code`.
domain::Result<bool> check_atomic_output_target(const std::filesystem::path& path, domain::DomainErrorCode code);

// Replaces the file at `path` with `content` so that every reader, and every
// crash, sees either the whole old file or the whole new one: the bytes go to
// an exclusively created temporary file beside the target, are synced, renamed
// over the target, and the directory is synced.
//
// The temporary file is named "." + target name + ".orvex-tmp-" + six letters
// and digits, a form nothing else uses, and is held under an advisory lock
// (platform::FileLock) for the whole write. Before it is created, temporary
// files of the same target that no process holds (left by a killed save) are
// removed; nothing else in the folder is touched. Any failure before the
// rename removes the temporary file again. `hook` may be null.
domain::Result<AtomicWriteReport> write_file_atomically(const std::shared_ptr<AtomicWriteFaultHook>& hook,
                                                        const std::filesystem::path& path, std::string_view content,
                                                        AtomicWriteErrorCodes codes,
                                                        AtomicFileAccess access = AtomicFileAccess::KeepOrDefault);

// A write whose lock is handed on: it now holds the written file itself.
struct LockedAtomicWrite {
    AtomicWriteReport report;
    platform::FileLock lock;
};

// The same write, but the lock the writer held on its temporary file is kept
// after the rename and returned, so the written file is never unlocked for an
// instant (the recovery store marks a running session's snapshot this way).
domain::Result<LockedAtomicWrite> write_file_atomically_locked(
    const std::shared_ptr<AtomicWriteFaultHook>& hook, const std::filesystem::path& path, std::string_view content,
    AtomicWriteErrorCodes codes, AtomicFileAccess access = AtomicFileAccess::KeepOrDefault);

}  // namespace orvex::io
