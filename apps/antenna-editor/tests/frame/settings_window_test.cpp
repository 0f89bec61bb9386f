/*
 * Drives the editor through FrameHarness one frame at a time and checks the Settings window and
 * the suite's shared settings file. Units and UI scale apply at once and are written to that file,
 * while language and theme wait for Apply. Changes another process makes to the file are picked up
 * by polling, and errors land in the status line once. The helpers follow a fixed order: a frame
 * lays items out before any click, and another frame lets the click take effect.
 */
#include "frame_harness.hpp"

#include "orvex/editor/ui/editor_app.hpp"
#include "orvex/platform/process.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace orvex::editor {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::FrameHarness;

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty string, because the failed stream's iterator
    // already equals the end iterator.
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string suite_text(const suite::ApplicationSettingsFile& settings) {
    // Tests compare files byte for byte against this text, so expected contents come from the same
    // serializer the editor uses.
    return suite::serialize_application_settings(settings).value();
}

fs::path suite_file(const FrameHarness& h) { return testing::suite_settings_file_in(h.folder()); }

// Another program of the suite replaces the file: it writes a finished file
// beside it and a separate process moves it over.
void replace_from_another_process(const fs::path& target, const std::string& text) {
    fs::create_directories(target.parent_path());
    // The finished file sits in the target's own folder, so mv renames it over the target in one
    // step and the editor never reads a half-written file.
    const fs::path finished = target.parent_path() / "written-by-another-program.json";
    std::ofstream(finished, std::ios::binary) << text;
    // One handle to /dev/null serves as both mv's stdout and stderr.
    const platform::FileHandle quiet(::open("/dev/null", O_WRONLY | O_CLOEXEC));
    auto mover = platform::spawn_process("/bin/mv", {"-f", finished.string(), target.string()},
                                         target.parent_path(), quiet, quiet);
    ASSERT_TRUE(mover) << mover.error().message();
    const auto ended = mover->wait_for_exit(10s);
    ASSERT_TRUE(ended && *ended);
    // Confirms the move has landed before the editor is given any frames, so a later timing check
    // starts from a file that is really there.
    ASSERT_EQ(read_text(target), text);
}

bool shows_label_containing(const FrameHarness& h, std::string_view window, std::string_view text) {
    const auto labels = h.labels_in(window);
    return std::any_of(labels.begin(), labels.end(),
                       [text](const std::string& label) { return label.find(text) != std::string::npos; });
}

// The Simulation selection shows the active frequency in the display unit.
void show_active_frequency(FrameHarness& h) {
    h.app().selection = EditorSelection{EditorSelection::Simulation{}};
    // A frame between setting the selection and the click lays out the panel that holds
    // "Electrical".
    h.frame();
    h.click_item("Electrical");
    h.frame();
}

void open_settings(FrameHarness& h) {
    h.frame();  // the menu bar is laid out
    // The item label uses the single ellipsis character, not three dots.
    h.click_menu("Tools", "Settings…");
    h.frame();
}

// Opens the combo box with this identifier and picks the entry.
void choose(FrameHarness& h, std::string_view combo, std::string_view entry) {
    h.click_item(combo);
    // The first frame opens the list as a popup window named "##Combo", and the entry is then
    // clicked inside that window.
    h.frame();
    h.click_item_in("##Combo", entry);
    h.frame();
}

TEST(SuiteSettingsPoll, AnotherProgramsUnitsShowWithinAQuarterSecondWithoutAMessage) {
    FrameHarness h;
    show_active_frequency(h);
    const std::string status = h.app().status_line;
    ASSERT_TRUE(shows_label_containing(h, "antenna_properties", "MHz"));

    suite::ApplicationSettingsFile kilohertz;
    kilohertz.frequency_unit = suite::SettingsFrequencyUnit::Kilohertz;
    kilohertz.ui_scale = 1.25F;
    replace_from_another_process(suite_file(h), suite_text(kilohertz));
    const auto replaced_at = h.now();
    while (!shows_label_containing(h, "antenna_properties", "kHz") && h.now() - replaced_at < 2s) h.frame();

    // Frames are about 16.7 ms apart, so a 250 ms poll plus the frame that reads the file allows
    // up to 267 ms.
    EXPECT_LE(h.now() - replaced_at, 250ms + 17ms);  // one poll interval, and the frame that runs it
    EXPECT_EQ(h.app().applied_suite_settings, kilohertz);
    // The new scale is asked for in the frame that read it.
    EXPECT_EQ(h.last_context().requested_zoom(), 1.25F);
    // A good file from another program is applied silently.
    EXPECT_EQ(h.app().status_line, status);
}

