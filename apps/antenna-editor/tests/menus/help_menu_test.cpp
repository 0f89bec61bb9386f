// The Help menu through the editor's real frame: the user manual handed to a
// stand-in launcher, and the About and Third Party Licenses windows.

#include "command_fixture.hpp"

#include "orvex/editor/frame/licence_notice.hpp"
#include "orvex/testing/stub_url_launcher.hpp"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace orvex::editor {
namespace {

using testing::FrameHarness;
using testing::middle_of;
using testing::settings_in;

// Drives the Help menu through the editor's real frame with a FrameHarness. HelpFixture gives the
// app a stub launcher and a program path under the harness folder, install writes a manual file
// where that path leads, and choose_manual clicks through Help, rests on User Manual and picks a
// language entry. Tests then compare the URLs the launcher recorded and the app's status line, and
// answers that come late from the desktop are only seen after a later frame. The About and
// licences windows are closed through buttons whose places come from ImGui's window rectangles.
constexpr std::string_view missing_text =
    "The user manual could not be opened because the mandatory English PDF is missing or invalid. Reinstall the "
    "complete application package.";

using StubLauncher = orvex::testing::StubUrlLauncher;

// An editor whose program lives in <folder>/bin, with a stand-in launcher.
struct HelpFixture {
    // h is declared before launcher, so both exist here; the first frame runs only after the stub
    // and program path are set, so every later frame sees them.
    explicit HelpFixture(UiLanguage language) : h(settings_in(language)) {
        h.app().url_launcher = launcher;
        // install puts Manuals next to this path, so the manuals sit in <folder>/bin/Manuals.
        h.app().manual_program_path = h.folder() / "bin" / "OrvexAntennaEditor";
        h.frame();
    }
    std::filesystem::path install(UiLanguage language) {
        const auto folder = h.folder() / "bin" / "Manuals";
        std::filesystem::create_directories(folder);
        const auto file = folder / (language == UiLanguage::English ? "OrvexAntennaEditor.en.pdf"
                                                                      : "OrvexAntennaEditor.uk.pdf");
        // The file holds just a PDF header line; the tests here expect that much to be taken as a
        // manual.
        std::ofstream(file) << "%PDF-1.7\n";
        return file;
    }
    // Help, then User Manual (opened by resting on it), then the entry.
    void choose_manual(std::string_view help, std::string_view user_manual, std::string_view entry) {
        h.click_item(help);
        h.frame();
        const auto submenu = h.item(user_manual);
        ASSERT_TRUE(submenu) << user_manual;
        // The submenu opens by hovering, so the pointer rests on it for three frames before the
        // entry is clicked.
        h.move_mouse(middle_of(*submenu));
        h.frames(3);
        h.click_item(entry);
        h.frame();
    }
    FrameHarness h;
    std::shared_ptr<StubLauncher> launcher = std::make_shared<StubLauncher>();
};

// Clicks the close button at the right end of the window's title bar.
void click_close_button(FrameHarness& h, const char* window_name) {
    const ImGuiWindow* window = ImGui::FindWindowByName(window_name);
    ASSERT_NE(window, nullptr) << window_name;
    const ImRect title = window->TitleBarRect();
    // The x is the title bar's right end less frame padding and half a font size; with Max.x 800,
    // padding 4 and a 13-pixel font it is 789.5, at the title's vertical middle.
    h.click(ImVec2(title.Max.x - ImGui::GetStyle().FramePadding.x - ImGui::GetFontSize() * 0.5F, title.GetCenter().y));
    h.frame();
}

TEST(HelpMenu, EachEntryOpensItsOwnManualInBothInterfaceLanguages) {
    struct Case {
        UiLanguage interface_language;
        std::string_view help, user_manual, entry;
        UiLanguage manual;
        std::string_view status;
    };
    const Case cases[] = {
        {UiLanguage::English, "Help", "User Manual", "English (en)", UiLanguage::English,
         "User manual opened in the default PDF viewer."},
        {UiLanguage::English, "Help", "User Manual", "Українська (uk)", UiLanguage::Ukrainian,
         "User manual opened in the default PDF viewer."},
        {UiLanguage::Ukrainian, "Довідка", "Посібник користувача", "English (en)", UiLanguage::English,
         "Посібник користувача відкрито у стандартному засобі перегляду PDF."},
        {UiLanguage::Ukrainian, "Довідка", "Посібник користувача", "Українська (uk)", UiLanguage::Ukrainian,
         "Посібник користувача відкрито у стандартному засобі перегляду PDF."},
    };
    for (const Case& c : cases) {
        HelpFixture f(c.interface_language);
        // Both manuals are installed, so the URL shows which one the entry chose rather than a
        // fallback.
        f.install(UiLanguage::English);
        const auto wanted = f.install(UiLanguage::Ukrainian);
        // The English path is built in the same folder as the Ukrainian one returned by install.
        const auto expected = c.manual == UiLanguage::English ? wanted.parent_path() / "OrvexAntennaEditor.en.pdf"
                                                              : wanted;
        f.choose_manual(c.help, c.user_manual, c.entry);
        EXPECT_EQ(f.launcher->urls, std::vector<std::string>{"file://" + expected.string()}) << c.entry;
        EXPECT_EQ(f.h.app().status_line, c.status);
    }
}

TEST(HelpMenu, NoManualOrARefusingDesktopIsReportedNotHidden) {
    HelpFixture f(UiLanguage::English);
    f.choose_manual("Help", "User Manual", "English (en)");
    // With no manual installed the launcher is never called and the status says so.
    EXPECT_TRUE(f.launcher->urls.empty());
    EXPECT_EQ(f.h.app().status_line, missing_text);

    const auto manual = f.install(UiLanguage::English);
    // The refusal is set before the second choice, so the launch is still recorded (one URL) but
    // fails.
    f.launcher->refusal = orvex::platform::LaunchFailure{orvex::platform::LaunchFailure::Kind::OpenerMissing, 0, {}};
    f.choose_manual("Help", "User Manual", "Українська (uk)");
    EXPECT_EQ(f.launcher->urls.size(), 1U);
    // Only the English manual exists, so the status names its path although the Ukrainian entry
    // was chosen.
    EXPECT_EQ(f.h.app().status_line,
              "The user manual could not be shown in a PDF viewer: the desktop opener xdg-open is not installed. "
              "Open it yourself: " +
                  manual.string());
}

// xdg-open may answer long after the click (exit status 3: no viewer); its
// verdict then replaces the hopeful status, in either language.
TEST(HelpMenu, ALateRefusalOfTheDesktopReplacesTheStatusAndNamesTheManual) {
    struct Case {
        UiLanguage language;
        std::string_view help, user_manual, opened, failed, open_yourself;
    };
    const Case cases[] = {
        {UiLanguage::English, "Help", "User Manual", "User manual opened in the default PDF viewer.",
         "The user manual could not be shown in a PDF viewer: no application on this desktop opens PDF files.",
         " Open it yourself: "},
        {UiLanguage::Ukrainian, "Довідка", "Посібник користувача",
         "Посібник користувача відкрито у стандартному засобі перегляду PDF.",
         "Не вдалося показати посібник користувача у засобі перегляду PDF: жодна програма цієї стільниці не "
         "відкриває PDF-файли.",
         " Відкрийте його самостійно: "},
    };
    for (const Case& c : cases) {
        HelpFixture f(c.language);
        const auto manual = f.install(UiLanguage::English);
        f.choose_manual(c.help, c.user_manual, "English (en)");
        EXPECT_EQ(f.h.app().status_line, c.opened);
        // At 60 frames a second 30 frames is half a second; without a verdict the hopeful status
        // stays.
        f.h.frames(30);  // half a second of nothing from the desktop
        EXPECT_EQ(f.h.app().status_line, c.opened);

        // Ends the last launch with exit status 3; the status changes only after the next frame.
        f.launcher->finish_last(orvex::platform::LaunchFailure{orvex::platform::LaunchFailure::Kind::Exited, 3, {}});
        f.h.frame();
        EXPECT_EQ(f.h.app().status_line, std::string(c.failed) + std::string(c.open_yourself) + manual.string());
        // Once the verdict is handled the launch is no longer tracked.
        EXPECT_TRUE(f.h.app().manual_launches.empty());
    }
}

// The same through a real program in xdg-open's place that takes its time.
TEST(HelpMenu, TheDesktopOpenersExitStatusIsWatchedUntilItComes) {
    HelpFixture f(UiLanguage::English);
    const auto manual = f.install(UiLanguage::English);
    const auto opener = f.h.folder() / "slow-xdg-open";
    // The script waits 1.2 seconds and exits 3; owner_all makes it runnable.
    std::ofstream(opener) << "#!/bin/sh\nsleep 1.2\nexit 3\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    // Replaces the stub with a launcher that really runs the script.
    f.h.app().url_launcher = orvex::platform::make_program_url_launcher(opener);
    f.choose_manual("Help", "User Manual", "English (en)");
    EXPECT_EQ(f.h.app().status_line, "User manual opened in the default PDF viewer.");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Frames keep coming while the launch is tracked, at most 20 seconds; each pass sleeps 20 ms
    // so the child has time to finish.
    while (!f.h.app().manual_launches.empty() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        f.h.frame();
    }
    EXPECT_EQ(f.h.app().status_line,
              "The user manual could not be shown in a PDF viewer: no application on this desktop opens PDF files. "
              "Open it yourself: " +
                  manual.string());
}

TEST(HelpMenu, AboutOpensOnceAndItsCloseButtonHidesIt) {
    FrameHarness h{settings_in(UiLanguage::Ukrainian)};
    h.frame();
    // Choosing About twice still leaves one window.
    for (int i = 0; i < 2; ++i) h.click_menu("Довідка", "Про Orvex Antenna Editor");
    EXPECT_TRUE(h.app().about_window_open);
    // A single match means only the window title carries the name, so the menu has closed.
    EXPECT_EQ(h.items("Про Orvex Antenna Editor").size(), 1U);  // the title; the menu is closed
    // The body stays English in the Ukrainian interface.
    EXPECT_EQ(h.labels_in("Про Orvex Antenna Editor"),
              (std::vector<std::string>{"Orvex Antenna Editor", "Version 0.163.0",
                                        "Native companion application of the Velmora suite, built with C++.",
                                        "Offline semantic antenna design and analysis application."}));
    // The name is the shown title plus the "###about" id that ImGui uses to find the window.
    click_close_button(h, "Про Orvex Antenna Editor###about");
    EXPECT_FALSE(h.app().about_window_open);
}

TEST(HelpMenu, TheLicencesWindowShowsTheNoticeAndItsCloseButtonClosesIt) {
    for (const UiLanguage language : {UiLanguage::English, UiLanguage::Ukrainian}) {
        const bool english = language == UiLanguage::English;
        FrameHarness h{settings_in(language)};
        h.frame();
        h.click_menu(english ? "Help" : "Довідка", english ? "Third Party Licenses" : "Ліцензії сторонніх компонентів");
        EXPECT_TRUE(h.app().licences_window_open);
        const auto notice = h.item("licence_notice");
        ASSERT_TRUE(notice);
        // The notice must be at least 120 pixels tall, so its text area is not squeezed.
        EXPECT_GE(notice->max.y - notice->min.y, 120.0F);
        h.click_item(english ? "Close" : "Закрити");
        h.frame();
        EXPECT_FALSE(h.app().licences_window_open);
    }
    // The window's own close button closes it too.
    FrameHarness h;
    h.app().licences_window_open = true;
    h.frame();
    click_close_button(h, "Third Party Licenses###third_party_licences");
    EXPECT_FALSE(h.app().licences_window_open);
}

TEST(LicenceNotice, NamesEveryComponentTheEditorUsesWithItsLicenceText) {
    const std::string_view notice = licence_notice();
    // The notice begins with its heading, underline and a Scope line.
    EXPECT_TRUE(notice.starts_with("Third Party Licenses\n====================\n\nScope: "));
    // Each name is matched as a substring, so "GLFW 3." accepts any 3.x version.
    for (const std::string_view component :
         {"Dear ImGui 1.86", "GLFW 3.", "GTK 3 3.", "GLib 2.", "JSON for Modern C++", "nec2c", "DejaVu fonts",
          "GNU C Library", "GCC runtime libraries", "Full text: GPL-2", "Full text: LGPL-2.1"})
        EXPECT_NE(notice.find(component), std::string_view::npos) << component;
    // A copyright file's own words, not just a heading.
    EXPECT_NE(notice.find("Omar Cornut"), std::string_view::npos);
}

}  // namespace
}  // namespace orvex::editor
