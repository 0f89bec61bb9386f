// Starting nec2c and reading the files it leaves. No shell is involved: the
// arguments go to execve as they are, whatever the file names contain.

#include "onec.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace orvex::onec {
namespace {

std::string system_error(int error_number) { return std::strerror(error_number); }

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(); }
    int get() const { return fd_; }
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

// nec2c prints numbers with printf; a locale with a decimal comma would change the listing.
std::vector<std::string> child_environment() {
    std::vector<std::string> entries;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        if (!text.starts_with("LC_ALL=")) entries.emplace_back(text);
    }
    entries.emplace_back("LC_ALL=C");
    return entries;
}

std::vector<char*> pointers_to(const std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (const std::string& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

namespace {

struct ChildPlan {
    char* const* argv;
    char* const* envp;
    int input;
    int listing;
    int diagnostics;
    bool cap_file_size;
    rlimit file_size;
    pid_t parent;
    volatile int* exec_error;
};

// Runs in the vfork child, which shares the adapter's memory until execve:
// only system calls here, and the failed execve's errno goes back through
// the shared `exec_error`.
[[noreturn]] __attribute__((noinline)) void become_nec2c(const ChildPlan& plan) {
    // The editor ends a cancelled or timed-out run by killing the adapter; nec2c goes with it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != plan.parent) ::_exit(127);
    ::dup2(plan.input, STDIN_FILENO);
    ::dup2(plan.diagnostics, STDERR_FILENO);
    // dup2 onto itself would keep close-on-exec.
    if (plan.listing == LISTING_DESCRIPTOR)
        ::fcntl(LISTING_DESCRIPTOR, F_SETFD, 0);
    else
        ::dup2(plan.listing, LISTING_DESCRIPTOR);
    if (plan.cap_file_size) ::setrlimit(RLIMIT_FSIZE, &plan.file_size);
    ::execve(plan.argv[0], plan.argv, plan.envp);
    *plan.exec_error = errno;
    ::_exit(127);
}

// One end of a pipe that nec2c writes and the adapter collects.
struct Stream {
    Descriptor read_end;
    std::string text;
    std::uint64_t keep;  // bytes kept; the rest is read and dropped
    bool overflow_stops_nec2c;
    bool overflowed = false;
};

// Reads what is there; false at the end of the stream.
bool drain(Stream& stream) {
    std::array<char, 65536> buffer;
    for (;;) {
        const ssize_t got = ::read(stream.read_end.get(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno == EAGAIN;
        if (got == 0) return false;
        const std::size_t size = static_cast<std::size_t>(got);
        if (stream.text.size() + size > stream.keep) {
            stream.text.append(buffer.data(), static_cast<std::size_t>(stream.keep - stream.text.size()));
            stream.overflowed = true;
            if (stream.overflow_stops_nec2c) return false;
        } else {
            stream.text.append(buffer.data(), size);
        }
    }
}

Outcome<std::array<Descriptor, 2>> make_pipe() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return std::unexpected("cannot create a pipe: " + system_error(errno));
    Descriptor read_end(ends[0]);
    Descriptor write_end(ends[1]);
    const int flags = ::fcntl(read_end.get(), F_GETFL);
    if (flags < 0 || ::fcntl(read_end.get(), F_SETFL, flags | O_NONBLOCK) != 0)
        return std::unexpected("cannot set up a pipe: " + system_error(errno));
    return std::array<Descriptor, 2>{std::move(read_end), std::move(write_end)};
}

}  // namespace

Outcome<Nec2cExit> run_nec2c(const std::string& executable, const std::string& deck_path) {
    const std::vector<std::string> argv_texts{executable, "-i" + deck_path,
                                              "-o/dev/fd/" + std::to_string(LISTING_DESCRIPTOR)};
    const std::vector<std::string> environment = child_environment();
    const std::vector<char*> argv = pointers_to(argv_texts);
    const std::vector<char*> envp = pointers_to(environment);

    Descriptor null_input(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    if (null_input.get() < 0) return std::unexpected("cannot open /dev/null: " + system_error(errno));
    // The listing and the diagnostics come back through pipes: nothing for
    // the file system to create, fill and free on every run.
    auto listing_pipe = make_pipe();
    if (!listing_pipe) return std::unexpected(listing_pipe.error());
    auto diagnostics_pipe = make_pipe();
    if (!diagnostics_pipe) return std::unexpected(diagnostics_pipe.error());

    // Anything nec2c writes to a file of its own stays small as well.
    rlimit file_size{};
    const bool cap_file_size = ::getrlimit(RLIMIT_FSIZE, &file_size) == 0 &&
                               (file_size.rlim_cur == RLIM_INFINITY || file_size.rlim_cur > FILE_LIMIT);
    if (cap_file_size) file_size.rlim_cur = FILE_LIMIT;

    // vfork: a fork would copy the adapter's page tables only for execve to
    // throw them away, which costs as much as a small calculation.
    volatile int exec_error = 0;
    const ChildPlan plan{argv.data(),   envp.data(), null_input.get(), (*listing_pipe)[1].get(),
                         (*diagnostics_pipe)[1].get(), cap_file_size, file_size, ::getpid(), &exec_error};
    const pid_t child = ::vfork();
    if (child == 0) become_nec2c(plan);
    if (child < 0) return std::unexpected("cannot start nec2c: " + system_error(errno));
    null_input.reset();
    (*listing_pipe)[1].reset();
    (*diagnostics_pipe)[1].reset();

    // Collect both streams until nec2c has ended. Its exit, not the end of
    // the pipes, closes the collection: a program it left behind may hold them.
    std::array<Stream, 2> streams{Stream{std::move((*listing_pipe)[0]), {}, FILE_LIMIT, true},
                                  Stream{std::move((*diagnostics_pipe)[0]), {}, DIAGNOSTICS_LIMIT, false}};
    Descriptor exited(static_cast<int>(::syscall(SYS_pidfd_open, child, 0)));
    for (;;) {
        std::array<pollfd, 3> watched{};
        nfds_t count = 0;
        for (Stream& stream : streams)
            if (stream.read_end.get() >= 0) watched[count++] = pollfd{stream.read_end.get(), POLLIN, 0};
        if (exited.get() >= 0) watched[count++] = pollfd{exited.get(), POLLIN, 0};
        if (count == 0) break;
        if (::poll(watched.data(), count, -1) < 0) {
            if (errno == EINTR) continue;
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            return std::unexpected("cannot read from nec2c: " + system_error(errno));
        }
        bool ended = false;
        for (Stream& stream : streams) {
            if (stream.read_end.get() < 0 || drain(stream)) continue;
            stream.read_end.reset();
            if (stream.overflowed && stream.overflow_stops_nec2c) ::kill(child, SIGKILL);
        }
        if (exited.get() >= 0) {
            pollfd check{exited.get(), POLLIN, 0};
            ended = ::poll(&check, 1, 0) > 0;
        }
        if (ended) {
            // What it wrote before it ended is already in the pipes.
            for (Stream& stream : streams)
                if (stream.read_end.get() >= 0) drain(stream);
            break;
        }
    }

    int status = 0;
    pid_t waited = 0;
    do waited = ::waitpid(child, &status, 0);
    while (waited < 0 && errno == EINTR);
    if (waited < 0) return std::unexpected("cannot wait for nec2c: " + system_error(errno));

    Nec2cExit exit;
    if (exec_error != 0) {
        exit.start_error = system_error(exec_error);
        return exit;
    }
    exit.started = true;
    if (WIFSIGNALED(status)) {
        exit.signaled = true;
        exit.code = WTERMSIG(status);
    } else {
        exit.code = WEXITSTATUS(status);
    }
    exit.listing_overflowed = streams[0].overflowed;
    exit.listing = std::move(streams[0].text);
    exit.diagnostics = std::move(streams[1].text);
    return exit;
}

Outcome<std::string> read_file_limited(const std::string& path, std::uint64_t limit) {
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) return std::unexpected(system_error(errno));
    struct stat status{};
    if (::fstat(file.get(), &status) != 0) return std::unexpected(system_error(errno));
    if (!S_ISREG(status.st_mode)) return std::unexpected(std::string("not a regular file"));
    if (static_cast<std::uint64_t>(status.st_size) > limit)
        return std::unexpected("larger than " + decimal(static_cast<long long>(limit)) + " bytes");
    // Read straight into the text, with one byte of room to see a file that grew.
    std::string content;
    std::size_t filled = 0;
    content.resize(static_cast<std::size_t>(status.st_size) + 1);
    for (;;) {
        if (filled == content.size()) {
            if (content.size() > limit)
                return std::unexpected("larger than " + decimal(static_cast<long long>(limit)) + " bytes");
            content.resize(std::min<std::size_t>(content.size() * 2, limit + 1));
        }
        const ssize_t got = ::read(file.get(), content.data() + filled, content.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::unexpected(system_error(errno));
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    if (filled > limit) return std::unexpected("larger than " + decimal(static_cast<long long>(limit)) + " bytes");
    content.resize(filled);
    return content;
}

}  // namespace orvex::onec
