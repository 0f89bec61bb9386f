/*
 * Asks what to do with unsaved work while app.pending_action holds a parked action. The window is
 * centred on the main viewport, sizes itself, cannot be resized and keeps no saved settings. It
 * offers Save, Discard and Cancel. A click becomes the matching EditorCommand, which goes to
 * run_editor_command to resolve or drop the parked action. The window has no close button, so only
 * these buttons end it.
 */
#include "orvex/app/text/texts.hpp"
#include "orvex/editor/project/unsaved_changes_window.hpp"
#include "orvex/editor/ui/widgets.hpp"
#include "orvex/editor/ui/windows.hpp"

#include <imgui.h>

#include <optional>
#include <string>
#include <utility>

namespace orvex::editor {

namespace {

// The command of the button clicked, if any.
std::optional<app::EditorCommand> show_unsaved_changes_buttons(const EditorApp& app) {
    const UiLanguage language = interface_language(app);
    // The whole row is drawn before a click acts, so it never flickers.
    const bool save = ui::button(app::text(app::TextId::CommandSave, language));
    ImGui::SameLine();
    const bool discard = ui::button(app::text(app::TextId::Discard, language));
    ImGui::SameLine();
    const bool cancel = ui::button(app::text(app::TextId::CommandCancel, language));
    // If more than one button reports a click, Save takes precedence over Discard, and Discard
    // over Cancel.
    if (save) return app::EditorCommand{app::EditorCommand::SaveAndContinue{}};
    if (discard) return app::EditorCommand{app::EditorCommand::DiscardAndContinue{}};
    if (cancel) return app::EditorCommand{app::EditorCommand::CancelParkedTransition{}};
    return std::nullopt;
}

std::optional<app::EditorCommand> show_unsaved_changes_prompt(const EditorApp& app) {
    // The question is a plain label in the interface language, above the button row.
    ui::label(app::text(app::TextId::UnsavedChangesQuestion, interface_language(app)));
    return show_unsaved_changes_buttons(app);
}

}  // namespace

void show_unsaved_changes_window(EditorApp& app) {
    const ui::WindowLook look{
        .title = app::text(app::TextId::UnsavedChangesTitle, interface_language(app)),
        .id = "unsaved_changes",
        .flags = ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_AlwaysAutoResize |
                 ImGuiWindowFlags_NoSavedSettings,
        .closable = false,  // only the buttons answer the question
        .size = std::nullopt,
        .size_condition = ImGuiCond_FirstUseEver,
        .position = ImGui::GetMainViewport()->GetCenter(),
        .position_condition = ImGuiCond_Appearing,
        .pivot = ImVec2(0.5F, 0.5F),
        // Comes to the front when it opens, over the wizard it may follow.
        .focus_when_appearing = true,
    };
    // The window is tied to app.pending_action. Its callback receives the parked action, but the
    // prompt does not read it.
    ui::show_window_of(app.pending_action, look,
                       [&app](PendingProjectAction&) {
                           if (auto command = show_unsaved_changes_prompt(app))
                               run_editor_command(app, std::move(*command));
                       });
}

}  // namespace orvex::editor
