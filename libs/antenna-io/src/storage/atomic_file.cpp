#include "orvex/io/storage/atomic_file.hpp"

#include "storage/atomic_temporaries.hpp"
#include "storage/posix_file.hpp"

#include "orvex/platform/file_lock.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

namespace orvex::io {

namespace {

using domain::DomainErrorCode;

constexpr std::size_t WRITE_CHUNK_BYTES = 65'536;

// A taken name is the only reason to draw again; 62^6 names make a long run
// of collisions mean something else is wrong.
constexpr int MAX_TEMPORARY_NAME_ATTEMPTS = 64;

std::unexpected<domain::DomainError> io_error(DomainErrorCode code, std::string_view action,
                                              const std::filesystem::path& path, int error_number) {
    return std::unexpected(detail::io_failure(code, action, path, detail::os_error_text(error_number)));
}

std::unexpected<domain::DomainError> injected(DomainErrorCode code, AtomicWritePhase phase,
                                              const std::filesystem::path& path) {
    std::string detail = "Injected ";
    detail += phase_name(phase);
    detail += " failure for '";
    detail += path.native();
    detail += "'";
    return domain::fail(code, std::move(detail));
}

// The target split the Linux way: the final name and the directory holding it.
struct TargetParts {
    std::string directory;
    std::string name;
};

// Fails when the path does not end in a file name (empty, a root, "." or "..").
bool split_target(const std::filesystem::path& path, TargetParts& parts) {
    std::string_view text = path.native();
    while (text.size() > 1 && text.ends_with('/'))
        text.remove_suffix(1);
    const std::size_t slash = text.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? text : text.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        return false;
    parts.name.assign(name);
    std::string_view directory = ".";  // a bare name lives in the current directory
    if (slash != std::string_view::npos) {
        directory = text.substr(0, slash);
        while (directory.size() > 1 && directory.ends_with('/'))
            directory.remove_suffix(1);
        if (directory.empty())
            directory = "/";
    }
    parts.directory.assign(directory);
    return true;
}

std::string joined(const TargetParts& parts) {
    return parts.directory == "/" ? "/" + parts.name : parts.directory + "/" + parts.name;
}

struct TargetState {
    bool exists = false;
    mode_t permissions = 0;
};

domain::Result<TargetState> inspect_target(const std::filesystem::path& path, DomainErrorCode code) {
    TargetParts parts;
    if (path.empty() || !split_target(path, parts))
        return domain::fail(code, "Atomic output path is empty");
    // split_target always yields a directory ("." for a bare name), so the
    // "has no parent" case cannot arise with Linux paths.
    const std::filesystem::path directory(parts.directory);
    if (detail::contains_nul(path))
        return io_error(code, "inspect output directory", directory, EINVAL);

    struct stat directory_meta {};
    if (::stat(directory.c_str(), &directory_meta) != 0)
        return io_error(code, "inspect output directory", directory, errno);
    if (!S_ISDIR(directory_meta.st_mode))
        return domain::fail(code, "Atomic output parent is not a directory");

    struct stat target_meta {};
    if (::lstat(joined(parts).c_str(), &target_meta) != 0) {
        if (errno == ENOENT)
            return TargetState{};
        return io_error(code, "inspect atomic output", path, errno);
    }
    // Only a regular file may be replaced: renaming over a link, a FIFO or a
    // device would silently swap out something that is not ours.
    if (!S_ISREG(target_meta.st_mode))
        return domain::fail(code, "Atomic output must be a regular non-symlink file");
    return TargetState{true, static_cast<mode_t>(target_meta.st_mode & 0777)};
}

// The temporary file, locked for as long as it exists under the writer's
// hand; removed (while still locked) on every way out until it is committed.
class TemporaryFile {
public:
    TemporaryFile(int directory_fd, std::string name, platform::FileLock lock)
        : directory_fd_(directory_fd), name_(std::move(name)), lock_(std::move(lock)) {}
    TemporaryFile(TemporaryFile&& other) noexcept
        : directory_fd_(other.directory_fd_), name_(std::move(other.name_)), lock_(std::move(other.lock_)),
          committed_(std::exchange(other.committed_, true)) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    TemporaryFile& operator=(TemporaryFile&&) = delete;
    ~TemporaryFile() {
        // A failed removal must not hide the error that brought us here.
        if (!committed_)
            ::unlinkat(directory_fd_, name_.c_str(), 0);
    }

