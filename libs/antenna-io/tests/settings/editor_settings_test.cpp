/*
 * Exercises the editor settings store end to end: locating the settings file from the HOME and XDG
 * variables, reading it, building and updating settings through make_editor_settings and
 * remember_recent_project, and writing them atomically. The EditorSettingsTest fixture gives each
 * test a fresh temporary folder and a settings location under it. The JSON helpers build a valid
 * six-member object, so each read case changes only one or two members. A read returns settings
 * plus an optional warning rather than an error, so every bad file is checked as default settings
 * with a warning carrying a code and detail. Writes return errors, and the tests check that a
 * failed write leaves the previous file untouched.
 */
#include "orvex/io/settings/editor_settings.hpp"
#include "orvex/testing/scoped_env.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using orvex::domain::DomainError;
using orvex::domain::DomainErrorCode;
using orvex::io::AtomicWriteFaultHook;
using orvex::io::AtomicWritePhase;
using orvex::io::EditorScale;
using orvex::io::EditorSettings;
using orvex::io::EditorSettingsLocation;
using orvex::io::locate_editor_settings_file;
using orvex::io::make_editor_settings;
using orvex::io::read_editor_settings;
using orvex::io::RecentProjects;
using orvex::io::remember_recent_project;
using orvex::io::ThemePreference;
using orvex::io::UiLanguage;
using orvex::io::write_editor_settings;

// Short aliases for the four error codes that the expected DomainError values compare against.
constexpr auto INVALID = DomainErrorCode::InvalidApplicationSettings;
constexpr auto UNSUPPORTED = DomainErrorCode::UnsupportedApplicationSettings;
constexpr auto READ_FAILED = DomainErrorCode::ApplicationSettingsReadFailed;
constexpr auto WRITE_FAILED = DomainErrorCode::ApplicationSettingsWriteFailed;

using orvex::testing::ScopedEnv;

// Fault hook that asks the atomic writer to fail at exactly one phase, so a test can force a write
// error at a chosen point and then check that the old file survives.
class FailAt : public AtomicWriteFaultHook {
public:
    explicit FailAt(AtomicWritePhase phase) : phase_(phase) {}
    bool should_fail(AtomicWritePhase phase) override { return phase == phase_; }

private:
    AtomicWritePhase phase_;
};

