#include "orvex/editor/menus/add_menu.hpp"

#include "orvex/editor/shell/widgets.hpp"

#include <imgui.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orvex::editor {

namespace {

struct SimpleEntry {
    std::string_view english;
    std::string_view ukrainian;
    app::SimpleTemplateKind kind;
};

struct TemplateEntry {
    std::string_view english;
    std::string_view ukrainian;
    app::TemplateAntennaKind kind;
};

constexpr SimpleEntry SIMPLE_ENTRIES[] = {
    {"Half-Wave Dipole", "Півхвильовий диполь", app::SimpleTemplateKind::HalfWaveDipole},
    {"Inverted V", "Інвертована V", app::SimpleTemplateKind::InvertedV},
    {"Quarter-Wave Vertical", "Чвертьхвильовий вертикал", app::SimpleTemplateKind::QuarterWaveVertical},
    {"Ground-Plane Vertical", "Вертикал з противагами", app::SimpleTemplateKind::GroundPlaneVertical},
};

constexpr TemplateEntry LOOP_ENTRIES[] = {
    {"Delta Loop", "Дельта-петля", app::TemplateAntennaKind::DeltaLoop},
    {"Quad Loop", "Квадратна петля", app::TemplateAntennaKind::QuadLoop},
};

constexpr TemplateEntry BEAM_ENTRIES[] = {
    {"Delta Beam", "Дельта-бім", app::TemplateAntennaKind::DeltaBeam},
    {"Quad Beam", "Квадратний бім", app::TemplateAntennaKind::QuadBeam},
    {"Yagi", "Ягі", app::TemplateAntennaKind::Yagi},
};

void hover_text(std::string_view text) {
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("%.*s", static_cast<int>(text.size()), text.data());
}

void apply_report(EditorApp& app, app::AddCommandReport report) {
    app.status_line = std::move(report.status_line);
    if (report.select)
        app.selection = EditorSelection{EditorSelection::Component{*report.select}};
    if (report.fit_view)
        app.viewport.fit_requested = true;
}

void show_loop_or_beam_entries(EditorApp& app, std::span<const TemplateEntry> entries) {
    const UiLanguage language = interface_language(app);
    for (const TemplateEntry& entry : entries)
        if (ui::menu_item(localized(language, entry.english, entry.ukrainian)))
            add_loop_or_beam_template(app, entry.kind);
}

void activate_add_wire_tool(EditorApp& app) {
    cancel_viewport_interaction(app.viewport);
    app.viewport.tool = ViewportTool::AddWire;
}

void add_feed_point(EditorApp& app) {
    const std::optional<domain::ObjectId> selected = app.selection.object_id();
    apply_report(app, app::run_feed_point_command(app.session.live_document, selected ? &*selected : nullptr,
                                                  interface_language(app) == UiLanguage::Ukrainian));
}

}  // namespace

domain::Result<domain::SemanticAttachment> feed_attachment_for_selection(const EditorApp& app) {
    const std::optional<domain::ObjectId> selected = app.selection.object_id();
    return app::feed_attachment_for_component(live_document(app).document(), selected ? &*selected : nullptr);
}

void add_simple_template(EditorApp& app, app::SimpleTemplateKind kind) {
    apply_report(app, app::run_simple_template_command(app.session.live_document, kind));
}

void add_loop_or_beam_template(EditorApp& app, app::TemplateAntennaKind kind) {
    apply_report(app, app::run_loop_or_beam_template_command(app.session.live_document, kind));
}

void show_simple_templates_menu(EditorApp& app) {
    const UiLanguage language = interface_language(app);
    if (app.ui_mode == UiMode::Engineer && ui::menu_item(localized(language, "Straight Wire", "Прямий провід")))
        activate_add_wire_tool(app);
    for (const SimpleEntry& entry : SIMPLE_ENTRIES)
        if (ui::menu_item(localized(language, entry.english, entry.ukrainian)))
            add_simple_template(app, entry.kind);
}

void show_loop_templates_menu(EditorApp& app) { show_loop_or_beam_entries(app, LOOP_ENTRIES); }

void show_beam_templates_menu(EditorApp& app) { show_loop_or_beam_entries(app, BEAM_ENTRIES); }

void show_template_category_menu(EditorApp& app) {
    const UiLanguage language = interface_language(app);
    if (ui::begin_menu(localized(language, "Simple", "Прості"), "add_simple")) {
        show_simple_templates_menu(app);
        ui::end_menu();
    }
    if (ui::begin_menu(localized(language, "Loop", "Петльові"), "add_loop")) {
        show_loop_templates_menu(app);
        ui::end_menu();
    }
    if (ui::begin_menu(localized(language, "Beam", "Спрямовані"), "add_beam")) {
        show_beam_templates_menu(app);
        ui::end_menu();
    }
}

void show_add_menu(EditorApp& app) {
    const UiLanguage language = interface_language(app);
    if (ui::begin_menu(localized(language, "Antenna Templates", "Шаблони антен"), "add_templates")) {
        show_template_category_menu(app);
        ui::end_menu();
    }
    const bool feed_possible = feed_attachment_for_selection(app).has_value();
    const bool clicked = ui::menu_item(localized(language, "Feed Point", "Точка живлення"), {}, false, feed_possible);
    hover_text(feed_possible ? localized(language, app::FEED_POINT_ENTRY_HINT_EN, app::FEED_POINT_ENTRY_HINT_UK)
                             : localized(language, app::FEED_POINT_DISABLED_HINT_EN, app::FEED_POINT_DISABLED_HINT_UK));
    if (clicked)
        add_feed_point(app);
}

}  // namespace orvex::editor
