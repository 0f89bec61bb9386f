// The project commands, the Unsaved changes window and the Application and
// Edit menus as a user drives them: real frames, scripted file choosers.

#include "frame_harness.hpp"
#include "scripted_file_dialogs.hpp"

#include "orvex/app/project/template_antennas.hpp"
#include "orvex/domain/document/editing.hpp"
#include "orvex/editor/ui/file_choosers.hpp"
#include "orvex/io/recovery/recovery.hpp"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvex::editor {
namespace {

namespace fs = std::filesystem;
using testing::FrameHarness;
using testing::ScriptedFileDialogs;

// Texts the frames are expected to show; the ### part of the window name keeps the window's ImGui
// id the same whatever its visible title, so the Ukrainian title further down names the same
// window.
constexpr std::string_view question = "Save the current project before continuing?";
constexpr std::string_view prompt_window = "Unsaved changes###unsaved_changes";
constexpr std::string_view canceled_text = "Operation canceled; current project preserved.";
constexpr std::string_view completed_text = "Project transition completed.";
constexpr std::string_view path_required_text = "Save path is required; current project preserved.";

// Settings that differ only in language: system theme, 100% scale and the remaining values fixed.
io::EditorSettings settings_in(UiLanguage language) {
    return io::make_editor_settings(language, ThemePreference::System, io::EditorScale::Percent100, 5, {}).value();
}

// Swaps the app's file choosers for scripted ones; the returned pointer lets the test queue picks
// and answers and read what the choosers were asked.
std::shared_ptr<ScriptedFileDialogs> install_dialogs(FrameHarness& h) {
    auto dialogs = std::make_shared<ScriptedFileDialogs>();
    h.app().file_dialogs = dialogs;
    return dialogs;
}

// One undoable edit of the project name.
void rename_project(domain::LiveDocument& live, std::string name) {
    auto metadata = domain::new_document_metadata(std::move(name), live.document().description);
    ASSERT_TRUE(metadata);
    // Going through apply_edit makes this an undoable step named "Edit project name" and leaves
    // the project with unsaved changes, which the undo and unsaved-changes tests rely on.
    auto edited = domain::apply_edit(
        live, domain::new_edit_request(domain::EditCommand{domain::EditCommand::SetDocumentMetadata{*metadata}},
                                       "Edit project name"));
    ASSERT_TRUE(edited && edited->is_applied());
}

std::string document_name(FrameHarness& h) { return h.app().session.live_document.document().name; }
bool unsaved(FrameHarness& h) { return domain::has_unsaved_changes(h.app().session.live_document); }

// A project file named `name` written by another editor.
fs::path write_project(const fs::path& path, std::string name) {
    // The writing editor lives in its own temporary folder while the file goes to `path`, which
    // outlives it; the path is returned so calls can be used inline.
    const platform::TempDir folder = testing::make_test_folder();
    EditorApp other = testing::make_test_editor_app(folder.path());
    rename_project(other.session.live_document, std::move(name));
    EXPECT_TRUE(app::save_project_as(other.session, path));
    return path;
}

// Reads the whole file as bytes; a file that cannot be opened reads as an empty string.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// True only when the question was drawn inside the Unsaved changes window in the last frame.
bool prompt_shown(FrameHarness& h) {
    for (const auto& item : h.items(question))
        if (item.window == prompt_window) return true;
    return false;
}

// The user has typed into the Properties panel (a half-typed text).
void leave_half_typed_text(EditorApp& app) {
    // Pushed straight into the buffers, as if typed but not committed, so tests can see whether a
    // step keeps or drops it.
    app.property_edit_buffers.push_back(app::PropertyEditBuffer{.text = "half typed", .last_value = {}, .error = {},
                                                                .field = {}});
}

// ---------------------------------------------------------------------------
// Saving

TEST(SaveCommand, SaveAsNamesTheFileBeforeAskingToReplaceIt) {
    // The status when the session refuses a path that does not end in the project extension.
    const std::string refused = "Save failed; dirty state was preserved: Project requires a .wyro file path";
    struct Case {
        std::string typed;
        std::vector<std::string> existing;  // files already in the folder
        std::vector<bool> answers;          // to each replace question
        std::string status;
        std::string written;                // the file the project went to; empty: none
        std::vector<std::string> asked;     // the replace questions, by file name
    };
    // Each case: what is typed, files already there, answers to each replace question, then the
    // expected status, file written and questions asked. A name with no extension gets .wyro
    // appended, so "design" becomes design.wyro; any extension is kept. As std::filesystem reads
    // it, ".hidden" has no extension and gets .wyro, while "design." and "design. " have the
    // extensions "." and ". ", so they are kept and then refused.
    const Case cases[] = {
        {"design", {}, {}, "Saved design.wyro.", "design.wyro", {}},
        // A file named exactly as typed is not the one written: no question.
        {"design", {"design"}, {}, "Saved design.wyro.", "design.wyro", {}},
        // The question is about design.wyro, the file that would be replaced.
        {"design", {"design.wyro"}, {false}, "Save canceled.", "", {"design.wyro"}},
        {"design", {"design.wyro"}, {true}, "Saved design.wyro.", "design.wyro", {"design.wyro"}},
        // Another extension is kept as typed; the session then refuses to
        // write anything but a project file.
        {"design.txt", {}, {}, refused, "", {}},
        {"design.txt", {"design.txt"}, {false}, "Save canceled.", "", {"design.txt"}},
        {"design.txt", {"design.txt"}, {true}, refused, "", {"design.txt"}},
        {".hidden", {}, {}, "Saved .hidden.wyro.", ".hidden.wyro", {}},
        {"design.", {}, {}, refused, "", {}},
        {"design. ", {}, {}, refused, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        FrameHarness h;
        h.frame();
        auto dialogs = install_dialogs(h);
        const fs::path folder = h.folder() / "projects";
        fs::create_directories(folder);
        // Each existing file holds "old <name>", so a later check can tell it was left alone.
        for (const std::string& name : c.existing) std::ofstream(folder / name) << "old " << name;
        dialogs->save_picks = {folder / c.typed};
        dialogs->replace_answers.assign(c.answers.begin(), c.answers.end());
        // A rename first, so there is unsaved work to write and the saved file can be recognised
        // by "Beam".
        rename_project(h.app().session.live_document, "Beam");

        // Ctrl+Shift+S: Save As, which opens the chooser.
        h.key_with(GLFW_KEY_S, true, true);

        EXPECT_EQ(h.app().status_line, c.status);
        std::vector<std::string> asked;
        // The scripted chooser records each replace question by full path; only file names are
        // compared.
        for (const fs::path& path : dialogs->replace_questions) asked.push_back(path.filename().native());
        EXPECT_EQ(asked, c.asked);
        std::vector<std::string> present;
        // The folder listing must equal the existing files plus the written one; any other file
        // fails the case.
        for (const auto& entry : fs::directory_iterator(folder)) present.push_back(entry.path().filename().native());
        std::vector<std::string> expected = c.existing;
        if (!c.written.empty() && !fs::exists(folder / c.written)) ADD_FAILURE() << c.written << " is missing";
        // A replaced file is already among the existing ones, so it is not listed twice.
        if (!c.written.empty() && std::find(expected.begin(), expected.end(), c.written) == expected.end())
            expected.push_back(c.written);
        std::sort(present.begin(), present.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(present, expected);  // nothing else was written
        // Every existing file other than the one written keeps its old content, including one
        // whose replacement was refused.
        for (const std::string& name : c.existing) {
            if (name != c.written) {
                EXPECT_EQ(read_file(folder / name), "old " + name) << name;
            }
        }
        // Nothing written: the project stays unsaved and gets no current path; otherwise the path
        // is the file written, it holds the project, and the project is clean.
        if (c.written.empty()) {
            EXPECT_TRUE(unsaved(h));
            EXPECT_FALSE(h.app().session.current_path);
        } else {
            EXPECT_EQ(h.app().session.current_path, folder / c.written);
            EXPECT_NE(read_file(folder / c.written).find("Beam"), std::string::npos);
            EXPECT_FALSE(unsaved(h));
        }
        // The chooser is offered the same starting name and the project filter in every case,
        // whatever is typed later.
        ASSERT_EQ(dialogs->proposed_names, std::vector<std::string>{"antenna.wyro"});
        EXPECT_EQ(dialogs->filters.front().name, "Orvex Antenna Editor project");
        EXPECT_EQ(dialogs->filters.front().extension, "wyro");
    }
}

TEST(SaveCommand, TheChooserSpeaksTheInterfaceLanguage) {
    FrameHarness h(settings_in(UiLanguage::Ukrainian));
    h.frame();
    auto dialogs = install_dialogs(h);
    const fs::path folder = h.folder() / "projects";
    fs::create_directories(folder);
    std::ofstream(folder / "design.wyro") << "old";
    // design.wyro exists and no replace answer is scripted; the checks are on the Ukrainian texts
    // the chooser and the question are given.
    dialogs->save_picks = {folder / "design"};
    h.key_with(GLFW_KEY_S, true, true);
    EXPECT_EQ(h.app().status_line, "Збереження скасовано.");
    EXPECT_EQ(dialogs->filters.front().name, "Проєкт Orvex Antenna Editor");
    EXPECT_EQ(dialogs->replace_question_texts,
              std::vector<std::string>{"Файл «design.wyro» уже існує. Замінити його?"});
    EXPECT_EQ(dialogs->texts().save, "_Зберегти");
    EXPECT_EQ(dialogs->texts().replace, "_Замінити");
}

TEST(SaveCommand, SaveUsesTheCurrentPathAndSaveAsAlwaysAsks) {
    FrameHarness h;
    h.frame();
    auto dialogs = install_dialogs(h);
    // Never saved: Save is Save As, and closing the chooser cancels.
    h.key_with(GLFW_KEY_S, true);
    EXPECT_EQ(h.app().status_line, "Save canceled.");

    // A pick without extension; the status names the file with .wyro added.
    dialogs->save_picks = {h.folder() / "beam"};
    h.key_with(GLFW_KEY_S, true);
    EXPECT_EQ(h.app().status_line, "Saved beam.wyro.");

    rename_project(h.app().session.live_document, "Beam 2");
    // Plain Save now writes to beam.wyro without a chooser, which the unchanged count of proposed
    // names shows.
    h.key_with(GLFW_KEY_S, true);
    EXPECT_EQ(h.app().status_line, "Saved beam.wyro.");
    EXPECT_EQ(dialogs->proposed_names.size(), 2U);  // no chooser for the plain Save

    // A chooser that returns no path: Save As asks even though there is a current path, then
    // cancels.
    dialogs->save_picks = {std::nullopt};
    h.key_with(GLFW_KEY_S, true, true);
    EXPECT_EQ(dialogs->proposed_names.size(), 3U);
    EXPECT_EQ(h.app().status_line, "Save canceled.");
}

TEST(SaveCommand, FailureKeepsTheProjectDirtyAndSaysWhy) {
    FrameHarness h;
    h.frame();
    auto dialogs = install_dialogs(h);
    // The folder does not exist, so writing fails.
    dialogs->save_picks = {h.folder() / "missing-folder" / "beam.wyro"};
    rename_project(h.app().session.live_document, "Beam");
    // Through the menu entry instead of the shortcut; the failed save leaves the project unsaved
    // and without a path.
    h.click_menu("Application", "Save As…");
    EXPECT_TRUE(h.app().status_line.starts_with("Save failed; dirty state was preserved: ")) << h.app().status_line;
    EXPECT_TRUE(unsaved(h));
    EXPECT_FALSE(h.app().session.current_path);
}

TEST(SaveCommand, ANameThatIsNotUtf8IsSavedAndOpenedByteForByte) {
    FrameHarness h;
    h.frame();
    auto dialogs = install_dialogs(h);
    // A file name with a 0xFF byte, which the test name says is not UTF-8; the status line spells
    // it differently, but the file on disk and the current path keep the raw bytes.
    const fs::path typed = h.folder() / "be\xFF" "am";
    const fs::path written = h.folder() / "be\xFF" "am.wyro";
    dialogs->save_picks = {typed};
    rename_project(h.app().session.live_document, "Byte name");
    h.key_with(GLFW_KEY_S, true);
    EXPECT_EQ(h.app().status_line, "Saved be\xEF\xBF\xBD" "am.wyro.");
    EXPECT_TRUE(fs::is_regular_file(written));
    EXPECT_EQ(h.app().session.current_path, written);

    // The rename makes the project unsaved, so opening the file goes through the Unsaved changes
    // window and Discard.
    rename_project(h.app().session.live_document, "Changed");
    dialogs->open_picks = {written};
    h.key_with(GLFW_KEY_O, true);
    h.click_item_in(prompt_window, "Discard");
    EXPECT_EQ(h.app().status_line, completed_text);
    EXPECT_EQ(document_name(h), "Byte name");
    EXPECT_EQ(h.app().session.current_path, written);
}

// ---------------------------------------------------------------------------
// Opening and the Unsaved changes window

TEST(UnsavedChanges, OpenOnACleanProjectRunsAtOnce) {
    FrameHarness h;
    h.frame();
    auto dialogs = install_dialogs(h);
    const fs::path file = write_project(h.folder() / "other.wyro", "Other");
    dialogs->open_picks = {file};
    // A tool left in Measure, to show that opening a project returns it to Select.
    h.app().viewport.tool = ViewportTool::Measure;
    // The project is clean, so Open runs at once without the question, and the file heads the
    // recent projects list.
    h.click_menu("Application", "Open…");
    EXPECT_FALSE(prompt_shown(h));
    EXPECT_EQ(h.app().status_line, completed_text);
    EXPECT_EQ(document_name(h), "Other");
    EXPECT_EQ(h.app().viewport.tool, ViewportTool::Select);
    EXPECT_EQ(editor_settings(h.app()).recent_projects().front(), file);
}

TEST(UnsavedChanges, AFileThatCannotBeOpenedKeepsTheProjectAndItsSelection) {
    FrameHarness h;
    h.frame();
    auto dialogs = install_dialogs(h);
    // The project is clean, so the failure comes from reading the missing file, not from the
    // question.
    dialogs->open_picks = {h.folder() / "absent.wyro"};
    h.app().selection = EditorSelection{EditorSelection::Environment{}};
    h.key_with(GLFW_KEY_O, true);
    EXPECT_TRUE(h.app().status_line.starts_with("Project transition failed: ")) << h.app().status_line;
    EXPECT_EQ(h.app().selection, EditorSelection{EditorSelection::Environment{}});
    EXPECT_EQ(document_name(h), "Untitled Antenna");
}

TEST(UnsavedChanges, CancelKeepsEverything) {
    FrameHarness h;
    h.frame();
    auto dialogs = install_dialogs(h);
    dialogs->open_picks = {write_project(h.folder() / "other.wyro", "Other")};
    rename_project(h.app().session.live_document, "Mine");
    // Unsaved name, half-typed text and a selection: all must survive Cancel.
    leave_half_typed_text(h.app());
    h.app().selection = EditorSelection{EditorSelection::Simulation{}};

    h.key_with(GLFW_KEY_O, true);
    EXPECT_TRUE(prompt_shown(h));
    // The Open waits as the pending action while the question is up.
    EXPECT_TRUE(h.app().pending_action);
    h.click_item_in(prompt_window, "Cancel");
    // The window is gone only from the frame after the click.
    h.frame();
    EXPECT_FALSE(prompt_shown(h));
    EXPECT_FALSE(h.app().pending_action);
    EXPECT_EQ(h.app().status_line, canceled_text);
    EXPECT_EQ(document_name(h), "Mine");
    EXPECT_TRUE(unsaved(h));
    EXPECT_EQ(h.app().property_edit_buffers.size(), 1U);
    EXPECT_EQ(h.app().selection, EditorSelection{EditorSelection::Simulation{}});
}

TEST(UnsavedChanges, SaveWithoutAPathAsksForOneAndKeepsTheActionWhenNoneIsGiven) {
    FrameHarness h;
    h.frame();
    auto dialogs = install_dialogs(h);
    const fs::path other = write_project(h.folder() / "other.wyro", "Other");
    dialogs->open_picks = {other};
    rename_project(h.app().session.live_document, "Mine");
    h.key_with(GLFW_KEY_O, true);

    h.click_item_in(prompt_window, "Save");  // the chooser is closed without a name
    EXPECT_EQ(h.app().status_line, path_required_text);
    // The parked Open stays, still aimed at other.wyro, and the window is drawn again on the next
    // frame.
    ASSERT_TRUE(h.app().pending_action);
    const auto* held = std::get_if<app::ProjectTransition::Open>(&h.app().pending_action->value);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->path, other);
    h.frame();
    EXPECT_TRUE(prompt_shown(h));
    EXPECT_EQ(document_name(h), "Mine");

    // This time the chooser returns a name: the project is saved to mine.wyro, then the parked
    // Open runs.
    dialogs->save_picks = {h.folder() / "mine"};
    h.click_item_in(prompt_window, "Save");
    EXPECT_EQ(h.app().status_line, completed_text);
    EXPECT_FALSE(h.app().pending_action);
    EXPECT_EQ(document_name(h), "Other");
    EXPECT_NE(read_file(h.folder() / "mine.wyro").find("Mine"), std::string::npos);
    h.frame();
    EXPECT_FALSE(prompt_shown(h));
}

TEST(UnsavedChanges, SaveWithAPathSavesThereAndThenSwitches) {
    FrameHarness h;
    h.frame();
    auto dialogs = install_dialogs(h);
    // This first Ctrl+S gives the project a current path and makes the one chooser call counted
    // below.
    dialogs->save_picks = {h.folder() / "mine.wyro"};
    rename_project(h.app().session.live_document, "Mine");
    h.key_with(GLFW_KEY_S, true);
    // Renamed after saving, so the project is unsaved again when Open is asked for.
    rename_project(h.app().session.live_document, "Mine, changed");
    dialogs->open_picks = {write_project(h.folder() / "other.wyro", "Other")};
    h.key_with(GLFW_KEY_O, true);
    h.click_item_in(prompt_window, "Save");
    EXPECT_EQ(dialogs->proposed_names.size(), 1U);  // no chooser: the current path
    EXPECT_EQ(h.app().status_line, completed_text);
    EXPECT_NE(read_file(h.folder() / "mine.wyro").find("Mine, changed"), std::string::npos);
    EXPECT_EQ(document_name(h), "Other");
}

TEST(UnsavedChanges, DiscardProceedsAndTheNewestParkedActionWins) {
    FrameHarness h;
    h.frame();
    auto dialogs = install_dialogs(h);
    // Picks are used in order, one per Ctrl+O.
    dialogs->open_picks = {write_project(h.folder() / "first.wyro", "First"),
                           write_project(h.folder() / "second.wyro", "Second")};
    rename_project(h.app().session.live_document, "Mine");
    leave_half_typed_text(h.app());
    h.key_with(GLFW_KEY_O, true);
    // A second Open while the first waits replaces it; the window still shows a single question.
    h.key_with(GLFW_KEY_O, true);
    EXPECT_EQ(h.items(question).size(), 1U);
    h.click_item_in(prompt_window, "Discard");
    EXPECT_EQ(h.app().status_line, completed_text);
    EXPECT_EQ(document_name(h), "Second");
    EXPECT_FALSE(unsaved(h));
    // A completed transition drops half-typed texts and selects the project.
    EXPECT_TRUE(h.app().property_edit_buffers.empty());
    EXPECT_EQ(h.app().selection, EditorSelection{EditorSelection::Project{}});
}

TEST(UnsavedChanges, AParkedNewSelectsTheNewAntennaAndFillsTheSweep) {
    FrameHarness h;
    h.frame();
    rename_project(h.app().session.live_document, "Mine");
    domain::AntennaDocument document = domain::new_default_document(domain::DEFAULT_DISPLAY_UNITS);
    auto yagi = app::create_template_antenna(document, app::TemplateAntennaKind::Yagi);
    ASSERT_TRUE(yagi);
    document.components.push_back(yagi->component);
    // What the wizard parks when it creates an antenna over unsaved work;
    // an older parked Open gives way to it.
    h.app().pending_action = PendingProjectAction{PendingProjectAction::Open{h.folder() / "older.wyro"}};
    // Assigned over the parked Open, so the New is what Discard carries out.
    h.app().pending_action = PendingProjectAction{PendingProjectAction::New{
        app::WizardProject{std::move(document), yagi->id, app::WizardProject::FrequencyRange{14e6, 14.35e6}}}};
    h.frames(2);  // a new window shows its content from its second frame
    EXPECT_TRUE(prompt_shown(h));
    h.click_item_in(prompt_window, "Discard");
    EXPECT_EQ(h.app().status_line,
              "New feed-ready antenna created from an approximate wavelength-based template.");
    EXPECT_EQ(h.app().selection, EditorSelection{EditorSelection::Component{yagi->id}});
    // The sweep gets 51 points and a start text derived from the wizard's range.
    EXPECT_EQ(h.app().analysis.sweep_points_text, "51");
    EXPECT_FALSE(h.app().analysis.sweep_start_text.empty());
    EXPECT_TRUE(unsaved(h));  // a new project starts unsaved
    EXPECT_FALSE(h.app().session.current_path);
}

TEST(UnsavedChanges, ClosingTheWindowAsksAndDiscardCloses) {
    FrameHarness h;
    h.frame();
    rename_project(h.app().session.live_document, "Mine");
    // A close request while unsaved: the frame refuses the close, and the question shows on the
    // frame after.
    h.request_close();
    h.frame();
    EXPECT_TRUE(h.last_context().close_refused());
    h.frame();
    EXPECT_TRUE(prompt_shown(h));
    h.click_item_in(prompt_window, "Discard");
    // Discard confirms the exit and sends the close itself.
    EXPECT_TRUE(h.app().exit_confirmed);
    EXPECT_TRUE(h.last_context().close_sent());
}

TEST(UnsavedChanges, ExitOfTheMenu) {
    {
        FrameHarness h;
        h.frame();
        // A clean project exits at once from the menu, with the status line as it was.
        const std::string status = h.app().status_line;
        h.click_item("Application");
        h.frame();
        h.click_item("Exit");  // the entry acts when the button comes up
        EXPECT_TRUE(h.app().exit_confirmed);
        EXPECT_TRUE(h.last_context().close_sent());
        EXPECT_EQ(h.app().status_line, status);
        EXPECT_FALSE(prompt_shown(h));
    }
    {
        FrameHarness h;
        h.frame();
        rename_project(h.app().session.live_document, "Mine");
        // Unsaved: Exit waits behind the question and sends no close; Cancel leaves the exit
        // unconfirmed.
        h.click_menu("Application", "Exit");
        h.frame();
        EXPECT_TRUE(prompt_shown(h));
        EXPECT_FALSE(h.last_context().close_sent());
        h.click_item_in(prompt_window, "Cancel");
        EXPECT_FALSE(h.app().exit_confirmed);
        EXPECT_EQ(h.app().status_line, canceled_text);
    }
}

TEST(UnsavedChanges, TheWindowSpeaksUkrainian) {
    FrameHarness h(settings_in(UiLanguage::Ukrainian));
    h.frame();
    // Scripted dialogs with no picks, so Save finds no path.
    install_dialogs(h);
    rename_project(h.app().session.live_document, "Mine");
    // A parked Close puts up the question without a menu click; two frames let the new window show
    // its content.
    h.app().pending_action = PendingProjectAction{PendingProjectAction::Close{}};
    h.frames(2);
    // The window keeps its id, unsaved_changes, under the Ukrainian title; its labels are the
    // question and the three buttons in order.
    EXPECT_EQ(h.labels_in("Незбережені зміни###unsaved_changes"),
              (std::vector<std::string>{"Зберегти поточний проєкт перед продовженням?", "Зберегти", "Відкинути",
                                        "Скасувати"}));
    // Save with no path leaves the Close parked and the window up, so Cancel can still be clicked
    // in it.
    h.click_item_in("Незбережені зміни###unsaved_changes", "Зберегти");
    EXPECT_EQ(h.app().status_line, "Потрібен шлях збереження; поточний проєкт збережено.");
    h.click_item_in("Незбережені зміни###unsaved_changes", "Скасувати");
    EXPECT_EQ(h.app().status_line, "Операцію скасовано; поточний проєкт збережено.");
}

// ---------------------------------------------------------------------------
// Recovery

// A snapshot in the editor's recovery folder, as a crashed editor left it
// (no lock) or as a running one keeps it (held by `lock`).
io::RecoveryHandle write_snapshot(FrameHarness& h, std::string name, io::RecoverySnapshotLock* lock) {
    domain::AntennaDocument document = domain::new_default_document(domain::DEFAULT_DISPLAY_UNITS);
    document.name = std::move(name);
    // The same recovery folder the editor under test reads, so its menu entry finds these
    // snapshots.
    const io::RecoveryStore store{h.folder() / "recovery", nullptr};
    // With a lock the snapshot is held as a running editor's; without one it is left as a crashed
    // editor's.
    auto handle = lock != nullptr
                      ? io::write_recovery_snapshot(store, document, std::nullopt, std::nullopt, 15, *lock)
                      : io::write_recovery_snapshot(store, document, std::nullopt, std::nullopt, 15);
    EXPECT_TRUE(handle);
    return *handle;
}

void age(const fs::path& path, std::chrono::minutes by) {
    fs::last_write_time(path, fs::last_write_time(path) - by);
}

TEST(RecoverNewestSnapshot, TakesOnlySnapshotsNoRunningEditorHolds) {
    FrameHarness h;
    h.frame();
    const io::RecoveryHandle crashed = write_snapshot(h, "Crashed editor's work", nullptr);
    // The crashed snapshot is made ten minutes older, so the held one is the newest and must be
    // skipped.
    age(crashed.path, std::chrono::minutes(10));
    // Another editor runs on and keeps its own, newer snapshot.
    io::RecoverySnapshotLock other_editor;
    const io::RecoveryHandle live = write_snapshot(h, "Other editor's live work", &other_editor);
    ASSERT_TRUE(other_editor.held());

    // The restore takes the older, unheld snapshot; the held one stays on disk and stays held.
    h.click_menu("Application", "Recover newest snapshot…");
    EXPECT_EQ(h.app().status_line, completed_text);
    EXPECT_EQ(document_name(h), "Crashed editor's work");
    EXPECT_TRUE(fs::exists(live.path));
    EXPECT_TRUE(other_editor.held());

    // Now only the held one is left besides our own.
    h.click_menu("Application", "Recover newest snapshot…");
    // Only held snapshots remain, so nothing is restored and the document stays as it was.
    EXPECT_EQ(h.app().status_line, "No valid recovery snapshot is available.");
    EXPECT_EQ(document_name(h), "Crashed editor's work");
    EXPECT_TRUE(fs::exists(live.path));
}

TEST(RecoverNewestSnapshot, UnsavedWorkParksTheRestore) {
    FrameHarness h(settings_in(UiLanguage::Ukrainian));
    h.frame();
    // With no snapshot at all the menu entry only reports that none is available.
    h.click_menu("Програма", "Відновити найновішу копію…");
    EXPECT_EQ(h.app().status_line, "Немає придатної копії відновлення.");

    write_snapshot(h, "Crashed editor's work", nullptr);
    rename_project(h.app().session.live_document, "Mine");
    // Unsaved work parks the restore as the pending action instead of replacing the document.
    h.click_menu("Програма", "Відновити найновішу копію…");
    ASSERT_TRUE(h.app().pending_action);
    EXPECT_TRUE(std::holds_alternative<app::ProjectTransition::RestoreRecovery>(h.app().pending_action->value));
    EXPECT_EQ(document_name(h), "Mine");
    h.click_item_in("Незбережені зміни###unsaved_changes", "Відкинути");
    EXPECT_EQ(h.app().status_line, "Перехід проєкту завершено.");
    EXPECT_EQ(document_name(h), "Crashed editor's work");
}

TEST(RecoverNewestSnapshot, ASnapshotAnotherEditorTakesMeanwhileIsNotRestored) {
    FrameHarness h;
    h.frame();
    const io::RecoveryHandle crashed = write_snapshot(h, "Crashed editor's work", nullptr);
    rename_project(h.app().session.live_document, "Mine");
    h.click_menu("Application", "Recover newest snapshot…");
    ASSERT_TRUE(h.app().pending_action);
    // While the question waits, another editor restores the same snapshot.
    io::RecoverySnapshotLock other_editor;
    // The other editor claims the snapshot with its lock, so Discard finds it taken and the
    // restore fails.
    ASSERT_TRUE(io::claim_recovery_snapshot(io::RecoveryStore{h.folder() / "recovery", nullptr}, crashed,
                                            other_editor));
    h.click_item_in(prompt_window, "Discard");
    EXPECT_TRUE(h.app().status_line.starts_with("Project transition failed: ")) << h.app().status_line;
    EXPECT_NE(h.app().status_line.find("in use by another running editor"), std::string::npos);
    EXPECT_EQ(document_name(h), "Mine");
    // The failed restore leaves the current document and the snapshot file in place.
    EXPECT_TRUE(fs::exists(crashed.path));
}

// ---------------------------------------------------------------------------
// Undo and redo

TEST(UndoRedo, StatusesNameTheStepInBothLanguages) {
    struct Case {
        UiLanguage language;
        std::string_view undid;
        std::string_view redid;
    };
    // The step name is the edit request's text, so it stays English in both languages.
    for (const Case& c : {Case{UiLanguage::English, "Undid: Edit project name", "Redid: Edit project name"},
                          Case{UiLanguage::Ukrainian, "Відмінено: Edit project name", "Повторено: Edit project name"}}) {
        FrameHarness h(settings_in(c.language));
        h.frame();
        rename_project(h.app().session.live_document, "Mine");
        // Half-typed text is left before each undo and redo, to show that both drop it.
        leave_half_typed_text(h.app());
        h.key_with(GLFW_KEY_Z, true);
        EXPECT_EQ(h.app().status_line, c.undid);
        EXPECT_EQ(document_name(h), "Untitled Antenna");
        EXPECT_TRUE(h.app().property_edit_buffers.empty());
        leave_half_typed_text(h.app());
        h.key_with(GLFW_KEY_Y, true);
        EXPECT_EQ(h.app().status_line, c.redid);
        EXPECT_EQ(document_name(h), "Mine");
        EXPECT_TRUE(h.app().property_edit_buffers.empty());
        // Undo once more, so there is a step for Ctrl+Shift+Z to redo.
        h.key_with(GLFW_KEY_Z, true);
        h.key_with(GLFW_KEY_Z, true, true);  // Ctrl+Shift+Z redoes too
        EXPECT_EQ(h.app().status_line, c.redid);
    }
}

TEST(UndoRedo, AnEmptyHistoryKeepsTheHalfTypedTexts) {
    FrameHarness h;
    h.frame();
    leave_half_typed_text(h.app());
    // With no history, undo and redo only report it, and the half-typed text stays.
    h.key_with(GLFW_KEY_Z, true);
    EXPECT_EQ(h.app().status_line, "Document history has no edit to undo");
    h.key_with(GLFW_KEY_Y, true);
    EXPECT_EQ(h.app().status_line, "Document history has no edit to redo");
    EXPECT_EQ(h.app().property_edit_buffers.size(), 1U);
}

TEST(UndoRedo, EditMenuShowsTheStepAndDisablesAnEmptySide) {
    FrameHarness h;
    h.frame();
    rename_project(h.app().session.live_document, "Mine");
    h.click_item("Edit");
    h.frame();
    // The Edit menu names the step in the entry; the empty side shows a bare, disabled label.
    ASSERT_TRUE(h.item("Undo Edit project name"));
    EXPECT_TRUE(h.item("Undo Edit project name")->enabled);
    ASSERT_TRUE(h.item("Redo"));
    EXPECT_FALSE(h.item("Redo")->enabled);
    h.click_item("Undo Edit project name");
    h.frame();
    EXPECT_EQ(h.app().status_line, "Undid: Edit project name");
    h.click_item("Edit");
    h.frame();
    ASSERT_TRUE(h.item("Redo Edit project name"));
    EXPECT_TRUE(h.item("Redo Edit project name")->enabled);
    EXPECT_FALSE(h.item("Undo")->enabled);
}

// Undo reads apart from Cancel in Ukrainian, in the menu, on the toolbar and
// in the status line.
TEST(UndoRedo, UkrainianUndoIsNotCancel) {
    FrameHarness h(settings_in(UiLanguage::Ukrainian));
    h.frame();
    rename_project(h.app().session.live_document, "Mine");
    h.frame();
    // Both must be on the toolbar under different labels.
    EXPECT_TRUE(h.item_in("antenna_toolbar", "Відмінити"));
    EXPECT_TRUE(h.item_in("antenna_toolbar", "Скасувати"));  // the calculation's Cancel
    h.click_item("Редагування");
    h.frame();
    ASSERT_TRUE(h.item("Відмінити Edit project name"));
    h.click_item("Відмінити Edit project name");
    h.frame();
    EXPECT_EQ(h.app().status_line, "Відмінено: Edit project name");
    EXPECT_EQ(document_name(h), "Untitled Antenna");
}

// ---------------------------------------------------------------------------
// Menus

TEST(ApplicationMenu, EntriesFollowTheMode) {
    FrameHarness h;
    h.frame();
    h.click_item("Application");
    h.frame();
    // Export Results shows only in Engineer mode.
    EXPECT_FALSE(h.item("Export Results"));
    for (const char* entry : {"Type", "New", "Open…", "Recent Projects", "Save", "Save As…",
                              "Recover newest snapshot…", "Exit"})
        EXPECT_TRUE(h.item(entry)) << entry;
    h.click_item("Type");
    h.frame();
    // Choosing a mode through Type changes it and reports it in the status line.
    h.click_item("Engineer");
    h.frame();
    EXPECT_EQ(h.app().ui_mode, UiMode::Engineer);
    EXPECT_EQ(h.app().status_line, "Engineer mode selected.");
    h.click_item("Application");
    h.frame();
    EXPECT_TRUE(h.item("Export Results"));

    // The current mode again: nothing changes.
    h.app().status_line = "unchanged";
    h.click_item("Type");
    h.frame();
    h.click_item("Engineer");
    h.frame();
    // Choosing the current mode leaves the status untouched and closes the menu.
    EXPECT_EQ(h.app().status_line, "unchanged");
    EXPECT_FALSE(h.item("Engineer"));  // the menu closed
}

TEST(ApplicationMenu, NewOpensAFreshWizard) {
    FrameHarness h;
    h.frame();
    // New opens the wizard and leaves the current document as it is.
    h.click_menu("Application", "New");
    ASSERT_TRUE(h.app().wizard);
    EXPECT_EQ(document_name(h), "Untitled Antenna");
}

TEST(ApplicationMenu, RecentProjectsOpenOrPark) {
    FrameHarness h;
    h.frame();
    auto dialogs = install_dialogs(h);
    h.click_item("Application");
    h.frame();
    h.click_item("Recent Projects");
    h.frame();
    // An empty list shows a disabled placeholder entry.
    ASSERT_TRUE(h.item("No recent projects"));
    EXPECT_FALSE(h.item("No recent projects")->enabled);

    fs::create_directories(h.folder() / "a");
    fs::create_directories(h.folder() / "b");
    const fs::path first = write_project(h.folder() / "a" / "beam.wyro", "First beam");
    const fs::path second = write_project(h.folder() / "b" / "beam.wyro", "Second beam");
    dialogs->open_picks = {first, second};
    // The project is clean, so each Ctrl+O opens at once and both files enter the recent list.
    h.key_with(GLFW_KEY_O, true);
    h.key_with(GLFW_KEY_O, true);
    EXPECT_EQ(document_name(h), "Second beam");
    rename_project(h.app().session.live_document, "Mine");

    h.click_item("Application");
    h.frame();
    h.click_item("Recent Projects");
    h.frame();
    // Both entries carry the same file name, so the second one, here the first file opened, is
    // clicked at its centre instead of by label.
    const auto entries = h.items("beam.wyro");
    ASSERT_EQ(entries.size(), 2U);  // same name, two folders
    h.click(ImVec2((entries[1].min.x + entries[1].max.x) / 2, (entries[1].min.y + entries[1].max.y) / 2));
    h.frame();
    // The project is unsaved, so the recent entry parks an Open of that file.
    ASSERT_TRUE(h.app().pending_action);
    const auto* held = std::get_if<app::ProjectTransition::Open>(&h.app().pending_action->value);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->path, first);
}

TEST(ToolsMenu, MeasureSettingsAndLayout) {
    FrameHarness h(settings_in(UiLanguage::Ukrainian));
    h.frame();
    h.click_item("Інструменти");
    h.frame();
    // Measure is not in the Tools menu outside Engineer mode.
    EXPECT_FALSE(h.item("Виміряти"));
    h.click_item("Налаштування…");
    h.frame();
    EXPECT_TRUE(h.app().settings_window_open);
    EXPECT_EQ(h.app().settings_draft_language, UiLanguage::Ukrainian);
    h.click_menu("Інструменти", "Скинути розташування панелей");
    EXPECT_EQ(h.app().status_line, "Розташування панелей скинуто.");

    set_ui_mode(h.app(), UiMode::Engineer);
    // A drag in progress, which choosing Measure must end.
    h.app().viewport.drag = app::HandleDrag{app::ViewportHandle::MoveAnchor};
    h.click_menu("Інструменти", "Виміряти");
    EXPECT_EQ(h.app().viewport.tool, ViewportTool::Measure);
    EXPECT_FALSE(h.app().viewport.drag.has_value());
}

}  // namespace
}  // namespace orvex::editor
