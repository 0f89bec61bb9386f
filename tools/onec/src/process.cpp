// Becoming nec2c. No shell is involved: the arguments go to execve as they
// are, whatever the file names contain.

#include "onec.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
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
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

// nec2c prints numbers with printf; a locale with a decimal comma would change the listing.
std::vector<std::string> nec2c_environment() {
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


// Standard input from the null device, and limits nec2c inherits.
Outcome<void> set_up_for_nec2c() {
    const int null_input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (null_input < 0) return std::unexpected("cannot open /dev/null: " + system_error(errno));
    const bool redirected = ::dup2(null_input, STDIN_FILENO) == STDIN_FILENO;
    const int redirect_error = errno;
    ::close(null_input);
    if (!redirected) return std::unexpected("cannot redirect standard input: " + system_error(redirect_error));

    // Nothing nec2c writes grows past FILE_LIMIT: the signal ends it
    // there, however long the editor waits between two looks at the files.
    rlimit file_size{};
    if (::getrlimit(RLIMIT_FSIZE, &file_size) == 0 &&
        (file_size.rlim_cur == RLIM_INFINITY || file_size.rlim_cur > FILE_LIMIT)) {
        file_size.rlim_cur = FILE_LIMIT;
        if (::setrlimit(RLIMIT_FSIZE, &file_size) != 0)
            return std::unexpected("cannot limit the size of nec2c's files: " + system_error(errno));
    }
    ::signal(SIGXFSZ, SIG_DFL);
    // SIGXFSZ would dump a core of that size into the run directory.
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    return {};
}

// The address space nec2c may take, unless it inherits less. Returns the
// limit it replaces.
Outcome<rlimit> limit_address_space(std::uint64_t bytes) {
    rlimit address_space{};
    if (::getrlimit(RLIMIT_AS, &address_space) != 0)
        return std::unexpected("cannot read the address space limit: " + system_error(errno));
    const rlimit previous = address_space;
    if (address_space.rlim_cur == RLIM_INFINITY || address_space.rlim_cur > bytes) {
        address_space.rlim_cur = bytes;
        if (::setrlimit(RLIMIT_AS, &address_space) != 0)
            return std::unexpected("cannot limit nec2c's address space: " + system_error(errno));
    }
    return previous;
}

// The deck in a file of memory only, which nec2c opens as /dev/fd/N: no
// file to write, sync or remove.
Outcome<std::string> hold_in_memory(std::string_view bytes) {
    // Not close-on-exec: the descriptor goes over to nec2c.
    const int fd = ::memfd_create("nec2c-deck", 0U);
    if (fd < 0) return std::unexpected("cannot hold the prepared deck: " + system_error(errno));
    if (!write_all(fd, bytes)) {
        const int error = errno;
        ::close(fd);
        return std::unexpected("cannot hold the prepared deck: " + system_error(error));
    }
    return "/dev/fd/" + decimal(fd);
}

}  // namespace

std::string become_nec2c(const std::string& executable, const std::string& deck_path,
                         const std::optional<std::string>& prepared_deck, const std::string& output_path,
                         std::uint64_t address_space) {
    // nec2c gets its standard streams and its deck, nothing else the caller left open.
    ::close_range(3U, ~0U, CLOSE_RANGE_CLOEXEC);
    std::string deck = deck_path;
    if (prepared_deck) {
        auto held = hold_in_memory(*prepared_deck);
        if (!held) return held.error();
        deck = std::move(*held);
    }
    const std::vector<std::string> argument_texts{executable, "-i" + deck, "-o" + output_path};
    const std::vector<std::string> environment = nec2c_environment();
    const std::vector<char*> arguments = pointers_to(argument_texts);
    const std::vector<char*> variables = pointers_to(environment);
    if (auto ready = set_up_for_nec2c(); !ready) return ready.error();
    // Set last: the adapter may hold more than nec2c needs. A deck whose
    // segment ends nec2c joins wrongly can send its search for junctions
    // round a loop that grows a buffer without end; at this limit its next
    // allocation fails and nec2c stops, instead of taking the machine's
    // memory until the editor's time-out.
    const auto previous = limit_address_space(address_space);
    if (!previous) return previous.error();
    ::execve(arguments[0], arguments.data(), variables.data());
    const int exec_error = errno;
    ::setrlimit(RLIMIT_AS, &*previous);  // the message takes memory of its own
    return "nec2c could not be started (" + executable + "): " + system_error(exec_error);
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

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace orvex::onec
