/*
 * Reads, checks and writes the editor's settings as a JSON object with exactly six keys.
 * locate_editor_settings_file builds a normalized path under the roaming app-data folder.
 * read_editor_settings turns a missing file into defaults, and any other fault into defaults plus
 * the error. write_editor_settings makes sure the parent folder exists, serializes the settings
 * and passes the text to an owner-only atomic write. settings_from_json and
 * remember_recent_project both build their result through make_editor_settings, which checks the
 * autosave range and builds the normalized, deduplicated, capped recent list; the word tables map
 * each enum to its stored text in both directions.
 */
#include "orvex/io/settings/editor_settings.hpp"

#include "orvex/io/project_file/encoder.hpp"
#include "orvex/io/project_file/project_file.hpp"
#include "orvex/io/storage/json_limits.hpp"
#include "orvex/io/storage/word_table.hpp"
#include "orvex/platform/folders.hpp"

#include "storage/posix_file.hpp"

#include "orvex/domain/values/text.hpp"

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace orvex::io {

namespace {

using domain::DomainError;
using domain::DomainErrorCode;
using nlohmann::json;

// make_editor_settings stops once ten distinct paths are kept, so candidates later in the list are
// the ones dropped.
constexpr std::size_t MAX_RECENT_PROJECTS = 10;
// Bounds both the bytes read from disk and the serialized text before a write, so any file written
// here fits the read limit.
constexpr std::uint64_t MAX_SETTINGS_BYTES = 65'536;
// Inclusive range checked in make_editor_settings; 0 and 61 are both rejected.
constexpr std::uint32_t MIN_AUTOSAVE_MINUTES = 1;
constexpr std::uint32_t MAX_AUTOSAVE_MINUTES = 60;
// Any other schemaVersion is reported as UnsupportedApplicationSettings, not as
// InvalidApplicationSettings.
constexpr std::uint64_t SCHEMA_VERSION = 1;

constexpr std::string_view KEY_AUTOSAVE = "autosaveIntervalMinutes";
constexpr std::string_view KEY_LANGUAGE = "language";
constexpr std::string_view KEY_RECENT = "recentProjects";
constexpr std::string_view KEY_SCALE = "scale";
constexpr std::string_view KEY_SCHEMA = "schemaVersion";
constexpr std::string_view KEY_THEME = "theme";
// settings_from_json requires both the size to match and every key here to be present, so neither
// a missing key nor an extra key is accepted.
constexpr std::string_view SETTINGS_KEYS[] = {KEY_AUTOSAVE, KEY_LANGUAGE, KEY_RECENT,
                                              KEY_SCALE,    KEY_SCHEMA,   KEY_THEME};

std::unexpected<DomainError> invalid(std::string detail) {
    return domain::fail(DomainErrorCode::InvalidApplicationSettings, std::move(detail));
}

// Turns an errno value into the shared I/O failure form, keeping the action and the path in the
// message.
std::unexpected<DomainError> io_error(DomainErrorCode code, std::string_view action,
                                      const std::filesystem::path& path, int error_number) {
    return std::unexpected(detail::io_failure(code, action, path, detail::os_error_text(error_number)));
}

std::unexpected<DomainError> not_a_string(std::string_view key) {
    return invalid("Settings " + std::string(key) + " must be a string");
}

std::unexpected<DomainError> not_an_unsigned_integer(std::string_view key) {
    return invalid("Settings " + std::string(key) + " must be an unsigned integer");
}

// Both paths are normalized, so their texts agree exactly when their
// components agree one by one (no repeated, trailing or "." separators left).
bool same_normal_path(const std::filesystem::path& first, const std::filesystem::path& second) {
    return first.native() == second.native();
}

// The first word of each table also answers for a value it does not list.
constexpr Word<UiLanguage> LANGUAGE_WORDS[] = {{UiLanguage::English, "en"}, {UiLanguage::Ukrainian, "uk"}};
constexpr Word<ThemePreference> THEME_WORDS[] = {
    {ThemePreference::System, "system"},
    {ThemePreference::Light, "light"},
    {ThemePreference::Dark, "dark"},
};
constexpr Word<EditorScale> SCALE_WORDS[] = {{EditorScale::Percent100, "100"}, {EditorScale::Percent200, "200"}};

template <class Enum, std::size_t N>
std::string_view word_or_first(const Word<Enum> (&table)[N], Enum value) noexcept {
    // An unlisted enum value is written as the table's first text; for example, an unknown
    // language is stored as "en".
    return word_of(table, value, table[0].text);
}

// The member of an object already checked to hold every settings key.
const json& member(const json& root, std::string_view key) {
    // find is dereferenced unchecked, so this may only be called after settings_from_json has
    // confirmed that the key is present.
    return *root.find(std::string(key));
}

// A word the table lists, under a key the root is known to hold.
template <class Enum, std::size_t N>
domain::Result<Enum> read_word(const json& root, std::string_view key, const Word<Enum> (&table)[N],
                               std::string_view unsupported) {
    const json& value = member(root, key);
    if (!value.is_string())
        return not_a_string(key);
    // Matching is on the exact stored text; no case folding or trimming is done.
    if (const std::optional<Enum> found = value_of(table, value.get_ref<const std::string&>()))
        return *found;
    return invalid(std::string(unsupported));
}

domain::Result<EditorSettings> settings_from_json(const json& root) {
    if (!root.is_object())
        return invalid("Settings root must be an object");
    const bool all_keys =
        std::ranges::all_of(SETTINGS_KEYS, [&](std::string_view key) { return root.contains(std::string(key)); });
    // An object with all six keys plus one more has size 7 and fails here even though all_keys is
    // true.
    if (root.size() != std::size(SETTINGS_KEYS) || !all_keys)
        return invalid("Settings fields are incomplete or unknown");

    const json& schema = member(root, KEY_SCHEMA);
    if (!schema.is_number_unsigned())
        return not_an_unsigned_integer(KEY_SCHEMA);
    // A file whose schemaVersion is 2 stops here, before any other field is looked at.
    if (schema.get<std::uint64_t>() != SCHEMA_VERSION)
        return domain::fail(DomainErrorCode::UnsupportedApplicationSettings, "Settings schema is unsupported");

    const UiLanguage language =
        ORVEX_TRY(read_word(root, KEY_LANGUAGE, LANGUAGE_WORDS, "Settings language is unsupported"));
    const ThemePreference theme = ORVEX_TRY(read_word(root, KEY_THEME, THEME_WORDS, "Settings theme is unsupported"));
    const EditorScale scale = ORVEX_TRY(read_word(root, KEY_SCALE, SCALE_WORDS, "Settings scale is unsupported"));

    // The parser keeps fractions, exponents and negatives out of the unsigned kind.
    const json& interval_value = member(root, KEY_AUTOSAVE);
    if (!interval_value.is_number_unsigned())
        return not_an_unsigned_integer(KEY_AUTOSAVE);
    const auto interval = interval_value.get<std::uint64_t>();
    // A value such as 5000000000 fails here. A value such as 90 fits in 32 bits and fails later,
    // in make_editor_settings's range check.
    if (interval > std::numeric_limits<std::uint32_t>::max())
        return invalid("Autosave interval is too large");

    const json& recent_value = member(root, KEY_RECENT);
    if (!recent_value.is_array())
        return invalid("Recent projects must be an array");
    // Entries are kept raw here; make_editor_settings skips empty or non-UTF-8 paths and
    // normalizes the rest.
    std::vector<std::filesystem::path> candidates;
    candidates.reserve(recent_value.size());
    for (const json& item : recent_value) {
        if (!item.is_string())
            return invalid("Recent project path must be a string");
        candidates.emplace_back(item.get_ref<const std::string&>());
    }

    // A recent path that fails normalization makes the whole read fail, not just that entry.
    return make_editor_settings(language, theme, scale, static_cast<std::uint32_t>(interval), candidates);
}

// The settings of the file, the defaults when there is none, or the fault.
domain::Result<EditorSettings> read_settings_file(const std::filesystem::path& path) {
    constexpr auto READ_FAILED = DomainErrorCode::ApplicationSettingsReadFailed;

    // A NUL byte would cut the path short inside the system call.
    if (detail::contains_nul(path))
        return io_error(READ_FAILED, "inspect settings", path, EINVAL);
    // lstat inspects the link itself, so a symlink at the settings path is caught below instead of
    // being followed.
    struct stat entry {};
    if (::lstat(path.c_str(), &entry) != 0) {
        // errno is copied at once so that no later call can overwrite it before it is tested.
        const int error_number = errno;
        // A missing file gives defaults with no error; every other lstat failure is reported.
        if (error_number == ENOENT)
            return EditorSettings{};
        return io_error(READ_FAILED, "inspect settings", path, error_number);
    }
    if (S_ISDIR(entry.st_mode) || S_ISLNK(entry.st_mode))
        return domain::fail(READ_FAILED, "Settings must be a regular non-symlink file");

    const std::string text = ORVEX_TRY(read_limited_regular_file(path, MAX_SETTINGS_BYTES, EDITOR_SETTINGS_READ_CODES));
    auto root = parse_json_with_limits(text, EDITOR_SETTINGS_LIMITS);
    if (!root)
        return invalid(std::move(root.error().detail));
    return settings_from_json(*root);
}

}  // namespace

domain::Result<EditorSettingsLocation> locate_editor_settings_file() {
    const auto roaming = platform::roaming_app_data_folder();
    const auto local = platform::local_app_data_folder();
    if (!roaming || !local)
        return invalid("Platform configuration directory is unavailable");

    const std::filesystem::path joined = *roaming / "Velmora" / "Orvex Antenna Editor" / "config" / "settings.json";
    std::filesystem::path path =
        ORVEX_TRY(normalize_project_path(joined, DomainErrorCode::InvalidApplicationSettings));
    // Checked after normalization, because normalize_project_path produces the path whose filename
    // is tested.
    if (!path.has_filename())
        return invalid("Settings path must identify a file");
    // The location carries no fault hook, so writes through it never have failures injected.
    return EditorSettingsLocation{std::move(path), nullptr};
}

// Always yields usable settings: on any fault the defaults are returned together with the error,
// so the caller can go on and still report it.
EditorSettingsRead read_editor_settings(const EditorSettingsLocation& location) {
    auto settings = read_settings_file(location.path);
    if (!settings)
        return EditorSettingsRead{EditorSettings{}, std::move(settings).error()};
    return EditorSettingsRead{std::move(*settings), std::nullopt};
}

domain::Status write_editor_settings(const EditorSettingsLocation& location, const EditorSettings& settings) {
    constexpr auto WRITE_FAILED = DomainErrorCode::ApplicationSettingsWriteFailed;
    const std::filesystem::path& path = location.path;

    // The root folder is its own parent_path; it is no parent of a file.
    const std::filesystem::path parent = path.parent_path();
    // A relative "settings.json" has an empty parent and "/" is its own parent; both are rejected.
    // "/settings.json" passes with parent "/".
    if (parent.empty() || parent == path)
        return invalid("Settings path has no parent");

    // create_directories would pass a path with a NUL byte on cut short.
    if (detail::contains_nul(parent))
        return io_error(WRITE_FAILED, "create settings directory", parent, EINVAL);
    std::error_code error;
    // A parent folder that already exists is not an error for create_directories.
    std::filesystem::create_directories(parent, error);
    if (error)
        return std::unexpected(detail::io_failure(WRITE_FAILED, "create settings directory", parent, error.message()));

    struct stat entry {};
    // lstat again, so a symlink standing in for the folder fails the S_ISDIR test.
    if (::lstat(parent.c_str(), &entry) != 0)
        return io_error(WRITE_FAILED, "inspect settings directory", parent, errno);
    if (!S_ISDIR(entry.st_mode))
        return domain::fail(WRITE_FAILED, "Settings parent is not a safe directory");

    // Checked before any JSON is built, so a bad path is reported as invalid settings rather than
    // surfacing from the serializer.
    for (const std::filesystem::path& recent : settings.recent_projects()) {
        if (!domain::is_valid_utf8(recent.native()))
            return invalid("Recent path is not representable as UTF-8");
    }

    json recent = json::array();
    for (const std::filesystem::path& project : settings.recent_projects())
        recent.push_back(project.native());
    json root = json::object();
    // nlohmann's default object keeps its keys sorted, so the written order does not depend on the
    // order of these assignments.
    root[std::string(KEY_AUTOSAVE)] = settings.autosave_interval_minutes();
    root[std::string(KEY_LANGUAGE)] = word_or_first(LANGUAGE_WORDS, settings.language());
    root[std::string(KEY_RECENT)] = std::move(recent);
    root[std::string(KEY_SCALE)] = word_or_first(SCALE_WORDS, settings.scale());
    root[std::string(KEY_SCHEMA)] = SCHEMA_VERSION;
    root[std::string(KEY_THEME)] = word_or_first(THEME_WORDS, settings.theme());

    // The pretty form already ends in its one line feed.
    const std::string text = serialize_pretty_json(root);
    // Mirrors the read limit, so a file that passes here can always be read back.
    if (text.size() > MAX_SETTINGS_BYTES)
        return invalid("Settings exceed their byte limit");

    // OwnerOnly makes the atomic writer create the temporary file and the final file with mode
    // 0600.
    ORVEX_TRY(write_file_atomically(location.fault_hook, path, text, EDITOR_SETTINGS_WRITE_CODES,
                                    AtomicFileAccess::OwnerOnly));
    return {};
}

domain::Result<EditorSettings> make_editor_settings(UiLanguage language, ThemePreference theme, EditorScale scale,
                                                    std::uint32_t autosave_interval_minutes,
                                                    std::span<const std::filesystem::path> candidate_paths) {
    // This range applies to both the read and the construction paths, since both reach this
    // function.
    if (autosave_interval_minutes < MIN_AUTOSAVE_MINUTES || autosave_interval_minutes > MAX_AUTOSAVE_MINUTES)
        return invalid("Autosave interval must be between 1 and 60 minutes");

    RecentProjects recent;
    for (const std::filesystem::path& candidate : candidate_paths) {
        // The cap is tested before each candidate, so skipped or duplicate candidates never count
        // toward the ten.
        if (recent.size() == MAX_RECENT_PROJECTS)
            break;
        // A path the settings file cannot hold as text would make every later
        // write of the settings fail; such a project is simply not listed.
        if (candidate.empty() || !domain::is_valid_utf8(candidate.native()))
            continue;
        // Unlike the skipped empty or non-UTF-8 paths, a normalization failure aborts the whole
        // build.
        std::filesystem::path normal =
            ORVEX_TRY(normalize_project_path(candidate, DomainErrorCode::InvalidApplicationSettings));
        // A linear search over at most ten kept paths.
        const bool listed = std::ranges::any_of(
            recent, [&](const std::filesystem::path& kept) { return same_normal_path(kept, normal); });
        if (!listed)
            recent.push_back(std::move(normal));
    }

    EditorSettings settings;
    settings.recent_projects_ = std::move(recent);
    settings.autosave_interval_minutes_ = autosave_interval_minutes;
    settings.language_ = language;
    settings.scale_ = scale;
    settings.theme_ = theme;
    return settings;
}

// Moves the path to the front: with [A, B, C], remembering B gives [B, A, C]; with ten entries and
// a new path, the new one leads and the oldest falls off under the cap.
domain::Result<EditorSettings> remember_recent_project(const EditorSettings& settings,
                                                       const std::filesystem::path& path) {
    std::filesystem::path normal = ORVEX_TRY(normalize_project_path(path, DomainErrorCode::InvalidApplicationSettings));
    // A path that is not valid UTF-8 leaves the settings unchanged rather than returning an error.
    if (!domain::is_valid_utf8(normal.native()))
        return settings;

    RecentProjects recent;
    recent.reserve(settings.recent_projects().size() + 1);
    for (const std::filesystem::path& kept : settings.recent_projects()) {
        if (!same_normal_path(kept, normal))
            recent.push_back(kept);
    }
    // Inserting at the front keeps the list ordered newest first.
    recent.insert(recent.begin(), std::move(normal));

    // Passing back through make_editor_settings reapplies the cap and the autosave check to the
    // rebuilt list.
    return make_editor_settings(settings.language(), settings.theme(), settings.scale(),
                                settings.autosave_interval_minutes(), recent);
}

}  // namespace orvex::io
