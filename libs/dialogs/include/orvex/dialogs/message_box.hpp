#pragma once

#include <string_view>

namespace orvex::dialogs {

enum class MessageBoxOutcome {
    Shown,               // the user saw the box and dismissed it
    NoDisplay,           // no display to show it on
    ToolkitUnavailable,  // a display is named but the toolkit could not start
};

// Starts the dialog toolkit once for this process. The toolkit is kept from
// changing the process's C locale. False when there is no display or the
// toolkit cannot start; then no box can be shown.
bool prepare_message_box_toolkit();

// A modal error box with the given title and text; returns once the user has
// dismissed it. Never blocks where nobody could answer: without a display or
// a working toolkit it shows nothing and says so.
MessageBoxOutcome show_error_message_box(std::string_view title, std::string_view message);

}  // namespace orvex::dialogs