std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes raw bytes without any validation, so tests can plant invalid, oversized or arbitrary
// content; trunc replaces an earlier file at the same path.
void write_plain(const fs::path& path, std::string_view content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

// Turns string literals into paths, keeping their order and duplicates so the code under test sees
// the exact candidate list.
std::vector<fs::path> paths(std::initializer_list<std::string_view> texts) {
    std::vector<fs::path> result;
    for (const std::string_view text : texts)
        result.emplace_back(std::string(text));
    return result;
}

// "/p/0.wyro", "/p/1.wyro", ...
std::vector<fs::path> numbered_projects(int count) {
    std::vector<fs::path> result;
    for (int i = 0; i < count; ++i)
        result.emplace_back("/p/" + std::to_string(i) + ".wyro");
    return result;
}

// Builds settings the test expects to be valid. A failed make is recorded as a non-fatal failure
// with the error text, and the defaults are returned so the test can go on and report further
// mismatches.
EditorSettings settings_of(UiLanguage language, ThemePreference theme, EditorScale scale, std::uint32_t minutes,
                           const std::vector<fs::path>& recent) {
    auto made = make_editor_settings(language, theme, scale, minutes, recent);
    EXPECT_TRUE(made) << made.error().display();
    return made ? *made : EditorSettings{};
}

// The members of a valid file, as raw JSON text by key; cases change them.
using Members = std::map<std::string, std::string>;

// Every value differs from the defaults, so a successful read can be told apart from a fallback;
// for example uk and 200 differ from the default en and 100.
Members valid_members() {
    return {
        {"autosaveIntervalMinutes", "7"}, {"language", "\"uk\""},   {"recentProjects", "[\"/p/a.wyro\"]"},
        {"scale", "\"200\""},             {"schemaVersion", "1"}, {"theme", "\"dark\""},
    };
}

// Joins members into a one-line JSON object whose values are raw text, so they may be numbers,
// strings or malformed input. std::map iterates by key, so members come out in alphabetical order.
// The size check puts a comma before every member but the first, so members a=1 and b=2 give {"a":
// 1, "b": 2}.
std::string object_text(const Members& members) {
    std::string text = "{";
    for (const auto& [key, value] : members) {
        if (text.size() > 1)
            text += ", ";
        text += "\"" + key + "\": " + value;
    }
    return text + "}";
}

// Starts from the valid members and overwrites or adds each change, so with({{"extra", "1"}})
// yields seven members and with({}) yields the valid file unchanged.
std::string with(std::initializer_list<std::pair<std::string, std::string>> changes) {
    Members members = valid_members();
    for (const auto& [key, value] : changes)
        members[key] = value;
    return object_text(members);
}

// Valid members with one key erased, to exercise the check for an incomplete member set.
std::string without(const std::string& key) {
    Members members = valid_members();
    members.erase(key);
    return object_text(members);
}

class EditorSettingsTest : public ::testing::Test {
protected:
    // mkdtemp replaces the XXXXXX suffix in place and creates a unique folder, so parallel runs do
    // not share files; since C++17, pattern.data() is writable. The settings path lies two levels
    // below and is not created, so each test starts from a missing file.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "orvex-editor-settings-XXXXXX").native();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        location_.path = dir_ / "config" / "settings.json";
    }
    // The error_code overload keeps cleanup failures from throwing or failing the test.
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // Creates the config folder first because write_plain does not create parents.
    void put_settings(std::string_view text) const {
        fs::create_directories(location_.path.parent_path());
        write_plain(location_.path, text);
    }

    // Checks the contract for a bad file: the settings equal the defaults and a warning carries
    // the given detail and code. ASSERT_TRUE stops the helper before a missing warning is
    // dereferenced, and the label names the case inside table loops.
    void expect_defaults_with(std::string_view detail, DomainErrorCode code, std::string_view label = {}) const {
        const auto read = read_editor_settings(location_);
        EXPECT_EQ(read.settings, EditorSettings{}) << label;
        ASSERT_TRUE(read.warning) << label;
        EXPECT_EQ(read.warning->detail, detail) << label;
        EXPECT_EQ(read.warning->code, code) << label;
    }

    fs::path dir_;
    EditorSettingsLocation location_;
};

// ---------------------------------------------------------------------------
// Locating

TEST_F(EditorSettingsTest, LocatesTheFileUnderTheRoamingFolderWithoutCreatingIt) {
    // HOME points into the temporary folder but is never created, so the final checks show that
    // locating has no filesystem side effects.
    const std::string home = dir_.native() + "/home";
    struct Case {
        std::optional<std::string> config_home;
        std::string expected;
    };
    // An unset XDG_CONFIG_HOME falls back to HOME/.config. An absolute one is normalized
    // lexically, dropping the dot segment, resolving cfg/.. and removing the trailing slash. A
    // relative one is ignored, just like the unset case.
    const Case cases[] = {
        {std::nullopt, home + "/.config/Velmora/Orvex Antenna Editor/config/settings.json"},
        {dir_.native() + "/xdg/./cfg/../config/",
         dir_.native() + "/xdg/config/Velmora/Orvex Antenna Editor/config/settings.json"},
        {"relative/config", home + "/.config/Velmora/Orvex Antenna Editor/config/settings.json"},
    };
    // Each ScopedEnv sets or clears one variable only for this iteration; XDG_DATA_HOME is cleared
    // so the result does not depend on the runner's environment.
    for (const Case& c : cases) {
        const ScopedEnv home_env("HOME", home);
        const ScopedEnv config_env("XDG_CONFIG_HOME", c.config_home);
        const ScopedEnv data_env("XDG_DATA_HOME", std::nullopt);
        const auto location = locate_editor_settings_file();
        ASSERT_TRUE(location) << location.error().display();
        EXPECT_EQ(location->path.native(), c.expected);
        EXPECT_EQ(location->fault_hook, nullptr);
    }
    EXPECT_FALSE(fs::exists(home));
    EXPECT_FALSE(fs::exists(dir_ / "xdg"));
}

TEST(EditorSettingsLocate, FailsWhenThePlatformCannotNameItsFolders) {
    // The local folder is asked for as well, so a roaming folder alone is not enough.
    const std::optional<std::string> config_homes[] = {std::nullopt, std::string("/xdg/config")};
    // With HOME unset, both an unset and a set XDG_CONFIG_HOME must give the same error.
    for (const auto& config_home : config_homes) {
        const ScopedEnv home_env("HOME", std::nullopt);
        const ScopedEnv config_env("XDG_CONFIG_HOME", config_home);
        const ScopedEnv data_env("XDG_DATA_HOME", std::nullopt);
        const auto location = locate_editor_settings_file();
        ASSERT_FALSE(location);
        EXPECT_EQ(location.error(), (DomainError{INVALID, "Platform configuration directory is unavailable"}));
    }
}

