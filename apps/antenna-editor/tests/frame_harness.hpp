#pragma once

#include "orvex/editor/ui/editor_app.hpp"
#include "orvex/editor/ui/widgets.hpp"
#include "orvex/editor/ui/window_shell.hpp"
#include "orvex/platform/temp_dir.hpp"

#include <imgui.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvex::editor::testing {

// Runs the editor's real frame without a window or a GPU: an ImGui context
// with the editor's fonts, a 1280 x 800 display, 60 frames a second of
// virtual time and scripted input. Tests read the application object, the
// title the frame set and where each labelled widget landed.
class FrameHarness {
public:
    // An editor on a fresh temporary folder for its recovery files and its
    // settings file, which holds `settings` when they are not the defaults.
    explicit FrameHarness(const io::EditorSettings& settings = {});
    ~FrameHarness();
    FrameHarness(const FrameHarness&) = delete;
    FrameHarness& operator=(const FrameHarness&) = delete;

    [[nodiscard]] EditorApp& app() noexcept { return app_; }

    // One frame with the input scripted so far; the input's one-shot parts
    // (clicks, keys, text, a close request) are consumed by it.
    void frame();
    void frames(int count);
    // One frame that runs `body` in place of the editor's frame (the input
    // scripted so far goes to it), for steps the full frame would hide.
    void frame_with(const std::function<void(EditorApp&, FrameContext&)>& body);

    void move_mouse(ImVec2 position);
    void press_mouse(int button = 0);
    void release_mouse(int button = 0);
    // Moves there, presses in one frame and releases in the next.
    void click(ImVec2 position, int button = 0);
    // Presses at `from`, moves to `to` in `steps` frames with the button
    // held, then releases it there.
    void drag(ImVec2 from, ImVec2 to, int button = 0, int steps = 4);
    // Turns the wheel by `notches` (positive away from the user) in one frame.
    void scroll(ImVec2 position, float notches);
    // Holds Ctrl and Shift (as modifiers only) until changed.
    void hold_modifiers(bool ctrl, bool shift) noexcept;
    // Presses a key (a GLFW key code) for one frame and releases it.
    void key(int glfw_key);
    void type_text(std::string_view utf8);
    // Clicks the text field of the one open row captioned `label` (the item
    // recorded after its caption), removes what it shows and types `text`.
    void retype_field(std::string_view label, std::string_view text);
    // Presses a key with Ctrl and, when asked, Shift held for one frame and
    // lets it go in the next.
    void key_with(int glfw_key, bool ctrl, bool shift = false);
    // Presses several keys in the same frame with these modifiers.
    void keys_with(std::initializer_list<int> glfw_keys, bool ctrl, bool shift = false);
    // As if the user pressed the window's close button before the next frame.
    void request_close() noexcept { close_requested_ = true; }

    // The widget with this visible label in the last frame (the first one).
    [[nodiscard]] std::optional<ui::RecordedItem> item(std::string_view label) const;
    // Every widget with this visible label in the last frame.
    [[nodiscard]] std::vector<ui::RecordedItem> items(std::string_view label) const;
    // The same within one panel: its ImGui window or a child window of it
    // ("antenna_messages" also finds the results scroll area).
    [[nodiscard]] std::optional<ui::RecordedItem> item_in(std::string_view window, std::string_view label) const;
    // Every widget of the last frame drawn in that panel, in drawing order.
    [[nodiscard]] std::vector<ui::RecordedItem> items_in(std::string_view window) const;
    // Every widget of the last frame, in drawing order.
    [[nodiscard]] const std::vector<ui::RecordedItem>& recorded_items() const noexcept { return recorder_.items(); }
    // Clicks the middle of that widget; fails the test when it is missing.
    void click_item(std::string_view label);
    // Opens the menu of the menu bar and clicks the entry.
    void click_menu(std::string_view menu, std::string_view entry);
    // Clicks the widget with this label drawn in the ImGui window whose name
    // starts with `window`; fails the test when it is missing.
    void click_item_in(std::string_view window, std::string_view label);
    // Every label drawn in the body of windows whose name starts with `window`.
    [[nodiscard]] std::vector<std::string> labels_in(std::string_view window) const;

    [[nodiscard]] const std::string& title() const noexcept { return title_; }
    // The last frame's context: close, repaint and zoom requests.
    [[nodiscard]] const FrameContext& last_context() const noexcept { return last_context_; }
    [[nodiscard]] FrameContext::Clock::time_point now() const noexcept { return now_; }

    [[nodiscard]] const std::filesystem::path& folder() const noexcept { return folder_.path(); }

    // Draws more after the editor's frame in every frame, e.g. a test window
    // around one panel function; an empty function stops it.
    void set_extra_drawing(std::function<void(EditorApp&)> draw) { extra_drawing_ = std::move(draw); }

private:
    platform::TempDir folder_;
    EditorApp app_;
    ImGuiContext* context_ = nullptr;
    ui::ItemRecorder recorder_;
    FrameContext last_context_;
    FrameContext::Clock::time_point now_;
    std::string title_;
    float zoom_ = 1.0F;
    bool close_requested_ = false;
    std::function<void(EditorApp&)> extra_drawing_;
};

// A temporary folder that tests may write into.
[[nodiscard]] platform::TempDir make_test_folder();

// Where the editor of make_test_editor_app keeps the suite settings file.
[[nodiscard]] std::filesystem::path suite_settings_file_in(const std::filesystem::path& folder);

// The editor as a fresh start-up makes it, with its recovery folder, its
// settings file and the suite settings file inside `folder`.
[[nodiscard]] EditorApp make_test_editor_app(const std::filesystem::path& folder,
                                             const io::EditorSettings& settings = {});

}  // namespace orvex::editor::testing
