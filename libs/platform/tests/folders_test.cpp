/*
 * Runs both user-folder locators against every case in one table, setting the XDG variable and
 * HOME through ScopedEnv for each case and checking the folder found or the error given.
 */
#include "orvex/platform/folders.hpp"
#include "orvex/testing/scoped_env.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace orvex::platform {
namespace {

using orvex::testing::ScopedEnv;

using Locator = std::expected<std::filesystem::path, std::string> (*)();

struct Case {
    std::optional<std::string> xdg;
    std::optional<std::string> home;
    std::optional<std::string> roaming;  // none: the folder is unavailable
    std::optional<std::string> local;
};

// An absolute XDG value is used as is. An unset, empty or relative one falls back to HOME plus
// .config or .local/share. Without a usable XDG value, an unset, empty or relative HOME gives an
// error.
const Case CASES[] = {
    {"/xdg/base", "/home/user", "/xdg/base", "/xdg/base"},
    {std::nullopt, "/home/user", "/home/user/.config", "/home/user/.local/share"},
    {"", "/home/user", "/home/user/.config", "/home/user/.local/share"},
    {"relative/base", "/home/user", "/home/user/.config", "/home/user/.local/share"},
    {"/xdg/base", std::nullopt, "/xdg/base", "/xdg/base"},
    {std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    {std::nullopt, "", std::nullopt, std::nullopt},
    {std::nullopt, "home/user", std::nullopt, std::nullopt},
    {"relative/base", std::nullopt, std::nullopt, std::nullopt},
};

// A found folder must match the expected text exactly; when none is expected, the locator must
// fail with a non-empty message.
void expect_folder(Locator locate, const std::optional<std::string>& expected, const Case& c) {
    const auto folder = locate();
    // The label names the variable values so a failing case can be told apart among the table's
    // rows.
    const std::string label = "XDG=" + c.xdg.value_or("<unset>") + " HOME=" + c.home.value_or("<unset>");
    if (expected) {
        ASSERT_TRUE(folder) << label << ": " << folder.error();
        EXPECT_EQ(folder->native(), *expected) << label;
    } else {
        ASSERT_FALSE(folder) << label;
        EXPECT_FALSE(folder.error().empty()) << label;
    }
}

TEST(UserFolders, RoamingFolderFollowsXdgConfigHomeThenHome) {
    for (const Case& c : CASES) {
        // Both tests share the table; only the XDG variable name and the locator differ.
        const ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
        const ScopedEnv home("HOME", c.home);
        expect_folder(roaming_app_data_folder, c.roaming, c);
    }
}

TEST(UserFolders, LocalFolderFollowsXdgDataHomeThenHome) {
    for (const Case& c : CASES) {
        const ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        const ScopedEnv home("HOME", c.home);
        expect_folder(local_app_data_folder, c.local, c);
    }
}

}  // namespace
}  // namespace orvex::platform
