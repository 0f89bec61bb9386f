/*
 * Opens URLs by spawning a chosen program with the URL as its single argument, then collects each
 * child's outcome later. open starts the process with posix_spawn, records its pid under a fresh
 * id and returns that id at once. poll reaps finished children without blocking, turns each wait
 * status into a verdict and drops them from the running list. make_desktop_url_launcher picks
 * xdg-open from fixed folders; when none qualifies, the launcher holds an empty path and every
 * open fails as OpenerMissing.
 */
#include "orvex/platform/url_launcher.hpp"

#include "orvex/platform/executable.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

extern char** environ;

namespace orvex::platform {

namespace {

LaunchFailure failure_of(LaunchFailure::Kind kind, int code = 0, std::string detail = {}) {
    return LaunchFailure{.kind = kind, .code = code, .detail = std::move(detail)};
}

// xdg-open's verdict from its wait status.
std::optional<LaunchFailure> verdict_of(int status) {
    if (WIFEXITED(status))
        return WEXITSTATUS(status) == 0 ? std::nullopt
                                        : std::optional{failure_of(LaunchFailure::Kind::Exited, WEXITSTATUS(status))};
    // Any status other than a normal exit counts as Signaled, carrying the signal number when
    // WIFSIGNALED holds and 0 otherwise.
    return failure_of(LaunchFailure::Kind::Signaled, WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

class ProgramUrlLauncher final : public UrlLauncher {
public:
    explicit ProgramUrlLauncher(std::filesystem::path program) : program_(std::move(program)) {}

    ProgramUrlLauncher(const ProgramUrlLauncher&) = delete;
    ProgramUrlLauncher& operator=(const ProgramUrlLauncher&) = delete;
    // Finished openers are reaped; those still running are left to their
    // viewers, and the system reaps them later.
    ~ProgramUrlLauncher() override { (void)poll(); }

    // Returns OpenerMissing with no program and NotStarted when spawning fails; only a process
    // that actually started is tracked and given an id.
    std::expected<LaunchId, LaunchFailure> open(std::string_view url) override {
        if (program_.empty())
            return std::unexpected(failure_of(LaunchFailure::Kind::OpenerMissing));
        const auto started = start(url);
        if (!started)
            return std::unexpected(started.error());
        // The id is incremented before use, so the first launch gets 1.
        running_.push_back(Running{++last_id_, *started});
        return last_id_;
    }

    std::vector<LaunchVerdict> poll() override {
        std::vector<LaunchVerdict> verdicts;
        // The lambda returns false to keep an entry: a child still running (waitpid gives 0) stays
        // listed for the next poll. A reaped child and a waitpid failure both leave the list, the
        // latter as Unwatchable with errno and its text.
        std::erase_if(running_, [&verdicts](const Running& launch) {
            int status = 0;
            pid_t got = 0;
            do {
                got = ::waitpid(launch.pid, &status, WNOHANG);
            } while (got < 0 && errno == EINTR);
            if (got == 0)
                return false;
            if (got == launch.pid)
                verdicts.push_back(LaunchVerdict{launch.id, verdict_of(status)});
            else
                verdicts.push_back(LaunchVerdict{
                    launch.id, failure_of(LaunchFailure::Kind::Unwatchable, errno, std::strerror(errno))});
            return true;
        });
        return verdicts;
    }

private:
    struct Running {
        LaunchId id = 0;
        pid_t pid = -1;
    };

    std::expected<pid_t, LaunchFailure> start(std::string_view url) const {
        std::string program_text = program_.string();
        std::string url_text(url);
        // argv points into these local strings, which outlive the spawn call; posix_spawn takes
        // non-const char pointers, hence the copies.
        std::array<char*, 3> argv{program_text.data(), url_text.data(), nullptr};

        posix_spawn_file_actions_t actions;
        posix_spawnattr_t attributes;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawnattr_init(&attributes);
        // The child's standard streams go to /dev/null, stdin read-only and stdout and stderr
        // write-only, so the opener never reads from or writes to the editor's terminal.
        for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
            ::posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY,
                                               0);
        // A session of its own: neither a terminal's Ctrl+C nor the editor's
        // end takes the viewer down.
        sigset_t none;
        // An empty mask and every signal reset to its default mean the child inherits neither
        // blocked nor ignored signals from the editor.
        sigset_t all;
        ::sigemptyset(&none);
        ::sigfillset(&all);
        ::posix_spawnattr_setsigmask(&attributes, &none);
        ::posix_spawnattr_setsigdefault(&attributes, &all);
        ::posix_spawnattr_setflags(&attributes,
                                   POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        pid_t pid = -1;
        // posix_spawn, not posix_spawnp, so the path runs as given with no PATH search; the
        // editor's environment is passed through unchanged.
        const int error = ::posix_spawn(&pid, program_text.c_str(), &actions, &attributes, argv.data(), environ);
        ::posix_spawnattr_destroy(&attributes);
        ::posix_spawn_file_actions_destroy(&actions);
        // posix_spawn reports failure through its return value, not errno, so that value supplies
        // both the code and the message text.
        if (error != 0)
            return std::unexpected(failure_of(LaunchFailure::Kind::NotStarted, error, std::strerror(error)));
        return pid;
    }

    std::filesystem::path program_;
    std::vector<Running> running_;
    LaunchId last_id_ = 0;
};

}  // namespace

std::shared_ptr<UrlLauncher> make_program_url_launcher(std::filesystem::path program) {
    return std::make_shared<ProgramUrlLauncher>(std::move(program));
}

std::shared_ptr<UrlLauncher> make_desktop_url_launcher() {
    // Fixed folders, not PATH: nothing outside decides which program runs.
    for (const char* folder : {"/usr/local/bin", "/usr/bin", "/bin"}) {
        std::filesystem::path candidate = std::filesystem::path(folder) / "xdg-open";
        if (is_runnable_program(candidate))
            return make_program_url_launcher(std::move(candidate));
    }
    return make_program_url_launcher({});
}

}  // namespace orvex::platform
