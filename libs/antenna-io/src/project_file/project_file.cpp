#include "orvex/io/project_file/project_file.hpp"

#include "orvex/io/project_file/encoder.hpp"
#include "orvex/io/project_file/project_decoding.hpp"
#include "orvex/io/storage/json_limits.hpp"

#include "storage/posix_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string_view>
#include <system_error>
#include <vector>

namespace orvex::io {

namespace {

using domain::DomainErrorCode;

constexpr std::size_t READ_CHUNK_BYTES = 65'536;

constexpr std::string_view NOT_A_REGULAR_FILE = "Input must be a regular non-symlink file";

std::unexpected<domain::DomainError> io_error(DomainErrorCode code, std::string_view action,
                                              const std::filesystem::path& path, int error_number) {
    return std::unexpected(detail::io_failure(code, action, path, detail::os_error_text(error_number)));
}

// How many bytes the next read asks for: one more than the remaining
// allowance, so growth past the limit shows, but never more than a chunk.
std::size_t next_request(std::uint64_t allowance) noexcept {
    return allowance >= READ_CHUNK_BYTES ? READ_CHUNK_BYTES : static_cast<std::size_t>(allowance + 1);
}

// Components as path comparison counts them on Linux: only "/" separates,
// repeated and trailing separators vanish, "." counts only at the start of a
// relative path, ".." is an ordinary name.
std::vector<std::string_view> comparable_components(std::string_view text) {
    std::vector<std::string_view> components;
    if (text.starts_with('/'))
        components.emplace_back("/");
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('/', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view piece = text.substr(start, end - start);
        if (piece == ".") {
            if (components.empty())
                components.push_back(piece);
        } else if (!piece.empty()) {
            components.push_back(piece);
        }
        start = end + 1;
    }
    return components;
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) noexcept {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

}  // namespace

domain::Result<std::string> read_limited_regular_file(const std::filesystem::path& path, std::uint64_t limit,
                                                      FileReadErrorCodes codes) {
    if (detail::contains_nul(path))
        return io_error(codes.open_code, "inspect input file", path, EINVAL);

    // The entry itself, so that nothing that is not a regular file is ever
    // opened (opening a device or a FIFO can block or have effects).
    struct stat entry {};
    if (::lstat(path.c_str(), &entry) != 0)
        return io_error(codes.open_code, "inspect input file", path, errno);
    if (!S_ISREG(entry.st_mode))
        return domain::fail(codes.open_code, std::string(NOT_A_REGULAR_FILE));
    if (static_cast<std::uint64_t>(entry.st_size) > limit)
        return domain::fail(codes.limit_code, "Input exceeds its byte limit");

    // The entry may have been swapped since: open without following a final
    // link and without waiting for a writer, then judge what was opened.
    detail::UniqueFd file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!file.valid()) {
        if (errno == ELOOP)
            return domain::fail(codes.open_code, std::string(NOT_A_REGULAR_FILE));
        return io_error(codes.open_code, "open input file", path, errno);
    }
    struct stat opened {};
    if (::fstat(file.get(), &opened) != 0)
        return io_error(codes.open_code, "inspect input file", path, errno);
    if (!S_ISREG(opened.st_mode))
        return domain::fail(codes.open_code, std::string(NOT_A_REGULAR_FILE));
    // Passed the size test a moment ago, too large now: it grew meanwhile.
    if (static_cast<std::uint64_t>(opened.st_size) > limit)
        return domain::fail(codes.limit_code, "Input grew beyond its byte limit");

