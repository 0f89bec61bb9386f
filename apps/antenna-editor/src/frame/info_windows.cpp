#include "orvex/app/text/texts.hpp"
#include "orvex/editor/frame/info_windows.hpp"
#include "orvex/editor/frame/licence_notice.hpp"
#include "orvex/editor/frame/version.hpp"
#include "orvex/editor/ui/fonts.hpp"
#include "orvex/editor/ui/widgets.hpp"
#include "orvex/editor/ui/windows.hpp"

#include <imgui.h>

#include <algorithm>
#include <string>

namespace orvex::editor {

namespace {

// The notice area keeps room for the Close button below it, but never
// shrinks below a readable height.
constexpr float close_button_room = 32.0F;
constexpr float minimum_notice_height = 120.0F;

// The whole notice, selectable so that a part can be copied. A read-only
// multi-line field is the widget here that lets the user select text; it
// scrolls both ways instead of wrapping.
void show_licence_text(float height) {
    std::string notice(licence_notice());
    ImFont* mono = current_fonts().mono;
    if (mono != nullptr) ImGui::PushFont(mono);
    ImGui::InputTextMultiline("##licence_notice", notice.data(), notice.size() + 1, ImVec2(-1.0F, height),
                              ImGuiInputTextFlags_ReadOnly);
    if (mono != nullptr) ImGui::PopFont();
    ui::record_item("licence_notice");
}

}  // namespace

void show_about_window(EditorApp& app) {
    const UiLanguage language = interface_language(app);
    ui::WindowLook look;
    look.title = app::text(app::TextId::MenuAbout, language);
    look.id = "about";
    look.flags = ImGuiWindowFlags_AlwaysAutoResize;
    look.focus_when_appearing = true;
    ui::show_window(app.about_window_open, look, [] {
                        // English in both interface languages.
                        ui::heading("Orvex Antenna Editor");
                        ui::label("Version " + std::string(version_text));
                        ui::label("Native companion application of the Velmora suite, built with C++.");
                        ui::label("Offline semantic antenna design and analysis application.");
                    });
}

void show_licences_window(EditorApp& app) {
    const UiLanguage language = interface_language(app);
    bool close_clicked = false;
    ui::WindowLook look;
    look.title = app::text(app::TextId::MenuThirdPartyLicenses, language);
    look.id = "third_party_licences";
    look.flags = ImGuiWindowFlags_NoCollapse;
    look.size = ImVec2(760.0F, 560.0F);
    look.focus_when_appearing = true;
    ui::show_window(app.licences_window_open, look, [&] {
                        const float available = ImGui::GetContentRegionAvail().y;
                        show_licence_text(std::max(available - close_button_room, minimum_notice_height));
                        close_clicked = ui::button(app::text(app::TextId::WindowClose, language));
                    });
    if (close_clicked) app.licences_window_open = false;
}

}  // namespace orvex::editor
