#include "orvex/platform/process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

extern char** environ;

namespace orvex::platform {

namespace {

std::error_code last_error() { return {errno, std::system_category()}; }

int exit_code_of(int status) {
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

// Frees the spawn attributes on every path out of spawn_process.
struct SpawnActions {
    posix_spawn_file_actions_t actions{};
    bool ready = false;
    SpawnActions() { ready = posix_spawn_file_actions_init(&actions) == 0; }
    ~SpawnActions() {
        if (ready)
            posix_spawn_file_actions_destroy(&actions);
    }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
};

}  // namespace

FileHandle::FileHandle(FileHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FileHandle::~FileHandle() { close(); }

std::error_code FileHandle::close() noexcept {
    if (fd_ < 0)
        return {};
    const int fd = std::exchange(fd_, -1);
    // Linux releases the descriptor even when close reports EINTR: no retry.
    if (::close(fd) != 0 && errno != EINTR)
        return last_error();
    return {};
}

std::expected<FileHandle, std::error_code> create_file_exclusively(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return std::unexpected(last_error());
    return FileHandle(fd);
}

std::error_code write_all(const FileHandle& file, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(file.fd(), bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return last_error();
        }
        if (n == 0)
            return std::make_error_code(std::errc::io_error);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept : pid_(std::exchange(other.pid_, -1)) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        kill_and_wait();
        pid_ = std::exchange(other.pid_, -1);
    }
    return *this;
}

ChildProcess::~ChildProcess() { kill_and_wait(); }

std::expected<std::optional<int>, std::error_code> ChildProcess::try_wait() {
    if (pid_ < 0)
        return std::unexpected(std::make_error_code(std::errc::no_child_process));
    int status = 0;
    pid_t got = 0;
    do {
        got = ::waitpid(pid_, &status, WNOHANG);
    } while (got < 0 && errno == EINTR);
    if (got < 0)
        return std::unexpected(last_error());
    if (got == 0)
        return std::optional<int>{};
    pid_ = -1;
    return std::optional<int>{exit_code_of(status)};
}

void ChildProcess::kill_and_wait() noexcept {
    if (pid_ < 0)
        return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
}

std::expected<ChildProcess, std::error_code> spawn_process(const std::filesystem::path& program,
                                                           const std::vector<std::string>& arguments,
                                                           const std::filesystem::path& working_directory,
                                                           const FileHandle& standard_output,
                                                           const FileHandle& standard_error) {
    SpawnActions spawn;
    if (!spawn.ready)
        return std::unexpected(std::make_error_code(std::errc::not_enough_memory));
    int rc = posix_spawn_file_actions_addopen(&spawn.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (rc == 0)
        rc = posix_spawn_file_actions_adddup2(&spawn.actions, standard_output.fd(), STDOUT_FILENO);
    if (rc == 0)
        rc = posix_spawn_file_actions_adddup2(&spawn.actions, standard_error.fd(), STDERR_FILENO);
    if (rc == 0)
        rc = posix_spawn_file_actions_addchdir_np(&spawn.actions, working_directory.c_str());
    if (rc != 0)
        return std::unexpected(std::error_code(rc, std::system_category()));

    std::vector<std::string> argv_text;
    argv_text.reserve(arguments.size() + 1);
    argv_text.push_back(program.string());
    argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(argv_text.size() + 1);
    for (std::string& a : argv_text)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    rc = posix_spawn(&pid, program.c_str(), &spawn.actions, nullptr, argv.data(), environ);
    if (rc != 0)
        return std::unexpected(std::error_code(rc, std::system_category()));
    return ChildProcess(pid);
}

}  // namespace orvex::platform
