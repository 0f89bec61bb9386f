/*
 * Turns the command-line arguments into one of five startup commands and runs it, writing every
 * message in English. run_editor parses with parse_startup_command and dispatches with std::visit.
 * Help and command-line errors go to the given streams. The smoke test checks a default document
 * without a window, the native smoke opens the real window for a few frames, and a normal run
 * opens the editor with an optional project. Exit codes are 0 for success, 1 for a failure and 2
 * for a bad command line.
 */
#include "orvex/editor/frame/startup.hpp"

#include "orvex/app/project/project_file_naming.hpp"
#include "orvex/app/text/texts.hpp"
#include "orvex/dialogs/message_box.hpp"
#include "orvex/domain/document/material.hpp"
#include "orvex/domain/values/text.hpp"
#include "orvex/editor/frame/frame.hpp"
#include "orvex/editor/frame/version.hpp"
#include "orvex/io/recovery/recovery.hpp"
#include "orvex/io/settings/editor_settings.hpp"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace orvex::editor {

namespace {

using app::TextId;

// The command line and its outputs are English only.
std::string_view english(TextId id) noexcept { return app::text(id, UiLanguage::English); }
// Same as above, with the values substituted into the text's placeholders.
std::string english(TextId id, std::initializer_list<std::string_view> values) {
    return app::text(id, UiLanguage::English, values);
}

std::string_view application_title() noexcept { return english(TextId::ApplicationTitle); }

// Writes exactly the view's bytes, so the text needs no terminator; the fwrite result is not
// checked.
void write_text(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
}

int show_help(std::FILE* out) {
    write_text(out, usage_text());
    write_text(out, "\n");
    std::fflush(out);
    return 0;
}

// Exit code 2 marks a bad command line, as distinct from 1 for a run that failed.
int report_command_line_error(std::FILE* err, std::string_view message) {
    write_text(err, english(TextId::CommandLineError, {message}));
    write_text(err, "\n\n");
    write_text(err, usage_text());
    write_text(err, "\n");
    std::fflush(err);
    return 2;
}

// Runs without a window: it builds the default document and generates its geometry.
int run_smoke_test(std::FILE* out, std::FILE* err) {
    const domain::AntennaDocument document = domain::new_default_document(domain::DEFAULT_DISPLAY_UNITS);
    return report_smoke_outcome(document, domain::generate_geometry(document), out, err);
}

// Everything a run needs before its window opens. Problems of locating the
// recovery folder or the settings file end up in the first status line.
EditorApp prepare_editor_app() {
    return create_editor_app(
        app::create_project_session(nullptr, io::locate_recovery_root(), io::locate_editor_settings_file()),
        user_suite_settings_file());
}

// The shell calls update_native_smoke_frame until that frame sends the close. The OK line is
// written only when the shell returned success.
int run_native_smoke(std::FILE* out, std::FILE* err) {
    NativeSmokeApp smoke{prepare_editor_app()};
    const auto shell = run_window_shell(editor_window_options(),
                                        [&smoke](FrameContext& context) { update_native_smoke_frame(smoke, context); });
    if (!shell) {
        // A self-test ends by itself: no box that someone would have to dismiss.
        report_fatal_error(english(TextId::NativeSmokeFailed, {application_title(), shell.error()}),
                           FatalErrorBox::Suppressed, err);
        return 1;
    }
    // One line with a fixed tag, the version and the two modes, so a script can look for it.
    write_text(out, "ORVEX_ANTENNA_EDITOR_NATIVE_SMOKE_OK version=");
    write_text(out, version_text);
    write_text(out, " modes=Basic,Engineer\n");
    std::fflush(out);
    return 0;
}

int run_window(const std::optional<std::string>& project_path, std::FILE* err) {
    EditorApp app = prepare_editor_app();
    // Opened before the shell starts, so the outcome is queued for the first frame's status line.
    if (project_path) show_outcome(app, open_startup_project(app, std::filesystem::path(*project_path)));
    const auto shell =
        run_window_shell(editor_window_options(), [&app](FrameContext& context) { update_editor_frame(app, context); });
    if (!shell) {
        // Allowed also shows a message box, unlike the native smoke, which runs unattended.
        report_fatal_error(english(TextId::EditorRunFailed, {application_title(), shell.error()}),
                           FatalErrorBox::Allowed, err);
        return 1;
    }
    return 0;
}

// Merges the lambdas into one visitor. The using-declaration brings in every operator(), so the
// overload matching each variant alternative is chosen.
template <class... Fs>
struct Overloaded : Fs... {
    using Fs::operator()...;
};

}  // namespace

// Opens at 1280 by 800 and cannot be shrunk below 900 by 600.
WindowOptions editor_window_options() {
    return WindowOptions{
        .title = std::string{application_title()},
        .application_id = "com.velmora.AntennaEditor",
        .inner_width = 1280,
        .inner_height = 800,
        .min_inner_width = 900,
        .min_inner_height = 600,
    };
}

