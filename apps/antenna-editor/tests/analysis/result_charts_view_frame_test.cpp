// The SWR, R / X and Smith tabs through the editor's real frame: a sweep of
// the real engine, clicks on the charts, and data no chart should choke on.

#include "analysis_scenes.hpp"
#include "frame_harness.hpp"

#include "orvex/app/analysis/analysis_commands.hpp"
#include "orvex/app/analysis/background_poll.hpp"
#include "orvex/app/results/result_charts_model.hpp"
#include "orvex/domain/document/editing.hpp"
#include "orvex/editor/analysis/analysis_views.hpp"
#include "orvex/editor/analysis/plot_widget.hpp"
#include "orvex/editor/analysis/result_charts_view.hpp"
#include "orvex/solver/contract/results.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>
#include <limits>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

// Points are written with only the fields a case needs.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace orvex::editor {
namespace {

using testing::FrameHarness;

const domain::ObjectId FEED = domain::parse_object_id("00000000-0000-4000-8000-00000000f0a1").value();

class ChartFrames : public ::testing::Test {
protected:
    void SetUp() override { plot::set_plot_recorder(&plots_); }
    void TearDown() override { plot::set_plot_recorder(nullptr); }

    // One frame of the editor; the plots of the last frame only.
    void frame(FrameHarness& h) {
        plots_.clear();
        h.frame();
    }

    [[nodiscard]] const plot::RecordedPlot* plot_starting(std::string_view prefix) const {
        for (const plot::RecordedPlot& p : plots_.plots())
            if (p.id.starts_with(prefix)) return &p;
        return nullptr;
    }

