/*
 * Wraps ImGui widgets so that the widget helpers, after submitting their item, report its label,
 * window name, screen rectangle and enabled state to whichever ItemRecorder set_item_recorder
 * installed; with none installed, recording is skipped. Menus pin their ImGui identity to a
 * separate id so the shown title can differ from it. The file also derives error and warning
 * colours from the app's theme by judging the current window background dark or light, and
 * StrongFont pushes the bold face for a scope when one is loaded.
 */
#include "orvex/editor/ui/widgets.hpp"

#include "orvex/app/shell/theme_colours.hpp"
#include "orvex/editor/ui/fonts.hpp"

#include <imgui_internal.h>
#include <imgui_stdlib.h>

namespace orvex::editor::ui {

namespace {

// The recorder that record() feeds; null turns recording off. It is one global, so only one
// recorder is active at a time.
ItemRecorder* active_recorder = nullptr;

// Builds an ImGui label such as "File###file": the text before "###" is shown, while only the part
// after it forms the ID, so a translated title keeps the same identity.
std::string with_id(std::string_view title, std::string_view id) {
    std::string text(title);
    text += "###";
    text += id;
    return text;
}

}  // namespace

void set_item_recorder(ItemRecorder* recorder) noexcept { active_recorder = recorder; }

namespace {

// Must run right after the item is submitted, because it reads ImGui's last-item rectangle; the
// window name is empty when there is no current window.
void record(std::string_view label, bool enabled, bool title_bar) {
    if (active_recorder == nullptr) return;
    const ImGuiWindow* window = ImGui::GetCurrentWindow();
    active_recorder->add(RecordedItem{std::string(label), window != nullptr ? window->Name : std::string(),
                                      ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), enabled, title_bar});
}

}  // namespace

void record_item(std::string_view label, bool enabled) { record(label, enabled, false); }

void record_title_bar(std::string_view title) { record(title, true, true); }

bool begin_menu(std::string_view title, std::string_view id, bool enabled) {
    // record_item runs after BeginMenu whether or not the menu opened, so the menu header is
    // recorded in either case.
    const bool open = ImGui::BeginMenu(with_id(title, id).c_str(), enabled);
    record_item(title, enabled);
    return open;
}

void end_menu() { ImGui::EndMenu(); }

bool menu_item(std::string_view label, std::string_view shortcut, bool selected, bool enabled) {
    const std::string text(label);
    const std::string keys(shortcut);
    // An empty shortcut is passed as null so ImGui shows no shortcut text.
    const bool clicked = ImGui::MenuItem(text.c_str(), keys.empty() ? nullptr : keys.c_str(), selected, enabled);
    record_item(label, enabled);
    return clicked;
}

void label(std::string_view text) {
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    record_item(text);
}

void wrapped_label(std::string_view text) {
    ImGui::PushTextWrapPos(0.0F);
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopTextWrapPos();
    record_item(text);
}

// Breaks the text itself at the available width, keeping each unbroken span whole, and draws the
// lines in one group; with several lines each line is recorded alone, then the whole text is
// recorded with the group's rectangle.
void wrapped_message(std::string_view text, std::span<const app::TextSpan> unbroken) {
    // ImGui's own wrap would also break after a comma or a full stop, inside
    // a number with a decimal comma.
    const std::vector<std::string_view> lines =
        app::break_lines(text, unbroken, ImGui::GetContentRegionAvail().x, [](std::string_view piece) {
            // Widths are measured with the current font, so the breaks match what TextUnformatted
            // draws.
            return ImGui::CalcTextSize(piece.data(), piece.data() + piece.size()).x;
        });
    ImGui::BeginGroup();
    for (const std::string_view line : lines) {
        ImGui::TextUnformatted(line.data(), line.data() + line.size());
        if (lines.size() > 1) record_item(line);
    }
    ImGui::EndGroup();
    record_item(text);
}

namespace {

bool dark_theme() {
    const ImVec4 background = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
    return background.x + background.y + background.z < 1.5F;
}

// Unpacks a 0xRRGGBB value into opaque float channels; 0x336699 gives (0.2, 0.4, 0.6, 1).
ImVec4 theme_colour(app::ThemeRgb rgb) {
    return ImVec4(static_cast<float>((rgb >> 16) & 0xFFU) / 255.0F, static_cast<float>((rgb >> 8) & 0xFFU) / 255.0F,
                  static_cast<float>(rgb & 0xFFU) / 255.0F, 1.0F);
}

}  // namespace

ImVec4 error_colour() { return theme_colour(app::theme_error_colour(dark_theme())); }

ImVec4 warning_colour() { return theme_colour(app::theme_warning_colour(dark_theme())); }

// Pushes the bold font only when one was loaded; pushed_ makes the destructor pop exactly what was
// pushed, so without a bold face the text keeps the current font.
StrongFont::StrongFont() {
    if (ImFont* bold = current_fonts().bold; bold != nullptr) {
        ImGui::PushFont(bold);
        pushed_ = true;
    }
}

StrongFont::~StrongFont() {
    if (pushed_) ImGui::PopFont();
}

void heading(std::string_view text) {
    {
        // The inner scope pops the bold font before record_item, which still records the rectangle
        // of the bold text.
        const StrongFont strong;
        ImGui::TextUnformatted(text.data(), text.data() + text.size());
    }
    record_item(text);
}

bool button(std::string_view label, bool enabled, std::optional<std::string_view> disabled_tooltip) {
    const std::string text(label);
    if (!enabled) ImGui::BeginDisabled();
    const bool clicked = ImGui::Button(text.c_str());
    if (!enabled) ImGui::EndDisabled();
    record_item(label, enabled);
    // The tooltip shows only for a disabled button and needs AllowWhenDisabled, since ImGui
    // otherwise reports disabled items as not hovered.
    if (!enabled && disabled_tooltip && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("%.*s", static_cast<int>(disabled_tooltip->size()), disabled_tooltip->data());
    // Requiring enabled as well means a disabled button never reports a click.
    return clicked && enabled;
}

// The id serves both as the ImGui label and as the recorded label.
void text_field(const char* id, std::string& text, float width) {
    ImGui::SetNextItemWidth(width);
    ImGui::InputText(id, &text);
    record_item(id);
}

}  // namespace orvex::editor::ui
