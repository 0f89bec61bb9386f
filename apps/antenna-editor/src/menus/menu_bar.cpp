/*
 * Draws the top menu bar from a fixed list of seven menus, each pairing a stable ImGui id with a
 * localized title. Whichever menu is open is handed to the function that fills it.
 */
#include "orvex/app/text/texts.hpp"
#include "orvex/editor/menus/add_menu.hpp"
#include "orvex/editor/menus/menus.hpp"
#include "orvex/editor/ui/widgets.hpp"

#include <array>
#include <string_view>

namespace orvex::editor {

namespace {

struct MenuTitle {
    std::string_view id;
    app::TextId title;
};

// Ids stay the same in every language, so menus keep their ImGui identity when the interface
// language changes. The array order is the order on the bar.
constexpr std::array<MenuTitle, 7> menu_titles{{
    {"menu_application", app::TextId::MenuApplication},
    {"menu_edit", app::TextId::MenuEdit},
    {"menu_add", app::TextId::MenuAdd},
    {"menu_view", app::TextId::MenuView},
    {"menu_simulation", app::TextId::MenuSimulation},
    {"menu_tools", app::TextId::MenuTools},
    {"menu_help", app::TextId::MenuHelp},
}};

}  // namespace

void show_menu_bar(EditorApp& app) {
    const UiLanguage language = interface_language(app);
    for (const MenuTitle& menu : menu_titles) {
        if (ui::begin_menu(app::text(menu.title, language), menu.id)) {
            // The entries of each menu are added by the command that owns them.
            if (menu.id == "menu_application") show_application_menu(app);
            if (menu.id == "menu_edit") show_edit_menu(app);
            if (menu.id == "menu_add") show_add_menu(app);
            if (menu.id == "menu_view") show_view_menu(app);
            if (menu.id == "menu_simulation") show_simulation_menu(app);
            if (menu.id == "menu_tools") show_tools_menu(app);
            if (menu.id == "menu_help") show_help_menu(app);
            ui::end_menu();
        }
    }
}

}  // namespace orvex::editor
