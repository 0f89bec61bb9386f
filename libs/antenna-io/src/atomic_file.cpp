#include "orvex/io/atomic_file.hpp"

#include "posix_file.hpp"

#include "orvex/platform/random.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>

namespace orvex::io {

namespace {

using domain::DomainErrorCode;

constexpr std::size_t WRITE_CHUNK_BYTES = 65'536;

// A taken name is the only reason to draw again; 62^6 names make a long run
// of collisions mean something else is wrong.
constexpr int MAX_TEMPORARY_NAME_ATTEMPTS = 64;

constexpr std::string_view NAME_ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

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

// "." + name + "." + six characters drawn uniformly from [A-Za-z0-9].
std::string temporary_name(const std::string& target_name) {
    std::string name = "." + target_name + ".";
    std::array<std::byte, 16> pool{};
    std::size_t used = pool.size();
    while (name.size() < target_name.size() + 8) {
        if (used == pool.size()) {
            platform::fill_os_random(pool);
            used = 0;
        }
        const auto value = static_cast<unsigned>(pool[used++]);
        // 248 = 4 x 62: dropping the rest keeps every character equally likely.
        if (value < 248)
            name += NAME_ALPHABET[value % NAME_ALPHABET.size()];
    }
    return name;
}

// Deletes the temporary file on every way out until it is committed.
class TemporaryFile {
public:
    TemporaryFile(int directory_fd, std::string name, detail::UniqueFd file)
        : directory_fd_(directory_fd), name_(std::move(name)), file_(std::move(file)) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        file_.reset();
        // A failed removal must not hide the error that brought us here.
        if (!committed_)
            ::unlinkat(directory_fd_, name_.c_str(), 0);
    }

    [[nodiscard]] int fd() const noexcept { return file_.get(); }
    [[nodiscard]] const std::string& name() const noexcept { return name_; }
    void mark_committed() noexcept { committed_ = true; }

private:
    int directory_fd_;
    std::string name_;
    detail::UniqueFd file_;
    bool committed_ = false;
};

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

domain::Result<AtomicWriteReport> write_file_atomically(const std::shared_ptr<AtomicWriteFaultHook>& hook,
                                                        const std::filesystem::path& path, std::string_view content,
                                                        AtomicWriteErrorCodes codes) {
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

    // The new content of a private file must not be readable by others while
    // it is written, so the temporary file starts with the target's own bits.
    const mode_t creation_mode = before.exists ? before.permissions : 0666;
    std::string name;
    detail::UniqueFd created;
    for (int attempt = 0; attempt < MAX_TEMPORARY_NAME_ATTEMPTS; ++attempt) {
        name = temporary_name(parts.name);
        created = detail::UniqueFd(
            ::openat(directory.get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, creation_mode));
        if (created.valid() || errno != EEXIST)
            break;
    }
    if (!created.valid())
        return io_error(codes.open_code, "create temporary output", path, errno);
    TemporaryFile temporary(directory.get(), std::move(name), std::move(created));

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

    // From here on the temporary file is kept whatever happens: after a failed
    // rename it may be the only complete copy of the new content.
    temporary.mark_committed();
    if (target.exists && ::fchmod(temporary.fd(), target.permissions) != 0)
        return io_error(codes.commit_code, "commit atomic output", path, errno);
    if (::fsync(temporary.fd()) != 0)
        return io_error(codes.commit_code, "commit atomic output", path, errno);
    if (::renameat(directory.get(), temporary.name().c_str(), directory.get(), parts.name.c_str()) != 0)
        return io_error(codes.commit_code, "commit atomic output", path, errno);
    // The rename lives in the directory; until the directory is synced a crash
    // can bring the old file back, so success waits for it.
    if (::fsync(directory.get()) != 0)
        return io_error(codes.commit_code, "commit atomic output", path, errno);

    return AtomicWriteReport{path, content.size(), target.exists};
}

}  // namespace orvex::io
