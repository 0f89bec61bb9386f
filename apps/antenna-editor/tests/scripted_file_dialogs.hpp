#pragma once

#include "orvex/dialogs/file_dialog.hpp"

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orvex::editor::testing {

// File choosers that answer from a script as a user would: each call takes
// the next scripted pick (none once the script is used up, as if the user
// cancelled). Saving runs the platform's own save road, so the replace
// question comes exactly when the native chooser would ask it.
class ScriptedFileDialogs final : public dialogs::FileDialogs {
public:
    std::deque<std::optional<std::filesystem::path>> open_picks;
    std::deque<std::optional<std::filesystem::path>> save_picks;
    std::deque<bool> replace_answers;  // none left: the user declines

    std::vector<dialogs::FileNameFilter> filters;  // every chooser shown
    std::vector<std::string> proposed_names;       // every save chooser shown
    std::vector<std::filesystem::path> replace_questions;
    std::vector<std::string> replace_question_texts;  // as the chooser would word them

    std::optional<std::filesystem::path> choose_file_to_open() override { return next(open_picks); }

    std::optional<std::filesystem::path> choose_filtered_file_to_open(const dialogs::FileNameFilter& filter) override {
        filters.push_back(filter);
        return next(open_picks);
    }

    std::optional<std::filesystem::path> choose_file_to_save(const dialogs::FileNameFilter& filter,
                                                             std::string_view proposed_name,
                                                             const dialogs::SaveNameCompletion& complete) override {
        filters.push_back(filter);
        proposed_names.emplace_back(proposed_name);
        return dialogs::settle_save_choice([this] { return next(save_picks); }, complete,
                                            [this](const std::filesystem::path& path) {
                                                replace_questions.push_back(path);
                                                replace_question_texts.push_back(dialogs::replace_question_about(
                                                    texts().replace_question, path.filename().string()));
                                                if (replace_answers.empty()) return false;
                                                const bool answer = replace_answers.front();
                                                replace_answers.pop_front();
                                                return answer;
                                            });
    }

private:
    static std::optional<std::filesystem::path> next(std::deque<std::optional<std::filesystem::path>>& picks) {
        if (picks.empty()) return std::nullopt;
        std::optional<std::filesystem::path> pick = std::move(picks.front());
        picks.pop_front();
        return pick;
    }
};

}  // namespace orvex::editor::testing
