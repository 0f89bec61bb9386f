#pragma once

#include "orvex/domain/document.hpp"
#include "orvex/domain/error.hpp"
#include "orvex/domain/object_id.hpp"
#include "orvex/io/atomic_file.hpp"

#include <compare>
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

// <local application data>/Velmora/Orvex Antenna Editor/data/recovery,
// absolute and normal, without a hook. Creates and inspects nothing.
domain::Result<RecoveryStore> locate_recovery_root();

// Writes the session's envelope atomically and returns its handle. With the
// handle of an earlier snapshot the same file is replaced; without one a new
// random identity names a new file. The folder and its missing parents are
// created on first use. A failure leaves any earlier envelope untouched.
domain::Result<RecoveryHandle> write_recovery_snapshot(
    const RecoveryStore& store, const domain::AntennaDocument& document, const std::optional<RecoveryHandle>& handle,
    const std::optional<std::filesystem::path>& original_project_path, std::uint64_t source_project_format_version);

// The envelopes of the 32 newest well-named regular files of the folder,
// newest first, and a problem for every file among them (and every odd entry
// met while choosing them) that was rejected. Never fails and never changes,
// moves or deletes a file.
[[nodiscard]] RecoveryScan list_recovery_snapshots(const RecoveryStore& store);

// Succeeds when the handle names a well-named file directly inside `root`
// whose name carries the handle's identity.
domain::Status validate_recovery_handle(const std::filesystem::path& root, const RecoveryHandle& handle);

// Deletes the handle's file. A missing folder or file is success.
domain::Status remove_recovery_snapshot(const RecoveryStore& store, const RecoveryHandle& handle);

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
