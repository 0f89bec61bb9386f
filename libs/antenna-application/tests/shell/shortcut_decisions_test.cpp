/*
 * Table test of decide_shortcuts. It maps the pressed keys and the modifier, focus and busy state
 * to the list of actions to run, in a fixed order.
 */
#include "orvex/app/shell/shortcut_decisions.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvex::app {
namespace {

using enum ShortcutAction;

// Presses all nine keys. The later cases name single keys through designated initialisers instead.
ShortcutKeys all_keys() { return {true, true, true, true, true, true, true, true, true}; }

// The rows fix these rules: a focused text field swallows every key, and the Ctrl group runs N O S
// Z Y before Escape. Shift turns S into SaveAs and Z into Redo, so Redo appears twice. Ctrl+Escape
// while busy adds CancelWork, F5 waits while busy, and M needs measure_offered.
TEST(ShortcutDecisions, TableOfKeysAndStates) {
    struct Case {
        std::string name;
        ShortcutKeys keys;
        ShortcutState state;
        std::vector<ShortcutAction> actions;
    };
    const Case cases[] = {
        {"a text field keeps every key", all_keys(), {.ctrl = true, .text_input_focused = true, .busy = true}, {}},
        {"text field without Ctrl", all_keys(), {.text_input_focused = true, .measure_offered = true}, {}},
        {"Ctrl group runs N O S Z Y in order, then Escape", all_keys(), {.ctrl = true},
         {NewAntenna, Open, Save, Undo, Redo, ResetTool}},
        {"Shift turns S into Save As and Z into Redo", all_keys(), {.ctrl = true, .shift = true},
         {NewAntenna, Open, SaveAs, Redo, Redo, ResetTool}},
        {"Ctrl+Escape still cancels busy work", {.escape = true}, {.ctrl = true, .busy = true},
         {ResetTool, CancelWork}},
        {"Escape when idle only resets the tool", {.escape = true}, {}, {ResetTool}},
        {"without Ctrl: Escape, F5, F, M", all_keys(), {.measure_offered = true},
         {ResetTool, Calculate, FitView, MeasureTool}},
        {"Basic mode has no Measure", {.m = true}, {}, {}},
        {"F5 waits while busy", {.f5 = true}, {.busy = true}, {}},
        {"F works in Basic mode", {.f = true}, {}, {FitView}},
        {"Ctrl+F5, Ctrl+F and Ctrl+M do nothing", {.f5 = true, .f = true, .m = true},
         {.ctrl = true, .measure_offered = true}, {}},
        {"letters without Ctrl are no project commands", {.n = true, .o = true, .s = true, .z = true, .y = true}, {}, {}},
        {"Ctrl+Shift+N and Ctrl+Shift+O as without Shift", {.n = true, .o = true}, {.ctrl = true, .shift = true},
         {NewAntenna, Open}},
    };
    // The action lists are compared exactly, so order and duplicates both matter.
    for (const Case& c : cases) EXPECT_EQ(decide_shortcuts(c.keys, c.state), c.actions) << c.name;
}

}  // namespace
}  // namespace orvex::app
