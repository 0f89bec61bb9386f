#include "orvex/io/recovery/recovery.hpp"

#include "orvex/io/project_file/encoder.hpp"
#include "orvex/io/project_file/project_decoding.hpp"
#include "orvex/io/project_file/project_file.hpp"
#include "orvex/io/storage/json_limits.hpp"
#include "orvex/platform/folders.hpp"

#include "storage/atomic_temporaries.hpp"
#include "storage/posix_file.hpp"

#include "orvex/platform/file_lock.hpp"

#include "orvex/domain/values/text.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <limits>
#include <system_error>

namespace orvex::io {

namespace {

using domain::DomainError;
using domain::DomainErrorCode;
using nlohmann::json;

constexpr std::uint64_t RECOVERY_FILE_MAX_BYTES = 16'842'752;  // 16 MiB + 64 KiB
constexpr std::size_t MAX_LISTED_FILES = 32;
constexpr std::size_t MAX_LISTED_PROBLEMS = 32;

constexpr std::int64_t TICKS_PER_SECOND = 10'000'000;
constexpr std::int64_t TICKS_PER_MILLISECOND = 10'000;

constexpr std::string_view KEY_DOCUMENT_REVISION = "documentRevision";
constexpr std::string_view KEY_FORMAT_VERSION = "formatVersion";
constexpr std::string_view KEY_ORIGINAL_MODIFIED = "originalModifiedUnixMillis";
constexpr std::string_view KEY_ORIGINAL_PATH = "originalProjectPath";
constexpr std::string_view KEY_PROJECT = "project";
constexpr std::string_view KEY_RECOVERY_ID = "recoveryId";
constexpr std::string_view KEY_SNAPSHOT_MILLIS = "snapshotUnixMillis";
constexpr std::string_view KEY_SOURCE_VERSION = "sourceProjectFormatVersion";

constexpr std::array<std::string_view, 8> ENVELOPE_KEYS{
    KEY_DOCUMENT_REVISION, KEY_FORMAT_VERSION, KEY_ORIGINAL_MODIFIED, KEY_ORIGINAL_PATH,
    KEY_PROJECT,           KEY_RECOVERY_ID,    KEY_SNAPSHOT_MILLIS,   KEY_SOURCE_VERSION,
};

constexpr std::uint64_t ENVELOPE_FORMAT_VERSION = 1;
constexpr std::uint64_t NEWEST_PROJECT_FORMAT_VERSION = 15;

// The encoder's text is read back by the ordinary JSON reader; only its
// nesting is bounded, since the document itself was already accepted.
constexpr std::uint64_t UNBOUNDED = std::numeric_limits<std::uint64_t>::max();
constexpr ProjectLimits ENCODED_PROJECT_READ_LIMITS{
    .max_input_bytes = UNBOUNDED,
    .max_nesting_depth = 128,
    .max_object_count = UNBOUNDED,
    .max_object_members = UNBOUNDED,
    .max_array_items = UNBOUNDED,
    .max_value_count = UNBOUNDED,
    .max_string_bytes = UNBOUNDED,
    .max_total_string_bytes = UNBOUNDED,
    .max_allocation_estimate = UNBOUNDED,
};

std::unexpected<DomainError> invalid(std::string detail) {
    return domain::fail(DomainErrorCode::InvalidRecoveryData, std::move(detail));
}

DomainError io_error(DomainErrorCode code, std::string_view action, const std::filesystem::path& path,
                     int error_number) {
    return detail::io_failure(code, action, path, detail::os_error_text(error_number));
}

// Well-formed UTF-8: shortest forms only, no surrogates, nothing past U+10FFFF.

// The metadata of the entry itself (a final link is not followed); 0 or the
// errno value. A NUL byte would cut the path short inside the system call.
int read_entry_metadata(const std::filesystem::path& path, struct stat& metadata) noexcept {
    if (detail::contains_nul(path))
        return EINVAL;
    return ::lstat(path.c_str(), &metadata) == 0 ? 0 : errno;
}

bool is_safe_directory(const struct stat& metadata) noexcept {
    return S_ISDIR(metadata.st_mode);
}

// Only a plain file: links, folders, FIFOs, devices and sockets are refused,
// so nothing that could block or have effects is ever opened.
bool is_regular_file(const struct stat& metadata) noexcept {
    return S_ISREG(metadata.st_mode);
}

// The last-write time as a point in time, rounded down to whole intervals;
// none when it lies outside the signed 64-bit range.
std::optional<FileTime> last_write_time(const struct stat& metadata) noexcept {
    const std::int64_t seconds = metadata.st_mtim.tv_sec;
    const std::int64_t intervals = metadata.st_mtim.tv_nsec / 100;  // tv_nsec is 0..999,999,999
    std::int64_t ticks = 0;
    if (__builtin_mul_overflow(seconds, TICKS_PER_SECOND, &ticks) ||
        __builtin_add_overflow(ticks, intervals, &ticks) ||
        __builtin_add_overflow(ticks, UNIX_EPOCH_FILETIME.ticks, &ticks))
        return std::nullopt;
    return FileTime{ticks};
}

// For ordering only: a time outside the representable range sorts at the
// matching end.
FileTime ordering_time(const struct stat& metadata) noexcept {
    if (const std::optional<FileTime> time = last_write_time(metadata))
        return *time;
    return FileTime{metadata.st_mtim.tv_sec < 0 ? std::numeric_limits<std::int64_t>::min()
                                                : std::numeric_limits<std::int64_t>::max()};
}

// Whole milliseconds since the Unix epoch, rounded down; t must not precede it.
std::uint64_t unix_millis_of(FileTime time) noexcept {
    return static_cast<std::uint64_t>((time.ticks - UNIX_EPOCH_FILETIME.ticks) / TICKS_PER_MILLISECOND);
}

// The last-write time of the original project in Unix milliseconds, when it
// can be read and does not precede the epoch. A missing original is normal
// (it may have been deleted since it was opened).
std::optional<std::uint64_t> original_modified_unix_millis(const std::filesystem::path& path) noexcept {
    if (detail::contains_nul(path))
        return std::nullopt;
    struct stat metadata {};
    if (::stat(path.c_str(), &metadata) != 0)
        return std::nullopt;
    const std::optional<FileTime> time = last_write_time(metadata);
    if (!time || *time < UNIX_EPOCH_FILETIME)
        return std::nullopt;
    return unix_millis_of(*time);
}

// The parent of a normalized path; a filesystem root has none.
std::optional<std::filesystem::path> parent_of_normal(const std::filesystem::path& path) {
    if (path.relative_path().empty())
        return std::nullopt;
    return path.parent_path();
}

// Creates the folder and every missing parent, each 0700: the folder holds
// copies of unsaved work. 0 or the errno value.
int create_private_directories(const std::filesystem::path& root) {
    if (detail::contains_nul(root))
        return EINVAL;
    std::filesystem::path partial;
    for (const std::filesystem::path& part : root) {
        partial /= part;
        if (partial == partial.root_path())
            continue;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            return errno;
    }
    return 0;
}

// Makes sure the folder exists and is a real folder, creating it with every
// missing parent on first use.
domain::Status ensure_recovery_root(const std::filesystem::path& root) {
    struct stat metadata {};
    const int inspected = read_entry_metadata(root, metadata);
    if (inspected == ENOENT) {
        if (const int created = create_private_directories(root); created != 0)
            return domain::fail(DomainErrorCode::RecoveryFileWriteFailed,
                                "Cannot create recovery root '" + root.native() + "': " + detail::os_error_text(created));
        if (const int again = read_entry_metadata(root, metadata); again != 0)
            return std::unexpected(
                io_error(DomainErrorCode::RecoveryFileReadFailed, "inspect created recovery root", root, again));
        if (!is_safe_directory(metadata))
            return domain::fail(DomainErrorCode::RecoveryFileWriteFailed,
                                "Created recovery root is not a safe directory");
        return {};
    }
    if (inspected != 0)
        return std::unexpected(
            io_error(DomainErrorCode::RecoveryFileReadFailed, "inspect recovery root", root, inspected));
    if (!is_safe_directory(metadata))
        return domain::fail(DomainErrorCode::RecoveryFileWriteFailed, "Recovery root is not a safe directory");
    // A folder made before snapshots were private may still be open to
    // others; ours is tightened, someone else's is left as it is.
    if ((metadata.st_mode & 077) != 0 && metadata.st_uid == ::geteuid())
        ::chmod(root.c_str(), 0700);
    return {};
}

// The compact text the listing measures a held project in.
std::string compact_json(const json& value) {
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::filesystem::path envelope_path(const std::filesystem::path& root, const domain::ObjectId& id) {
    return root / (id.to_string() + std::string(RECOVERY_FILE_EXTENSION));
}

// ---------------------------------------------------------------------------
// Listing

// A well-named regular file chosen for reading.
struct KeptEntry {
    std::filesystem::path path;
    std::string name;
    domain::ObjectId id;
    FileTime modified;
};

// Newest first; equal times by name, bytewise (a prefix first).
bool listed_before(const KeptEntry& a, const KeptEntry& b) noexcept {
    if (a.modified != b.modified)
        return a.modified > b.modified;
    return a.name < b.name;
}

// Keeps the list sorted and never longer than the files a listing reads.
void keep_entry(std::vector<KeptEntry>& kept, KeptEntry entry) {
    const auto position = std::upper_bound(kept.begin(), kept.end(), entry, listed_before);
    kept.insert(position, std::move(entry));
    if (kept.size() > MAX_LISTED_FILES)
        kept.pop_back();
}

void add_problem(RecoveryScan& scan, std::filesystem::path path, DomainError error) {
    if (scan.problems.size() < MAX_LISTED_PROBLEMS)
        scan.problems.push_back(RecoveryProblem{std::move(path), std::move(error)});
}

// Names that could not be envelopes at all are none of the listing's business.
bool looks_like_envelope_name(std::string_view name) noexcept {
    return domain::is_valid_utf8(name) && name.size() >= RECOVERY_FILE_EXTENSION.size() &&
           name.ends_with(RECOVERY_FILE_EXTENSION);
}

struct DirectoryCloser {
    void operator()(DIR* directory) const noexcept { ::closedir(directory); }
};
using DirectoryStream = std::unique_ptr<DIR, DirectoryCloser>;

// Phase 2: the 32 newest well-named regular files, with a problem for every
// other entry that carries the envelope extension.
std::vector<KeptEntry> choose_envelope_files(DIR* directory, const std::filesystem::path& root, RecoveryScan& scan) {
    std::vector<KeptEntry> kept;
    kept.reserve(MAX_LISTED_FILES + 1);
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(directory);
        if (entry == nullptr) {
            // A failed read does not advance the stream, so asking again would
            // only fail again: the listing ends with what it has.
            if (errno != 0)
                add_problem(scan, root,
                            io_error(DomainErrorCode::RecoveryFileReadFailed, "read recovery entry", root, errno));
            break;
        }
        const std::string_view name = entry->d_name;
        if (!looks_like_envelope_name(name))
            continue;
        std::filesystem::path path = root / name;
        auto parsed = parse_recovery_file_name(name);
        if (!parsed) {
            add_problem(scan, std::move(path),
                        domain::make_error(DomainErrorCode::InvalidRecoveryData,
                                           "Recovery filename is not a canonical UUID"));
            continue;
        }
        struct stat metadata {};
        if (const int inspected = read_entry_metadata(path, metadata); inspected != 0) {
            DomainError error =
                io_error(DomainErrorCode::RecoveryFileReadFailed, "inspect recovery entry", path, inspected);
            add_problem(scan, std::move(path), std::move(error));
            continue;
        }
        if (!is_regular_file(metadata)) {
            add_problem(scan, std::move(path),
                        domain::make_error(DomainErrorCode::InvalidRecoveryData,
                                           "Recovery entry is not a regular non-symlink file"));
            continue;
        }
        // A running editor's own snapshot is not a leftover to offer.
        if (platform::is_locked_by_other(path).value_or(false))
            continue;
        keep_entry(kept, KeptEntry{std::move(path), std::move(parsed->second), parsed->first, ordering_time(metadata)});
    }
    return kept;
}

domain::Result<std::uint64_t> read_unsigned_member(const json& envelope, std::string_view key) {
    const json& value = envelope.find(key).value();
    if (!value.is_number_unsigned())
        return invalid("Recovery " + std::string(key) + " must be an unsigned integer");
    return value.get<std::uint64_t>();
}

// One parsed envelope: its keys, format, ID, project, versions, times and
// original path, in that order; the first broken rule rejects it.
domain::Result<RecoveryCandidate> read_envelope(const json& envelope, const KeptEntry& entry) {
    if (!envelope.is_object())
        return invalid("Recovery root must be an object");
    const bool complete = envelope.size() == ENVELOPE_KEYS.size() &&
                          std::all_of(ENVELOPE_KEYS.begin(), ENVELOPE_KEYS.end(),
                                      [&](std::string_view key) { return envelope.contains(key); });
    if (!complete)
        return invalid("Recovery envelope fields are incomplete or unknown");

    const std::uint64_t format_version = ORVEX_TRY(read_unsigned_member(envelope, KEY_FORMAT_VERSION));
    if (format_version != ENVELOPE_FORMAT_VERSION)
        return domain::fail(DomainErrorCode::UnsupportedRecoveryFormat, "Recovery format version is unsupported");

    const json& recovery_id = envelope.find(KEY_RECOVERY_ID).value();
    if (!recovery_id.is_string())
        return invalid("Recovery " + std::string(KEY_RECOVERY_ID) + " must be a string");
    const domain::ObjectId id = ORVEX_TRY(domain::parse_object_id(recovery_id.get_ref<const std::string&>()));
    if (id != entry.id)
        return invalid("Recovery envelope ID does not match its filename");

    // Compact text, so the project is measured against the project file's
    // own limits as if it had been saved.
    const std::string project_text = compact_json(envelope.find(KEY_PROJECT).value());
    auto decoded = decode_project_value(project_text, PROJECT_FILE_LIMITS);
    if (!decoded)
        return invalid("Invalid recovery project: " + decoded.error().detail);

    const std::uint64_t source_version = ORVEX_TRY(read_unsigned_member(envelope, KEY_SOURCE_VERSION));
    if (source_version < 1 || source_version > NEWEST_PROJECT_FORMAT_VERSION)
        return invalid("Recovery source project version is invalid");

    const std::uint64_t snapshot_millis = ORVEX_TRY(read_unsigned_member(envelope, KEY_SNAPSHOT_MILLIS));
    const FileTime snapshot_time = ORVEX_TRY(convert_unix_millis_to_filetime(snapshot_millis));

    const std::uint64_t document_revision = ORVEX_TRY(read_unsigned_member(envelope, KEY_DOCUMENT_REVISION));

    std::optional<std::filesystem::path> original_path;
    if (const json& value = envelope.find(KEY_ORIGINAL_PATH).value(); !value.is_null()) {
        if (!value.is_string())
            return invalid("Recovery original project path must be string or null");
        const std::filesystem::path given(value.get_ref<const std::string&>());
        if (!given.is_absolute())
            return invalid("Recovery original project path must be absolute");
        original_path = ORVEX_TRY(normalize_project_path(given, DomainErrorCode::InvalidRecoveryData));
    }

    std::optional<FileTime> original_modified;
    if (const json& value = envelope.find(KEY_ORIGINAL_MODIFIED).value(); !value.is_null()) {
        if (!value.is_number_unsigned())
            return invalid("Recovery " + std::string(KEY_ORIGINAL_MODIFIED) + " must be unsigned or null");
        original_modified = ORVEX_TRY(convert_unix_millis_to_filetime(value.get<std::uint64_t>()));
    }

    return RecoveryCandidate{
        .document = std::move(decoded->document),
        .handle = RecoveryHandle{entry.path, entry.id},
        .original_project_path = std::move(original_path),
        .snapshot_time = snapshot_time,
        .document_revision = document_revision,
        .source_project_format_version = source_version,
        .original_modified_time = original_modified,
    };
}

// One chosen file: read within the size limit, parsed within the envelope
// limits, then read_envelope.
domain::Result<RecoveryCandidate> read_envelope_file(const KeptEntry& entry) {
    const std::string bytes =
        ORVEX_TRY(read_limited_regular_file(entry.path, RECOVERY_FILE_MAX_BYTES, RECOVERY_FILE_READ_CODES));
    auto parsed = parse_json_with_limits(bytes, RECOVERY_ENVELOPE_LIMITS);
    if (!parsed) {
        const DomainErrorCode code = parsed.error().code == DomainErrorCode::ProjectResourceLimitExceeded
                                         ? DomainErrorCode::RecoveryResourceLimitExceeded
                                         : DomainErrorCode::InvalidRecoveryData;
        return domain::fail(code, "Invalid recovery envelope: " + parsed.error().detail);
    }
    return read_envelope(*parsed, entry);
}

}  // namespace

domain::Result<RecoveryStore> locate_recovery_root() {
    auto base = platform::local_app_data_folder();
    if (!base)
        return invalid("Platform local application-data directory is unavailable");
    const std::filesystem::path joined = *base / "Velmora" / "Orvex Antenna Editor" / "data" / "recovery";
    std::filesystem::path root = ORVEX_TRY(normalize_project_path(joined, DomainErrorCode::InvalidRecoveryData));
    if (!parent_of_normal(root))
        return invalid("Recovery root cannot be a filesystem root");
    return RecoveryStore{std::move(root), nullptr};
}

struct RecoverySnapshotLockAccess {
    static platform::FileLock& lock(RecoverySnapshotLock& held) noexcept { return held.lock_; }
    static std::filesystem::path& path(RecoverySnapshotLock& held) noexcept { return held.path_; }
};

namespace {

using Access = RecoverySnapshotLockAccess;

// Whether this lock holds the very file now named by `path`.
bool holds_file(const platform::FileLock& lock, const std::filesystem::path& path) {
    if (!lock.held())
        return false;
    struct stat held {};
    struct stat named {};
    return ::fstat(lock.fd(), &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

std::unexpected<DomainError> in_use(DomainErrorCode code, const std::filesystem::path& path) {
    return domain::fail(code, "Recovery snapshot '" + path.native() + "' is in use by another running editor");
}

// One snapshot write; `lock` is null for a write that keeps no lock.
domain::Result<RecoveryHandle> write_snapshot(const RecoveryStore& store, const domain::AntennaDocument& document,
                                              const std::optional<RecoveryHandle>& handle,
                                              const std::optional<std::filesystem::path>& original_project_path,
                                              std::uint64_t source_project_format_version,
                                              RecoverySnapshotLock* lock) {
    ORVEX_CHECK(ensure_recovery_root(store.root));

    // Reusing the session's identity makes every later snapshot replace the
    // same file instead of leaving one file per autosave behind.
    std::optional<domain::ObjectId> reused;
    if (handle) {
        ORVEX_CHECK(validate_recovery_handle(store.root, *handle));
        reused = handle->recovery_id;
    }
    const domain::ObjectId id = reused ? *reused : domain::new_random_object_id();
    const std::filesystem::path target = envelope_path(store.root, id);

    // Another running editor's live snapshot is never overwritten.
    const bool ours = lock != nullptr && holds_file(Access::lock(*lock), target);
    if (!ours && platform::is_locked_by_other(target).value_or(false))
        return in_use(DomainErrorCode::RecoveryFileWriteFailed, target);

    json original_path_value = nullptr;
    json original_modified_value = nullptr;
    if (original_project_path) {
        const std::filesystem::path normal =
            ORVEX_TRY(normalize_project_path(*original_project_path, DomainErrorCode::InvalidRecoveryData));
        // A path the envelope cannot hold as text is left out rather than
        // losing the snapshot: a restore then asks where to save.
        if (domain::is_valid_utf8(normal.native())) {
            original_path_value = normal.native();
            if (const auto millis = original_modified_unix_millis(normal))
                original_modified_value = *millis;
        }
    }

    auto encoded = encode_project(document);
    if (!encoded)
        return invalid("Cannot encode recovery project: " + encoded.error().detail);
    auto project = parse_json_with_limits(*encoded, ENCODED_PROJECT_READ_LIMITS);
    if (!project)
        return invalid("Encoded project could not form recovery JSON");
    // The listing measures the project in the compact form it writes it back
    // to; a snapshot it would reject is no recovery at all.
    const std::string compact_project = compact_json(*project);
    ORVEX_CHECK(check_encoded_json_limits(compact_project, *project, PROJECT_FILE_LIMITS));

    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    if (since_epoch.count() < 0)
        return invalid("System clock is outside the supported recovery range");
    const auto snapshot_millis =
        static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count());

    json envelope = json::object();
    envelope[KEY_DOCUMENT_REVISION] = document.revision;
    envelope[KEY_FORMAT_VERSION] = ENVELOPE_FORMAT_VERSION;
    envelope[KEY_ORIGINAL_MODIFIED] = std::move(original_modified_value);
    envelope[KEY_ORIGINAL_PATH] = std::move(original_path_value);
    envelope[KEY_PROJECT] = std::move(*project);
    envelope[KEY_RECOVERY_ID] = id.to_string();
    envelope[KEY_SNAPSHOT_MILLIS] = snapshot_millis;
    envelope[KEY_SOURCE_VERSION] = source_project_format_version;

    const std::string text = serialize_pretty_json(envelope);
    ORVEX_CHECK(check_encoded_json_limits(text, envelope, RECOVERY_ENVELOPE_LIMITS));
    if (lock == nullptr) {
        ORVEX_TRY(write_file_atomically(store.fault_hook, target, text, RECOVERY_FILE_WRITE_CODES,
                                        AtomicFileAccess::OwnerOnly));
    } else {
        auto written = ORVEX_TRY(write_file_atomically_locked(store.fault_hook, target, text,
                                                              RECOVERY_FILE_WRITE_CODES, AtomicFileAccess::OwnerOnly));
        // The new file was locked from its creation; the old lock only held
        // the file it replaced.
        Access::lock(*lock) = std::move(written.lock);
        Access::path(*lock) = target;
    }
    return RecoveryHandle{target, id};
}

}  // namespace

domain::Result<RecoveryHandle> write_recovery_snapshot(
    const RecoveryStore& store, const domain::AntennaDocument& document, const std::optional<RecoveryHandle>& handle,
    const std::optional<std::filesystem::path>& original_project_path, std::uint64_t source_project_format_version) {
    return write_snapshot(store, document, handle, original_project_path, source_project_format_version, nullptr);
}

domain::Result<RecoveryHandle> write_recovery_snapshot(
    const RecoveryStore& store, const domain::AntennaDocument& document, const std::optional<RecoveryHandle>& handle,
    const std::optional<std::filesystem::path>& original_project_path, std::uint64_t source_project_format_version,
    RecoverySnapshotLock& lock) {
    return write_snapshot(store, document, handle, original_project_path, source_project_format_version, &lock);
}

domain::Status claim_recovery_snapshot(const RecoveryStore& store, const RecoveryHandle& handle,
                                       RecoverySnapshotLock& lock) {
    ORVEX_CHECK(validate_recovery_handle(store.root, handle));
    if (holds_file(Access::lock(lock), handle.path))
        return {};
    struct stat metadata {};
    if (const int inspected = read_entry_metadata(handle.path, metadata); inspected != 0)
        return std::unexpected(
            io_error(DomainErrorCode::RecoveryFileReadFailed, "inspect recovery file", handle.path, inspected));
    if (!is_regular_file(metadata))
        return invalid("Recovery entry is not a regular non-symlink file");
    auto taken = platform::try_lock_path(handle.path);
    if (!taken) {
        if (taken.error() == std::errc::resource_unavailable_try_again)
            return in_use(DomainErrorCode::RecoveryFileReadFailed, handle.path);
        return std::unexpected(io_error(DomainErrorCode::RecoveryFileReadFailed, "inspect recovery file", handle.path,
                                        taken.error().value()));
    }
    // The name may have been replaced between the look and the lock.
    if (!holds_file(*taken, handle.path))
        return in_use(DomainErrorCode::RecoveryFileReadFailed, handle.path);
    Access::lock(lock) = std::move(*taken);
    Access::path(lock) = handle.path;
    return {};
}

std::size_t remove_abandoned_recovery_temporaries(const RecoveryStore& store) {
    if (detail::contains_nul(store.root))
        return 0;
    const detail::UniqueFd folder(::open(store.root.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.valid())
        return 0;
    return detail::remove_abandoned_temporaries(
        folder.get(), [](std::string_view target) { return parse_recovery_file_name(target).has_value(); });
}

RecoveryScan list_recovery_snapshots(const RecoveryStore& store) {
    const std::filesystem::path& root = store.root;
    RecoveryScan scan;

    struct stat metadata {};
    if (const int inspected = read_entry_metadata(root, metadata); inspected == ENOENT) {
        return scan;
    } else if (inspected != 0) {
        return make_recovery_scan_with_problem(
            root, io_error(DomainErrorCode::RecoveryFileReadFailed, "inspect recovery root", root, inspected));
    }
    if (!is_safe_directory(metadata))
        return make_recovery_scan_with_problem(
            root, domain::make_error(DomainErrorCode::InvalidRecoveryData, "Recovery root is not a safe directory"));

    // Opened without following a link, so a folder swapped for a link since
    // the look above is not enumerated.
    const int folder = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return make_recovery_scan_with_problem(
            root, io_error(DomainErrorCode::RecoveryFileReadFailed, "read recovery root", root, errno));
    const DirectoryStream directory(::fdopendir(folder));
    if (!directory) {
        const int error_number = errno;
        ::close(folder);
        return make_recovery_scan_with_problem(
            root, io_error(DomainErrorCode::RecoveryFileReadFailed, "read recovery root", root, error_number));
    }

    const std::vector<KeptEntry> kept = choose_envelope_files(directory.get(), root, scan);
    for (const KeptEntry& entry : kept) {
        auto candidate = read_envelope_file(entry);
        if (candidate)
            scan.candidates.push_back(std::move(*candidate));
        else
            add_problem(scan, entry.path, std::move(candidate).error());
    }
    return scan;
}

domain::Status validate_recovery_handle(const std::filesystem::path& root, const RecoveryHandle& handle) {
    const std::filesystem::path normal =
        ORVEX_TRY(normalize_project_path(handle.path, DomainErrorCode::InvalidRecoveryData));
    const std::optional<std::filesystem::path> parent = parent_of_normal(normal);
    if (normal != handle.path || !parent || *parent != root)
        return invalid("Recovery handle is not a normalized direct child");
    const auto parsed = parse_recovery_file_name(normal.filename().native());
    if (!parsed)
        return invalid("Recovery handle filename is invalid");
    if (parsed->first != handle.recovery_id)
        return invalid("Recovery handle ID does not match its filename");
    return {};
}

namespace {

domain::Status remove_snapshot(const RecoveryStore& store, const RecoveryHandle& handle, RecoverySnapshotLock* lock) {
    ORVEX_CHECK(validate_recovery_handle(store.root, handle));

    struct stat metadata {};
    if (const int inspected = read_entry_metadata(store.root, metadata); inspected == ENOENT) {
        return {};
    } else if (inspected != 0) {
        return std::unexpected(
            io_error(DomainErrorCode::RecoveryCleanupFailed, "inspect recovery root", store.root, inspected));
    }
    if (!is_safe_directory(metadata))
        return invalid("Recovery cleanup root is not a safe directory");

    if (const int inspected = read_entry_metadata(handle.path, metadata); inspected == ENOENT) {
        return {};
    } else if (inspected != 0) {
        return std::unexpected(
            io_error(DomainErrorCode::RecoveryCleanupFailed, "inspect recovery file", handle.path, inspected));
    }
    if (!is_regular_file(metadata))
        return invalid("Recovery cleanup target is not a regular file");

    // The file is removed only under its lock: our own, or one taken here,
    // which fails while another running editor holds it.
    platform::FileLock taken;
    const bool ours = lock != nullptr && holds_file(Access::lock(*lock), handle.path);
    if (!ours) {
        auto attempt = platform::try_lock_path(handle.path);
        if (!attempt) {
            if (attempt.error() == std::errc::resource_unavailable_try_again)
                return in_use(DomainErrorCode::RecoveryCleanupFailed, handle.path);
            return std::unexpected(io_error(DomainErrorCode::RecoveryCleanupFailed, "remove recovery file",
                                            handle.path, attempt.error().value()));
        }
        taken = std::move(*attempt);
    }
    if (::unlink(handle.path.c_str()) != 0)
        return std::unexpected(
            io_error(DomainErrorCode::RecoveryCleanupFailed, "remove recovery file", handle.path, errno));
    if (ours)
        lock->release();
    return {};
}

}  // namespace

domain::Status remove_recovery_snapshot(const RecoveryStore& store, const RecoveryHandle& handle) {
    return remove_snapshot(store, handle, nullptr);
}

domain::Status remove_recovery_snapshot(const RecoveryStore& store, const RecoveryHandle& handle,
                                        RecoverySnapshotLock& lock) {
    return remove_snapshot(store, handle, &lock);
}

void RecoverySnapshotLock::release() noexcept {
    lock_.release();
    path_.clear();
}

RecoveryScan make_recovery_scan_with_problem(std::filesystem::path path, DomainError error) {
    RecoveryScan scan;
    scan.problems.push_back(RecoveryProblem{std::move(path), std::move(error)});
    return scan;
}

std::vector<RecoveryCandidate> take_recovery_candidates(RecoveryScan&& scan) {
    return std::move(scan.candidates);
}

domain::Result<FileTime> convert_unix_millis_to_filetime(std::uint64_t unix_millis) {
    constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    std::uint64_t ticks = 0;
    if (__builtin_mul_overflow(unix_millis, static_cast<std::uint64_t>(TICKS_PER_MILLISECOND), &ticks) ||
        __builtin_add_overflow(ticks, static_cast<std::uint64_t>(UNIX_EPOCH_FILETIME.ticks), &ticks) ||
        ticks > largest)
        return invalid("Recovery timestamp is outside the supported range");
    return FileTime{static_cast<std::int64_t>(ticks)};
}

std::optional<std::pair<domain::ObjectId, std::string>> parse_recovery_file_name(std::string_view file_name) {
    if (!looks_like_envelope_name(file_name))
        return std::nullopt;
    const std::string_view stem = file_name.substr(0, file_name.size() - RECOVERY_FILE_EXTENSION.size());
    auto id = domain::parse_object_id(stem);
    if (!id)
        return std::nullopt;
    // The id parser takes either case; a file name must be the one text the
    // writer produces.
    if (id->to_string() != stem)
        return std::nullopt;
    return std::pair{*id, std::string(file_name)};
}

}  // namespace orvex::io