    [[nodiscard]] int fd() const noexcept { return lock_.fd(); }
    [[nodiscard]] const std::string& name() const noexcept { return name_; }
    void mark_committed() noexcept { committed_ = true; }
    // The lock, now on the renamed file; the descriptor goes with it.
    platform::FileLock take_lock() noexcept { return std::move(lock_); }

private:
    int directory_fd_;
    std::string name_;
    platform::FileLock lock_;
    bool committed_ = false;
};

bool same_file(const struct stat& a, const struct stat& b) noexcept {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Creates and locks a temporary file under a fresh name. A name taken by
// anything is drawn again; so is a file that a concurrent clean-up took
// between our creation and our lock (it removes what it locks).
domain::Result<TemporaryFile> create_temporary(int directory_fd, const TargetParts& parts, mode_t mode,
                                               const std::filesystem::path& path, DomainErrorCode code) {
    for (int attempt = 0; attempt < MAX_TEMPORARY_NAME_ATTEMPTS; ++attempt) {
        std::string name = detail::make_temporary_name(parts.name);
        const int fd = ::openat(directory_fd, name.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return io_error(code, "create temporary output", path, errno);
        }
        auto lock = platform::try_lock_owned_file(fd);
        if (!lock) {
            ::close(fd);
            if (lock.error() == std::errc::resource_unavailable_try_again)
                continue;  // a clean-up holds it and is about to remove it
            ::unlinkat(directory_fd, name.c_str(), 0);
            return io_error(code, "create temporary output", path, lock.error().value());
        }
        struct stat opened {};
        struct stat named {};
        if (::fstat(lock->fd(), &opened) != 0)
            return io_error(code, "create temporary output", path, errno);
        if (::fstatat(directory_fd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !same_file(opened, named))
            continue;  // removed under us before we held it
        return TemporaryFile(directory_fd, std::move(name), std::move(*lock));
    }
    return io_error(code, "create temporary output", path, EEXIST);
}

// Writes the whole chunk, continuing after interruptions and partial writes.
domain::Status write_chunk(int fd, std::string_view chunk, const std::filesystem::path& path,
                           DomainErrorCode code) {
    while (!chunk.empty()) {
        const ssize_t written = ::write(fd, chunk.data(), chunk.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return io_error(code, "write temporary output", path, errno);
        }
        if (written == 0)
            return std::unexpected(
                detail::io_failure(code, "write temporary output", path, "failed to write whole buffer"));
        chunk.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

bool hook_fails(const std::shared_ptr<AtomicWriteFaultHook>& hook, AtomicWritePhase phase) {
    return hook && hook->should_fail(phase);
}

}  // namespace

std::string_view phase_name(AtomicWritePhase phase) noexcept {
    switch (phase) {
    case AtomicWritePhase::BeforeOpen:
        return "BeforeOpen";
    case AtomicWritePhase::DuringWrite:
        return "DuringWrite";
    case AtomicWritePhase::BeforeCommit:
        return "BeforeCommit";
    }
    return "BeforeOpen";
}

domain::Result<bool> check_atomic_output_target(const std::filesystem::path& path, DomainErrorCode code) {
    const TargetState state = ORVEX_TRY(inspect_target(path, code));
    return state.exists;
}

namespace {

struct WriteOutcome {
    AtomicWriteReport report;
    platform::FileLock lock;
};

domain::Result<WriteOutcome> write_atomically(const std::shared_ptr<AtomicWriteFaultHook>& hook,
                                              const std::filesystem::path& path, std::string_view content,
                                              AtomicWriteErrorCodes codes, AtomicFileAccess access) {
    const TargetState before = ORVEX_TRY(inspect_target(path, codes.open_code));

    if (hook_fails(hook, AtomicWritePhase::BeforeOpen))
        return injected(codes.open_code, AtomicWritePhase::BeforeOpen, path);

    // Every later step names the directory through this descriptor, so the
    // temporary file, the rename and the directory sync all meet in one place.
    TargetParts parts;
    split_target(path, parts);
    const detail::UniqueFd directory(::open(parts.directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!directory.valid())
        return io_error(codes.open_code, "create temporary output", path, errno);

    // Copies of this target that killed saves left behind; a save still
    // running holds its own and is passed over.
    detail::remove_abandoned_temporaries(directory.get(),
                                         [&](std::string_view target) { return target == parts.name; });

    // The new content of a private file must not be readable by others while
    // it is written, so the temporary file starts with the target's own bits.
    const bool owner_only = access == AtomicFileAccess::OwnerOnly;
    const mode_t final_mode = owner_only ? mode_t{0600} : before.permissions;
    const mode_t creation_mode = owner_only ? mode_t{0600} : before.exists ? before.permissions : mode_t{0666};
    TemporaryFile temporary =
        ORVEX_TRY(create_temporary(directory.get(), parts, creation_mode, path, codes.open_code));

    const auto ask_during_write = [&]() -> domain::Status {
        if (hook_fails(hook, AtomicWritePhase::DuringWrite))
            return injected(codes.write_code, AtomicWritePhase::DuringWrite, path);
        return {};
    };
    if (content.empty())
        ORVEX_CHECK(ask_during_write());
    for (std::size_t offset = 0; offset < content.size(); offset += WRITE_CHUNK_BYTES) {
        ORVEX_CHECK(write_chunk(temporary.fd(), content.substr(offset, WRITE_CHUNK_BYTES), path, codes.write_code));
        if (offset == 0)
            ORVEX_CHECK(ask_during_write());
    }

    const TargetState target = ORVEX_TRY(inspect_target(path, codes.commit_code));

    if (hook_fails(hook, AtomicWritePhase::BeforeCommit))
        return injected(codes.commit_code, AtomicWritePhase::BeforeCommit, path);

    // Until the rename succeeds the temporary file is removed on any failure:
    // the target still holds the whole old content, and a copy left beside it
    // would only pile up.
    if ((owner_only || target.exists) && ::fchmod(temporary.fd(), owner_only ? final_mode : target.permissions) != 0)
        return io_error(codes.commit_code, "commit atomic output", path, errno);
    if (::fsync(temporary.fd()) != 0)
        return io_error(codes.commit_code, "commit atomic output", path, errno);
    if (::renameat(directory.get(), temporary.name().c_str(), directory.get(), parts.name.c_str()) != 0)
        return io_error(codes.commit_code, "commit atomic output", path, errno);
    temporary.mark_committed();

    AtomicWriteReport report{path, content.size(), target.exists, std::nullopt};
    // The rename lives in the directory; until the directory is synced a crash
    // can bring the old file back. The new content is in place all the same,
    // so this is a warning about durability, not a failed save.
    const bool sync_fails = hook && hook->should_fail_folder_sync();
    if (sync_fails || ::fsync(directory.get()) != 0)
        report.durability_warning = detail::io_failure(codes.commit_code, "sync output directory",
                                                       std::filesystem::path(parts.directory),
                                                       detail::os_error_text(sync_fails ? EIO : errno));
    return WriteOutcome{std::move(report), temporary.take_lock()};
}

}  // namespace

domain::Result<AtomicWriteReport> write_file_atomically(const std::shared_ptr<AtomicWriteFaultHook>& hook,
                                                        const std::filesystem::path& path, std::string_view content,
                                                        AtomicWriteErrorCodes codes, AtomicFileAccess access) {
    auto outcome = ORVEX_TRY(write_atomically(hook, path, content, codes, access));
    return std::move(outcome.report);
}

domain::Result<LockedAtomicWrite> write_file_atomically_locked(const std::shared_ptr<AtomicWriteFaultHook>& hook,
                                                               const std::filesystem::path& path,
                                                               std::string_view content, AtomicWriteErrorCodes codes,
                                                               AtomicFileAccess access) {
    auto outcome = ORVEX_TRY(write_atomically(hook, path, content, codes, access));
    return LockedAtomicWrite{std::move(outcome.report), std::move(outcome.lock)};
}

}  // namespace orvex::io
