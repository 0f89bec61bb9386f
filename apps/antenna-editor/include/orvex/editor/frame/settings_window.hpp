#pragma once

#include "orvex/editor/ui/editor_app.hpp"
#include "orvex/editor/ui/window_shell.hpp"

namespace orvex::editor {

// Takes what another program of the suite wrote to the shared settings file
// since the last look: new settings apply at once, a file that cannot be
// used is reported in the status line when it breaks, not at every look.
void poll_suite_settings(EditorApp& app, FrameContext& context);

// The Settings window while it is open: language and theme wait for Apply
// Settings; the shared settings apply and are written as soon as they change
// (the scale when its slider is let go).
void show_settings_window(EditorApp& app, FrameContext& context);

}  // namespace orvex::editor
