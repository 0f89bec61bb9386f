#include "orvex/suite/settings_watch.hpp"

#include "orvex/platform/folders.hpp"
#include "settings_replacement.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <system_error>
#include <utility>

namespace orvex::suite {

namespace {

namespace fs = std::filesystem;

std::string system_text(int error) { return std::generic_category().message(error); }

ApplicationSettingsError operation_failed(std::string_view operation, int error) {
    return ApplicationSettingsError{"application settings " + std::string(operation) +
                                    " operation failed: " + system_text(error)};
}

std::string decimal(std::uint64_t value) {
    std::array<char, 24> buffer{};
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
    return std::string(buffer.data(), end);
}

// Which file an unread entry is: a replaced or touched file is another one.
std::string identity_of(const struct stat& entry) {
    return "entry " + decimal(entry.st_dev) + ":" + decimal(entry.st_ino) + " mode " + decimal(entry.st_mode) +
           " size " + decimal(static_cast<std::uint64_t>(entry.st_size)) + " changed " +
           decimal(static_cast<std::uint64_t>(entry.st_mtim.tv_sec)) + "." +
           decimal(static_cast<std::uint64_t>(entry.st_mtim.tv_nsec));
}

// A file descriptor closed when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) noexcept : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    [[nodiscard]] int get() const noexcept { return fd_; }
    [[nodiscard]] int release() noexcept { return std::exchange(fd_, -1); }

private:
    int fd_;
};

struct Missing {};
struct Unusable {
    ApplicationSettingsError error;
    std::string source;  // the bytes, or the entry's identity when not read
};
using FileCheck = std::variant<Missing, std::string, Unusable>;

// The checks shared by the start-up read and the watch: what stands at the
// path, its size, then its bytes.
FileCheck read_settings_file(const fs::path& path) {
    struct stat entry {};
    if (::lstat(path.c_str(), &entry) != 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) return Missing{};
        return Unusable{operation_failed("metadata", error), {}};
    }
    if (S_ISDIR(entry.st_mode) || S_ISLNK(entry.st_mode))
        return Unusable{invalid_settings("settings must be a regular non-symlink file"), identity_of(entry)};
    if (static_cast<std::uint64_t>(entry.st_size) > MAX_SETTINGS_BYTES)
        return Unusable{invalid_settings("settings exceed 16384 bytes"), identity_of(entry)};

    // No link is followed and no pipe can block the frame, whatever was put
    // there since the look above.
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (file.get() < 0) {
        const int error = errno;
        if (error == ENOENT) return Missing{};
        return Unusable{operation_failed("read", error), identity_of(entry)};
    }
    struct stat opened {};
    if (::fstat(file.get(), &opened) != 0) return Unusable{operation_failed("read", errno), identity_of(entry)};
    if (!S_ISREG(opened.st_mode))
        return Unusable{invalid_settings("settings must be a regular non-symlink file"), identity_of(opened)};

    // One byte more than allowed tells a file that grew meanwhile.
    std::string bytes(MAX_SETTINGS_BYTES + 1, '\0');
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            if (errno == EINTR) continue;
            return Unusable{operation_failed("read", errno), identity_of(opened)};
        }
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    return bytes;
}

// Reports an error unless the same error from the same file was the last one
// reported.
SettingsPoll report_once(SharedSettingsWatch& watch, ApplicationSettingsError error, std::string source) {
    if (watch.reported_error == error.text && watch.reported_source == source) return NothingNew{};
    watch.reported_error = error.text;
    watch.reported_source = std::move(source);
    return error;
}

void forget_reported_error(SharedSettingsWatch& watch) {
    watch.reported_error.reset();
    watch.reported_source.clear();
}

}  // namespace

SettingsResult<fs::path> application_settings_path_in(const fs::path& config_folder) {
    fs::path path = config_folder / "Velmora" / "Quensa" / "config" / "application-settings.json";
    std::error_code error;
    path = fs::absolute(path, error);
    if (error) return std::unexpected(operation_failed("metadata", error.value()));
    if (!path.has_filename()) return std::unexpected(invalid_settings("settings path must identify a file"));
    return path;
}

SettingsResult<fs::path> application_settings_path() {
    const auto folder = platform::roaming_app_data_folder();
    if (!folder) return std::unexpected(ApplicationSettingsError{"platform user configuration directory is unavailable"});
    return application_settings_path_in(*folder);
}

