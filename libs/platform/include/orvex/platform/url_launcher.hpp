#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvex::platform {

// Why the desktop did not show what it was handed.
struct LaunchFailure {
    enum class Kind : std::uint8_t {
        OpenerMissing = 0,  // no xdg-open in the system's program folders
        NotStarted = 1,     // the opener could not be started; `detail` says why
        Exited = 2,         // the opener ended with the non-zero status `code`
        Signaled = 3,       // the opener was ended by the signal `code`
        Unwatchable = 4,    // the opener's end could not be learnt; `detail` says why
    };
    Kind kind = Kind::OpenerMissing;
    int code = 0;
    std::string detail;  // the system's own words, where there are any
    friend bool operator==(const LaunchFailure&, const LaunchFailure&) = default;
};

// One URL handed over, told apart from the others of the same launcher.
using LaunchId = std::uint64_t;

// The end of a launch: no failure when the desktop took the URL.
struct LaunchVerdict {
    LaunchId id = 0;
    std::optional<LaunchFailure> failure;
    friend bool operator==(const LaunchVerdict&, const LaunchVerdict&) = default;
};

// Hands a URL to the desktop's default handler for what it points at. The
// handler answers in its own time: `open` returns at once, and its verdict
// comes from a later `poll`. Tests put a stand-in in place of the desktop one.
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    // Starts the hand-over; fails only when it cannot even start.
    virtual std::expected<LaunchId, LaunchFailure> open(std::string_view url) = 0;
    // The verdicts that came in since the last poll, each once; never waits.
    virtual std::vector<LaunchVerdict> poll() = 0;
};

// The desktop's own launcher: xdg-open from the system's program folders,
// started with an argument vector in a session of its own so that the viewer
// outlives the editor. Some desktops keep xdg-open running as long as the
// viewer is open; its verdict then comes when the viewer closes.
[[nodiscard]] std::shared_ptr<UrlLauncher> make_desktop_url_launcher();

// The same with another program in xdg-open's place, which takes the URL as
// its one argument and answers with xdg-open's exit codes.
[[nodiscard]] std::shared_ptr<UrlLauncher> make_program_url_launcher(std::filesystem::path program);

}  // namespace orvex::platform
