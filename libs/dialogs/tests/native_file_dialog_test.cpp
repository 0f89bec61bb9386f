// The GTK chooser answered by a scripted "user" from inside its own event
// loop. Needs a display (run under xvfb-run); skipped without one.

#include "orvex/dialogs/file_dialog.hpp"
#include "orvex/dialogs/message_box.hpp"
#include "orvex/platform/temp_dir.hpp"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <string>

namespace orvex::dialogs {
namespace {

using platform::create_temp_dir;
using platform::TempDir;

namespace fs = std::filesystem;

// One step of the user: runs on the dialog shown at that moment.
struct UserStep {
    bool message;  // the replace question, else the chooser
    std::function<void(GtkWidget*)> act;
    // The user waits until the dialog shows this (the chooser loads folders
    // in the background).
    std::function<bool(GtkWidget*)> ready = nullptr;
};

struct ScriptedUser {
    std::deque<UserStep> steps;
    std::vector<std::string> questions;
};

GtkWidget* shown_dialog(bool message) {
    GtkWidget* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* node = windows; node != nullptr; node = node->next) {
        GtkWidget* widget = GTK_WIDGET(node->data);
        if (!gtk_widget_get_visible(widget)) continue;
        if (message ? GTK_IS_MESSAGE_DIALOG(widget) : GTK_IS_FILE_CHOOSER_DIALOG(widget)) found = widget;
    }
    g_list_free(windows);
    return found;
}

gboolean act_when_shown(gpointer data) {
    auto* user = static_cast<ScriptedUser*>(data);
    if (user->steps.empty()) return G_SOURCE_CONTINUE;
    UserStep& step = user->steps.front();
    GtkWidget* dialog = shown_dialog(step.message);
    if (dialog == nullptr || (step.ready && !step.ready(dialog))) return G_SOURCE_CONTINUE;
    if (step.message) {
        gchar* text = nullptr;
        g_object_get(dialog, "text", &text, nullptr);
        user->questions.emplace_back(text != nullptr ? text : "");
        g_free(text);
    }
    auto act = std::move(step.act);
    user->steps.pop_front();
    act(dialog);
    return G_SOURCE_CONTINUE;
}

std::function<void(GtkWidget*)> go_to(fs::path folder) {
    return [folder = std::move(folder)](GtkWidget* dialog) {
        gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), folder.c_str());
    };
}

std::function<bool(GtkWidget*)> showing(fs::path folder) {
    return [folder = std::move(folder)](GtkWidget* dialog) {
        gchar* current = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(dialog));
        const bool there = current != nullptr && fs::path(current) == folder;
        g_free(current);
        return there;
    };
}

// Types the name and presses Save, as a click would.
void type_and_save(GtkWidget* dialog, const char* name) {
    gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), name);
    gtk_button_clicked(GTK_BUTTON(gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT)));
}

std::function<void(GtkWidget*)> save_as(const char* name) {
    return [name](GtkWidget* dialog) { type_and_save(dialog, name); };
}

std::function<void(GtkWidget*)> respond(int response) {
    return [response](GtkWidget* dialog) { gtk_dialog_response(GTK_DIALOG(dialog), response); };
}

// As the editor completes names: ".wyro" for a name without an extension.
fs::path completed(const fs::path& picked) {
    if (picked.filename().native().find('.') != std::string::npos) return picked;
    return fs::path(picked.native() + ".wyro");
}

class NativeSaveDialog : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || display[0] == '\0') GTEST_SKIP() << "needs a display (run under xvfb-run)";
        ASSERT_TRUE(prepare_message_box_toolkit());
        folder_.emplace(create_temp_dir({}, "orvex-native-dialog-").value());
        std::ofstream(folder_->path() / "design.wyro") << "old";
        source_ = g_timeout_add(50, act_when_shown, &user_);
    }
    void TearDown() override {
        if (source_ != 0) g_source_remove(source_);
    }

    std::optional<TempDir> folder_;
    ScriptedUser user_;
    guint source_ = 0;
};

TEST_F(NativeSaveDialog, AsksAboutTheCompletedNameAndKeepsTheChooserOpenOnNo) {
    const fs::path folder = folder_->path();
    user_.steps = {{false, go_to(folder)},
                   {false, save_as("design"), showing(folder)},
                   {true, respond(GTK_RESPONSE_CANCEL)},  // do not replace design.wyro
                   {false, save_as("other"), showing(folder)}};
    const auto dialogs = make_native_file_dialogs();
    const auto chosen = dialogs->choose_file_to_save({"Orvex Antenna Editor project", "wyro"}, "antenna.wyro", completed);
    EXPECT_EQ(chosen, folder / "other.wyro");
    ASSERT_EQ(user_.questions.size(), 1U);
    EXPECT_NE(user_.questions[0].find("design.wyro"), std::string::npos) << user_.questions[0];
    EXPECT_TRUE(user_.steps.empty());
}

TEST_F(NativeSaveDialog, ReplacingIsChosenOnlyWhenTheUserSaysSo) {
    const fs::path folder = folder_->path();
    user_.steps = {
        {false, go_to(folder)}, {false, save_as("design"), showing(folder)}, {true, respond(GTK_RESPONSE_ACCEPT)}};
    const auto dialogs = make_native_file_dialogs();
    EXPECT_EQ(dialogs->choose_file_to_save({"Orvex Antenna Editor project", "wyro"}, "antenna.wyro", completed),
              folder / "design.wyro");
    user_.steps = {{false, respond(GTK_RESPONSE_CANCEL)}};
    EXPECT_FALSE(dialogs->choose_file_to_save({"Orvex Antenna Editor project", "wyro"}, "antenna.wyro", completed));
}

std::string button_label(GtkWidget* dialog, int response) {
    const gchar* label = gtk_button_get_label(GTK_BUTTON(gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), response)));
    return label != nullptr ? label : "";
}

TEST_F(NativeSaveDialog, SpeaksTheWordsItWasGiven) {
    const fs::path folder = folder_->path();
    std::vector<std::string> buttons;
    const auto note_buttons = [&buttons](GtkWidget* dialog) {
        buttons.push_back(button_label(dialog, GTK_RESPONSE_CANCEL));
        buttons.push_back(button_label(dialog, GTK_RESPONSE_ACCEPT));
    };
    user_.steps = {{false, go_to(folder)},
                   {false,
                    [&](GtkWidget* dialog) {
                        note_buttons(dialog);
                        type_and_save(dialog, "design");
                    },
                    showing(folder)},
                   {true, [&](GtkWidget* dialog) {
                        note_buttons(dialog);
                        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
                    }}};
    const auto dialogs = make_native_file_dialogs();
    dialogs->use_texts({.cancel = "_Скасувати",
                        .open = "_Відкрити",
                        .save = "_Зберегти",
                        .replace = "_Замінити",
                        .replace_question = "Файл «{}» уже існує. Замінити його?"});
    EXPECT_EQ(dialogs->choose_file_to_save({"Проєкт", "wyro"}, "antenna.wyro", completed), folder / "design.wyro");
    ASSERT_EQ(user_.questions.size(), 1U);
    EXPECT_EQ(user_.questions[0], "Файл «design.wyro» уже існує. Замінити його?");
    EXPECT_EQ(buttons, (std::vector<std::string>{"_Скасувати", "_Зберегти", "_Скасувати", "_Замінити"}));
}

}  // namespace
}  // namespace orvex::dialogs
