#include "orvex/editor/project/project_commands.hpp"
#include "orvex/editor/shell/panels.hpp"
#include "orvex/editor/shell/widgets.hpp"

#include <imgui.h>

#include <string>
#include <utility>

namespace orvex::editor {

namespace {

bool prompt_button(std::string_view label) {
    const bool clicked = ImGui::Button(std::string(label).c_str());
    ui::record_item(label);
    return clicked;
}

void save_and_continue(EditorApp& app, FrameContext& context) {
    PendingProjectAction action = std::move(*app.pending_action);
    app.pending_action.reset();
    app::UnsavedChangesDecision decision = app::UnsavedChangesDecision::save_to_current_path();
    if (!app.session.current_path) {
        std::optional<std::filesystem::path> path = choose_save_path(app);
        if (!path) {
            // The one way the question stays open after a button.
            app.pending_action = std::move(action);
            app.status_line = std::string(localized(interface_language(app),
                                                    "Save path is required; current project preserved.",
                                                    "Потрібен шлях збереження; поточний проєкт збережено."));
            return;
        }
        decision = app::UnsavedChangesDecision::save_as(std::move(*path));
    }
    perform_project_transition(app, std::move(action), std::move(decision), &context);
}

void discard_and_continue(EditorApp& app, FrameContext& context) {
    PendingProjectAction action = std::move(*app.pending_action);
    app.pending_action.reset();
    perform_project_transition(app, std::move(action), app::UnsavedChangesDecision::discard(), &context);
}

void show_unsaved_changes_buttons(EditorApp& app, FrameContext& context) {
    const UiLanguage language = interface_language(app);
    // The whole row is drawn before a click acts, so it never flickers.
    const bool save = prompt_button(localized(language, "Save", "Зберегти"));
    ImGui::SameLine();
    const bool discard = prompt_button(localized(language, "Discard", "Відкинути"));
    ImGui::SameLine();
    const bool cancel = prompt_button(localized(language, "Cancel", "Скасувати"));
    if (save) {
        save_and_continue(app, context);
    } else if (discard) {
        discard_and_continue(app, context);
    } else if (cancel) {
        app.pending_action.reset();
        app.status_line = std::string(localized(language, "Operation canceled; current project preserved.",
                                                "Операцію скасовано; поточний проєкт збережено."));
    }
}

void show_unsaved_changes_prompt(EditorApp& app, FrameContext& context) {
    ui::label(localized(interface_language(app), "Save the current project before continuing?",
                        "Зберегти поточний проєкт перед продовженням?"));
    show_unsaved_changes_buttons(app, context);
}

}  // namespace

void show_unsaved_changes_window(EditorApp& app, FrameContext& context) {
    if (!app.pending_action) return;
    const std::string title =
        std::string(localized(interface_language(app), "Unsaved changes", "Незбережені зміни")) + "###unsaved_changes";
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5F, 0.5F));
    if (ImGui::Begin(title.c_str(), nullptr,
                     ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_AlwaysAutoResize |
                         ImGuiWindowFlags_NoSavedSettings)) {
        // Comes to the front when it opens, over the wizard it may follow.
        if (ImGui::IsWindowAppearing()) ImGui::SetWindowFocus();
        show_unsaved_changes_prompt(app, context);
    }
    ImGui::End();
}

}  // namespace orvex::editor
