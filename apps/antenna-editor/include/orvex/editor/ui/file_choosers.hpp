#pragma once

#include "orvex/app/shell/outcome.hpp"
#include "orvex/dialogs/file_dialog.hpp"
#include "orvex/io/settings/editor_settings.hpp"

#include <filesystem>
#include <memory>
#include <optional>

namespace orvex::editor {

// The choosers held in `dialogs` (the native ones when none are held yet),
// their buttons in the interface language.
[[nodiscard]] dialogs::FileDialogs& file_dialogs_in(std::shared_ptr<dialogs::FileDialogs>& dialogs,
                                                    io::UiLanguage language);

// Asks for the project file a command needs; none when the chooser was
// closed. The save chooser gives the file that will be written (".wyro"
// added to a name without an extension), which the user has agreed to
// replace.
[[nodiscard]] std::optional<std::filesystem::path> choose_project_file(dialogs::FileDialogs& dialogs,
                                                                       app::FileChoice choice,
                                                                       io::UiLanguage language);

}  // namespace orvex::editor
