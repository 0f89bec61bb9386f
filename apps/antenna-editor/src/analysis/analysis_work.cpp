/*
 * Bridges the frame loop and the analysis commands: polling background work, showing what it
 * reports, asking for repaints while work runs, and running Calculate and Cancel as editor
 * commands.
 */
#include "orvex/app/analysis/analysis_commands.hpp"
#include "orvex/app/analysis/background_poll.hpp"
#include "orvex/editor/analysis/analysis_views.hpp"

namespace orvex::editor {

void poll_analysis_work(EditorApp& app, FrameContext& context) {
    show_outcome(app, app::poll_background_work(app.analysis, live_document(app).document().revision));
    // Without this the shell would sleep until input and progress would not be drawn.
    if (app::is_analysis_work_running(app.analysis)) context.request_repaint(app::ANALYSIS_REPAINT_DELAY);
}

void calculate_for_mode(EditorApp& app) { run_editor_command(app, {app::EditorCommand::Calculate{}}); }

void cancel_analysis(EditorApp& app) { run_editor_command(app, {app::EditorCommand::CancelWork{}}); }

app::FrequencyTextUnit preferred_frequency_unit(const EditorApp& app) noexcept {
    return app::preferred_frequency_unit(app.applied_suite_settings);
}

}  // namespace orvex::editor
