#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace orvex::dialogs {

// One name filter of a chooser: what it is called and the one extension
// (without its full stop) that it lets through.
struct FileNameFilter {
    std::string name;
    std::string extension;
};

// Turns the name the user typed into the file that will be written (an
// extension added, say). The replace question is asked about its result.
using SaveNameCompletion = std::function<std::filesystem::path(const std::filesystem::path&)>;

// The chooser's own words in the interface language: its buttons (an
// underscore marks the access key) and the question asked before an
// existing file is replaced, with "{}" where the file's name goes.
struct ChooserTexts {
    std::string cancel = "_Cancel";
    std::string open = "_Open";
    std::string save = "_Save";
    std::string replace = "_Replace";
    std::string replace_question = "A file named “{}” already exists. Do you want to replace it?";
    friend bool operator==(const ChooserTexts&, const ChooserTexts&) = default;
};

// The replace question about one file: its shown name in place of the first
// "{}" of `question`.
[[nodiscard]] std::string replace_question_about(std::string_view question, std::string_view shown_name);

// The system's file chooser. Modal: a call returns once the user has picked
// or cancelled. Tests put a fake in its place. Paths are handed over byte for
// byte, whatever their encoding.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;

    // The words of the choosers shown from now on.
    void use_texts(ChooserTexts texts) { texts_ = std::move(texts); }
    [[nodiscard]] const ChooserTexts& texts() const noexcept { return texts_; }
    // The file the user picked to open, or none when cancelled or when no
    // chooser can be shown. No filter, start folder or title.
    [[nodiscard]] virtual std::optional<std::filesystem::path> choose_file_to_open() = 0;

    // The same with one name filter.
    [[nodiscard]] virtual std::optional<std::filesystem::path> choose_filtered_file_to_open(
        const FileNameFilter& filter) {
        (void)filter;
        return choose_file_to_open();
    }

    // The file to save to, proposing `proposed_name`: the picked name after
    // `complete`, and only once the user agreed to replace that file when it
    // exists. None when cancelled or when no chooser can be shown.
    [[nodiscard]] virtual std::optional<std::filesystem::path> choose_file_to_save(const FileNameFilter& filter,
                                                                                 std::string_view proposed_name,
                                                                                 const SaveNameCompletion& complete) {
        (void)filter;
        (void)proposed_name;
        (void)complete;
        return std::nullopt;
    }

private:
    ChooserTexts texts_;
};

// Whether anything (a file, a folder, a dangling link) stands at the path;
// a path that cannot be inspected counts as taken.
[[nodiscard]] bool path_is_taken(const std::filesystem::path& path) noexcept;

// The save road every chooser shares: asks `pick` for a name until the
// completed name is free or `confirm_replace` agrees to replace what stands
// there. None once `pick` gives none.
[[nodiscard]] std::optional<std::filesystem::path> settle_save_choice(
    const std::function<std::optional<std::filesystem::path>()>& pick, const SaveNameCompletion& complete,
    const std::function<bool(const std::filesystem::path&)>& confirm_replace);

// The GTK file chooser; without a display it picks nothing.
[[nodiscard]] std::unique_ptr<FileDialogs> make_native_file_dialogs();

}  // namespace orvex::dialogs
