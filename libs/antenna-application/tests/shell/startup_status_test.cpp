/*
 * Tests that startup_status folds a recovery snapshot count and three optional problem texts into
 * a single status message.
 */
#include "orvex/app/shell/startup_status.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace orvex::app {
namespace {

// Shown when there are no snapshots.
constexpr std::string_view ready_text = "Ready. Create or open a semantic antenna project.";

// A positive count replaces the ready text, and any problem text raises the severity to Warning.
// In these rows a recovery text suppresses the settings text but not the suite text.
TEST(StartupStatus, NamesRecoveryAndTheFirstProblem) {
    struct Case {
        std::size_t candidates;
        std::optional<std::string> recovery, settings, suite;
        std::string expected;
        MessageSeverity severity;
    };
    const Case cases[] = {
        {0, std::nullopt, std::nullopt, std::nullopt, std::string(ready_text), MessageSeverity::Info},
        {3, std::nullopt, std::nullopt, std::nullopt, "3 recovery snapshot(s) are available.", MessageSeverity::Info},
        {0, "R", "S", std::nullopt, std::string(ready_text) + " R", MessageSeverity::Warning},
        {0, std::nullopt, "S", std::nullopt, std::string(ready_text) + " S", MessageSeverity::Warning},
        {2, "R", std::nullopt, "invalid application settings: x",
         "2 recovery snapshot(s) are available. R invalid application settings: x", MessageSeverity::Warning},
    };
    for (const Case& c : cases) {
        const Outcome status = startup_status(c.candidates, c.recovery, c.settings, c.suite);
        ASSERT_EQ(status.messages.size(), 1U) << c.expected;
        EXPECT_EQ(status.messages[0], (Message{c.severity, c.expected}));
    }
}

}  // namespace
}  // namespace orvex::app