// A broken file says so once; what the user does next stays readable.
TEST(SuiteSettingsPoll, ABrokenFileDoesNotDrownOtherNews) {
    FrameHarness h;
    // The JSON stops after its first member, so parsing fails.
    replace_from_another_process(suite_file(h), "{\"schemaVersion\": 1,");
    // Twenty frames, about 333 ms, are more than one 250 ms poll.
    h.frames(20);
    EXPECT_TRUE(h.app().status_line.starts_with("invalid application settings: settings JSON is invalid: "))
        << h.app().status_line;
    set_ui_mode(h.app(), UiMode::Engineer);
    h.frames(60);  // a second of polls
    // Later polls of the same broken file post nothing, so the mode message stays.
    EXPECT_EQ(h.app().status_line, "Engineer mode selected.");
    // Nothing from a broken file is applied; the defaults stay.
    EXPECT_EQ(h.app().applied_suite_settings, suite::ApplicationSettingsFile{});

    // 16,385 bytes is one over the limit. The size check rejects it before parsing, and the new
    // error replaces the old message.
    replace_from_another_process(suite_file(h), std::string(16'385, ' '));
    h.frames(20);
    EXPECT_EQ(h.app().status_line, "invalid application settings: settings exceed 16384 bytes");
}

TEST(SuiteSettingsStartUp, AnUnusableFileIsNamedInTheFirstStatusLine) {
    const platform::TempDir folder = testing::make_test_folder();
    const fs::path file = testing::suite_settings_file_in(folder.path());
    fs::create_directories(file.parent_path());
    std::string scale_three = suite_text({});
    // The default file writes its scale as "1.0", and replacing the first match gives a scale of
    // 3, which is above the 2.5 upper limit.
    scale_three.replace(scale_three.find("1.0"), 3, "3");
    std::ofstream(file, std::ios::binary) << scale_three;
    const EditorApp app = testing::make_test_editor_app(folder.path());
    // At start-up the settings error is appended to the ready message instead of replacing it.
    EXPECT_EQ(app.status_line,
              "Ready. Create or open a semantic antenna project. invalid application settings: UI scale must be finite "
              "and between 0.75 and 2.5");
    EXPECT_EQ(app.applied_suite_settings, suite::ApplicationSettingsFile{});
}

TEST(SettingsWindow, UnitsApplyAndAreWrittenAtOnce) {
    FrameHarness h;
    show_active_frequency(h);
    open_settings(h);
    ASSERT_TRUE(h.item("Frequency display unit").has_value());
    const std::string status = h.app().status_line;

    choose(h, "quensa_frequency_unit", "kHz");
    choose(h, "quensa_length_unit", "ft");
    choose(h, "quensa_angle_unit", "Radians");
    // Field order is UI scale, frequency unit, length unit, angle unit.
    const suite::ApplicationSettingsFile chosen{1.0F, suite::SettingsFrequencyUnit::Kilohertz,
                                                suite::SettingsLengthUnit::Foot, suite::SettingsAngleUnit::Radians};
    EXPECT_EQ(h.app().applied_suite_settings, chosen);
    EXPECT_EQ(read_text(suite_file(h)), suite_text(chosen));
    EXPECT_TRUE(shows_label_containing(h, "antenna_properties", "kHz"));
    EXPECT_EQ(h.app().status_line, status);  // success says nothing
    // Thirty frames cover one poll interval, and the poll that rereads the editor's own write must
    // not post a message.
    h.frames(30);  // our own write is not news
    EXPECT_EQ(h.app().status_line, status);

    // A restart reads them back.
    EXPECT_EQ(testing::make_test_editor_app(h.folder()).applied_suite_settings, chosen);
}

// The slider leaves the scale alone while it is held, so the window does
// not rescale under the pointer; letting go applies and writes it.
TEST(SettingsWindow, ScaleAppliesWhenTheSliderIsLetGo) {
    FrameHarness h;
    open_settings(h);
    const auto slider = h.item("UI scale");
    ASSERT_TRUE(slider.has_value());
    // Every drag point stays on the slider's vertical middle.
    const float y = (slider->min.y + slider->max.y) * 0.5F;
    h.move_mouse(ImVec2(slider->min.x + 4.0F, y));
    h.frame();
    h.press_mouse();
    // 400 px lies past the slider's right end, so the value clamps to its maximum of 2.5.
    for (const float x : {60.0F, 120.0F, 400.0F}) {
        h.move_mouse(ImVec2(slider->min.x + x, y));
        h.frame();
        // While the button is held, no zoom is requested, the applied scale stays 1.0 and no file
        // is written.
        EXPECT_FALSE(h.last_context().requested_zoom().has_value());
        EXPECT_EQ(h.app().applied_suite_settings.ui_scale, 1.0F);
        EXPECT_FALSE(fs::exists(suite_file(h)));
    }
    h.release_mouse();
    EXPECT_EQ(h.app().applied_suite_settings.ui_scale, 2.5F);
    EXPECT_EQ(h.last_context().requested_zoom(), 2.5F);
    suite::ApplicationSettingsFile written;
    written.ui_scale = 2.5F;
    // Only the scale differs from the defaults in the written file.
    EXPECT_EQ(read_text(suite_file(h)), suite_text(written));
}

TEST(SettingsWindow, LanguageAndThemeWaitForApplyAndSurviveARestart) {
    FrameHarness h;
    open_settings(h);
    choose(h, "language", "Українська");
    choose(h, "theme", "Dark");
    // Choosing in the combo changes only the draft, which the closed combo face already shows.
    EXPECT_EQ(interface_language(h.app()), UiLanguage::English);  // pending only
    EXPECT_EQ(h.items("Українська").size(), 1U);                   // the closed face shows the choice

    h.click_item("Apply Settings");
    // The click itself saves and sets the status line before any frame runs.
    EXPECT_EQ(h.app().status_line, "Global settings saved outside the project.");
    h.frame();
    // The next frame draws in the newly applied language and theme.
    EXPECT_EQ(interface_language(h.app()), UiLanguage::Ukrainian);
    EXPECT_EQ(editor_settings(h.app()).theme(), ThemePreference::Dark);
    EXPECT_TRUE(h.item("Застосувати налаштування").has_value());
    EXPECT_TRUE(h.item("Налаштування").has_value());  // the window title

    const EditorApp restarted = testing::make_test_editor_app(h.folder());
    EXPECT_EQ(interface_language(restarted), UiLanguage::Ukrainian);
    EXPECT_EQ(editor_settings(restarted).theme(), ThemePreference::Dark);
}

TEST(SettingsWindow, ClosingWithoutApplyDropsThePendingChoice) {
    FrameHarness h;
    open_settings(h);
    choose(h, "language", "Українська");
    // Clearing the flag directly acts as the window's close button.
    h.app().settings_window_open = false;  // the title bar's close button
    h.frame();
    open_settings(h);
    // Reopening the window resets the draft to the applied language, dropping the earlier choice.
    EXPECT_EQ(h.app().settings_draft_language, UiLanguage::English);
    EXPECT_TRUE(h.item("English").has_value());
    EXPECT_EQ(interface_language(h.app()), UiLanguage::English);
}

TEST(SettingsWindow, UkrainianInterfaceShowsTheChoicesInItsOwnWords) {
    FrameHarness h(io::make_editor_settings(UiLanguage::Ukrainian, ThemePreference::System, io::EditorScale::Percent100,
                                            5, {})
                       .value());
    h.frame();
    h.click_menu("Інструменти", "Налаштування…");
    h.frame();
    // The closed faces read as the chosen entries of their lists.
    EXPECT_TRUE(h.item("Українська").has_value());
    EXPECT_TRUE(h.item("Системна").has_value());
    EXPECT_FALSE(h.item("Ukrainian").has_value());
    EXPECT_FALSE(h.item("System").has_value());
    h.click_item("theme");
    h.frame();
    const auto entries = h.labels_in("##Combo");
    // The list order is System, Light, Dark.
    EXPECT_EQ(entries, (std::vector<std::string>{"Системна", "Світла", "Темна"}));
    EXPECT_TRUE(h.item("Одиниця частоти").has_value());
    EXPECT_TRUE(h.item("МГц").has_value());
}

TEST(SettingsWindow, AFailedWriteKeepsTheUnitAndSaysWhy) {
    FrameHarness h;
    // A file stands where the suite's folder should be.
    const fs::path folder = suite_file(h).parent_path();
    fs::create_directories(folder.parent_path());
    // A plain file where the suite's folder belongs makes opening the settings file fail with "Not
    // a directory".
    std::ofstream(folder) << "in the way";
    open_settings(h);
    choose(h, "quensa_frequency_unit", "GHz");
    EXPECT_EQ(h.app().status_line,
              "Shared settings were not changed: application settings open operation failed: Not a directory");
    // The failed write leaves the applied settings at their defaults.
    EXPECT_EQ(h.app().applied_suite_settings, suite::ApplicationSettingsFile{});
    h.frame();
    // On the next frame the combo still shows MHz, the unit that was in force.
    EXPECT_TRUE(h.item("MHz").has_value());
}

}  // namespace
}  // namespace orvex::editor
