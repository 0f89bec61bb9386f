#include "orvex/dialogs/file_dialog.hpp"

#include "orvex/dialogs/message_box.hpp"

#include <gtk/gtk.h>

#include <string>
#include <system_error>

namespace orvex::dialogs {

namespace {

// Lets the window system take the dialogs down before the frame goes on;
// GTK is pumped only while a dialog of ours is up.
void drain_toolkit_events() {
    while (gtk_events_pending())
        gtk_main_iteration();
}

void add_filter(GtkWidget* dialog, const FileNameFilter& filter) {
    if (filter.extension.empty())
        return;
    GtkFileFilter* names = gtk_file_filter_new();
    gtk_file_filter_set_name(names, filter.name.c_str());
    gtk_file_filter_add_pattern(names, ("*." + filter.extension).c_str());
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), names);
}

// The picked file as the file system spells it, byte for byte.
std::optional<std::filesystem::path> picked_file(GtkWidget* dialog) {
    gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
    if (name == nullptr)
        return std::nullopt;
    std::filesystem::path picked(name);
    g_free(name);
    return picked;
}

std::optional<std::filesystem::path> run_open_dialog(const ChooserTexts& texts, const FileNameFilter* filter) {
    // Starts the toolkit once, keeping the process's C locale.
    if (!prepare_message_box_toolkit())
        return std::nullopt;
    GtkWidget* dialog =
        gtk_file_chooser_dialog_new(nullptr, nullptr, GTK_FILE_CHOOSER_ACTION_OPEN, texts.cancel.c_str(),
                                    GTK_RESPONSE_CANCEL, texts.open.c_str(), GTK_RESPONSE_ACCEPT, nullptr);
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    if (filter != nullptr)
        add_filter(dialog, *filter);
    std::optional<std::filesystem::path> picked;
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT)
        picked = picked_file(dialog);
    gtk_widget_destroy(dialog);
    drain_toolkit_events();
    return picked;
}

bool confirm_replace(const ChooserTexts& texts, GtkWidget* parent, const std::filesystem::path& path) {
    gchar* shown = g_filename_display_basename(path.c_str());
    const std::string message = replace_question_about(texts.replace_question, shown);
    g_free(shown);
    // The message goes in as an argument: a file name may hold a "%".
    GtkWidget* question =
        gtk_message_dialog_new(GTK_WINDOW(parent), static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                               GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "%s", message.c_str());
    gtk_dialog_add_buttons(GTK_DIALOG(question), texts.cancel.c_str(), GTK_RESPONSE_CANCEL, texts.replace.c_str(),
                           GTK_RESPONSE_ACCEPT, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(question), GTK_RESPONSE_CANCEL);
    const bool replace = gtk_dialog_run(GTK_DIALOG(question)) == GTK_RESPONSE_ACCEPT;
    gtk_widget_destroy(question);
    return replace;
}

class GtkFileDialogs final : public FileDialogs {
public:
    std::optional<std::filesystem::path> choose_file_to_open() override { return run_open_dialog(texts(), nullptr); }

    std::optional<std::filesystem::path> choose_filtered_file_to_open(const FileNameFilter& filter) override {
        return run_open_dialog(texts(), &filter);
    }

    std::optional<std::filesystem::path> choose_file_to_save(const FileNameFilter& filter,
                                                             std::string_view proposed_name,
                                                             const SaveNameCompletion& complete) override {
        if (!prepare_message_box_toolkit())
            return std::nullopt;
        GtkWidget* dialog =
            gtk_file_chooser_dialog_new(nullptr, nullptr, GTK_FILE_CHOOSER_ACTION_SAVE, texts().cancel.c_str(),
                                        GTK_RESPONSE_CANCEL, texts().save.c_str(), GTK_RESPONSE_ACCEPT, nullptr);
        gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
        add_filter(dialog, filter);
        // The chooser's own question would be about the typed name, not the
        // completed one that is written; ours asks about the latter.
        gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(dialog), FALSE);
        gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), std::string(proposed_name).c_str());
        const auto pick = [dialog]() -> std::optional<std::filesystem::path> {
            // A declined replacement leaves the chooser open for another name.
            while (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
                if (auto picked = picked_file(dialog))
                    return picked;
            }
            return std::nullopt;
        };
        auto chosen = settle_save_choice(pick, complete,
                                         [this, dialog](const std::filesystem::path& path) {
                                             return confirm_replace(texts(), dialog, path);
                                         });
        gtk_widget_destroy(dialog);
        drain_toolkit_events();
        return chosen;
    }
};

}  // namespace

std::string replace_question_about(std::string_view question, std::string_view shown_name) {
    std::string message(question);
    if (const std::size_t mark = message.find("{}"); mark != std::string::npos)
        message.replace(mark, 2, shown_name);
    return message;
}

bool path_is_taken(const std::filesystem::path& path) noexcept {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
    // Anything but a clean "not there" (a failed look included) is taken.
    return status.type() != std::filesystem::file_type::not_found;
}

std::optional<std::filesystem::path> settle_save_choice(
    const std::function<std::optional<std::filesystem::path>()>& pick, const SaveNameCompletion& complete,
    const std::function<bool(const std::filesystem::path&)>& confirm_replace) {
    while (auto picked = pick()) {
        std::filesystem::path target = complete ? complete(*picked) : *picked;
        if (!path_is_taken(target) || confirm_replace(target))
            return target;
    }
    return std::nullopt;
}

std::unique_ptr<FileDialogs> make_native_file_dialogs() { return std::make_unique<GtkFileDialogs>(); }

}  // namespace orvex::dialogs
