// One run: the deck is read and fitted to what nec2c reads, and the adapter
// then becomes nec2c, which writes its listing straight into the output
// file and its messages to the caller's standard streams. Whatever fails
// before that leaves one line in the error file.

#include "onec.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include <fcntl.h>
#include <unistd.h>

namespace orvex::onec {
namespace {

constexpr std::string_view DEFAULT_NEC2C = "/usr/bin/nec2c";
constexpr const char* NEC2C_VARIABLE = "ORVEX_NEC2C_EXECUTABLE";

std::string system_error(int error_number) { return std::strerror(error_number); }

// A file from an earlier run must not pass for this run's result.
Outcome<void> remove_stale(const std::string& path) {
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return {};
    return std::unexpected("cannot remove the old " + path + ": " + system_error(errno));
}

std::string nec2c_executable() {
    const char* configured = std::getenv(NEC2C_VARIABLE);
    return configured != nullptr && *configured != '\0' ? std::string(configured) : std::string(DEFAULT_NEC2C);
}

// Returns only when nec2c could not take over.
std::string run(const CommandLine& command) {
    if (auto removed = remove_stale(command.output_path); !removed) return removed.error();
    if (auto removed = remove_stale(command.error_path); !removed) return removed.error();

    auto deck = read_file_limited(command.input_path, FILE_LIMIT);
    if (!deck) return "cannot read the input deck " + command.input_path + ": " + deck.error();
    auto prepared = prepare_nec2c_deck(*deck);
    if (!prepared) return prepared.error();
    // nec2c reads the given deck itself when no card had to be rewritten.
    std::optional<std::string> rewritten;
    if (prepared->text != *deck) rewritten = std::move(prepared->text);
    return become_nec2c(nec2c_executable(), command.input_path, rewritten, command.output_path,
                        prepared->address_space);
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
    std::string failure;
    try {
        failure = run(*command);
    } catch (const std::bad_alloc&) {
        failure = "out of memory";
    } catch (const std::exception& error) {
        failure = std::string("internal error: ") + error.what();
    }
    report_failure(command->error_path, failure);
    return 1;
}

}  // namespace orvex::onec
