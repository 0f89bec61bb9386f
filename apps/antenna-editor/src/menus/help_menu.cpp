/*
 * Draws the Help menu: a submenu to open the user manual in English or Ukrainian, and entries that
 * open the licences and about windows by setting flags on EditorApp. The URL launcher used for
 * manuals is created on first need and kept on the app.
 */
#include "orvex/app/shell/user_manual.hpp"
#include "orvex/app/text/texts.hpp"
#include "orvex/editor/menus/menus.hpp"
#include "orvex/editor/ui/widgets.hpp"
#include "orvex/platform/executable.hpp"

namespace orvex::editor {

namespace {

// Creates the desktop launcher on first use and reuses it afterwards; a launcher already present
// is kept.
platform::UrlLauncher& url_launcher(EditorApp& app) {
    if (!app.url_launcher) app.url_launcher = platform::make_desktop_url_launcher();
    return *app.url_launcher;
}

// The two manuals, named the same in both interface languages.
void show_manual_language_menu(EditorApp& app) {
    const UiLanguage language = interface_language(app);
    for (const UiLanguage requested : {UiLanguage::English, UiLanguage::Ukrainian}) {
        const app::TextId entry =
            requested == UiLanguage::English ? app::TextId::ManualEnglish : app::TextId::ManualUkrainian;
        if (ui::menu_item(app::text(entry, language))) {
            // A program path stored on the app takes precedence over the path of the running
            // executable.
            const std::optional<std::filesystem::path> program =
                app.manual_program_path ? app.manual_program_path : platform::running_program_path();
            // The requested manual language and the interface language go in separately, so either
            // manual can be opened from either interface.
            show_outcome(app, app::open_user_manual_command(program, requested, language, url_launcher(app),
                                                               app.manual_launches));
        }
    }
}

}  // namespace

void show_help_menu(EditorApp& app) {
    const UiLanguage language = interface_language(app);
    if (ui::begin_menu(app::text(app::TextId::MenuUserManual, language), "menu_user_manual")) {
        show_manual_language_menu(app);
        ui::end_menu();
    }
    if (ui::menu_item(app::text(app::TextId::MenuThirdPartyLicenses, language))) app.licences_window_open = true;
    if (ui::menu_item(app::text(app::TextId::MenuAbout, language))) app.about_window_open = true;
}

}  // namespace orvex::editor
