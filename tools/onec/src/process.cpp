// Starting nec2c and reading the files it leaves. No shell is involved: the
// arguments go to execve as they are, whatever the file names contain.

#include "onec.hpp"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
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

Outcome<Nec2cExit> run_nec2c(const std::string& executable, const std::vector<std::string>& arguments,
                             const std::string& stderr_path) {
    std::vector<std::string> argv_texts{executable};
    argv_texts.insert(argv_texts.end(), arguments.begin(), arguments.end());
    const std::vector<std::string> environment = child_environment();
    const std::vector<char*> argv = pointers_to(argv_texts);
    const std::vector<char*> envp = pointers_to(environment);

    Descriptor null_input(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    if (null_input.get() < 0) return std::unexpected("cannot open /dev/null: " + system_error(errno));
    Descriptor diagnostics(::open(stderr_path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
    if (diagnostics.get() < 0)
        return std::unexpected("cannot open " + stderr_path + ": " + system_error(errno));
    int exec_report[2];
    if (::pipe2(exec_report, O_CLOEXEC) != 0) return std::unexpected("cannot create a pipe: " + system_error(errno));
    Descriptor report_read(exec_report[0]);
    Descriptor report_write(exec_report[1]);

    // A runaway listing would otherwise fill the disk before anyone looks at it.
    rlimit file_size{};
    const bool cap_file_size = ::getrlimit(RLIMIT_FSIZE, &file_size) == 0 &&
                               (file_size.rlim_cur == RLIM_INFINITY || file_size.rlim_cur > FILE_LIMIT);
    if (cap_file_size) file_size.rlim_cur = FILE_LIMIT;
    const pid_t parent = ::getpid();

    const pid_t child = ::fork();
    if (child < 0) return std::unexpected("cannot start nec2c: " + system_error(errno));
    if (child == 0) {
        // The editor ends a cancelled or timed-out run by killing the adapter; nec2c goes with it.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(127);
        ::dup2(null_input.get(), STDIN_FILENO);
        ::dup2(diagnostics.get(), STDERR_FILENO);
        if (cap_file_size) ::setrlimit(RLIMIT_FSIZE, &file_size);
        ::execve(argv[0], argv.data(), envp.data());
        const int error_number = errno;
        [[maybe_unused]] const auto written = ::write(report_write.get(), &error_number, sizeof error_number);
        ::_exit(127);
    }
    report_write.reset();
    null_input.reset();
    diagnostics.reset();

    int exec_error = 0;
    ssize_t got = 0;
    do got = ::read(report_read.get(), &exec_error, sizeof exec_error);
    while (got < 0 && errno == EINTR);

    int status = 0;
    pid_t waited = 0;
    do waited = ::waitpid(child, &status, 0);
    while (waited < 0 && errno == EINTR);
    if (waited < 0) return std::unexpected("cannot wait for nec2c: " + system_error(errno));

    Nec2cExit exit;
    if (got == static_cast<ssize_t>(sizeof exec_error)) {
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
    std::string content;
    std::array<char, 65536> buffer{};
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::unexpected(system_error(errno));
        if (got == 0) break;
        if (content.size() + static_cast<std::size_t>(got) > limit)
            return std::unexpected("larger than " + decimal(static_cast<long long>(limit)) + " bytes");
        content.append(buffer.data(), static_cast<std::size_t>(got));
    }
    return content;
}

}  // namespace orvex::onec
