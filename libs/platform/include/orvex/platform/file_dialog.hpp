#pragma once

#include <filesystem>
#include <memory>
#include <optional>

namespace orvex::platform {

// The system's file chooser. Modal: a call returns once the user has picked
// or cancelled. Tests put a fake in its place.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The file the user picked to open, or none when cancelled or when no
    // chooser can be shown. No filter, start folder or title.
    [[nodiscard]] virtual std::optional<std::filesystem::path> choose_file_to_open() = 0;
};

// The GTK file chooser; without a display it picks nothing.
[[nodiscard]] std::unique_ptr<FileDialogs> make_native_file_dialogs();

}  // namespace orvex::platform
