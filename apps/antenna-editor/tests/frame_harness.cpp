#include "frame_harness.hpp"

#include "orvex/app/project/project_session.hpp"
#include "orvex/editor/frame/frame.hpp"
#include "orvex/editor/ui/fonts.hpp"
#include "orvex/io/recovery/recovery.hpp"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <utility>

namespace orvex::editor::testing {

namespace {

constexpr float frame_seconds = 1.0F / 60.0F;

// The same key map the GLFW backend installs, so keys are GLFW codes.
void map_keys(ImGuiIO& io) {
    io.KeyMap[ImGuiKey_Tab] = GLFW_KEY_TAB;
    io.KeyMap[ImGuiKey_LeftArrow] = GLFW_KEY_LEFT;
    io.KeyMap[ImGuiKey_RightArrow] = GLFW_KEY_RIGHT;
    io.KeyMap[ImGuiKey_UpArrow] = GLFW_KEY_UP;
    io.KeyMap[ImGuiKey_DownArrow] = GLFW_KEY_DOWN;
    io.KeyMap[ImGuiKey_PageUp] = GLFW_KEY_PAGE_UP;
    io.KeyMap[ImGuiKey_PageDown] = GLFW_KEY_PAGE_DOWN;
    io.KeyMap[ImGuiKey_Home] = GLFW_KEY_HOME;
    io.KeyMap[ImGuiKey_End] = GLFW_KEY_END;
    io.KeyMap[ImGuiKey_Insert] = GLFW_KEY_INSERT;
    io.KeyMap[ImGuiKey_Delete] = GLFW_KEY_DELETE;
    io.KeyMap[ImGuiKey_Backspace] = GLFW_KEY_BACKSPACE;
    io.KeyMap[ImGuiKey_Space] = GLFW_KEY_SPACE;
    io.KeyMap[ImGuiKey_Enter] = GLFW_KEY_ENTER;
    io.KeyMap[ImGuiKey_Escape] = GLFW_KEY_ESCAPE;
    io.KeyMap[ImGuiKey_KeyPadEnter] = GLFW_KEY_KP_ENTER;
    io.KeyMap[ImGuiKey_A] = GLFW_KEY_A;
    io.KeyMap[ImGuiKey_C] = GLFW_KEY_C;
    io.KeyMap[ImGuiKey_V] = GLFW_KEY_V;
    io.KeyMap[ImGuiKey_X] = GLFW_KEY_X;
    io.KeyMap[ImGuiKey_Y] = GLFW_KEY_Y;
    io.KeyMap[ImGuiKey_Z] = GLFW_KEY_Z;
}

ImVec2 middle(const ui::RecordedItem& item) {
    return ImVec2((item.min.x + item.max.x) * 0.5F, (item.min.y + item.max.y) * 0.5F);
}

}  // namespace

platform::TempDir make_test_folder() {
    auto folder = platform::create_temp_dir(std::filesystem::temp_directory_path(), "orvex-editor-test");
    if (!folder) throw std::runtime_error("cannot create a test folder: " + folder.error().message());
    return std::move(*folder);
}

std::filesystem::path suite_settings_file_in(const std::filesystem::path& folder) {
    return suite::application_settings_path_in(folder / "config-home").value();
}

EditorApp make_test_editor_app(const std::filesystem::path& folder, const io::EditorSettings& settings) {
    io::EditorSettingsLocation location{folder / "config" / "settings.json", nullptr};
    if (settings != io::EditorSettings{}) {
        EXPECT_TRUE(io::write_editor_settings(location, settings));
    }
    return create_editor_app(app::create_project_session(nullptr, io::RecoveryStore{folder / "recovery", nullptr},
                                                         std::move(location)),
                             suite_settings_file_in(folder));
}

FrameHarness::FrameHarness(const io::EditorSettings& settings)
    : folder_(make_test_folder()), app_(make_test_editor_app(folder_.path(), settings)),
      now_(std::chrono::steady_clock::now()) {
    context_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.DisplaySize = ImVec2(1280.0F, 800.0F);
    io.DeltaTime = frame_seconds;
    io.BackendFlags |= ImGuiBackendFlags_HasMouseCursors;  // lets panels resize from their edges
    map_keys(io);
    const auto fonts = load_editor_fonts(*io.Fonts, 1.0F);
    EXPECT_TRUE(fonts.has_value()) << (fonts ? std::string() : fonts.error());
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    ui::set_item_recorder(&recorder_);
}

FrameHarness::~FrameHarness() {
    ui::set_item_recorder(nullptr);
    ImGui::DestroyContext(context_);
}

void FrameHarness::frame() { frame_with(update_editor_frame); }

void FrameHarness::frame_with(const std::function<void(EditorApp&, FrameContext&)>& body) {
    ImGuiIO& io = ImGui::GetIO();
    io.DeltaTime = frame_seconds;
    now_ += std::chrono::microseconds(16'667);
    recorder_.clear();
    ImGui::NewFrame();
    FrameContext context(now_, std::exchange(close_requested_, false), zoom_, std::nullopt);
    body(app_, context);
    if (extra_drawing_) extra_drawing_(app_);
    ImGui::Render();
    if (context.title()) title_ = *context.title();
    if (const auto zoom = context.requested_zoom()) zoom_ = *zoom;
    last_context_ = std::move(context);
    // Keys are held for one frame only.
    for (bool& down : io.KeysDown) down = false;
}

void FrameHarness::frames(int count) {
    for (int i = 0; i < count; ++i) frame();
}

void FrameHarness::move_mouse(ImVec2 position) { ImGui::GetIO().MousePos = position; }

void FrameHarness::press_mouse(int button) {
    ImGui::GetIO().MouseDown[button] = true;
    frame();
}

void FrameHarness::release_mouse(int button) {
    ImGui::GetIO().MouseDown[button] = false;
    frame();
}

void FrameHarness::click(ImVec2 position, int button) {
    move_mouse(position);
    frame();  // hover first, as a real pointer would
    press_mouse(button);
    release_mouse(button);
}

void FrameHarness::drag(ImVec2 from, ImVec2 to, int button, int steps) {
    move_mouse(from);
    frame();
    press_mouse(button);
    for (int step = 1; step <= steps; ++step) {
        const float t = static_cast<float>(step) / static_cast<float>(steps);
        move_mouse(ImVec2(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
        frame();
    }
    release_mouse(button);
}

void FrameHarness::scroll(ImVec2 position, float notches) {
    move_mouse(position);
    frame();
    ImGui::GetIO().MouseWheel = notches;
    frame();
    ImGui::GetIO().MouseWheel = 0.0F;
}

void FrameHarness::hold_modifiers(bool ctrl, bool shift) noexcept {
    ImGuiIO& io = ImGui::GetIO();
    io.KeyCtrl = ctrl;
    io.KeyShift = shift;
}

void FrameHarness::key(int glfw_key) {
    ImGui::GetIO().KeysDown[glfw_key] = true;
    frame();
}

void FrameHarness::key_with(int glfw_key, bool ctrl, bool shift) { keys_with({glfw_key}, ctrl, shift); }

void FrameHarness::keys_with(std::initializer_list<int> glfw_keys, bool ctrl, bool shift) {
    ImGuiIO& io = ImGui::GetIO();
    for (const int glfw_key : glfw_keys) io.KeysDown[glfw_key] = true;
    io.KeyCtrl = ctrl;
    io.KeyShift = shift;
    frame();
    io.KeyCtrl = false;
    io.KeyShift = false;
    frame();  // the keys come up, so the next press is a new one
}

void FrameHarness::type_text(std::string_view utf8) {
    const std::string text(utf8);
    ImGui::GetIO().AddInputCharactersUTF8(text.c_str());
    frame();
}

void FrameHarness::retype_field(std::string_view label, std::string_view text) {
    const std::vector<ui::RecordedItem> found = items(label);
    EXPECT_EQ(found.size(), 2U) << label;  // the caption, then its field
    if (found.empty()) return;
    click(ImVec2((found.back().min.x + found.back().max.x) * 0.5F, (found.back().min.y + found.back().max.y) * 0.5F));
    key(GLFW_KEY_END);
    // A key held over two frames in a row would be one press.
    for (int i = 0; i < 12; ++i) {
        frame();
        key(GLFW_KEY_BACKSPACE);
    }
    type_text(text);
}

std::optional<ui::RecordedItem> FrameHarness::item(std::string_view label) const {
    for (const ui::RecordedItem& recorded : recorder_.items()) {
        if (recorded.label == label) return recorded;
    }
    return std::nullopt;
}

std::vector<ui::RecordedItem> FrameHarness::items(std::string_view label) const {
    std::vector<ui::RecordedItem> found;
    for (const ui::RecordedItem& recorded : recorder_.items()) {
        if (recorded.label == label) found.push_back(recorded);
    }
    return found;
}

namespace {

bool drawn_in(const ui::RecordedItem& item, std::string_view window) {
    const std::string_view name = item.window;
    return name == window || (name.starts_with(window) && name.size() > window.size() && name[window.size()] == '/');
}

}  // namespace

std::optional<ui::RecordedItem> FrameHarness::item_in(std::string_view window, std::string_view label) const {
    for (const ui::RecordedItem& recorded : recorder_.items()) {
        if (recorded.label == label && drawn_in(recorded, window)) return recorded;
    }
    return std::nullopt;
}

std::vector<ui::RecordedItem> FrameHarness::items_in(std::string_view window) const {
    std::vector<ui::RecordedItem> found;
    for (const ui::RecordedItem& recorded : recorder_.items()) {
        if (drawn_in(recorded, window)) found.push_back(recorded);
    }
    return found;
}

void FrameHarness::click_item(std::string_view label) {
    const auto found = item(label);
    ASSERT_TRUE(found.has_value()) << "no widget labelled \"" << label << "\" in the last frame";
    click(middle(*found));
}

void FrameHarness::click_item_in(std::string_view window, std::string_view label) {
    for (const ui::RecordedItem& recorded : recorder_.items()) {
        if (recorded.label == label && std::string_view(recorded.window).starts_with(window)) {
            click(middle(recorded));
            return;
        }
    }
    ADD_FAILURE() << "no widget labelled \"" << label << "\" in window " << window << " in the last frame";
}

std::vector<std::string> FrameHarness::labels_in(std::string_view window) const {
    std::vector<std::string> labels;
    for (const ui::RecordedItem& recorded : recorder_.items()) {
        if (!recorded.title_bar && std::string_view(recorded.window).starts_with(window))
            labels.push_back(recorded.label);
    }
    return labels;
}

void FrameHarness::click_menu(std::string_view menu, std::string_view entry) {
    click_item(menu);
    frame();  // the pop-up lays out its entries
    click_item(entry);
    frame();
}

}  // namespace orvex::editor::testing
