// The set-up window's content as data: rows, enabled buttons and tooltips.

#include "orvex/app/analysis/calculation_setup.hpp"

#include <gtest/gtest.h>

namespace orvex::app {
namespace {

using io::UiLanguage;

TEST(CalculationSetup, BasicWithoutPackagedEngine) {
    AnalysisRuntime runtime;
    runtime.packaged_opennec_problem = "The packaged engine \"/x/onec\", which is not a regular file";
    const CalculationSetupView view =
        build_calculation_setup_view(runtime, 14.2e6, '.', true, domain::FrequencyUnit::Megahertz, UiLanguage::English);
    EXPECT_EQ(view.texts.title, "Frequency sweep");
    EXPECT_EQ(view.packaged_value, "Packaged OpenNEC unavailable — rebuild or reinstall Quensa");
    EXPECT_EQ(view.packaged_problem, runtime.packaged_opennec_problem);
    EXPECT_FALSE(view.show_calculate_single);
    EXPECT_FALSE(view.start_sweep_enabled);
    EXPECT_EQ(view.start_sweep_tooltip, "Packaged OpenNEC is required for a physical Basic sweep.");
    EXPECT_EQ(view.active_frequency, "14.200 MHz");
}

TEST(CalculationSetup, BasicWithEngineShowsThePathThatRuns) {
    AnalysisRuntime runtime;
    runtime.packaged_opennec_path = "/opt/orvex/solver/opennec/onec";
    const CalculationSetupView view = build_calculation_setup_view(runtime, 14.2e6, ',', true,
                                                                   domain::FrequencyUnit::Kilohertz,
                                                                   UiLanguage::Ukrainian);
    EXPECT_EQ(view.texts.title, "Частотний прохід");
    EXPECT_EQ(view.packaged_value, "Пакетний OpenNEC — фізичний розрахунок");
    EXPECT_EQ(view.packaged_path, "/opt/orvex/solver/opennec/onec");
    EXPECT_TRUE(view.start_sweep_enabled);
    EXPECT_FALSE(view.start_sweep_tooltip.has_value());
    EXPECT_EQ(view.active_frequency, "14200 kHz");
}

TEST(CalculationSetup, EngineerChoiceShowsPathRowOrWarning) {
    AnalysisRuntime runtime;
    runtime.backend_choice = BackendChoice::FakeSolver;
    CalculationSetupView view =
        build_calculation_setup_view(runtime, 14.2e6, '.', false, domain::FrequencyUnit::Megahertz, UiLanguage::English);
    EXPECT_EQ(view.texts.title, "Calculation setup");
    EXPECT_TRUE(view.show_fake_warning);
    EXPECT_FALSE(view.show_path_row);
    EXPECT_TRUE(view.show_calculate_single && view.calculate_single_enabled && view.start_sweep_enabled);

    runtime.backend_choice = BackendChoice::OpenNec;
    view = build_calculation_setup_view(runtime, 14.2e6, '.', false, domain::FrequencyUnit::Megahertz,
                                        UiLanguage::English);
    EXPECT_TRUE(view.show_path_row);
    EXPECT_FALSE(view.show_fake_warning);
}

TEST(CalculationSetup, BrowseReplacesThePathOnlyWhenAFileWasPicked) {
    AnalysisRuntime runtime;
    runtime.opennec_path_text = "/typed/onec";
    apply_browsed_opennec_path(runtime, std::nullopt);
    EXPECT_EQ(runtime.opennec_path_text, "/typed/onec");
    apply_browsed_opennec_path(runtime, std::filesystem::path("/picked/o\xffnec"));
    EXPECT_EQ(runtime.opennec_path_text, "/picked/o\xEF\xBF\xBDnec");
}

}  // namespace
}  // namespace orvex::app