SettingsLoad load_application_settings_at(const fs::path& path, SettingsClock::time_point now) {
    SettingsLoad load;
    load.watch.path = path;
    load.watch.next_poll = now + SETTINGS_POLL_INTERVAL;
    FileCheck check = read_settings_file(path);
    if (auto* unusable = std::get_if<Unusable>(&check)) {
        // The start-up line says it already; the watch speaks again only
        // when something changes.
        load.watch.reported_error = unusable->error.text;
        load.watch.reported_source = std::move(unusable->source);
        load.error = std::move(unusable->error);
        return load;
    }
    auto* bytes = std::get_if<std::string>(&check);
    if (bytes == nullptr) return load;  // missing: the defaults, and no file is made
    auto parsed = parse_application_settings(*bytes);
    if (!parsed) {
        load.watch.reported_error = parsed.error().text;
        load.watch.reported_source = std::move(*bytes);
        load.error = std::move(parsed.error());
        return load;
    }
    load.watch.applied = *parsed;
    load.watch.last_bytes = std::move(*bytes);
    return load;
}

SettingsResult<SettingsLoad> load_application_settings(SettingsClock::time_point now) {
    auto path = application_settings_path();
    if (!path) return std::unexpected(std::move(path.error()));
    return load_application_settings_at(*path, now);
}

SettingsPoll poll_shared_settings(SharedSettingsWatch& watch, SettingsClock::time_point now) {
    if (!watch.path || now < watch.next_poll) return NothingNew{};
    watch.next_poll = now + watch.poll_interval;

    FileCheck check = read_settings_file(*watch.path);
    if (std::holds_alternative<Missing>(check)) {
        watch.last_bytes.reset();
        forget_reported_error(watch);
        return NothingNew{};
    }
    if (auto* unusable = std::get_if<Unusable>(&check))
        return report_once(watch, std::move(unusable->error), std::move(unusable->source));

    std::string& bytes = std::get<std::string>(check);
    if (watch.last_bytes == bytes) {
        forget_reported_error(watch);
        return NothingNew{};
    }
    auto parsed = parse_application_settings(bytes);
    if (!parsed) return report_once(watch, std::move(parsed.error()), std::move(bytes));
    forget_reported_error(watch);
    watch.last_bytes = std::move(bytes);
    if (*parsed == watch.applied) return NothingNew{};  // only the spacing changed
    watch.applied = *parsed;
    return *parsed;
}

SettingsResult<void> write_application_settings(const fs::path& path, std::string_view text) {
    return detail::replace_settings_file(path, text, {});
}

SettingsResult<void> publish_application_settings(SharedSettingsWatch& watch, const ApplicationSettingsFile& settings,
                                                  SettingsClock::time_point now) {
    if (!watch.path) return std::unexpected(ApplicationSettingsError{"platform user configuration directory is unavailable"});
    const fs::path& path = *watch.path;
    const fs::path parent = path.parent_path();
    if (parent.empty()) return std::unexpected(invalid_settings("settings path has no parent directory"));

    std::error_code created;
    fs::create_directories(parent, created);
    if (created) return std::unexpected(operation_failed("open", created.value()));

    struct stat entry {};
    if (::lstat(parent.c_str(), &entry) != 0) return std::unexpected(operation_failed("metadata", errno));
    if (!S_ISDIR(entry.st_mode)) return std::unexpected(invalid_settings("settings parent must be a regular directory"));
    if (::lstat(path.c_str(), &entry) != 0) {
        if (errno != ENOENT) return std::unexpected(operation_failed("metadata", errno));
    } else if (!S_ISREG(entry.st_mode)) {
        return std::unexpected(invalid_settings("existing settings target must be a regular non-symlink file"));
    }

    auto text = serialize_application_settings(settings);
    if (!text) return std::unexpected(std::move(text.error()));
    if (auto written = write_application_settings(path, *text); !written) return written;

    watch.applied = settings;
    watch.last_bytes = std::move(*text);
    watch.next_poll = now + watch.poll_interval;
    forget_reported_error(watch);
    return {};
}

SettingsResult<void> change_suite_settings(SharedSettingsWatch& watch, ApplicationSettingsFile& current,
                                           const ApplicationSettingsFile& changed, SettingsClock::time_point now) {
    if (changed == current) return {};
    if (watch.path) {
        if (auto published = publish_application_settings(watch, changed, now); !published) return published;
    }
    current = changed;
    return {};
}

}  // namespace orvex::suite
