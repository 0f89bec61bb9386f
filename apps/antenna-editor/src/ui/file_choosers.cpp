/*
 * Picks project files through a FileDialogs object, with texts and filters in the interface
 * language. file_dialogs_in creates the native dialogs on first use and refreshes their button and
 * question texts on every call. choose_project_file maps a FileChoice to an open chooser or to
 * choose_save_path. Both save choices propose the default project name and let the dialog complete
 * the picked name with the project extension.
 */
#include "orvex/editor/ui/file_choosers.hpp"

#include "orvex/app/project/project_file_naming.hpp"
#include "orvex/app/text/texts.hpp"

#include <string>

namespace orvex::editor {

namespace {

// Pairs the localised filter name with the project file extension.
dialogs::FileNameFilter project_filter(io::UiLanguage language) {
    return {std::string(app::project_file_filter_name(language)), std::string(app::PROJECT_FILE_EXTENSION)};
}

std::optional<std::filesystem::path> choose_save_path(dialogs::FileDialogs& dialogs, io::UiLanguage language) {
    // The extension is settled before the replace question, so the question
    // is about the file that will really be written.
    return dialogs.choose_file_to_save(project_filter(language), app::PROPOSED_PROJECT_FILE_NAME,
                                       [](const std::filesystem::path& picked) {
                                           return app::complete_project_file_name(picked);
                                       });
}

}  // namespace

dialogs::FileDialogs& file_dialogs_in(std::shared_ptr<dialogs::FileDialogs>& dialogs, io::UiLanguage language) {
    // The shared pointer is filled once; later calls reuse the same dialogs object and only
    // replace its texts.
    if (!dialogs) dialogs = dialogs::make_native_file_dialogs();
    // The language may have changed since the last chooser.
    const auto words = [language](app::TextId id) { return std::string(app::text(id, language)); };
    dialogs->use_texts({.cancel = words(app::TextId::FileChooserCancel),
                        .open = words(app::TextId::FileChooserOpen),
                        .save = words(app::TextId::FileChooserSave),
                        .replace = words(app::TextId::FileChooserReplace),
                        .replace_question = words(app::TextId::FileChooserReplaceQuestion)});
    return *dialogs;
}

std::optional<std::filesystem::path> choose_project_file(dialogs::FileDialogs& dialogs, app::FileChoice choice,
                                                         io::UiLanguage language) {
    switch (choice) {
        case app::FileChoice::ProjectToOpen:
            return dialogs.choose_filtered_file_to_open(project_filter(language));
        case app::FileChoice::SaveAsPath:
        case app::FileChoice::SavePathForTransition:
            return choose_save_path(dialogs, language);
    }
    // Reached only when choice holds a value outside the listed enumerators, and then no path is
    // chosen.
    return std::nullopt;
}

}  // namespace orvex::editor