    plot::PlotRecorder plots_;
};

std::size_t items_named(const plot::RecordedPlot& plot, std::string_view name) {
    std::size_t count = 0;
    for (const app::PlotItem& item : plot.items) count += item.name == name ? 1 : 0;
    return count;
}

const app::PlotItem* item_named(const plot::RecordedPlot& plot, std::string_view name) {
    for (const app::PlotItem& item : plot.items)
        if (item.name == name) return &item;
    return nullptr;
}

// A label of the last frame that starts with `prefix`.
std::string label_starting(const FrameHarness& h, std::string_view prefix) {
    for (const ui::RecordedItem& item : h.recorded_items())
        if (item.label.starts_with(prefix)) return item.label;
    return {};
}

void run_sweep(FrameHarness& h) {
    ASSERT_TRUE(domain::replace_live_document(h.app().session.live_document, dipole_over_real_ground(), true));
    h.frame();
    h.click_menu("Simulation", "Frequency Sweep…");
    h.frame();  // a new window shows its content from its second frame
    ASSERT_EQ(h.app().analysis.sweep_points_text, "51");
    h.click_item("Start sweep");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (app::is_analysis_work_running(h.app().analysis) && std::chrono::steady_clock::now() < deadline) {
        h.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    h.frame();
    ASSERT_EQ(h.app().status_line, "frequency-sweep result published.");
}

TEST_F(ChartFrames, RealSweepDrawsTheChartsAndAClickMovesTheCursor) {
    FrameHarness h;
    ASSERT_TRUE(h.app().analysis.packaged_opennec_path.has_value()) << h.app().analysis.packaged_opennec_problem;
    run_sweep(h);
    set_ui_mode(h.app(), UiMode::Engineer);
    h.app().analysis.selected_tab = app::AnalysisTab::Swr;
    frame(h);
    frame(h);

    const plot::RecordedPlot* swr = plot_starting("antenna_swr_plot");
    ASSERT_NE(swr, nullptr);
    EXPECT_FALSE(label_starting(h, "SWR chart — keyboard focus target").empty());
    EXPECT_EQ(label_starting(h, "SWR chart text alternative:"),
              "SWR chart text alternative: 51 finite samples, 0 explicit gap(s), 0 infinite sample(s); stale=false, "
              "incomplete=false. Exact values are in Exact table.");
    ASSERT_EQ(items_named(*swr, "Feed · F1"), 1U);
    const app::PlotItem* samples = item_named(*swr, "Feed · F1 samples");
    ASSERT_NE(samples, nullptr);
    EXPECT_EQ(samples->points.size(), 51U);
    EXPECT_EQ(items_named(*swr, "SWR 2 reference"), 1U);
    EXPECT_EQ(items_named(*swr, "Selected"), 0U);
    EXPECT_NEAR(swr->layout.limits.x.min, 12.0, 0.05);  // 12.2 to 16.2 MHz with 5 %
    EXPECT_NEAR(swr->layout.limits.x.max, 16.4, 0.05);
    // The resonance of a half-wave dipole sits near the centre of the sweep.
    const auto lowest = std::min_element(samples->points.begin(), samples->points.end(),
                                         [](const app::PlotPoint& a, const app::PlotPoint& b) { return a.y < b.y; });
    EXPECT_GT(lowest->x, 13.0);
    EXPECT_LT(lowest->x, 15.0);

    // A click at 13.0 MHz (a sample of the sweep) moves the cursor there.
    const app::PlotTransform& t = swr->layout.transform;
    const ImVec2 at(t.x.to_pixel(13.0), (swr->layout.area.min.y + swr->layout.area.max.y) / 2.0F);
    ASSERT_TRUE(swr->layout.area.contains({at.x, at.y}));
    plots_.clear();
    h.click(at);
    ASSERT_TRUE(h.app().analysis.result_cursor.has_value());
    EXPECT_EQ(h.app().analysis.result_cursor->feed_id, FEED);
    EXPECT_NEAR(h.app().analysis.result_cursor->frequency_hz, 13.0e6, 1.0);
    frame(h);
    const app::PlotItem* selected = item_named(*plot_starting("antenna_swr_plot"), "Selected");
    ASSERT_NE(selected, nullptr);
    EXPECT_NEAR(selected->points[0].x, 13.0, 1e-6);

    // R / X: resistance and dashed reactance, the same cursor line.
    h.app().analysis.selected_tab = app::AnalysisTab::ResistanceReactance;
    frame(h);
    const plot::RecordedPlot* rx = plot_starting("antenna_rx_plot");
    ASSERT_NE(rx, nullptr);
    ASSERT_NE(item_named(*rx, "Feed · F1 R"), nullptr);
    ASSERT_NE(item_named(*rx, "Feed · F1 X"), nullptr);
    EXPECT_EQ(item_named(*rx, "Feed · F1 X")->dash, 5.0F);
    EXPECT_EQ(item_named(*rx, "Feed · F1 R")->points.size(), 51U);
    EXPECT_NEAR(item_named(*rx, "Selected")->points[0].x, 13.0, 1e-6);
    EXPECT_FALSE(label_starting(h, "R/X chart text alternative: 1 feed series; stale=false").empty());
    // Every R and X sample is in sight: inside the fitted view and not under
    // the legend, though the reactance rises to the top right.
    ASSERT_TRUE(rx->layout.legend);
    const app::PlotScreenRect legend = rx->layout.legend->box;
    for (const std::string_view name : {"Feed · F1 R", "Feed · F1 X"})
        for (const app::PlotPoint& p : item_named(*rx, name)->points) {
            const app::PlotScreenPoint s = rx->layout.transform.to_screen(p);
            EXPECT_TRUE(rx->layout.area.contains(s)) << name << " at " << p.x;
            EXPECT_FALSE(legend.contains(s)) << name << " at " << p.x << " lies under the legend";
        }
    // A click at 15.90 MHz picks the nearest sample, 15.88 MHz.
    const ImVec2 rx_at(rx->layout.transform.x.to_pixel(15.90), (rx->layout.area.min.y + rx->layout.area.max.y) / 2.0F);
    h.click(rx_at);
    EXPECT_NEAR(h.app().analysis.result_cursor->frequency_hz, 15.88e6, 1.0);

    // Smith: the cursor's point is marked; a click near another point takes it.
    h.app().analysis.selected_tab = app::AnalysisTab::Smith;
    frame(h);
    const plot::RecordedPlot* smith = plot_starting("antenna_smith_plot");
    ASSERT_NE(smith, nullptr);
    EXPECT_FALSE(label_starting(h, "Smith chart text alternative: normalized to 50 Ω with 51 exact row(s)").empty());
    const app::PlotItem* smith_samples = item_named(*smith, "Feed · F1 samples");
    ASSERT_NE(smith_samples, nullptr);
    ASSERT_EQ(smith_samples->points.size(), 51U);
    const app::PlotItem* cross = item_named(*smith, "Selected");
    ASSERT_NE(cross, nullptr);
    EXPECT_EQ(cross->marker, app::PlotMarkerShape::Cross);
    EXPECT_EQ(cross->points[0], smith_samples->points[46]);  // 15.88 MHz is the 47th sample
    // Its grid ends on the unit circle: nothing of it outside, no x / y axes.
    EXPECT_TRUE(smith->layout.x_ticks.empty());
    for (const app::PlotItem& item : smith->items) {
        if (item.hoverable) continue;
        for (const app::PlotPoint& p : item.points) EXPECT_LE(std::hypot(p.x, p.y), 1.0 + 1e-12) << item.text;
    }
    const double x_per_pixel = smith->layout.limits.x.size() / smith->layout.area.width();
    const double y_per_pixel = smith->layout.limits.y.size() / smith->layout.area.height();
    EXPECT_NEAR(x_per_pixel, y_per_pixel, 1e-9);
    const app::PlotScreenPoint target = smith->layout.transform.to_screen(smith_samples->points[25]);
    h.click(ImVec2(target.x, target.y));
    EXPECT_NEAR(h.app().analysis.result_cursor->frequency_hz, 14.2e6, 1.0);

    // The wheel zooms the R / X chart; its view outlives a visit to another
    // tab, and a double click brings back the fitted view.
    h.app().analysis.selected_tab = app::AnalysisTab::ResistanceReactance;
    frame(h);
    const app::PlotLimits fitted = plot_starting("antenna_rx_plot")->layout.limits;
    h.scroll(rx_at, 3.0F);
    frame(h);
    const app::PlotLimits zoomed = plot_starting("antenna_rx_plot")->layout.limits;
    EXPECT_LT(zoomed.x.size(), fitted.x.size() * 0.8);
    h.app().analysis.selected_tab = app::AnalysisTab::Swr;
    frame(h);
    h.app().analysis.selected_tab = app::AnalysisTab::ResistanceReactance;
    frame(h);
    EXPECT_EQ(plot_starting("antenna_rx_plot")->layout.limits, zoomed);
    h.move_mouse(rx_at);
    for (int i = 0; i < 2; ++i) {
        h.press_mouse();
        h.release_mouse();
    }
    frame(h);
    EXPECT_EQ(plot_starting("antenna_rx_plot")->layout.limits, fitted);

    // The exact table highlights the same row.
    h.app().analysis.selected_tab = app::AnalysisTab::ExactTable;
    frame(h);
    EXPECT_TRUE(h.item("14.200000000").has_value());

    // Basic mode shows the same three views.
    set_ui_mode(h.app(), UiMode::Basic);
    for (const auto& [tab, id, series] :
         {std::tuple{app::AnalysisTab::Swr, "antenna_swr_plot", "Feed · F1"},
          std::tuple{app::AnalysisTab::ResistanceReactance, "antenna_rx_plot", "Feed · F1 R"},
          std::tuple{app::AnalysisTab::Smith, "antenna_smith_plot", "Feed · F1"}}) {
        h.app().analysis.selected_tab = tab;
        frame(h);
        const plot::RecordedPlot* shown = plot_starting(id);
        ASSERT_NE(shown, nullptr) << id;
        EXPECT_NE(item_named(*shown, series), nullptr) << id;
        EXPECT_NE(item_named(*shown, "Selected"), nullptr) << id;
    }
}

// Data no chart should choke on, drawn by the charts themselves.
TEST_F(ChartFrames, BadDataDrawsWithoutFailing) {
    FrameHarness h;
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    const auto swr_series = [](std::vector<std::pair<double, std::optional<double>>> points) {
        app::SwrChartData data;
        data.swr_axis = {1.0, 3.0, true};
        app::SwrChartSeries series{"Feed · F1", {}, FEED};
        for (const auto& [mhz, value] : points)
            series.points.push_back({value, mhz * 1e6, !series.points.empty(),
                                     value && *value < inf ? app::ChartPointKind::Value : app::ChartPointKind::Infinite});
        data.series.push_back(std::move(series));
        return data;
    };
    const std::vector<app::SwrChartData> swr_cases{
        {},
        swr_series({{14.0, 1.5}}),
        swr_series({{14.0, std::nullopt}, {15.0, inf}}),
        swr_series({{14.0, nan}, {15.0, 1.2}, {nan, 1.3}, {16.0, 1.4}}),
    };
    app::ImpedanceChartData rx;
    rx.series.push_back({"Feed · F1", {}, FEED});
    for (const double r : {nan, 50.0, inf, 60.0}) {
        app::ImpedanceChartPoint p;
        p.frequency_hz = 14e6 + r;
        p.resistance = {r, true, app::ChartPointKind::Value};
        p.reactance = {-r, true, app::ChartPointKind::Value};
        rx.series[0].points.push_back(p);
    }
    app::SmithChartData smith;
    smith.grid = app::build_smith_grid();
    smith.points = {app::SmithPoint{.feed_id = FEED, .frequency_hz = 14e6},
                    app::SmithPoint{.reflection_coefficient = app::SmithPair{nan, 0.5}, .feed_id = FEED}};
    smith.series = {{FEED, "Feed · F1", {0, 1, 7}}};  // 7: past the end

    const std::optional<app::ResultCursor> cursor = app::ResultCursor{FEED, 14e6};
    const auto draw = [&](const std::function<void()>& body) {
        plots_.clear();
        h.frame_with([&](EditorApp&, FrameContext&) {
            ImGui::SetNextWindowPos(ImVec2(0.0F, 0.0F));
            ImGui::SetNextWindowSize(ImVec2(900.0F, 700.0F));
            ImGui::Begin("chart_test");
            body();
            ImGui::End();
        });
        ASSERT_EQ(plots_.plots().size(), 1U);
        EXPECT_TRUE(plots_.plots()[0].layout.limits.x.usable());
        EXPECT_TRUE(plots_.plots()[0].layout.limits.y.usable());
    };
    for (const app::SwrChartData& data : swr_cases)
        draw([&] { draw_swr_chart(h.app().plot_views, {true, true, true}, data, UiLanguage::English, cursor); });
    // All-infinite SWR draws no line and no marker.
    draw([&] { draw_swr_chart(h.app().plot_views, {false, false, false}, swr_cases[2], UiLanguage::English, std::nullopt); });
    for (const app::PlotItem& item : plots_.plots()[0].items) EXPECT_TRUE(item.points.empty()) << item.name;
    EXPECT_EQ(app::swr_chart_alternative(swr_cases[2], UiLanguage::English),
              "SWR chart text alternative: 0 finite samples, 0 explicit gap(s), 2 infinite sample(s); stale=false, "
              "incomplete=false. Exact values are in Exact table.");
    draw([&] {
        draw_impedance_chart(h.app().plot_views, rx, selection_stroke_colour(), warning_colour(), UiLanguage::English,
                             cursor);
    });
    draw([&] {
        draw_smith_chart(h.app().plot_views, smith, weak_text_colour(), selection_stroke_colour(), UiLanguage::English,
                         cursor);
    });
    draw([&] { draw_current_chart(h.app().plot_views, {{0.0, nan}, {1.0, 0.5}}, false, UiLanguage::English); });

    // No result at all: every chart tab still shows its title and alternative.
    for (const auto& [tab, alternative] :
         {std::pair{app::AnalysisTab::Swr, "SWR chart text alternative: 0 finite samples, 0 explicit gap(s)"},
          std::pair{app::AnalysisTab::ResistanceReactance, "R/X chart text alternative: 0 feed series"},
          std::pair{app::AnalysisTab::Smith, "Smith chart text alternative: normalized to unavailable Ω with 0"}}) {
        draw([&] { (void)show_result_views(h.app(), tab, app::RfResultView{}, {}); });
        EXPECT_FALSE(label_starting(h, alternative).empty()) << alternative;
    }
}

// The pan and zoom of the charts belong to one editor: another editor shows
// the same chart fitted, and emptying the views fits it again.
TEST_F(ChartFrames, ChartViewsAreTheEditorsOwn) {
    FrameHarness h;
    const platform::TempDir folder = testing::make_test_folder();
    EditorApp other = testing::make_test_editor_app(folder.path());
    const std::vector<app::PlotPoint> points{{0.0, 1.0}, {1.0, 3.0}, {2.0, 2.0}, {3.0, 4.0}};
    const auto draw = [&](EditorApp& owner) {
        plots_.clear();
        h.frame_with([&](EditorApp&, FrameContext&) {
            ImGui::SetNextWindowPos(ImVec2(0.0F, 0.0F));
            ImGui::SetNextWindowSize(ImVec2(900.0F, 700.0F));
            ImGui::Begin("chart_test");
            draw_current_chart(owner.plot_views, points, false, UiLanguage::English);
            ImGui::End();
        });
        EXPECT_EQ(plots_.plots().size(), 1U);
        return plots_.plots().empty() ? app::PlotLayout{} : plots_.plots().back().layout;
    };

    const app::PlotLayout fitted = draw(h.app());
    h.move_mouse(ImVec2((fitted.area.min.x + fitted.area.max.x) / 2.0F, (fitted.area.min.y + fitted.area.max.y) / 2.0F));
    (void)draw(h.app());
    ImGui::GetIO().MouseWheel = 3.0F;
    const app::PlotLimits zoomed = draw(h.app()).limits;
    ImGui::GetIO().MouseWheel = 0.0F;
    ASSERT_LT(zoomed.x.size(), fitted.limits.x.size() * 0.8);
    EXPECT_EQ(draw(h.app()).limits, zoomed);
    EXPECT_EQ(draw(other).limits, fitted.limits);
    EXPECT_EQ(draw(h.app()).limits, zoomed);
    h.app().plot_views.clear();
    EXPECT_EQ(draw(h.app()).limits, fitted.limits);
}

}  // namespace
}  // namespace orvex::editor
