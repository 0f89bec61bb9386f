// One run: deck in, nec2c, listing out. output.out appears only whole and only
// after a successful run; every failure leaves one line in the error file.

#include "onec.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvex::onec {
namespace {

constexpr std::string_view DEFAULT_NEC2C = "/usr/bin/nec2c";
constexpr const char* NEC2C_VARIABLE = "ORVEX_NEC2C_EXECUTABLE";

std::string system_error(int error_number) { return std::strerror(error_number); }

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// A file of ours beside the output, removed when the run ends unless kept.
class TempFile {
public:
    static Outcome<TempFile> create(const std::string& directory, std::string_view role) {
        std::string pattern = directory + ".onec-" + std::string(role) + "-XXXXXX";
        const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0) {
            const std::string where = directory.empty() ? std::string(".") : directory;
            return std::unexpected("cannot create a temporary file in " + where + ": " + system_error(errno));
        }
        return TempFile(std::move(pattern), fd);
    }
    TempFile(TempFile&& other) noexcept : path_(std::move(other.path_)), fd_(other.fd_), keep_(other.keep_) {
        other.fd_ = -1;
        other.keep_ = true;
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    TempFile& operator=(TempFile&&) = delete;
    ~TempFile() {
        close();
        if (!keep_) ::unlink(path_.c_str());
    }
    const std::string& path() const { return path_; }
    Outcome<void> write_and_close(std::string_view bytes) {
        const bool written = write_all(fd_, bytes);
        const int write_error = errno;
        const bool closed = ::close(fd_) == 0;
        const int close_error = errno;
        fd_ = -1;
        if (!written) return std::unexpected("cannot write " + path_ + ": " + system_error(write_error));
        if (!closed) return std::unexpected("cannot write " + path_ + ": " + system_error(close_error));
        return {};
    }
    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    void keep() { keep_ = true; }
    // mkostemp gives 0600; the listing gets the mode any other new file would.
    Outcome<void> use_default_mode() {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        if (::fchmod(fd_, 0666 & ~mask) != 0)
            return std::unexpected("cannot set the mode of " + path_ + ": " + system_error(errno));
        return {};
    }

private:
    TempFile(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
    std::string path_;
    int fd_;
    bool keep_ = false;
};

// Directory part of a path, with its slash, so that a name can be appended.
std::string directory_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A file from an earlier run must not pass for this run's result.
Outcome<void> remove_stale(const std::string& path) {
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return {};
    return std::unexpected("cannot remove the old " + path + ": " + system_error(errno));
}

std::string nec2c_executable() {
    const char* configured = std::getenv(NEC2C_VARIABLE);
    return configured != nullptr && *configured != '\0' ? std::string(configured) : std::string(DEFAULT_NEC2C);
}

std::string describe_failure(const Nec2cExit& exit) {
    const std::string_view diagnostics = exit.diagnostics;
    const std::string_view listing = exit.listing;
    if (exit.listing_overflowed || (exit.signaled && exit.code == SIGXFSZ))
        return "nec2c wrote more than " + decimal(static_cast<long long>(FILE_LIMIT)) + " bytes and was stopped";
    if (exit.signaled) return "nec2c was ended by signal " + decimal(exit.code);
    std::string detail = one_line(diagnostics.substr(0, 4096), 300);
    if (detail.empty()) detail = listing_failure_detail(listing);
    std::string message = "nec2c failed with exit code " + decimal(exit.code);
    if (!detail.empty()) message += ": " + detail;
    return message;
}

Outcome<void> run(const CommandLine& command) {
    if (auto removed = remove_stale(command.output_path); !removed) return removed;
    if (auto removed = remove_stale(command.error_path); !removed) return removed;

    auto deck = read_file_limited(command.input_path, FILE_LIMIT);
    if (!deck) return std::unexpected("cannot read the input deck " + command.input_path + ": " + deck.error());
    auto prepared = prepare_nec2c_deck(*deck);
    if (!prepared) return std::unexpected(prepared.error());

    const std::string directory = directory_of(command.output_path);
    // nec2c reads the given deck itself when no card had to be rewritten.
    std::optional<TempFile> deck_file;
    if (*prepared != *deck) {
        auto created = TempFile::create(directory, "deck");
        if (!created) return std::unexpected(created.error());
        deck_file.emplace(std::move(*created));
    }
    if (deck_file)
        if (auto written = deck_file->write_and_close(*prepared); !written) return written;
    const std::string& deck_path = deck_file ? deck_file->path() : command.input_path;

    const std::string executable = nec2c_executable();
    auto exit = run_nec2c(executable, deck_path);
    if (!exit) return std::unexpected(exit.error());
    if (!exit->started) return std::unexpected("nec2c could not be started (" + executable + "): " + exit->start_error);
    if (exit->listing_overflowed || exit->signaled || exit->code != 0)
        return std::unexpected(describe_failure(*exit));

    auto output_file = TempFile::create(directory, "output");
    if (!output_file) return std::unexpected(output_file.error());
    if (auto shared = output_file->use_default_mode(); !shared) return shared;
    if (auto written = output_file->write_and_close(convert_listing(exit->listing)); !written) return written;
    if (::rename(output_file->path().c_str(), command.output_path.c_str()) != 0)
        return std::unexpected("cannot write " + command.output_path + ": " + system_error(errno));
    output_file->keep();
    return {};
}

void report_failure(const std::string& error_path, std::string_view message) {
    const std::string line = one_line(message, 1000) + "\n";
    const int fd = ::open(error_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::string unwritten;
    if (fd < 0 || !write_all(fd, line))
        unwritten = "onec: cannot write " + error_path + ": " + system_error(errno) + "\n";
    if (fd >= 0) ::close(fd);
    write_all(STDERR_FILENO, "onec: " + line + unwritten);
}

}  // namespace

bool is_plain_file_name(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

std::optional<CommandLine> parse_command_line(const std::vector<std::string_view>& arguments) {
    if (arguments.size() != 9) return std::nullopt;
    if (arguments[0] != "-f" || arguments[1] != "original" || arguments[2] != "-l" || arguments[3] != "lf" ||
        arguments[4] != "-o" || arguments[6] != "-e")
        return std::nullopt;
    const CommandLine command{std::string(arguments[5]), std::string(arguments[7]), std::string(arguments[8])};
    // Plain names in the working directory only: the run directory is the
    // one place the adapter reads, writes and replaces files.
    for (const std::string& name : {command.output_path, command.error_path, command.input_path})
        if (!is_plain_file_name(name)) return std::nullopt;
    if (command.output_path == command.error_path || command.output_path == command.input_path ||
        command.error_path == command.input_path)
        return std::nullopt;
    return command;
}

int onec_main(const std::vector<std::string_view>& arguments) {
    const auto command = parse_command_line(arguments);
    if (!command) {
        write_all(STDERR_FILENO, "onec: " + std::string(USAGE) + "\n");
        return 2;
    }
    Outcome<void> outcome;
    try {
        outcome = run(*command);
    } catch (const std::bad_alloc&) {
        outcome = std::unexpected(std::string("out of memory"));
    } catch (const std::exception& error) {
        outcome = std::unexpected(std::string("internal error: ") + error.what());
    }
    if (outcome) return 0;
    report_failure(command->error_path, outcome.error());
    return 1;
}

}  // namespace orvex::onec