// Frame 1 draws in the starting mode and then switches to Engineer, frame 2 draws Engineer mode,
// and frame 3 onwards sends the close. Capping the counter at 255 keeps it from wrapping round,
// however many frames come after the close.
void update_native_smoke_frame(NativeSmokeApp& smoke, FrameContext& context) {
    update_editor_frame(smoke.app, context);
    if (smoke.frame_counter < 255) ++smoke.frame_counter;
    if (smoke.frame_counter == 1) {
        set_ui_mode(smoke.app, UiMode::Engineer);
        context.request_repaint();
    } else if (smoke.frame_counter == 2) {
        context.request_repaint();
    } else {
        context.send_close();
    }
}

// The message always goes to `err`. The box only appears when Allowed, and its result is
// discarded.
void report_fatal_error(std::string_view message, FatalErrorBox box, std::FILE* err) {
    std::string line(message);
    line += '\n';
    write_text(err, line);
    std::fflush(err);
    if (box == FatalErrorBox::Allowed) {
        (void)dialogs::show_error_message_box(application_title(), message);
    }
}

// Fails when generation fails, and also when the default document yields any wires. Success prints
// one line, for example "revision=R components=C generated_wires=0" after the tag.
int report_smoke_outcome(const domain::AntennaDocument& document,
                         const domain::Result<domain::GeneratedGeometry>& generated, std::FILE* out, std::FILE* err) {
    std::string line;
    if (!generated) {
        line = english(TextId::SmokeTestFailed, {application_title(), generated.error().detail}) + "\n";
        write_text(err, line);
        std::fflush(err);
        return 1;
    }
    if (!generated->wires.empty()) {
        line = english(TextId::SmokeTestGeneratedWires,
                       {application_title(), domain::decimal_text(generated->wires.size())}) +
               "\n";
        write_text(err, line);
        std::fflush(err);
        return 1;
    }
    line = "ORVEX_ANTENNA_EDITOR_SMOKE_OK revision=" + domain::decimal_text(document.revision) +
           " components=" + domain::decimal_text(document.components.size()) +
           " generated_wires=" + domain::decimal_text(generated->wires.size()) + "\n";
    write_text(out, line);
    std::fflush(out);
    return 0;
}

// Options are recognised only until "--", after which every argument is a path, even "-x". Help
// returns as soon as it is seen. Example: "-h --bogus" gives help, while "--smoke --smoke -h"
// gives an error at the second smoke.
StartupCommand parse_startup_command(std::span<const std::string> args) {
    bool smoke = false;
    bool native_smoke = false;
    bool paths_only = false;
    std::optional<std::string> project_path;

    for (const std::string& arg : args) {
        if (!paths_only) {
            if (arg == "-h" || arg == "--help") return {StartupCommand::Help{}};
            if (arg == "--smoke-test" || arg == "--smoke") {
                if (smoke) return {StartupCommand::Error{std::string{english(TextId::CommandLineSmokeTwice)}}};
                smoke = true;
                continue;
            }
            if (arg == "--native-smoke") {
                if (native_smoke) {
                    return {StartupCommand::Error{std::string{english(TextId::CommandLineNativeSmokeTwice)}}};
                }
                native_smoke = true;
                continue;
            }
            if (arg == "--") {
                paths_only = true;
                continue;
            }
            // The lossy UTF-8 text is used only for the option check and the message; the stored
            // path is the raw argument. A lone "-" counts as an unknown option.
            const std::string text = app::lossy_utf8(arg);
            if (!text.empty() && text.front() == '-') {
                return {StartupCommand::Error{english(TextId::CommandLineUnknownOption, {text})}};
            }
        }
        // Only one project path is allowed; a second one is an error.
        if (project_path) return {StartupCommand::Error{std::string{english(TextId::CommandLineSecondProjectPath)}}};
        project_path = arg;
    }

    // Conflicts between options are checked only after every argument has been read.
    if (smoke && native_smoke) {
        return {StartupCommand::Error{std::string{english(TextId::CommandLineSmokesCombined)}}};
    }
    if ((smoke || native_smoke) && project_path) {
        return {StartupCommand::Error{std::string{english(TextId::CommandLineSmokeWithPath)}}};
    }
    if (smoke) return {StartupCommand::SmokeTest{}};
    if (native_smoke) return {StartupCommand::NativeSmoke{}};
    return {StartupCommand::Run{std::move(project_path)}};
}

std::string_view usage_text() noexcept { return english(TextId::CommandLineUsage); }

// Each alternative maps to its own exit code, and help always returns 0.
int run_editor(std::span<const std::string> args, std::FILE* out, std::FILE* err) {
    const StartupCommand command = parse_startup_command(args);
    return std::visit(
        Overloaded{
            [&](const StartupCommand::Help&) { return show_help(out); },
            [&](const StartupCommand::SmokeTest&) { return run_smoke_test(out, err); },
            [&](const StartupCommand::NativeSmoke&) { return run_native_smoke(out, err); },
            [&](const StartupCommand::Run& run) { return run_window(run.project_path, err); },
            [&](const StartupCommand::Error& error) { return report_command_line_error(err, error.message); },
        },
        command.value);
}

}  // namespace orvex::editor
