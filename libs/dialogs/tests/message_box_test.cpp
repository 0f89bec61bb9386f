#include "orvex/dialogs/message_box.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

namespace orvex::dialogs {
namespace {

std::optional<std::string> take_variable(const char* name) {
    const char* value = std::getenv(name);
    std::optional<std::string> saved = value ? std::optional<std::string>(value) : std::nullopt;
    ::unsetenv(name);
    return saved;
}

void put_back(const char* name, const std::optional<std::string>& value) {
    if (value) ::setenv(name, value->c_str(), 1);
}

// Without a display nobody could dismiss the box, so it must not wait.
TEST(ErrorMessageBox, ShowsNothingWithoutADisplay) {
    const auto display = take_variable("DISPLAY");
    const auto wayland = take_variable("WAYLAND_DISPLAY");
    EXPECT_EQ(show_error_message_box("Orvex Antenna Editor", "failed"), MessageBoxOutcome::NoDisplay);
    EXPECT_FALSE(prepare_message_box_toolkit());
    put_back("DISPLAY", display);
    put_back("WAYLAND_DISPLAY", wayland);
}

TEST(ErrorMessageBox, ToolkitStartLeavesTheCLocaleAlone) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || display[0] == '\0') GTEST_SKIP() << "needs a display (run under xvfb-run)";
    ::setenv("LC_ALL", "uk_UA.UTF-8", 1);
    ASSERT_TRUE(prepare_message_box_toolkit());
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
}

}  // namespace
}  // namespace orvex::dialogs
