#include "orvex/app/shell/shortcut_decisions.hpp"

namespace orvex::app {

// Maps the pressed keys and the editor state to the actions to run, in a fixed order. Nothing
// fires while a text field has focus. With Ctrl held, only the letter commands and Escape apply:
// Shift turns S into SaveAs and Z into Redo, and Y is Redo too. Escape resets the tool, and it
// also cancels work while busy. F5 calculates only when idle. F, and M when measuring is offered,
// act only without Ctrl.
std::vector<ShortcutAction> decide_shortcuts(const ShortcutKeys& keys, const ShortcutState& state) {
    std::vector<ShortcutAction> actions;
    if (state.text_input_focused)
        return actions;
    if (state.ctrl) {
        if (keys.n)
            actions.push_back(ShortcutAction::NewAntenna);
        if (keys.o)
            actions.push_back(ShortcutAction::Open);
        if (keys.s)
            actions.push_back(state.shift ? ShortcutAction::SaveAs : ShortcutAction::Save);
        if (keys.z)
            actions.push_back(state.shift ? ShortcutAction::Redo : ShortcutAction::Undo);
        if (keys.y)
            actions.push_back(ShortcutAction::Redo);
    }
    // Escape works with Ctrl too.
    if (keys.escape) {
        actions.push_back(ShortcutAction::ResetTool);
        if (state.busy)
            actions.push_back(ShortcutAction::CancelWork);
    }
    if (state.ctrl)
        return actions;
    if (keys.f5 && !state.busy)
        actions.push_back(ShortcutAction::Calculate);
    if (keys.f)
        actions.push_back(ShortcutAction::FitView);
    if (keys.m && state.measure_offered)
        actions.push_back(ShortcutAction::MeasureTool);
    return actions;
}

}  // namespace orvex::app
