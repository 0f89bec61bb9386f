#pragma once

#include "orvex/app/text/line_breaks.hpp"

#include <imgui.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Thin wrappers over the ImGui widgets the panels use. Each one notes where
// its item landed, so the frame harness can find a widget by its label and
// click it as a user would.
namespace orvex::editor::ui {

struct RecordedItem {
    std::string label;   // the visible text
    std::string window;  // the ImGui window it was drawn in
    ImVec2 min;
    ImVec2 max;
    bool enabled = true;
    bool title_bar = false;  // the window's title, not an item of its body
};

// Collects the items of the frames while it is installed (tests only).
class ItemRecorder {
public:
    void clear() { items_.clear(); }
    void add(RecordedItem item) { items_.push_back(std::move(item)); }
    [[nodiscard]] const std::vector<RecordedItem>& items() const noexcept { return items_; }

private:
    std::vector<RecordedItem> items_;
};

// Installs `recorder` (null to stop recording).
void set_item_recorder(ItemRecorder* recorder) noexcept;

// Notes the last item under `label`.
void record_item(std::string_view label, bool enabled = true);

// Notes the title bar of the window just begun under its title.
void record_title_bar(std::string_view title);

// A menu of the menu bar; the title may change with the language while the
// menu keeps its identity `id`.
bool begin_menu(std::string_view title, std::string_view id, bool enabled = true);
void end_menu();

bool menu_item(std::string_view label, std::string_view shortcut = {}, bool selected = false, bool enabled = true);

void label(std::string_view text);

// A label that wraps at the window's edge.
void wrapped_label(std::string_view text);

// A message that wraps at the window's edge only at its spaces, never inside
// the stretches marked as units (app::break_lines). Noted as a whole and,
// when it takes more than one line, line by line.
void wrapped_message(std::string_view text, std::span<const app::TextSpan> unbroken);

// Error and warning text that reads on both themes.
[[nodiscard]] ImVec4 error_colour();
[[nodiscard]] ImVec4 warning_colour();

// What is drawn while it lives comes in the strong font, when there is one.
class StrongFont {
public:
    StrongFont();
    ~StrongFont();
    StrongFont(const StrongFont&) = delete;
    StrongFont& operator=(const StrongFont&) = delete;

private:
    bool pushed_ = false;
};

// Text in the strong font.
void heading(std::string_view text);

// A button that reads as unavailable while disabled and is never clicked
// then; a disabled one may explain itself on hover.
bool button(std::string_view label, bool enabled = true,
            std::optional<std::string_view> disabled_tooltip = std::nullopt);

// A one-line field `width` wide editing the text in place; any text is accepted.
void text_field(const char* id, std::string& text, float width);

}  // namespace orvex::editor::ui
