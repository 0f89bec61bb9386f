#include "orvex/app/pattern/pattern_polar_grid.hpp"

#include "orvex/app/results/result_charts_model.hpp"

#include "rf_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvex::app {
namespace {

using namespace orvex::app::testing;

constexpr double RAD = 0.017453292519943295;
const ObjectId RECORD = object_id("40000000-0000-4000-8000-00000000000a");

// A horizon ring every 10 degrees: the first sample at the peak, the next
// ones at the given levels below it (dB), the rest at -60 dB.
solver::RadiationPattern ring(const std::vector<double>& below_peak_db, std::optional<double> peak_dbi) {
    solver::RadiationPattern pattern;
    for (int k = 0; k < 36; ++k) {
        const auto index = static_cast<std::size_t>(k);
        const double relative = k == 0                           ? 0.0
                                : index <= below_peak_db.size() ? below_peak_db[index - 1]
                                                                 : -60.0;
        solver::PatternSample sample;
        sample.absolute = peak_dbi.has_value();
        sample.relative_db = relative;
        sample.gain_db = peak_dbi.value_or(0.0) + relative;
        sample.azimuth_rad = 10.0 * k * RAD;
        pattern.samples.push_back(sample);
    }
    return pattern;
}

PatternCut cut_of(const solver::RadiationPattern& pattern, double floor_db, bool linear, bool absolute) {
    const MeasurementEntry entry{make_rf_provenance(context_at(), AnalysisOperation::SingleFrequency), RECORD,
                                 FREQUENCY, &pattern};
    return build_pattern_cut({entry}, PatternCutRequest{0.0, floor_db, false, linear, absolute}).value();
}

std::vector<std::string> labels(const PolarGrid& grid) {
    std::vector<std::string> out;
    for (const PolarRing& r : grid.rings) out.push_back(r.label);
    return out;
}

// The level (dB) of a ring's label, from its value on the cut's scale.
double level_of(double value, bool linear) { return linear ? 10.0 * std::log10(value) : value; }

TEST(PatternPolarGrid, RingsAtRoundLevelsOfTheScaleWithTheReferenceOutside) {
    struct Case {
        double floor_db;
        bool linear;
        std::optional<double> peak_dbi;  // absolute gains when present
        std::vector<std::string> rings;  // inner to outer
        std::vector<double> values;      // the inner rings' levels on the scale
    };
    const std::vector<Case> cases{
        {-40.0, false, std::nullopt, {"-30 dB", "-20 dB", "-10 dB", "0 dB"}, {-30, -20, -10}},
        {-30.0, false, std::nullopt, {"-20 dB", "-10 dB", "0 dB"}, {-20, -10}},
        {-10.0, false, std::nullopt, {"-8 dB", "-6 dB", "-4 dB", "-2 dB", "0 dB"}, {-8, -6, -4, -2}},
        {-120.0, false, std::nullopt, {"-100 dB", "-50 dB", "0 dB"}, {-100, -50}},
        // Absolute: round dBi levels, the peak outside; -30 dBi would crowd the centre.
        {-40.0, false, 7.44, {"-20 dBi", "-10 dBi", "0 dBi", "7.44 dBi"}, {-20, -10, 0}},
        // 0 dBi lies too near a peak of 1 dBi for a label of its own.
        {-40.0, false, 1.0, {"-30 dBi", "-20 dBi", "-10 dBi", "1.00 dBi"}, {-30, -20, -10}},
        // Linear power: fractions of the peak, or gain ratios.
        {-40.0, true, std::nullopt, {"0.2", "0.4", "0.6", "0.8", "1.0"}, {0.2, 0.4, 0.6, 0.8}},
        {-40.0, true, 7.44, {"2", "4", "5.55"}, {2, 4}},
        {-40.0, true, -20.0, {"0.002", "0.004", "0.006", "0.008", "0.010"}, {0.002, 0.004, 0.006, 0.008}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rings.back());
        const bool absolute = c.peak_dbi.has_value();
        // A sample at each ring's level, to compare with where the cut plots it.
        std::vector<double> below;
        for (const double value : c.values) below.push_back(level_of(value, c.linear) - c.peak_dbi.value_or(0.0));
        const auto pattern = ring(below, c.peak_dbi);
        const PatternCut cut = cut_of(pattern, c.floor_db, c.linear, absolute);
        const PolarGrid grid = pattern_polar_grid(cut, UiLanguage::English);
        ASSERT_EQ(labels(grid), c.rings);
        ASSERT_EQ(grid.rings.size(), c.values.size() + 1);
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            EXPECT_FALSE(grid.rings[i].outer);
            EXPECT_NEAR(grid.rings[i].radius, *cut.series[0].points[i + 1].radius, 1e-9) << c.rings[i];
            if (i > 0) {
                EXPECT_GT(grid.rings[i].radius, grid.rings[i - 1].radius);
            }
        }
        EXPECT_TRUE(grid.rings.back().outer);
        EXPECT_EQ(grid.rings.back().radius, 1.0);
        EXPECT_NEAR(*cut.series[0].points[0].radius, 1.0, 1e-12);  // the peak on the outer ring
    }
}

