#include "orvex/platform/file_dialog.hpp"

#include "orvex/platform/message_box.hpp"

#include <gtk/gtk.h>

namespace orvex::platform {

namespace {

class GtkFileDialogs final : public FileDialogs {
public:
    std::optional<std::filesystem::path> choose_file_to_open() override {
        // Starts the toolkit once, keeping the process's C locale.
        if (!prepare_message_box_toolkit())
            return std::nullopt;
        GtkWidget* dialog = gtk_file_chooser_dialog_new(nullptr, nullptr, GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel",
                                                        GTK_RESPONSE_CANCEL, "_Open", GTK_RESPONSE_ACCEPT, nullptr);
        gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
        std::optional<std::filesystem::path> picked;
        if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
            if (gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog)); name != nullptr) {
                picked = std::filesystem::path(name);
                g_free(name);
            }
        }
        gtk_widget_destroy(dialog);
        while (gtk_events_pending())
            gtk_main_iteration();
        return picked;
    }
};

}  // namespace

std::unique_ptr<FileDialogs> make_native_file_dialogs() { return std::make_unique<GtkFileDialogs>(); }

}  // namespace orvex::platform