// ---------------------------------------------------------------------------
// Reading

TEST_F(EditorSettingsTest, MissingFileGivesTheDefaultsWithoutWarning) {
    // The defaults are English, the system theme, 100 percent scale, a five-minute autosave
    // interval and no recent projects; a missing file is not treated as a fault.
    const auto read = read_editor_settings(location_);
    EXPECT_FALSE(read.warning);
    EXPECT_TRUE(read.settings.recent_projects().empty());
    EXPECT_EQ(read.settings.autosave_interval_minutes(), 5u);
    EXPECT_EQ(read.settings.language(), UiLanguage::English);
    EXPECT_EQ(read.settings.scale(), EditorScale::Percent100);
    EXPECT_EQ(read.settings.theme(), ThemePreference::System);
}

TEST_F(EditorSettingsTest, ReadsEveryMemberInAnyOrder) {
    // The members are out of key order and every value differs from the defaults, so equality
    // proves that each member was read.
    put_settings(R"({"theme": "light", "schemaVersion": 1, "scale": "200", "recentProjects": ["/p/a.wyro"],
                    "language": "uk", "autosaveIntervalMinutes": 60})");
    const auto read = read_editor_settings(location_);
    ASSERT_FALSE(read.warning) << read.warning->display();
    EXPECT_EQ(read.settings,
              settings_of(UiLanguage::Ukrainian, ThemePreference::Light, EditorScale::Percent200, 60,
                          paths({"/p/a.wyro"})));
}

TEST_F(EditorSettingsTest, AnyFaultGivesTheDefaultsAndTheFirstFaultInOrder) {
    struct Case {
        std::string label;
        std::string text;
        std::string_view detail;
        DomainErrorCode code;
    };
    // Cases follow the expected order of checks: syntax and duplicates, nesting depth, root type,
    // exact member set, then schemaVersion, language, theme, scale, autosave interval and recent
    // projects. Cases with two faults, such as schema before language, show that only the earlier
    // detail is reported. 65 nested brackets exceed the nesting limit. 4294967296 is 2^32, one
    // past the uint32 range, and gets its own detail apart from the 1 to 60 range check. Only an
    // unsupported schema version uses UNSUPPORTED.
    const Case cases[] = {
        {"not JSON", "{", "Input is not valid duplicate-free UTF-8 JSON", INVALID},
        {"duplicate key", R"({"theme": "dark", "theme": "dark"})", "Input is not valid duplicate-free UTF-8 JSON",
         INVALID},
        {"too deep", std::string(65, '[') + std::string(65, ']'), "Project nesting exceeds its limit", INVALID},
        {"array root", "[]", "Settings root must be an object", INVALID},
        {"seventh member", with({{"extra", "1"}}), "Settings fields are incomplete or unknown", INVALID},
        {"missing member", without("theme"), "Settings fields are incomplete or unknown", INVALID},
        {"schema 2", with({{"schemaVersion", "2"}}), "Settings schema is unsupported", UNSUPPORTED},
        {"schema 1.0", with({{"schemaVersion", "1.0"}}), "Settings schemaVersion must be an unsigned integer", INVALID},
        {"schema text", with({{"schemaVersion", "\"1\""}}), "Settings schemaVersion must be an unsigned integer",
         INVALID},
        {"schema before language", with({{"schemaVersion", "-1"}, {"language", "\"xx\""}}),
         "Settings schemaVersion must be an unsigned integer", INVALID},
        {"language number", with({{"language", "5"}}), "Settings language must be a string", INVALID},
        {"language upper case", with({{"language", "\"EN\""}}), "Settings language is unsupported", INVALID},
        {"language before theme", with({{"language", "\"de\""}, {"theme", "1"}}), "Settings language is unsupported",
         INVALID},
        {"theme null", with({{"theme", "null"}}), "Settings theme must be a string", INVALID},
        {"theme capitalized", with({{"theme", "\"Dark\""}}), "Settings theme is unsupported", INVALID},
        {"scale number", with({{"scale", "100"}}), "Settings scale must be a string", INVALID},
        {"scale 150", with({{"scale", "\"150\""}}), "Settings scale is unsupported", INVALID},
        {"interval 0", with({{"autosaveIntervalMinutes", "0"}}), "Autosave interval must be between 1 and 60 minutes",
         INVALID},
        {"interval 61", with({{"autosaveIntervalMinutes", "61"}}), "Autosave interval must be between 1 and 60 minutes",
         INVALID},
        {"interval 5.0", with({{"autosaveIntervalMinutes", "5.0"}}),
         "Settings autosaveIntervalMinutes must be an unsigned integer", INVALID},
        {"interval 5e0", with({{"autosaveIntervalMinutes", "5e0"}}),
         "Settings autosaveIntervalMinutes must be an unsigned integer", INVALID},
        {"interval -5", with({{"autosaveIntervalMinutes", "-5"}}),
         "Settings autosaveIntervalMinutes must be an unsigned integer", INVALID},
        {"interval 2^32", with({{"autosaveIntervalMinutes", "4294967296"}}), "Autosave interval is too large", INVALID},
        {"recent object", with({{"recentProjects", "{}"}}), "Recent projects must be an array", INVALID},
        {"recent number", with({{"recentProjects", R"(["/p/a.wyro", 1])"}}), "Recent project path must be a string",
         INVALID},
        {"recent escapes root", with({{"recentProjects", R"(["/p/a.wyro", "/.."])"}}),
         "Path escapes its filesystem root", INVALID},
    };
    // put_settings overwrites the same file each time, so every case is read on its own within one
    // fixture.
    for (const Case& c : cases) {
        put_settings(c.text);
        expect_defaults_with(c.detail, c.code, c.label);
    }
}

