#include "orvex/dialogs/file_dialog.hpp"
#include "orvex/platform/temp_dir.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <vector>

namespace orvex::dialogs {
namespace {

using platform::create_temp_dir;
using platform::TempDir;

namespace fs = std::filesystem;

TEST(ReplaceQuestion, NamesTheFileOnceAndAsItIs) {
    EXPECT_EQ(replace_question_about("Файл «{}» уже існує. Замінити його?", "design.wyro"),
              "Файл «design.wyro» уже існує. Замінити його?");
    // Only the question's own mark is filled: a name holding one stays whole.
    EXPECT_EQ(replace_question_about("“{}” exists; {} replace?", "a{}%s.wyro"), "“a{}%s.wyro” exists; {} replace?");
}

TEST(SaveChoice, TheReplaceQuestionIsAboutTheCompletedName) {
    const TempDir folder = create_temp_dir({}, "orvex-dialog-").value();
    std::ofstream(folder.path() / "taken.wyro") << "old";
    fs::create_symlink(folder.path() / "nowhere", folder.path() / "dangling.wyro");
    std::deque<std::optional<fs::path>> picks{folder.path() / "taken", folder.path() / "dangling",
                                              folder.path() / "free"};
    std::vector<fs::path> asked;
    const auto chosen = settle_save_choice(
        [&] {
            auto pick = picks.front();
            picks.pop_front();
            return pick;
        },
        [](const fs::path& picked) { return fs::path(picked.native() + ".wyro"); },
        [&](const fs::path& path) {
            asked.push_back(path);
            return false;  // the user declines; the chooser asks again
        });
    EXPECT_EQ(chosen, folder.path() / "free.wyro");
    // A dangling link is taken too: writing there would follow it.
    EXPECT_EQ(asked, (std::vector<fs::path>{folder.path() / "taken.wyro", folder.path() / "dangling.wyro"}));
    EXPECT_FALSE(path_is_taken(folder.path() / "free.wyro"));
    EXPECT_FALSE(path_is_taken(folder.path() / "no-folder" / "x"));
}

TEST(SaveChoice, ACancelledChooserGivesNone) {
    int shown = 0;
    const auto chosen = settle_save_choice(
        [&]() -> std::optional<fs::path> {
            ++shown;
            return std::nullopt;
        },
        nullptr, [](const fs::path&) { return true; });
    EXPECT_FALSE(chosen);
    EXPECT_EQ(shown, 1);
}

}  // namespace
}  // namespace orvex::dialogs