    std::string content;
    content.reserve(static_cast<std::size_t>(opened.st_size));
    const auto chunk = std::make_unique_for_overwrite<char[]>(READ_CHUNK_BYTES);
    for (;;) {
        const std::uint64_t allowance = limit - content.size();
        const ssize_t got = ::read(file.get(), chunk.get(), next_request(allowance));
        if (got < 0)
            return io_error(codes.read_code, "read input file", path, errno);
        if (got == 0)
            break;
        if (static_cast<std::uint64_t>(got) > allowance)
            return domain::fail(codes.limit_code, "Input grew beyond its byte limit");
        content.append(chunk.get(), static_cast<std::size_t>(got));
    }
    return content;
}

domain::Result<std::filesystem::path> normalize_project_path(const std::filesystem::path& path,
                                                             DomainErrorCode code) {
    if (path.empty())
        return domain::fail(code, "Path is empty");

    std::string absolute;
    if (path.native().starts_with('/')) {
        absolute = path.native();
    } else {
        std::error_code error;
        const std::filesystem::path current = std::filesystem::current_path(error);
        if (error)
            return domain::fail(code, "Cannot normalize path '" + path.native() + "': " + error.message());
        absolute = current.native() + "/" + path.native();
    }

    std::vector<std::string_view> names;
    std::string_view rest = absolute;
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view piece = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (piece.empty() || piece == ".")
            continue;
        if (piece == "..") {
            if (names.empty())
                return domain::fail(code, "Path escapes its filesystem root");
            names.pop_back();
            continue;
        }
        names.push_back(piece);
    }

    std::string normal;
    for (const std::string_view name : names) {
        normal += '/';
        normal += name;
    }
    if (normal.empty())
        normal.push_back('/');
    return std::filesystem::path(std::move(normal));
}

domain::Result<std::filesystem::path> require_project_extension(const std::filesystem::path& path) {
    std::filesystem::path normal = ORVEX_TRY(normalize_project_path(path, DomainErrorCode::InvalidProjectPath));

    const std::string_view text = normal.native();
    const std::string_view name = text.substr(text.rfind('/') + 1);
    const std::size_t dot = name.rfind('.');
    // A name whose only point is its first character has no extension.
    const bool has_extension = dot != std::string_view::npos && dot != 0;
    if (!has_extension || !equal_ignoring_ascii_case(name.substr(dot + 1), "wyro"))
        return domain::fail(DomainErrorCode::InvalidProjectPath, "Project requires a .wyro file path");
    return normal;
}

bool same_project_path(const std::filesystem::path& first, const std::filesystem::path& second) {
    // A NUL byte would cut the path short inside the system call and resolve
    // some other file, so such a path does not resolve.
    auto canonical = [](const std::filesystem::path& path, std::filesystem::path& out) {
        if (path.empty() || detail::contains_nul(path))
            return false;
        std::error_code error;
        out = std::filesystem::canonical(path, error);
        return !error;
    };
    std::filesystem::path first_canonical;
    std::filesystem::path second_canonical;
    if (canonical(first, first_canonical) && canonical(second, second_canonical))
        return comparable_components(first_canonical.native()) == comparable_components(second_canonical.native());
    return comparable_components(first.native()) == comparable_components(second.native());
}

// ---------------------------------------------------------------------------
// Saving

domain::Result<AtomicWriteReport> save_project_file(const std::shared_ptr<AtomicWriteFaultHook>& hook,
                                                    const std::filesystem::path& path,
                                                    const domain::AntennaDocument& document) {
    const std::filesystem::path target = ORVEX_TRY(require_project_extension(path));
    const nlohmann::json value = ORVEX_TRY(encode_project_value(document));
    const std::string text = serialize_pretty_json(value);
    // A file the reader would refuse is no save: the old file is kept instead.
    ORVEX_CHECK(check_encoded_json_limits(text, value, PROJECT_FILE_LIMITS));
    return write_file_atomically(hook, target, text, PROJECT_FILE_WRITE_CODES);
}

// ---------------------------------------------------------------------------
// Loading

domain::Result<LoadedProject> load_project_file(const std::filesystem::path& path, const ProjectLimits& limits) {
    std::filesystem::path source = ORVEX_TRY(require_project_extension(path));
    const std::string bytes =
        ORVEX_TRY(read_limited_regular_file(source, limits.max_input_bytes, PROJECT_FILE_READ_CODES));
    auto decoded = decode_project_value(bytes, limits);
    if (!decoded)
        return domain::fail(decoded.error().code,
                            "Cannot load project '" + source.native() + "': " + decoded.error().detail);
    return LoadedProject{std::move(decoded->document), std::move(source), decoded->source_format_version};
}

}  // namespace orvex::io