TEST(PatternPolarGrid, SpokesEveryThirtyDegreesAndTheSameWordsInUkrainian) {
    const auto pattern = ring({}, std::nullopt);
    const PatternCut cut = cut_of(pattern, -40.0, false, false);
    const PolarGrid english = pattern_polar_grid(cut, UiLanguage::English);
    ASSERT_EQ(english.spokes.size(), 12U);
    EXPECT_EQ(english.spokes[0], (PolarSpoke{0.0, "0°"}));
    EXPECT_EQ(english.spokes[3], (PolarSpoke{90.0, "90°"}));
    EXPECT_EQ(english.spokes[11], (PolarSpoke{330.0, "330°"}));
    const PolarGrid ukrainian = pattern_polar_grid(cut, UiLanguage::Ukrainian);
    EXPECT_EQ(labels(ukrainian), labels(english));
    EXPECT_EQ(ukrainian.spokes, english.spokes);
}

TEST(PatternPolarGrid, ItemsStayOutOfTheLegendAndTheHoverAndLabelOutwardOrInward) {
    const auto pattern = ring({}, std::nullopt);
    const PolarGrid grid = pattern_polar_grid(cut_of(pattern, -40.0, false, false), UiLanguage::English);
    const PlotColour line{0.5F, 0.5F, 0.5F, 1.0F};
    const PlotColour ink{0.1F, 0.1F, 0.1F, 1.0F};
    const std::vector<PlotItem> items = polar_grid_items(grid, line, ink);
    ASSERT_EQ(items.size(), 2 * grid.rings.size() + 2 * grid.spokes.size());
    std::size_t texts = 0;
    for (const PlotItem& item : items) {
        EXPECT_TRUE(item.name.empty());
        EXPECT_FALSE(item.hoverable);
        ASSERT_TRUE(item.colour);
        for (const PlotPoint& p : item.points) EXPECT_LE(std::hypot(p.x, p.y), 1.0 + 1e-12);
        if (item.kind == PlotItemKind::Text) {
            ++texts;
            EXPECT_EQ(*item.colour, ink);
        }
    }
    EXPECT_EQ(texts, grid.rings.size() + grid.spokes.size());
    // The outer ring in the line colour, the 0° label out to the right of
    // its spoke's end, the ring labels inside their rings.
    EXPECT_EQ(items[grid.rings.size() - 1].colour, line);
    EXPECT_EQ(items[0].points.size(), smith_circle_points_count);
    const PlotItem& zero = items[grid.rings.size() + grid.spokes.size()];
    EXPECT_EQ(zero.text, "0°");
    EXPECT_EQ(zero.points[0], (PlotPoint{1.0, 0.0}));
    EXPECT_FLOAT_EQ(zero.text_pivot.x, 0.0F);
    EXPECT_FLOAT_EQ(zero.text_pivot.y, 0.5F);
    EXPECT_GT(zero.text_offset.x, 0.0F);
    const PlotItem& outer_label = items.back();
    EXPECT_EQ(outer_label.text, "0 dB");
    EXPECT_NEAR(std::hypot(outer_label.points[0].x, outer_label.points[0].y), 1.0, 1e-12);
    // Inward from the lower left is up and to the right on the screen.
    EXPECT_GT(outer_label.text_offset.x, 0.0F);
    EXPECT_LT(outer_label.text_offset.y, 0.0F);
}

TEST(PatternPolarGrid, TheChartShowsTheWholeGridWithoutXYAxes) {
    const auto pattern = ring({}, std::nullopt);
    const PolarGrid grid = pattern_polar_grid(cut_of(pattern, -40.0, false, false), UiLanguage::English);
    // Seven pixels a byte: "330°" is the widest spoke label, five bytes.
    const PlotTextMetrics metrics{[](std::string_view text) { return 7.0F * static_cast<float>(text.size()); }, 13.0F};
    const PlotSpec spec = pattern_cut_chart_spec(grid, metrics);
    EXPECT_EQ(spec.id, "antenna_pattern_2d_plot");
    EXPECT_EQ(spec.height, 310.0F);
    EXPECT_TRUE(spec.equal_aspect);
    EXPECT_TRUE(spec.legend);
    EXPECT_FALSE(spec.rectangular_grid);
    // The outer ring, with room round it for a label and its gap.
    EXPECT_EQ(spec.default_x, (PlotRange{-1.0, 1.0}));
    EXPECT_EQ(spec.default_y, spec.default_x);
    EXPECT_EQ(spec.default_padding, (PlotScreenPoint{35.0F + 6.0F, 13.0F + 6.0F}));
    ASSERT_TRUE(spec.hover_label);
    EXPECT_FALSE(spec.hover_label("Measurement R1", {0.3, 0.2}));
}

}  // namespace
}  // namespace orvex::app
