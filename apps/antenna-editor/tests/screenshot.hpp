#pragma once

// The screenshot tests' set-up and camera: an editor in the chosen language,
// the window it is shown in, and ImageMagick's import of the whole display,
// started without a shell so that any file name is taken as it is.

#include "frame_harness.hpp"

#include "orvex/editor/ui/widgets.hpp"
#include "orvex/editor/ui/window_shell.hpp"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Last: these define names the editor headers use.
#include <spawn.h>
#include <sys/wait.h>
#include <cerrno>

#include <unistd.h>

namespace orvex::editor::testing {

// The text of an environment variable; empty when it is not set.
inline std::string_view environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string_view{} : std::string_view{value};
}

// An editor keeping its files in `home`, in `language` and `theme` at 100 %.
inline EditorApp make_screenshot_app(const std::filesystem::path& home, UiLanguage language,
                                     ThemePreference theme = ThemePreference::System) {
    return make_test_editor_app(home,
                                io::make_editor_settings(language, theme, io::EditorScale::Percent100, 5, {}).value());
}

// The editor's window as the pictures show it, 1280 × 800 points.
inline WindowOptions screenshot_window(int min_width = 800, int min_height = 600) {
    return WindowOptions{"Orvex Antenna Editor", "org.orvex.AntennaEditor", 1280, 800, min_width, min_height};
}

// The two window sizes a view is looked at in: as the window opens and the
// smallest the window allows.
struct ScreenshotSize {
    int width;
    int height;
    [[nodiscard]] std::string tag() const { return std::to_string(width) + "x" + std::to_string(height); }
};
inline constexpr ScreenshotSize screenshot_sizes[] = {{1280, 800}, {900, 600}};

inline WindowOptions screenshot_window_of(ScreenshotSize size) {
    WindowOptions options = screenshot_window(900, 600);
    options.inner_width = size.width;
    options.inner_height = size.height;
    return options;
}

// "en" or "uk", as the pictures are named.
inline std::string language_tag(UiLanguage language) { return language == UiLanguage::Ukrainian ? "uk" : "en"; }

// The first item recorded under `label`, if any.
inline std::optional<ui::RecordedItem> find_item(const ui::ItemRecorder& recorder, std::string_view label) {
    for (const ui::RecordedItem& item : recorder.items())
        if (item.label == label) return item;
    return std::nullopt;
}

// The whole display, or only its top-left `crop` ("900x600+0+0"), where a
// smaller window stands. Spawned rather than forked: copying the tables of a
// sanitized test's address space for every picture slows a busy machine down.
inline bool take_screenshot(const std::string& path, const std::string& crop = {}) {
    std::vector<std::string> words{"import", "-window", "root"};
    if (!crop.empty()) words.insert(words.end(), {"-crop", crop, "+repage"});
    words.push_back(path);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (::posix_spawnp(&child, "import", nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The picture of a window of this size at the display's top-left corner.
inline bool take_screenshot(const std::string& path, ScreenshotSize size) {
    return take_screenshot(path, size.tag() + "+0+0");
}

}  // namespace orvex::editor::testing
