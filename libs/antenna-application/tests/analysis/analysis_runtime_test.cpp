// The runtime's frequency texts, sweep defaults, the set-up window's opening
// rule, the reset after a transition and the lookup of the packaged engine.

#include "orvex/app/analysis/analysis_runtime.hpp"
#include "orvex/app/analysis/calculation_dispatch.hpp"

#include "orvex/domain/document/document.hpp"
#include "orvex/platform/temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace orvex::app {
namespace {

namespace fs = std::filesystem;
using domain::FrequencyUnit;

domain::LiveDocument live_at(double hertz) {
    domain::AntennaDocument document = domain::new_default_document(domain::DEFAULT_DISPLAY_UNITS);
    document.simulation.active_frequency = domain::new_frequency(hertz).value();
    return domain::new_live_document(std::move(document));
}

TEST(FrequencyText, UnitsAndSeparators) {
    const struct {
        double hertz;
        char separator;
        FrequencyTextUnit unit;
        const char* text;
    } cases[] = {
        {12.2e6, '.', FrequencyUnit::Megahertz, "12.200 MHz"}, {12.2e6, ',', FrequencyUnit::Megahertz, "12,200 MHz"},
        {12.2e6, '.', FrequencyUnit::Kilohertz, "12200 kHz"},  {7.05e6, ',', FrequencyUnit::Megahertz, "7,050 MHz"},
        {7.05e6, ',', FrequencyUnit::Kilohertz, "7050 kHz"},    {1.5e9, ',', FrequencyUnit::Gigahertz, "1,5 GHz"},
        {14.2e6, '.', FrequencyUnit::Hertz, "14200000 Hz"},     {14.2e6, '.', std::nullopt, "14200000 Hz"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format_frequency_text(c.hertz, c.separator, c.unit), c.text) << c.text;
}

TEST(FrequencyText, DefaultSweepRangeIsAtMostTwoMegahertzEachSide) {
    using Texts = std::pair<std::string, std::string>;
    EXPECT_EQ(default_sweep_range_texts(14.2e6, '.', FrequencyUnit::Megahertz), Texts("12.200 MHz", "16.200 MHz"));
    EXPECT_EQ(default_sweep_range_texts(3.5e6, '.', FrequencyUnit::Megahertz), Texts("1.750 MHz", "5.250 MHz"));
    EXPECT_EQ(default_sweep_range_texts(1.0e6, '.', FrequencyUnit::Megahertz), Texts("0.500 MHz", "1.500 MHz"));
    EXPECT_EQ(default_sweep_range_texts(100.0e6, '.', FrequencyUnit::Megahertz), Texts("98.000 MHz", "102.000 MHz"));
}

TEST(AnalysisRuntimeSweepTexts, CreationPresetAndWindowOpening) {
    const domain::LiveDocument live = live_at(14.2e6);
    AnalysisRuntime runtime = create_analysis_runtime_with_engine(live, std::nullopt);
    EXPECT_EQ(runtime.sweep_start_text, "12.200 MHz");
    EXPECT_EQ(runtime.sweep_stop_text, "16.200 MHz");
    EXPECT_EQ(runtime.sweep_points_text, "51");
    EXPECT_EQ(runtime.selected_tab, AnalysisTab::Summary);
    EXPECT_FALSE(runtime.setup_window_open);

    // A wizard range survives the first opening, not the second.
    runtime.sweep_points_text = "11";
    reset_sweep_fields(runtime, 7.0e6, 7.3e6, ',', FrequencyUnit::Megahertz);
    EXPECT_EQ(runtime.sweep_start_text, "7,000 MHz");
    EXPECT_EQ(runtime.sweep_points_text, "51");
    EXPECT_TRUE(runtime.sweep_range_preset);
    open_calculation_setup_window(runtime, 14.2e6, ',', FrequencyUnit::Kilohertz);
    EXPECT_TRUE(runtime.setup_window_open);
    EXPECT_FALSE(runtime.sweep_range_preset);
    EXPECT_EQ(runtime.sweep_stop_text, "7,300 MHz");
    // Opening an open window changes nothing.
    open_calculation_setup_window(runtime, 14.2e6, ',', FrequencyUnit::Kilohertz);
    EXPECT_EQ(runtime.sweep_stop_text, "7,300 MHz");
    runtime.setup_window_open = false;
    runtime.sweep_points_text = "101";
    open_calculation_setup_window(runtime, 14.2e6, ',', FrequencyUnit::Kilohertz);
    EXPECT_EQ(runtime.sweep_start_text, "12200 kHz");
    EXPECT_EQ(runtime.sweep_stop_text, "16200 kHz");
    EXPECT_EQ(runtime.sweep_points_text, "101");
}

TEST(AnalysisRuntimeReset, KeepsTheUsersChoicesAndDropsTheRest) {
    const domain::LiveDocument live = live_at(14.2e6);
    AnalysisRuntime runtime = create_analysis_runtime_with_engine(live, fs::path("/opt/onec"));
    const domain::ObjectId old_context = runtime.analysis_context_id;
    runtime.sweep_start_text = "1 MHz";
    runtime.backend_choice = BackendChoice::FakeSolver;
    runtime.selected_tab = AnalysisTab::Power;
    runtime.result_cursor = ResultCursor{old_context, 1.0};
    runtime.sweep_range_preset = true;
    runtime.swr_reference_lines = {false, true, false};

    reset_analysis_for_new_context(runtime, live);
    EXPECT_NE(runtime.analysis_context_id, old_context);
    EXPECT_FALSE(runtime.result_cursor.has_value());
    EXPECT_FALSE(runtime.sweep_range_preset);
    EXPECT_EQ(runtime.sweep_start_text, "1 MHz");
    EXPECT_EQ(runtime.backend_choice, BackendChoice::FakeSolver);
    EXPECT_EQ(runtime.opennec_path_text, "/opt/onec");
    EXPECT_EQ(runtime.selected_tab, AnalysisTab::Power);
    EXPECT_EQ(runtime.swr_reference_lines, (std::array<bool, 3>{false, true, false}));
}

TEST(PackagedEngine, OnlyAnAbsoluteRunnableRegularFileIsTaken) {
    const platform::TempDir dir = platform::create_temp_dir({}, "orvex-engine-").value();
    const fs::path program = dir.path() / "engine";
    std::ofstream(program) << "#!/bin/sh\nexit 0\n";
    fs::permissions(program, fs::perms::owner_all);
    const fs::path plain = dir.path() / "plain";
    std::ofstream(plain) << "#!/bin/sh\n";

    const PackagedEngine found = check_packaged_engine(program, true);
    EXPECT_EQ(found.path, program);
    EXPECT_EQ(found.problem, "");

    const struct {
        fs::path candidate;
        const char* problem;
    } refused[] = {
        {"relative/onec", "which is not an absolute path"},
        {dir.path() / "absent", "which is not a regular file"},
        {dir.path(), "which is not a regular file"},
        {plain, "which is not an executable program"},
    };
    for (const auto& c : refused) {
        const PackagedEngine engine = check_packaged_engine(c.candidate, true);
        EXPECT_FALSE(engine.path.has_value()) << c.candidate;
        EXPECT_TRUE(engine.problem.starts_with("ORVEX_ANTENNA_OPENNEC_EXECUTABLE names ")) << engine.problem;
        EXPECT_TRUE(engine.problem.ends_with(c.problem)) << engine.problem;
    }
    EXPECT_TRUE(check_packaged_engine("relative", false).problem.starts_with("The packaged engine "));

    // The variable wins over the program's folder, and a runtime made from
    // a refused one keeps the reason.
    ASSERT_EQ(::setenv("ORVEX_ANTENNA_OPENNEC_EXECUTABLE", "relative/onec", 1), 0);
    const AnalysisRuntime runtime = create_analysis_runtime(live_at(14.2e6));
    EXPECT_FALSE(runtime.packaged_opennec_path.has_value());
    EXPECT_EQ(runtime.backend_choice, BackendChoice::FakeSolver);
    EXPECT_EQ(runtime.packaged_opennec_problem,
              "ORVEX_ANTENNA_OPENNEC_EXECUTABLE names \"relative/onec\", which is not an absolute path");
    ASSERT_EQ(::setenv("ORVEX_ANTENNA_OPENNEC_EXECUTABLE", program.c_str(), 1), 0);
    EXPECT_EQ(locate_packaged_engine().path, program);
    ASSERT_EQ(::unsetenv("ORVEX_ANTENNA_OPENNEC_EXECUTABLE"), 0);
}

}  // namespace
}  // namespace orvex::app
