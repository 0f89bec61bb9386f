#include "orvex/dialogs/message_box.hpp"

#include <gtk/gtk.h>

#include <cstdlib>
#include <string>

namespace orvex::dialogs {

namespace {

bool display_named() noexcept {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && x11[0] != '\0') || (wayland != nullptr && wayland[0] != '\0');
}

enum class ToolkitState { Untried, Ready, Failed };
ToolkitState toolkit_state = ToolkitState::Untried;

}  // namespace

bool prepare_message_box_toolkit() {
    if (toolkit_state == ToolkitState::Untried) {
        if (!display_named()) return false;
        // GTK would otherwise switch the process to the user's locale, and
        // number text must never follow it.
        gtk_disable_setlocale();
        toolkit_state = gtk_init_check(nullptr, nullptr) ? ToolkitState::Ready : ToolkitState::Failed;
    }
    return toolkit_state == ToolkitState::Ready;
}

MessageBoxOutcome show_error_message_box(std::string_view title, std::string_view message) {
    if (toolkit_state == ToolkitState::Untried && !display_named()) return MessageBoxOutcome::NoDisplay;
    if (!prepare_message_box_toolkit()) return MessageBoxOutcome::ToolkitUnavailable;

    const std::string title_text(title);
    const std::string message_text(message);
    GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s",
                                               message_text.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), title_text.c_str());
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    // Let the window system take the box down before the process goes on.
    while (gtk_events_pending()) gtk_main_iteration();
    return MessageBoxOutcome::Shown;
}

}  // namespace orvex::dialogs
