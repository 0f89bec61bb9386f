#include "orvex/editor/ui/file_choosers.hpp"

#include "orvex/app/project/project_file_naming.hpp"
#include "orvex/app/text/texts.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace orvex::editor {

namespace {

dialogs::FileNameFilter project_filter(const EditorApp& app) {
    return {std::string(app::project_file_filter_name(interface_language(app))),
            std::string(app::PROJECT_FILE_EXTENSION)};
}

std::optional<std::filesystem::path> choose_save_path(EditorApp& app) {
    // The extension is settled before the replace question, so the question
    // is about the file that will really be written.
    return file_dialogs(app).choose_file_to_save(project_filter(app), app::PROPOSED_PROJECT_FILE_NAME,
                                                 [](const std::filesystem::path& picked) {
                                                     return app::complete_project_file_name(picked);
                                                 });
}

}  // namespace

dialogs::FileDialogs& file_dialogs(EditorApp& app) {
    if (!app.file_dialogs) app.file_dialogs = dialogs::make_native_file_dialogs();
    // The language may have changed since the last chooser.
    const UiLanguage language = interface_language(app);
    const auto words = [language](app::TextId id) { return std::string(app::text(id, language)); };
    app.file_dialogs->use_texts({.cancel = words(app::TextId::FileChooserCancel),
                                 .open = words(app::TextId::FileChooserOpen),
                                 .save = words(app::TextId::FileChooserSave),
                                 .replace = words(app::TextId::FileChooserReplace),
                                 .replace_question = words(app::TextId::FileChooserReplaceQuestion)});
    return *app.file_dialogs;
}

void open_new_antenna_wizard(EditorApp& app) { run_editor_command(app, {app::EditorCommand::NewAntenna{}}); }

app::Outcome choose_file_and_continue(EditorApp& app, app::FileChoice choice) {
    std::optional<std::filesystem::path> chosen;
    switch (choice) {
        case app::FileChoice::ProjectToOpen:
            chosen = file_dialogs(app).choose_filtered_file_to_open(project_filter(app));
            break;
        case app::FileChoice::SaveAsPath:
        case app::FileChoice::SavePathForTransition:
            chosen = choose_save_path(app);
            break;
    }
    return app::run_command(app, {app::EditorCommand::FileChosen{choice, std::move(chosen)}});
}

}  // namespace orvex::editor
