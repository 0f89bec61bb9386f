#pragma once

#include "orvex/domain/document/document.hpp"
#include "orvex/domain/generation/generation.hpp"
#include "orvex/editor/ui/editor_app.hpp"
#include "orvex/editor/ui/window_shell.hpp"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace orvex::editor {

// What the command line asks the process to do; decided once at start-up.
struct StartupCommand {
    struct Help {
        bool operator==(const Help&) const = default;
    };
    struct SmokeTest {
        bool operator==(const SmokeTest&) const = default;
    };
    struct NativeSmoke {
        bool operator==(const NativeSmoke&) const = default;
    };
    struct Run {
        // The argument's bytes exactly as the system gave them: any name the
        // file system accepts must reach the open call unchanged.
        std::optional<std::string> project_path;
        bool operator==(const Run&) const = default;
    };
    struct Error {
        std::string message;
        bool operator==(const Error&) const = default;
    };

    std::variant<Help, SmokeTest, NativeSmoke, Run, Error> value;

    bool operator==(const StartupCommand&) const = default;
};

// `args` are the arguments after the program name.
[[nodiscard]] StartupCommand parse_startup_command(std::span<const std::string> args);

// Nine lines, no line break after the last one.
[[nodiscard]] std::string_view usage_text() noexcept;

// 1280 x 800 points, at least 900 x 600, titled with the application title.
[[nodiscard]] WindowOptions editor_window_options();

// The editor and the frames the native smoke test has drawn (saturating).
struct NativeSmokeApp {
    EditorApp app;
    std::uint8_t frame_counter = 0;
};

// The editor's own frame, then: Engineer mode after the first frame, one more
// repaint after the second, and the close command from the third on.
void update_native_smoke_frame(NativeSmokeApp& smoke, FrameContext& context);

// Whether a person may be asked to dismiss a fatal-error box.
enum class FatalErrorBox : std::uint8_t {
    Allowed,
    Suppressed,  // a self-test: it must end by itself
};

// The message and a line break on `err`; then, where allowed and where a
// display and the dialog toolkit are there, a modal error box.
void report_fatal_error(std::string_view message, FatalErrorBox box = FatalErrorBox::Allowed,
                        std::FILE* err = stderr);

// Parses `args` (without the program name) and carries the command out.
// Returns the process exit status: 0 success, 1 failed run or test,
// 2 command-line error.
[[nodiscard]] int run_editor(std::span<const std::string> args, std::FILE* out = stdout,
                             std::FILE* err = stderr);

// Writes the smoke-test marker line, or one of its two failure texts, for the
// default document and what its generation gave. Returns the exit status.
int report_smoke_outcome(const domain::AntennaDocument& document,
                         const domain::Result<domain::GeneratedGeometry>& generated, std::FILE* out, std::FILE* err);

}  // namespace orvex::editor
