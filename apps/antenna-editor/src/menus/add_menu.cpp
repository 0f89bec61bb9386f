/*
 * Builds the Add menu: a template submenu split into simple, loop and beam categories, and a feed
 * point entry enabled only when the selection can take a feed. Each clicked entry runs an
 * app-layer command on the session's live document and passes the returned Outcome to
 * show_outcome. Simple entries come from a fixed table pairing a text id with a template kind.
 * Loop and beam entries share one loop over a list of kinds, each labelled by the kind's own
 * template name.
 */
#include "orvex/editor/menus/add_menu.hpp"

#include "orvex/app/text/texts.hpp"
#include "orvex/editor/ui/widgets.hpp"

#include <imgui.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orvex::editor {

namespace {

using app::TextId;

// Pairs a menu label with the simple template it adds; SIMPLE_ENTRIES holds them in menu order.
struct SimpleEntry {
    TextId label;
    app::SimpleTemplateKind kind;
};

constexpr SimpleEntry SIMPLE_ENTRIES[] = {
    {TextId::TemplateHalfWaveDipole, app::SimpleTemplateKind::HalfWaveDipole},
    {TextId::TemplateInvertedV, app::SimpleTemplateKind::InvertedV},
    {TextId::TemplateQuarterWaveVertical, app::SimpleTemplateKind::QuarterWaveVertical},
    {TextId::TemplateGroundPlaneVertical, app::SimpleTemplateKind::GroundPlaneVertical},
};

// Loop and beam kinds carry no text id, because show_loop_or_beam_entries labels each one through
// template_antenna_name.
constexpr app::TemplateAntennaKind LOOP_ENTRIES[] = {app::TemplateAntennaKind::DeltaLoop,
                                                     app::TemplateAntennaKind::QuadLoop};

constexpr app::TemplateAntennaKind BEAM_ENTRIES[] = {
    app::TemplateAntennaKind::DeltaBeam, app::TemplateAntennaKind::QuadBeam, app::TemplateAntennaKind::Yagi};

// Tooltip for the item drawn just before. AllowWhenDisabled keeps it working on a greyed entry,
// which is how the disabled feed point entry shows its hint. %.*s prints the view by length, so
// the text needs no terminating null.
void hover_text(std::string_view text) {
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("%.*s", static_cast<int>(text.size()), text.data());
}

void show_loop_or_beam_entries(EditorApp& app, std::span<const app::TemplateAntennaKind> entries) {
    const UiLanguage language = interface_language(app);
    for (const app::TemplateAntennaKind kind : entries)
        if (ui::menu_item(app::text(app::template_antenna_name(kind), language)))
            show_outcome(app, add_loop_or_beam_template(app, kind));
}

// Any interaction in progress in the viewport is cancelled before the tool changes to AddWire.
void activate_add_wire_tool(EditorApp& app) {
    cancel_viewport_interaction(app.viewport);
    app.viewport.tool = ViewportTool::AddWire;
}

// Passes a pointer to the selected object id, or nullptr when the selection has no object id.
app::Outcome add_feed_point(EditorApp& app) {
    const std::optional<domain::ObjectId> selected = app.selection.object_id();
    return app::run_feed_point_command(app.session.live_document, selected ? &*selected : nullptr,
                                       interface_language(app));
}

}  // namespace

// Maps the selection to a pointer the same way add_feed_point does. show_add_menu uses only
// whether the result has a value.
domain::Result<domain::SemanticAttachment> feed_attachment_for_selection(const EditorApp& app) {
    const std::optional<domain::ObjectId> selected = app.selection.object_id();
    return app::feed_attachment_for_component(live_document(app).document(), selected ? &*selected : nullptr);
}

app::Outcome add_simple_template(EditorApp& app, app::SimpleTemplateKind kind) {
    return app::run_simple_template_command(app.session.live_document, kind);
}

app::Outcome add_loop_or_beam_template(EditorApp& app, app::TemplateAntennaKind kind) {
    return app::run_loop_or_beam_template_command(app.session.live_document, kind);
}

// The straight wire entry appears only in modes that offer workspace tools. It switches the
// viewport tool instead of running a command.
void show_simple_templates_menu(EditorApp& app) {
    const UiLanguage language = interface_language(app);
    if (app::mode_offers(app.ui_mode, ModeOffer::WorkspaceTools) &&
        ui::menu_item(app::text(TextId::MenuStraightWire, language)))
        activate_add_wire_tool(app);
    for (const SimpleEntry& entry : SIMPLE_ENTRIES)
        if (ui::menu_item(app::text(entry.label, language))) show_outcome(app, add_simple_template(app, entry.kind));
}

void show_loop_templates_menu(EditorApp& app) { show_loop_or_beam_entries(app, LOOP_ENTRIES); }

void show_beam_templates_menu(EditorApp& app) { show_loop_or_beam_entries(app, BEAM_ENTRIES); }

void show_template_category_menu(EditorApp& app) {
    const UiLanguage language = interface_language(app);
    if (ui::begin_menu(app::text(TextId::TemplateCategorySimple, language), "add_simple")) {
        show_simple_templates_menu(app);
        ui::end_menu();
    }
    if (ui::begin_menu(app::text(TextId::TemplateCategoryLoop, language), "add_loop")) {
        show_loop_templates_menu(app);
        ui::end_menu();
    }
    if (ui::begin_menu(app::text(TextId::TemplateCategoryBeam, language), "add_beam")) {
        show_beam_templates_menu(app);
        ui::end_menu();
    }
}

void show_add_menu(EditorApp& app) {
    const UiLanguage language = interface_language(app);
    if (ui::begin_menu(app::text(TextId::MenuAntennaTemplates, language), "add_templates")) {
        show_template_category_menu(app);
        ui::end_menu();
    }
    // Looked up on every frame the menu is open, so the entry follows the selection. The same
    // result decides the enabled state and which hint is shown.
    const bool feed_possible = feed_attachment_for_selection(app).has_value();
    const bool clicked = ui::menu_item(app::text(TextId::MenuFeedPoint, language), {}, false, feed_possible);
    // Must directly follow menu_item, because ImGui's hover test refers to the last item drawn.
    hover_text(app::text(feed_possible ? TextId::FeedPointEntryHint : TextId::FeedPointDisabledHint, language));
    if (clicked)
        show_outcome(app, add_feed_point(app));
}

}  // namespace orvex::editor
