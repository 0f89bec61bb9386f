#include "orvex/editor/analysis/analysis_views.hpp"
#include "orvex/editor/menus/add_menu.hpp"
#include "orvex/editor/shell/panels.hpp"
#include "orvex/editor/shell/widgets.hpp"

#include <array>
#include <string_view>

namespace orvex::editor {

namespace {

struct MenuTitle {
    std::string_view id;
    std::string_view english;
    std::string_view ukrainian;
};

constexpr std::array<MenuTitle, 7> menu_titles{{
    {"menu_application", "Application", "Програма"},
    {"menu_edit", "Edit", "Редагування"},
    {"menu_add", "Add", "Додати"},
    {"menu_view", "View", "Вигляд"},
    {"menu_simulation", "Simulation", "Симуляція"},
    {"menu_tools", "Tools", "Інструменти"},
    {"menu_help", "Help", "Довідка"},
}};

}  // namespace

void show_menu_bar(EditorApp& app) {
    const UiLanguage language = interface_language(app);
    for (const MenuTitle& menu : menu_titles) {
        if (ui::begin_menu(localized(language, menu.english, menu.ukrainian), menu.id)) {
            // The entries of each menu are added by the command that owns them.
            if (menu.id == "menu_application") show_application_menu(app);
            if (menu.id == "menu_edit") show_edit_menu(app);
            if (menu.id == "menu_add") show_add_menu(app);
            if (menu.id == "menu_view") show_view_menu(app);
            if (menu.id == "menu_simulation") show_simulation_menu(app);
            if (menu.id == "menu_tools") show_tools_menu(app);
            ui::end_menu();
        }
    }
}

}  // namespace orvex::editor
