#pragma once

#include "orvex/app/analysis/analysis_runtime.hpp"
#include "orvex/app/measurements/measurement_rows.hpp"
#include "orvex/app/results/result_card_model.hpp"
#include "orvex/app/measurements/result_export_command.hpp"
#include "orvex/app/results/rf_projection.hpp"
#include "orvex/editor/ui/editor_app.hpp"
#include "orvex/editor/ui/window_shell.hpp"

#include <optional>
#include <string_view>
#include <vector>

namespace orvex::editor {

// The analysis side of every frame: shows what the workers reported, each
// event a message, and keeps the frames coming quickly while work runs.
void poll_analysis_work(EditorApp& app, FrameContext& context);

// F5, the toolbar and the Simulation menu: the calculation of the mode.
void calculate_for_mode(EditorApp& app);

// Escape, the toolbar, the Simulation menu and the set-up window: stops all
// running work and says so.
void cancel_analysis(EditorApp& app);

// The unit of the analysis area's frequency texts, from the suite settings.
[[nodiscard]] app::FrequencyTextUnit preferred_frequency_unit(const EditorApp& app) noexcept;

// The analysis area inside the messages panel: tabs, then the chosen view.
void show_analysis_panel(EditorApp& app);
void show_analysis_tabs(bool basic, UiLanguage language, app::AnalysisTab& selected);
void show_basic_result_card(const app::RfResultView& view, const std::vector<app::FeedLabel>& labels,
                            char separator, UiLanguage language);
// The chosen tab's view; the Measurements tab may ask for a restore.
[[nodiscard]] app::RestoreRequest show_result_views(EditorApp& app, app::AnalysisTab tab,
                                                    const app::RfResultView& view,
                                                    const std::vector<app::FeedLabel>& labels);
// One row per recorded calculation: a toggle that marks it for comparison in
// `selection`, and "Restore model".
void show_measurement_list(const app::MeasurementHistory& history, std::vector<domain::ObjectId>& selection,
                           UiLanguage language, app::RestoreRequest& restore);
// The Measurements tab: the list, the stored selection and its text.
[[nodiscard]] app::RestoreRequest show_measurement_history(app::MeasurementHistory& history, UiLanguage language);

// Blocks of text as the card and the summary build them.
void show_card_blocks(const std::vector<app::CardBlock>& blocks, const char* facts_grid_id);

// One caption and value row of a two-column grid.
void show_fact_row(std::string_view caption, std::string_view value);
void show_exact_result_table(UiLanguage language, const std::vector<app::ResultRow>& rows,
                             std::optional<app::ResultCursor>& cursor);
void show_power_table(UiLanguage language, const std::vector<app::PowerBudgetRow>& rows,
                      const std::vector<app::FeedLabel>& labels);

// The Calculation setup window ("Frequency sweep" in Basic mode), while open.
void show_calculation_setup_window(EditorApp& app);

}  // namespace orvex::editor
