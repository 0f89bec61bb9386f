// The Pattern 2D, Pattern 3D and Currents tabs through the editor's real
// frame, after a real calculation and with data that has nothing to show.

#include "analysis_scenes.hpp"
#include "frame_harness.hpp"

#include "orvex/app/analysis/analysis_commands.hpp"
#include "orvex/app/analysis/background_poll.hpp"
#include "orvex/app/measurements/measurement_history.hpp"
#include "orvex/domain/document/editing.hpp"
#include "orvex/editor/analysis/analysis_views.hpp"
#include "orvex/editor/analysis/plot_widget.hpp"
#include "orvex/editor/frame/frame.hpp"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

namespace orvex::editor {
namespace {

using testing::FrameHarness;

// A frame with the results panel dragged tall, as a user reading a chart would.
void tall_frame(FrameHarness& h) {
    // Sets the results panel to 720 pixels tall before the editor draws, whenever that window
    // exists; on the first frame it may not yet exist, and the frame is drawn unchanged.
    h.frame_with([](EditorApp& app, FrameContext& context) {
        if (ImGui::FindWindowByName("antenna_messages") != nullptr)
            ImGui::SetWindowSize("antenna_messages", ImVec2(0.0F, 720.0F));
        update_editor_frame(app, context);
    });
}

// Loads a dipole over real ground, starts the calculation the current mode uses, and draws frames
// for up to 60 seconds until the work stops. One more frame follows so the finished result is
// published before the status is read.
void calculate(FrameHarness& h) {
    ASSERT_TRUE(h.app().analysis.packaged_opennec_path.has_value()) << h.app().analysis.packaged_opennec_problem;
    ASSERT_TRUE(domain::replace_live_document(h.app().session.live_document, dipole_over_real_ground(), true));
    h.frame();
    calculate_for_mode(h.app());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (app::is_analysis_work_running(h.app().analysis) && std::chrono::steady_clock::now() < deadline) {
        h.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    h.frame();
    ASSERT_EQ(h.app().status_line, "single-frequency result published.");
    // The new measurement is the only one selected, which the views below draw from.
    ASSERT_EQ(h.app().analysis.measurement_history.selection.size(), 1U);
}

// Two tall frames, so the recorded items come from a frame drawn with the tab already selected on
// the frame before.
void show_tab(FrameHarness& h, app::AnalysisTab tab) {
    h.app().analysis.selected_tab = tab;
    tall_frame(h);
    tall_frame(h);
}

bool shows_label_starting(const FrameHarness& h, std::string_view start) {
    return std::ranges::any_of(h.recorded_items(),
                               [&](const ui::RecordedItem& item) { return item.label.starts_with(start); });
}

// No failure of the views' own layers among the labels of the frame.
void expect_no_failure_text(const FrameHarness& h) {
    // Every recorded label is checked against each of these fragments; a single match fails the
    // test and prints that label.
    for (const ui::RecordedItem& item : h.recorded_items()) {
        for (std::string_view failure : {"must be finite", "must contain a finite", "unavailable:", "exceeds",
                                         "overflowed", "is unavailable or invalid", "requires at least"})
            EXPECT_EQ(item.label.find(failure), std::string::npos) << item.label;
    }
}

// The drawn curve's radius at each angle, in degrees 0 to 360.
std::vector<std::pair<double, double>> polar_curve(const plot::RecordedPlot& plot) {
    std::vector<std::pair<double, double>> curve;
    for (const app::PlotItem& item : plot.items) {
        // Only hoverable lines are the pattern itself; the polar grid is drawn as lines that are
        // not hoverable.
        if (item.kind != app::PlotItemKind::Line || !item.hoverable) continue;  // the grid is no curve
        for (const app::PlotPoint& p : item.points) {
            // atan2 gives -180 to 180 degrees; negative angles are moved up by 360, so a point at
            // (0, -1) gives -90, stored as 270.
            double angle = std::atan2(p.y, p.x) * 180.0 / std::numbers::pi;
            if (angle < 0.0) angle += 360.0;
            curve.emplace_back(angle, std::hypot(p.x, p.y));
        }
    }
    return curve;
}

// The labels the chart writes into its area: its grid's levels and angles.
std::vector<std::string> chart_texts(const plot::RecordedPlot& plot) {
    std::vector<std::string> texts;
    for (const app::PlotItem& item : plot.items)
        if (item.kind == app::PlotItemKind::Text) texts.push_back(item.text);
    return texts;
}

bool contains(const std::vector<std::string>& texts, std::string_view text) {
    return std::ranges::find(texts, text) != texts.end();
}

// Largest radius within 5 degrees of the angle, either way. The second test wraps around 0: for
// angle 0, a point at 357 gives a difference of 357, which is at least 355, so it counts.
double radius_near(const std::vector<std::pair<double, double>>& curve, double angle) {
    double best = 0.0;
    for (const auto& [a, r] : curve)
        if (std::abs(a - angle) <= 5.0 || std::abs(a - angle) >= 355.0) best = std::max(best, r);
    return best;
}

TEST(PatternViewsFrame, ARealDipoleAlongXDrawsAFigureEightASurfaceAndItsCurrents) {
    FrameHarness h;
    calculate(h);
    plot::PlotRecorder plots;
    // Plots drawn from here on are recorded into this local recorder; it is detached at the end of
    // the test because it lives only in this scope.
    plot::set_plot_recorder(&plots);

    show_tab(h, app::AnalysisTab::Pattern2D);
    expect_no_failure_text(h);
    EXPECT_TRUE(shows_label_starting(h, "Horizontal cut at ")) << "the cut's summary";
    EXPECT_TRUE(shows_label_starting(h, "Measurement R1 — 14.200000000 MHz — PHYSICAL — Cut max: "));
    const plot::RecordedPlot* chart = plots.find("antenna_pattern_2d_plot");
    ASSERT_NE(chart, nullptr);
    const auto curve = polar_curve(*chart);
    ASSERT_GT(curve.size(), 10U);
    const auto peak = std::ranges::max_element(curve, {}, &std::pair<double, double>::second);
    // For a wire along x, the strongest radiation lies across the wire, at 90 or 270 degrees.
    const bool broadside = std::abs(peak->first - 90.0) <= 5.0 || std::abs(peak->first - 270.0) <= 5.0;
    EXPECT_TRUE(broadside) << peak->first;
    // Two lobes of equal size across the wire, and dips along it.
    EXPECT_NEAR(radius_near(curve, 90.0), peak->second, 0.02);
    EXPECT_NEAR(radius_near(curve, 270.0), peak->second, 0.02);
    EXPECT_LT(radius_near(curve, 0.0), 0.9 * peak->second);
    EXPECT_LT(radius_near(curve, 180.0), 0.9 * peak->second);
    // The exact text is accepted either through its first line or through its caption.
    EXPECT_TRUE(shows_label_starting(h, "measurement\tfrequency_Hz\t") || h.item("2D pattern exact alternative"));
    // Read on its polar grid: rings in dB, spokes in degrees, no x / y axes.
    EXPECT_TRUE(chart->layout.x_ticks.empty());
    EXPECT_TRUE(chart->layout.y_ticks.empty());
    for (const std::string_view text : {"0 dB", "-10 dB", "-20 dB", "-30 dB", "0°", "90°", "330°"})
        EXPECT_TRUE(contains(chart_texts(*chart), text)) << text;
    // The whole grid in sight, with room for the spokes' labels round it.
    const app::PlotTransform& t = chart->layout.transform;
    const app::PlotScreenRect& area = chart->layout.area;
    const float line = ImGui::GetTextLineHeight();
    // Pixel y grows downward, so the +1 ring's top lies at to_pixel(1.0). At least one text line
    // plus 4 pixels must remain above and below the unit circle, and two line heights on each side
    // for the spoke labels.
    EXPECT_GE(t.y.to_pixel(1.0) - area.min.y, line + 4.0F);
    EXPECT_GE(area.max.y - t.y.to_pixel(-1.0), line + 4.0F);
    EXPECT_GE(t.x.to_pixel(-1.0) - area.min.x, 2.0F * line);
    EXPECT_GE(area.max.x - t.x.to_pixel(1.0), 2.0F * line);
    // In linear power the rings are labelled as fractions and the dB labels go away; the recorder
    // is read again because a new frame was drawn.
    h.app().analysis.pattern_view.scale = app::PatternScale::LinearPower;
    tall_frame(h);
    chart = plots.find("antenna_pattern_2d_plot");
    ASSERT_NE(chart, nullptr);
    for (const std::string_view text : {"0.2", "0.8", "1.0"}) EXPECT_TRUE(contains(chart_texts(*chart), text)) << text;
    EXPECT_FALSE(contains(chart_texts(*chart), "0 dB"));
    // Decibel is restored so the 3D view below starts from its default scale.
    h.app().analysis.pattern_view.scale = app::PatternScale::Decibel;

    show_tab(h, app::AnalysisTab::Pattern3D);
    expect_no_failure_text(h);
    EXPECT_TRUE(shows_label_starting(h, "Measurement R1 · 14.200000000 MHz · "));
    // Default state: opacity 0.72, floor -40 dB.
    EXPECT_TRUE(h.item("Opacity 0.72 · surface 1.00× · floor -40 dB · antenna 2 wires inside radius 0.62"));
    EXPECT_TRUE(shows_label_starting(h, "3D pattern exact alternative: "));
    EXPECT_TRUE(h.app().analysis.pattern_view.initialised);

    // Keys reach the surface only once it has the keyboard.
    h.key(91 /* [ */);
    tall_frame(h);
    EXPECT_EQ(h.app().analysis.pattern_view.opacity, 0.72);
    const auto canvas = h.item("antenna_pattern_3d_canvas");
    ASSERT_TRUE(canvas);
    // A click in the middle of the canvas gives it the keyboard; after that, '[' lowers the
    // opacity by 0.1, to 0.62.
    h.click(ImVec2((canvas->min.x + canvas->max.x) * 0.5F, (canvas->min.y + canvas->max.y) * 0.5F));
    h.key(91 /* [ */);
    tall_frame(h);
    EXPECT_NEAR(h.app().analysis.pattern_view.opacity, 0.62, 1e-12);
    // Page Down lowers the floor by 5 dB, from -40 to -45.
    h.key(267 /* Page Down */);
    tall_frame(h);
    EXPECT_EQ(h.app().analysis.pattern_view.floor_db, -45.0);
    EXPECT_TRUE(h.item("Opacity 0.62 · surface 1.00× · floor -45 dB · antenna 2 wires inside radius 0.62"));
    // The '0' key brings the opacity back to 0.72 but leaves the floor at -45 dB.
    h.key(48 /* 0 */);
    tall_frame(h);
    EXPECT_EQ(h.app().analysis.pattern_view.opacity, 0.72);
    EXPECT_EQ(h.app().analysis.pattern_view.floor_db, -45.0);
    // The surface is the editor's own; dropped, it is built again.
    ASSERT_TRUE(h.app().pattern_surface);
    // With the editor's surface dropped, the next frame builds it again and keeps the view
    // settings shown in the label.
    h.app().pattern_surface.reset();
    tall_frame(h);
    EXPECT_TRUE(h.app().pattern_surface);
    EXPECT_TRUE(h.item("Opacity 0.72 · surface 1.00× · floor -45 dB · antenna 2 wires inside radius 0.62"));
    EXPECT_TRUE(shows_label_starting(h, "3D pattern exact alternative: "));

    show_tab(h, app::AnalysisTab::Currents);
    expect_no_failure_text(h);
    EXPECT_TRUE(shows_label_starting(h, "Current text alternative: Available; "));
    EXPECT_TRUE(shows_label_starting(h, "Current text alternative: Available; ") &&
                shows_label_starting(h, "Current-distribution chart"));
    const plot::RecordedPlot* currents = plots.find("antenna_current_plot");
    ASSERT_NE(currents, nullptr);
    ASSERT_FALSE(currents->items.empty());
    // The current chart's first item carries more than ten points along the wire.
    EXPECT_GT(currents->items.front().points.size(), 10U);
    plot::set_plot_recorder(nullptr);
}

TEST(PatternViewsFrame, NothingToShowDrawsItsPromptsAndAOneDirectionPatternDrawsToo) {
    FrameHarness h;
    calculate(h);
    app::MeasurementHistory& history = h.app().analysis.measurement_history;

    // A copy of the measurement whose pattern has a single direction.
    solver::CalculationOutput output = history.records.front().output;
    ASSERT_TRUE(output.output.radiation_pattern.has_value());
    output.output.radiation_pattern = solver::RadiationPattern{{output.output.radiation_pattern->samples.front()}, 0};
    ASSERT_TRUE(app::capture_measurement(history, 999, output, history.records.front().document_snapshot));
    // On each tab the results panel still shows labels rather than nothing.
    for (const app::AnalysisTab tab :
         {app::AnalysisTab::Pattern2D, app::AnalysisTab::Pattern3D, app::AnalysisTab::Currents}) {
        show_tab(h, tab);
        EXPECT_FALSE(h.labels_in("antenna_messages").empty());
    }
    show_tab(h, app::AnalysisTab::Pattern3D);
    // A single direction is too few for a surface, so the 3D tab states that it needs at least two
    // azimuths and elevations.
    EXPECT_TRUE(h.item("3D pattern requires at least two azimuths and elevations"));
    show_tab(h, app::AnalysisTab::Pattern2D);
    // The copy, selected alone, is named as the history names it.
    EXPECT_TRUE(shows_label_starting(h, "Measurement R2 — 14.200000000 MHz — PHYSICAL — "));

    // No measurement selected.
    ASSERT_TRUE(app::resolve_measurement_selection(history, {}));
    show_tab(h, app::AnalysisTab::Pattern2D);
    EXPECT_TRUE(shows_label_starting(h, "Horizontal cut at "));
    // The cut summary reports zero samples, matched either from its start or from its end.
    EXPECT_TRUE(shows_label_starting(h, "°: 0 selected, 0 drawable, 0 exact native samples.") ||
                std::ranges::any_of(h.recorded_items(), [](const ui::RecordedItem& item) {
                    return item.label.ends_with(": 0 selected, 0 drawable, 0 exact native samples.");
                }));
    show_tab(h, app::AnalysisTab::Pattern3D);
    EXPECT_TRUE(h.item("Select a measurement containing a radiation pattern."));
    show_tab(h, app::AnalysisTab::Currents);
    EXPECT_TRUE(h.item("Select a completed single-frequency measurement."));
}

TEST(PatternViewsFrame, TheUkrainianInterfaceShowsTheSameViewsInItsWords) {
    // Settings with the Ukrainian interface; the same calculation then shows its views in
    // Ukrainian labels.
    FrameHarness h(
        io::make_editor_settings(UiLanguage::Ukrainian, ThemePreference::System, io::EditorScale::Percent100, 5, {})
            .value());
    calculate(h);
    show_tab(h, app::AnalysisTab::Pattern3D);
    EXPECT_TRUE(shows_label_starting(h, "Вимірювання R1 · 14.200000000 МГц · "));
    EXPECT_TRUE(h.item("Непрозорість 0.72 · поверхня 1.00× · поріг -40 dB · антена: проводів 2 у радіусі 0.62"));
    show_tab(h, app::AnalysisTab::Pattern2D);
    EXPECT_TRUE(shows_label_starting(h, "Горизонтальний зріз при "));
    show_tab(h, app::AnalysisTab::Currents);
    // "Available;" stays in English inside the Ukrainian sentence.
    EXPECT_TRUE(shows_label_starting(h, "Текстова альтернатива струму: Available; "));
}

}  // namespace
}  // namespace orvex::editor
