#pragma once

#include "orvex/app/editor/editor_commands.hpp"
#include "orvex/app/editor/editor_state.hpp"
#include "orvex/app/plot/plot_frame.hpp"
#include "orvex/app/shell/outcome.hpp"
#include "orvex/app/shell/selection.hpp"
#include "orvex/app/shell/user_manual.hpp"
#include "orvex/dialogs/file_dialog.hpp"
#include "orvex/domain/document/editing.hpp"
#include "orvex/io/settings/editor_settings.hpp"
#include "orvex/platform/url_launcher.hpp"
#include "orvex/suite/settings.hpp"
#include "orvex/suite/settings_watch.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvex::editor {

using io::ThemePreference;
using io::UiLanguage;

using app::ModeOffer;
using app::UiMode;

using app::EditorSelection;
using app::ViewportTool;
using app::ViewportUiState;

// A project transition waiting for the Unsaved changes window.
using PendingProjectAction = app::ProjectTransition;

// The 3-D pattern view's surface and what painting it again takes; only
// that view knows what is inside.
struct PatternSurfaceMemory;
struct PatternSurfaceMemoryDeleter {
    void operator()(PatternSurfaceMemory* memory) const noexcept;
};
using PatternSurfaceMemoryPtr = std::unique_ptr<PatternSurfaceMemory, PatternSurfaceMemoryDeleter>;

// The one application object of the editor window: the editor state the
// library's rules work on, and what only drawing needs besides. Lives on
// the main thread only.
struct EditorApp : app::EditorState {
    explicit EditorApp(app::EditorState state) : app::EditorState(std::move(state)) {}

    bool focus_parameter_name = false;
    // The last message shown, and every message of the last frame that had
    // any; written only by show_outcome.
    std::string status_line;
    std::vector<app::Message> frame_messages;
    std::uint64_t frame_number = 0;
    std::uint64_t messages_frame = 0;
    // The suite settings file as last read or written.
    suite::SharedSettingsWatch settings_watch;
    // The separator of the platform's preferred language, and the interface
    // language decimal_separator was last chosen for; the separator follows
    // the interface language (follow_interface_separator).
    char platform_decimal_separator = '.';
    UiLanguage separator_language = UiLanguage::English;
    bool settings_window_open = false;
    UiLanguage settings_draft_language = UiLanguage::English;
    ThemePreference settings_draft_theme = ThemePreference::System;
    // The scale under the Settings window's slider while it is dragged; it
    // applies when the drag ends, so the window does not rescale under the
    // pointer.
    std::optional<float> settings_scale_drag{};
    // The file choosers; the native ones when none were given.
    std::shared_ptr<dialogs::FileDialogs> file_dialogs{};
    bool about_window_open = false;
    bool licences_window_open = false;
    // Opens the user manual; the desktop's own when none was given.
    std::shared_ptr<platform::UrlLauncher> url_launcher{};
    // Manuals handed to it whose verdict has not come in yet.
    std::vector<app::PendingManualLaunch> manual_launches{};
    // The program beside which the manual is looked for; the running one
    // when none was given.
    std::optional<std::filesystem::path> manual_program_path{};
    // What the charts and the 3-D pattern keep between frames: each chart's
    // pan and zoom by its identity, and the surface last built (made when the
    // view first shows one).
    app::PlotViewMemory plot_views{};
    PatternSurfaceMemoryPtr pattern_surface{};
};

// Shows what a command did: each message becomes the status line in turn and
// joins the messages of this frame (the first message of a new frame clears
// the earlier frame's); then the selection and view requests, and last the
// file chooser it asks for, after which the command goes on and its outcome
// is shown the same way. A command that closes the window has confirmed the
// exit in the editor state; the frame lets the window close at its end.
void show_outcome(EditorApp& app, app::Outcome outcome);

// Builds the application object around the session and the suite settings
// file (none: the suite's defaults, kept for this run only); never fails,
// every start-up problem ends up in the status line.
[[nodiscard]] EditorApp create_editor_app(app::ProjectSession session,
                                          const std::optional<std::filesystem::path>& suite_settings_file);

// The user's suite settings file; none when the configuration folder is
// unknown, which is no problem worth a word.
[[nodiscard]] std::optional<std::filesystem::path> user_suite_settings_file();

// Opens the command-line project (the untitled one was never edited).
[[nodiscard]] app::Outcome open_startup_project(EditorApp& app, const std::filesystem::path& path);

[[nodiscard]] const domain::LiveDocument& live_document(const EditorApp& app) noexcept;
[[nodiscard]] const io::EditorSettings& editor_settings(const EditorApp& app) noexcept;
[[nodiscard]] UiLanguage interface_language(const EditorApp& app) noexcept;

// Drops the half-typed Properties texts and the open parameter name field.
void clear_property_edits(EditorApp& app);

// Chooses the separator again when the interface language has changed since
// it was last chosen: ',' for Ukrainian, else the platform's.
void follow_interface_separator(EditorApp& app) noexcept;

// Runs one command of the menus, the toolbar, the shortcuts or a window and
// shows what it did.
void run_editor_command(EditorApp& app, app::EditorCommand command);

// Switches the interface mode and shows that it did.
void set_ui_mode(EditorApp& app, UiMode mode);

// New of the menu, the toolbar and Ctrl+N: a fresh New Antenna wizard.
void open_new_antenna_wizard(EditorApp& app);

// The application's file choosers (the native ones unless a test set others).
[[nodiscard]] dialogs::FileDialogs& file_dialogs(EditorApp& app);

}  // namespace orvex::editor
