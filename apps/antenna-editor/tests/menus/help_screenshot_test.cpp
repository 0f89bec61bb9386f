// Pictures of the About and Third Party Licenses windows in the real window
// under a virtual display, in both languages. Runs only when
// ORVEX_HELP_SCREENSHOT_DIR names the folder for the PNGs.

#include "orvex/editor/frame/frame.hpp"
#include "orvex/editor/ui/window_shell.hpp"
#include "orvex/platform/temp_dir.hpp"

#include "frame_harness.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// Last: the system headers it needs define names the editor headers use.
#include "screenshot.hpp"

namespace orvex::editor {
namespace {

// Shows the one window and takes the picture once it has settled.
bool shoot_window(UiLanguage language, bool licences, const std::filesystem::path& path) {
    const platform::TempDir folder = platform::create_temp_dir({}, "orvex-screenshot-").value();
    EditorApp app = testing::make_screenshot_app(folder.path(), language);
    app.exit_confirmed = true;
    (licences ? app.licences_window_open : app.about_window_open) = true;
    int frames = 0;
    bool shot = false;
    const auto shell = run_window_shell(testing::screenshot_window(), [&](FrameContext& context) {
        // Where a user would drag it: in the middle, over the workspace.
        const char* name = licences ? (language == UiLanguage::English ? "Third Party Licenses###third_party_licences"
                                                                       : "Ліцензії сторонніх компонентів###third_party_licences")
                                    : (language == UiLanguage::English ? "About Orvex Antenna Editor###about"
                                                                       : "Про Orvex Antenna Editor###about");
        if (ImGui::FindWindowByName(name) != nullptr)
            ImGui::SetWindowPos(name, ImVec2(licences ? 260.0F : 420.0F, licences ? 110.0F : 280.0F));
        update_editor_frame(app, context);
        context.request_repaint(std::chrono::milliseconds(16));
        if (++frames == 20) {
            shot = testing::take_screenshot(path.string());
            context.send_close();
        }
    });
    return shell.has_value() && shot;
}

TEST(HelpScreenshot, AboutAndLicencesInBothLanguages) {
    const char* folder = std::getenv("ORVEX_HELP_SCREENSHOT_DIR");
    if (folder == nullptr || *folder == '\0') GTEST_SKIP() << "ORVEX_HELP_SCREENSHOT_DIR is not set";
    for (const UiLanguage language : {UiLanguage::English, UiLanguage::Ukrainian}) {
        const std::string code = language == UiLanguage::English ? "en" : "uk";
        EXPECT_TRUE(shoot_window(language, false, std::filesystem::path(folder) / ("about-" + code + ".png")));
        EXPECT_TRUE(shoot_window(language, true, std::filesystem::path(folder) / ("licences-" + code + ".png")));
    }
}

}  // namespace
}  // namespace orvex::editor
