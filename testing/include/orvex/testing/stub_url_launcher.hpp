#pragma once

// A launcher that opens nothing: it remembers what it was given, refuses at
// once when told to, and gives the verdicts the test hands it at the next
// poll.

#include "orvex/platform/url_launcher.hpp"

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvex::testing {

class StubUrlLauncher final : public platform::UrlLauncher {
public:
    std::expected<platform::LaunchId, platform::LaunchFailure> open(std::string_view url) override {
        urls.emplace_back(url);
        if (refusal) return std::unexpected(*refusal);
        return static_cast<platform::LaunchId>(urls.size());
    }
    std::vector<platform::LaunchVerdict> poll() override { return std::exchange(verdicts, {}); }

    // The verdict of the last URL handed over, for the next poll.
    void finish_last(std::optional<platform::LaunchFailure> failure) {
        verdicts.push_back(platform::LaunchVerdict{static_cast<platform::LaunchId>(urls.size()), std::move(failure)});
    }

    std::vector<std::string> urls;
    std::optional<platform::LaunchFailure> refusal;  // the launcher's complaint, when set
    std::vector<platform::LaunchVerdict> verdicts;   // given at the next poll
};

}  // namespace orvex::testing
