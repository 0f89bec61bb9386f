/*
 * Turns failed POSIX calls into domain errors: the system's text for an errno value, a "Cannot
 * {action} '{path}': {error}" detail under a chosen code, and a check that rejects paths holding a
 * NUL byte.
 */
#include "storage/posix_file.hpp"

#include <system_error>

namespace orvex::io::detail {

std::string os_error_text(int error_number) {
    return std::system_category().message(error_number);
}

domain::DomainError io_failure(domain::DomainErrorCode code, std::string_view action,
                               const std::filesystem::path& path, std::string_view error_text) {
    std::string detail = "Cannot ";
    detail += action;
    detail += " '";
    detail += path.native();
    detail += "': ";
    detail += error_text;
    return domain::make_error(code, std::move(detail));
}

bool contains_nul(const std::filesystem::path& path) noexcept {
    return path.native().find('\0') != std::string::npos;
}

}  // namespace orvex::io::detail
