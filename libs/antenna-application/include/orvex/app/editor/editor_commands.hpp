#pragma once

#include "orvex/app/editor/editor_state.hpp"
#include "orvex/app/project/project_transition.hpp"
#include "orvex/app/shell/outcome.hpp"
#include "orvex/app/shell/shortcut_decisions.hpp"
#include "orvex/domain/values/object_id.hpp"

#include <filesystem>
#include <optional>
#include <variant>

namespace orvex::app {

// What the menus, the toolbar, the shortcuts and the editor's own windows
// can ask for. Each entry point turns a click or a key into one command;
// run_command is the one place that carries it out.
struct EditorCommand {
    // A fresh New Antenna wizard.
    struct NewAntenna {};
    // Asks for the project file first; the file is read only when the
    // transition runs.
    struct Open {};
    struct OpenRecent {
        std::filesystem::path path;
    };
    // The project the New Antenna wizard built.
    struct StartNewProject {
        WizardProject project;
    };
    struct Save {};
    struct SaveAs {};
    struct Undo {};
    struct Redo {};
    // The newest snapshot that no running editor holds.
    struct RecoverNewestSnapshot {};
    // A clean project closes the window at the end of the frame; unsaved
    // work parks Close.
    struct Exit {};
    // The window's own close button or key, the same rule as Exit: unsaved
    // work refuses the close and parks Close, unless the exit was confirmed.
    struct WindowCloseRequest {};
    // The buttons of the Unsaved changes window, on the parked transition.
    // Save asks for a path first when the project has none.
    struct SaveAndContinue {};
    struct DiscardAndContinue {};
    struct CancelParkedTransition {};
    // What the file chooser an outcome asked for gave (none: closed).
    struct FileChosen {
        FileChoice choice = FileChoice::ProjectToOpen;
        std::optional<std::filesystem::path> path;
    };
    // Clears the typed texts and the section memory; Basic closes the
    // Calculation setup window. Nothing when unchanged.
    struct SetUiMode {
        UiMode mode = UiMode::Basic;
    };
    // The calculation of the mode: Basic the packaged engine, Engineer the
    // chosen backend.
    struct Calculate {};
    // Stops all running work and says so.
    struct CancelWork {};
    struct FitView {};
    // Back to the current tool without pending points or drags.
    struct ResetTool {};
    // A fresh Measure tool without pending points or drags.
    struct MeasureTool {};
    // "Restore model" of a recorded calculation; a restored model is another
    // document, so the optimization made for the old one goes.
    struct RestoreMeasurement {
        domain::ObjectId record;
    };

    std::variant<NewAntenna, Open, OpenRecent, StartNewProject, Save, SaveAs, Undo, Redo, RecoverNewestSnapshot, Exit,
                 WindowCloseRequest, SaveAndContinue, DiscardAndContinue, CancelParkedTransition, FileChosen,
                 SetUiMode, Calculate, CancelWork, FitView, ResetTool, MeasureTool, RestoreMeasurement>
        value;
};

// Carries the command out on the state and says what it did. A transition
// runs at once on a clean project, else it is parked for the Unsaved changes
// window (dropping any parked before); a project that replaced the current
// one starts the state over; an outcome that closes the window confirms the
// exit.
[[nodiscard]] Outcome run_command(EditorState& state, EditorCommand command);

// The command a global shortcut stands for.
[[nodiscard]] EditorCommand command_for_shortcut(ShortcutAction action) noexcept;

}  // namespace orvex::app
