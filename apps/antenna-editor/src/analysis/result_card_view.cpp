/*
 * Draws result cards that are described as a list of blocks. A block is text in one of six styles,
 * a separator line, or a two-column grid of caption and value facts. show_card_blocks walks the
 * list in order and sends each text block through show_card_text, which picks the font or colour
 * for that style. show_basic_result_card builds the block list from a result view and its feed
 * labels, then draws it.
 */
#include "orvex/editor/analysis/analysis_views.hpp"
#include "orvex/editor/ui/widgets.hpp"

#include <imgui.h>

namespace orvex::editor {

namespace {

using app::CardBlock;
using app::CardTextStyle;


void strong(std::string_view text) {
    // The font guard lives until the function returns, so only this one label is drawn in the
    // strong font.
    const ui::StrongFont font;
    ui::wrapped_label(text);
}

void coloured(const ImVec4& colour, std::string_view text) {
    // This push is matched by the pop below, so the colour does not carry over to later widgets.
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    ui::wrapped_label(text);
    ImGui::PopStyleColor();
}

// A style that no case matches draws nothing, because the switch has no default.
void show_card_text(CardTextStyle style, std::string_view text) {
    switch (style) {
        case CardTextStyle::Heading:
            ui::heading(text);
            return;
        case CardTextStyle::Strong:
            strong(text);
            return;
        case CardTextStyle::Plain:
            ui::wrapped_label(text);
            return;
        case CardTextStyle::Weak:
            coloured(ImGui::GetStyle().Colors[ImGuiCol_TextDisabled], text);
            return;
        case CardTextStyle::Warning:
            coloured(ui::warning_colour(), text);
            return;
        case CardTextStyle::Error:
            coloured(ui::error_colour(), text);
            return;
    }
}

}  // namespace

// Must be called inside a two-column table. The caption goes in the first cell as plain text and
// the value in the second in heading style.
void show_fact_row(std::string_view caption, std::string_view value) {
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    ImGui::TextUnformatted(caption.data(), caption.data() + caption.size());
    ui::record_item(caption);
    ImGui::TableNextColumn();
    ui::heading(value);
}

void show_card_blocks(const std::vector<CardBlock>& blocks, const char* facts_grid_id) {
    for (const CardBlock& block : blocks) {
        switch (block.kind) {
            case CardBlock::Kind::Text:
                show_card_text(block.style, block.text);
                break;
            case CardBlock::Kind::Separator:
                ImGui::Separator();
                break;
            case CardBlock::Kind::Facts:
                // When the table is not visible, its facts are skipped and EndTable is not called,
                // which keeps the Begin/End pairing ImGui expects.
                if (ImGui::BeginTable(facts_grid_id, 2, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit)) {
                    for (const app::CardFact& fact : block.facts) show_fact_row(fact.caption, fact.value);
                    ImGui::EndTable();
                }
                break;
        }
    }
}

void show_basic_result_card(const app::RfResultView& view, const std::vector<app::FeedLabel>& labels,
                            char separator, UiLanguage language) {
    show_card_blocks(app::build_basic_result_card(view, labels, separator, language), "antenna_basic_result_facts");
}

}  // namespace orvex::editor