TEST_F(EditorSettingsTest, ByteLimitIsInclusive) {
    // Padding with spaces keeps the JSON valid at any size.
    std::string text = with({});
    // Pads to exactly 65536 bytes. That read must succeed, shown by the non-default Ukrainian
    // language, and one more byte must give the defaults and the byte-limit warning.
    text.append(65'536 - text.size(), ' ');
    put_settings(text);
    const auto read = read_editor_settings(location_);
    EXPECT_FALSE(read.warning);
    EXPECT_EQ(read.settings.language(), UiLanguage::Ukrainian);

    put_settings(text + " ");
    expect_defaults_with("Input exceeds its byte limit", INVALID);
}

TEST_F(EditorSettingsTest, OnlyARegularFileIsRead) {
    // Each non-regular kind is placed at the settings path and removed afterwards so the next case
    // can reuse the path.
    const fs::path settings = location_.path;
    fs::create_directories(settings);
    expect_defaults_with("Settings must be a regular non-symlink file", READ_FAILED, "directory");
    fs::remove(settings);

    write_plain(dir_ / "real.json", with({}));
    fs::create_symlink(dir_ / "real.json", settings);
    expect_defaults_with("Settings must be a regular non-symlink file", READ_FAILED, "symbolic link");
    fs::remove(settings);

    // The FIFO case expects a detail worded with Input rather than Settings, unlike the directory
    // and symlink cases.
    ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0);
    expect_defaults_with("Input must be a regular non-symlink file", READ_FAILED, "FIFO");
    fs::remove(settings);

    write_plain(dir_ / "plain", "");
    // A parent that is a plain file makes inspection fail with the system's Not a directory
    // message, placed after the full settings path.
    location_.path = dir_ / "plain" / "settings.json";
    expect_defaults_with("Cannot inspect settings '" + location_.path.native() + "': Not a directory", READ_FAILED,
                         "parent is a file");
}

