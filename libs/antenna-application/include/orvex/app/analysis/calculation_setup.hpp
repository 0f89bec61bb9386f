#pragma once

#include "orvex/app/analysis/analysis_runtime.hpp"
#include "orvex/io/settings/editor_settings.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orvex::app {

// ---------------------------------------------------------------------------
// The Calculation setup window ("Frequency sweep" in Basic mode) as data:
// its texts in the interface language, which rows and buttons it shows and
// which are enabled. The window keeps no state; it edits the runtime.
// ---------------------------------------------------------------------------

struct CalculationSetupTexts {
    std::string_view title;
    std::string_view backend_caption;        // Basic: "Backend: "
    std::string_view packaged_available;     // Basic, engine found
    std::string_view packaged_unavailable;   // Basic, none found
    std::string_view engine_path_caption;    // Basic: the program that will run
    std::string_view backend_label;          // Engineer
    std::string_view fake_solver_choice;
    std::string_view opennec_choice;
    std::string_view fake_solver_warning;    // the theme's warning colour
    std::string_view path_label;
    std::string_view browse;
    std::string_view active_frequency_caption;
    std::string_view start;
    std::string_view stop;
    std::string_view points;
    std::string_view sweep_note;             // dimmed
    std::string_view calculate_single;
    std::string_view start_sweep;
    std::string_view cancel_work;
    std::string_view needs_packaged_engine;  // tooltip: no engine, nothing running
    std::string_view already_running;        // tooltip: work running
};

[[nodiscard]] CalculationSetupTexts calculation_setup_texts(bool basic, io::UiLanguage language) noexcept;

// The window's content for this frame, before any of its buttons is pressed.
struct CalculationSetupView {
    CalculationSetupTexts texts;
    bool basic = false;
    // Basic: the packaged engine's value text, its path and, when there is
    // none, the reason.
    std::string_view packaged_value;
    std::string packaged_path;
    std::string packaged_problem;
    // Engineer: the path row (OpenNEC chosen) or the warning (Fake Solver).
    bool show_path_row = false;
    bool show_fake_warning = false;
    std::string active_frequency;  // "14.200 MHz"
    bool show_calculate_single = false;
    bool calculate_single_enabled = false;
    bool start_sweep_enabled = false;
    std::optional<std::string_view> start_sweep_tooltip;  // while disabled
};

[[nodiscard]] CalculationSetupView build_calculation_setup_view(const AnalysisRuntime& runtime,
                                                                double active_frequency_hz, char separator,
                                                                bool basic, FrequencyTextUnit unit,
                                                                io::UiLanguage language);

// A file picked with Browse replaces the path text; a cancelled dialog
// (none) leaves it.
void apply_browsed_opennec_path(AnalysisRuntime& runtime, const std::optional<std::filesystem::path>& picked);

}  // namespace orvex::app
