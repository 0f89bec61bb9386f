#pragma once

#include <cstdint>
#include <vector>

// Which global shortcut actions one frame's keys ask for.
namespace orvex::app {

enum class ShortcutAction : std::uint8_t {
    NewAntenna,
    Open,
    Save,
    SaveAs,
    Undo,
    Redo,
    ResetTool,
    CancelWork,
    Calculate,
    FitView,
    MeasureTool,
};

// The keys pressed in the frame (any number of presses, repeats included).
struct ShortcutKeys {
    bool n = false;
    bool o = false;
    bool s = false;
    bool z = false;
    bool y = false;
    bool escape = false;
    bool f5 = false;
    bool f = false;
    bool m = false;
};

struct ShortcutState {
    bool ctrl = false;
    bool shift = false;
    bool text_input_focused = false;  // a text field has the keyboard
    bool busy = false;                // a calculation, sweep or optimization runs
    bool measure_offered = false;     // the mode offers the Measure tool
};

// The actions in the order they run; at most one per key. Nothing while a
// text field has the keyboard.
[[nodiscard]] std::vector<ShortcutAction> decide_shortcuts(const ShortcutKeys& keys, const ShortcutState& state);

}  // namespace orvex::app