TEST_F(EditorSettingsTest, RecentProjectsFromTheFileFollowTheListRules) {
    // Fifteen entries reduce to ten. The empty string is skipped, /p/0.wyro/ repeats /p/0.wyro,
    // /p/./1.wyro and /p/1.wyro become one, and /p//9.wyro becomes /p/9.wyro. That fills the cap
    // of ten, so /p/10.wyro and /p/11.wyro are dropped.
    put_settings(with({{"recentProjects", R"(["/p/0.wyro", "", "/p/0.wyro/", "/p/./1.wyro", "/p/1.wyro",
                                              "/p/2.wyro", "/p/3.wyro", "/p/4.wyro", "/p/5.wyro", "/p/6.wyro",
                                              "/p/7.wyro", "/p/8.wyro", "/p//9.wyro", "/p/10.wyro", "/p/11.wyro"])"}}));
    const auto read = read_editor_settings(location_);
    ASSERT_FALSE(read.warning) << read.warning->display();
    EXPECT_EQ(read.settings.recent_projects(), numbered_projects(10));
}

// ---------------------------------------------------------------------------
// Building settings

TEST(EditorSettingsMake, IntervalMustLieInOneToSixtyMinutes) {
    // The bounds 1 and 60 are accepted; their neighbours 0 and 61 and the uint32 maximum are
    // rejected, each with the same range error.
    const std::pair<std::uint32_t, bool> cases[] = {
        {0, false}, {1, true}, {60, true}, {61, false}, {4'294'967'295u, false},
    };
    for (const auto& [minutes, accepted] : cases) {
        const auto made = make_editor_settings(UiLanguage::English, ThemePreference::System, EditorScale::Percent100,
                                               minutes, paths({"/p/a.wyro"}));
        ASSERT_EQ(made.has_value(), accepted) << minutes;
        if (accepted)
            EXPECT_EQ(made->autosave_interval_minutes(), minutes);
        else
            EXPECT_EQ(made.error(), (DomainError{INVALID, "Autosave interval must be between 1 and 60 minutes"}));
    }
}

// Per these cases, candidates are taken in order. Each is made absolute against the current folder
// and normalized lexically, then skipped if empty or already kept, and collection stops once ten
// are kept.
TEST(EditorSettingsMake, KeepsTheFirstTenDistinctNormalizedPaths) {
    struct Case {
        std::string label;
        std::vector<fs::path> candidates;
        std::vector<fs::path> kept;
    };
    const std::string cwd = fs::current_path().native();
    std::vector<fs::path> twelve = numbered_projects(12);
    std::vector<fs::path> ten_then_bad = numbered_projects(10);
    ten_then_bad.emplace_back("/..");
    // In the same-path case, the trailing slash, dot segment, doubled slashes and q/.. all reduce
    // to /p/a.wyro, while /p/A.wyro is kept because comparison is case-sensitive. The ten-then-bad
    // case shows entries past the tenth are not normalized, since /.. would otherwise fail.
    const Case cases[] = {
        {"twelve", twelve, numbered_projects(10)},
        {"ignored after ten", ten_then_bad, numbered_projects(10)},
        {"same path spelled differently",
         paths({"/p/a.wyro", "/p/b.wyro", "/p/a.wyro/", "/p/./a.wyro", "//p//a.wyro", "/q/../p/a.wyro", "/p/A.wyro"}),
         paths({"/p/a.wyro", "/p/b.wyro", "/p/A.wyro"})},
        {"empty skipped", paths({"", "/p/a.wyro", ""}), paths({"/p/a.wyro"})},
        {"relative made absolute", paths({"sub/./a.wyro"}), {fs::path(cwd + "/sub/a.wyro")}},
    };
    // The non-path fields are checked in every case to confirm that the list rules leave them
    // alone.
    for (const Case& c : cases) {
        const auto made = make_editor_settings(UiLanguage::Ukrainian, ThemePreference::Dark, EditorScale::Percent200,
                                               30, c.candidates);
        ASSERT_TRUE(made) << c.label << ": " << made.error().display();
        EXPECT_EQ(made->recent_projects(), c.kept) << c.label;
        EXPECT_EQ(made->language(), UiLanguage::Ukrainian);
        EXPECT_EQ(made->theme(), ThemePreference::Dark);
        EXPECT_EQ(made->scale(), EditorScale::Percent200);
        EXPECT_EQ(made->autosave_interval_minutes(), 30u);
    }
}

// Unlike an entry past the tenth, an entry within the first ten that cannot be normalized fails
// the whole build instead of being skipped.
TEST(EditorSettingsMake, PathThatCannotBeNormalizedFails) {
    const auto made = make_editor_settings(UiLanguage::English, ThemePreference::System, EditorScale::Percent100, 5,
                                           paths({"/p/a.wyro", "/p/../.."}));
    ASSERT_FALSE(made);
    EXPECT_EQ(made.error(), (DomainError{INVALID, "Path escapes its filesystem root"}));
}

TEST(EditorSettingsRemember, PutsThePathAtTheFrontWithoutChangingTheInput) {
    const EditorSettings three = settings_of(UiLanguage::Ukrainian, ThemePreference::Light, EditorScale::Percent200, 9,
                                             paths({"/p/a.wyro", "/p/b.wyro", "/p/c.wyro"}));
    // A copy taken before the call shows that remember_recent_project returns new settings and
    // leaves its argument unchanged.
    const EditorSettings before = three;

    // /p/./c.wyro/ normalizes to the existing third entry, which moves to the front instead of
    // being duplicated; the other entries keep their order.
    const auto moved = remember_recent_project(three, "/p/./c.wyro/");
    ASSERT_TRUE(moved) << moved.error().display();
    EXPECT_EQ(*moved, settings_of(UiLanguage::Ukrainian, ThemePreference::Light, EditorScale::Percent200, 9,
                                  paths({"/p/c.wyro", "/p/a.wyro", "/p/b.wyro"})));
    EXPECT_EQ(three, before);

    const EditorSettings full = settings_of(UiLanguage::English, ThemePreference::System, EditorScale::Percent100, 5,
                                            numbered_projects(10));
    // With a full list of ten, the new path goes first and the last entry, /p/9.wyro, falls off
    // the end.
    const auto added = remember_recent_project(full, "/p/new.wyro");
    ASSERT_TRUE(added) << added.error().display();
    std::vector<fs::path> expected = numbered_projects(9);
    expected.insert(expected.begin(), "/p/new.wyro");
    EXPECT_EQ(added->recent_projects(), expected);
}

TEST(EditorSettingsRemember, PathThatCannotBeNormalizedFails) {
    // Unlike make_editor_settings, which skips empty candidates, remembering an empty path is an
    // error with its own detail.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", "Path is empty"},
        {"/..", "Path escapes its filesystem root"},
    };
    for (const auto& [path, detail] : cases) {
        const auto remembered = remember_recent_project(EditorSettings{}, fs::path(std::string(path)));
        ASSERT_FALSE(remembered) << path;
        EXPECT_EQ(remembered.error(), (DomainError{INVALID, std::string(detail)})) << path;
    }
}

// ---------------------------------------------------------------------------
// Writing

TEST_F(EditorSettingsTest, WritesTheExactTextAndCreatesTheFolders) {
    // None of these folders exist yet, so the test checks that writing creates every missing
    // parent.
    location_.path = dir_ / "Velmora" / "Orvex Antenna Editor" / "config" / "settings.json";
    const EditorSettings first =
        settings_of(UiLanguage::Ukrainian, ThemePreference::Dark, EditorScale::Percent200, 15, paths({"/p/a.wyro"}));
    // The remembered /p/b.wyro goes before /p/a.wyro, and the expected text mirrors that order.
    const auto settings = remember_recent_project(first, "/p/b.wyro");
    ASSERT_TRUE(settings);

    const auto written = write_editor_settings(location_, *settings);
    ASSERT_TRUE(written) << written.error().display();
    // Compared byte for byte: keys sorted, four-space indentation, one array element per line and
    // a trailing newline.
    EXPECT_EQ(read_all(location_.path), "{\n"
                                        "    \"autosaveIntervalMinutes\": 15,\n"
                                        "    \"language\": \"uk\",\n"
                                        "    \"recentProjects\": [\n"
                                        "        \"/p/b.wyro\",\n"
                                        "        \"/p/a.wyro\"\n"
                                        "    ],\n"
                                        "    \"scale\": \"200\",\n"
                                        "    \"schemaVersion\": 1,\n"
                                        "    \"theme\": \"dark\"\n"
                                        "}\n");
    // Reading the written file back gives equal settings and no warning, which closes the round
    // trip.
    const auto read = read_editor_settings(location_);
    EXPECT_FALSE(read.warning);
    EXPECT_EQ(read.settings, *settings);

    // Defaults overwrite the previous file, with an empty recentProjects array on one line and the
    // codes en, system and 100.
    ASSERT_TRUE(write_editor_settings(location_, EditorSettings{}));
    EXPECT_EQ(read_all(location_.path), "{\n"
                                        "    \"autosaveIntervalMinutes\": 5,\n"
                                        "    \"language\": \"en\",\n"
                                        "    \"recentProjects\": [],\n"
                                        "    \"scale\": \"100\",\n"
                                        "    \"schemaVersion\": 1,\n"
                                        "    \"theme\": \"system\"\n"
                                        "}\n");
}

// Quote, backslash and tab need escaping in JSON, and the Cyrillic name checks that UTF-8 passes
// through; equality after reading shows that both survive the round trip.
TEST_F(EditorSettingsTest, PathsWithEscapedCharactersReadBackEqual) {
    const EditorSettings settings = settings_of(UiLanguage::English, ThemePreference::Light, EditorScale::Percent100, 1,
                                                paths({"/p/\"quoted\" \\ tab\t.wyro", "/p/Антена.wyro"}));
    ASSERT_TRUE(write_editor_settings(location_, settings));
    const auto read = read_editor_settings(location_);
    ASSERT_FALSE(read.warning) << read.warning->display();
    EXPECT_EQ(read.settings, settings);
}

TEST_F(EditorSettingsTest, WriteRefusesUnsafeOrUnwritableSettingsAndKeepsTheOldFile) {
    // This existing file with invalid content acts as a marker: every failed write must leave
    // exactly these bytes in place.
    put_settings("old");
    const EditorSettings good = settings_of(UiLanguage::English, ThemePreference::System, EditorScale::Percent100, 5,
                                            paths({"/p/a.wyro"}));

    // Ten paths of about 7000 bytes each are each valid, so make_editor_settings accepts them, but
    // together they push the written text past the byte limit and only the write rejects them.
    std::vector<fs::path> long_paths;
    for (int i = 0; i < 10; ++i)
        long_paths.emplace_back("/p/" + std::string(7'000, static_cast<char>('a' + i)) + ".wyro");
    const auto too_large =
        settings_of(UiLanguage::English, ThemePreference::System, EditorScale::Percent100, 5, long_paths);

    EditorSettingsLocation failing = location_;
    // The copy keeps the same path but injects a failure at the BeforeCommit phase; the expected
    // message names the real target path.
    failing.fault_hook = std::make_shared<FailAt>(AtomicWritePhase::BeforeCommit);

    // Case holds references; the objects they refer to are locals declared above, so they outlive
    // the loop.
    struct Case {
        std::string label;
        const EditorSettingsLocation& location;
        const EditorSettings& settings;
        DomainError error;
    };
    const Case cases[] = {
        {"too large", location_, too_large, {INVALID, "Settings exceed their byte limit"}},
        {"injected fault", failing, good,
         {WRITE_FAILED, "Injected BeforeCommit failure for '" + location_.path.native() + "'"}},
    };
    for (const Case& c : cases) {
        const auto written = write_editor_settings(c.location, c.settings);
        ASSERT_FALSE(written) << c.label;
        EXPECT_EQ(written.error(), c.error) << c.label;
        EXPECT_EQ(read_all(location_.path), "old") << c.label;
    }
}

TEST_F(EditorSettingsTest, WriteNeedsASafeParentFolder) {
    const EditorSettings settings;
    write_plain(dir_ / "plain", "");
    fs::create_directories(dir_ / "real");
    fs::create_symlink(dir_ / "real", dir_ / "linked");
    // A folder already sits at the settings path under taken, so the parent is usable but the
    // target itself is not a regular file.
    fs::create_directories(dir_ / "taken" / "settings.json");

    struct Case {
        fs::path path;
        DomainError error;
    };
    // A bare filename and the root both give the no-parent error. A file in place of the parent
    // makes folder creation fail. A symlinked parent is refused even though it leads to a real
    // folder.
    const Case cases[] = {
        {"settings.json", {INVALID, "Settings path has no parent"}},
        {"/", {INVALID, "Settings path has no parent"}},
        {dir_ / "plain" / "settings.json",
         {WRITE_FAILED, "Cannot create settings directory '" + (dir_ / "plain").native() + "': Not a directory"}},
        {dir_ / "linked" / "settings.json", {WRITE_FAILED, "Settings parent is not a safe directory"}},
        {dir_ / "taken" / "settings.json", {WRITE_FAILED, "Atomic output must be a regular non-symlink file"}},
    };
    for (const Case& c : cases) {
        const auto written = write_editor_settings(EditorSettingsLocation{c.path, nullptr}, settings);
        ASSERT_FALSE(written) << c.path;
        EXPECT_EQ(written.error(), c.error) << c.path;
    }
    // Confirms that the symlinked case wrote nothing through the link into the real folder.
    EXPECT_FALSE(fs::exists(dir_ / "real" / "settings.json"));
}

}  // namespace
