#include "orvex/app/plot/plot_frame.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace orvex::app {
namespace {

constexpr double NAN_VALUE = std::numeric_limits<double>::quiet_NaN();

PlotItem line(std::string name, std::vector<PlotPoint> points) {
    PlotItem item;
    item.name = std::move(name);
    item.points = std::move(points);
    return item;
}

PlotItem markers(std::string name, std::vector<PlotPoint> points) {
    PlotItem item = line(std::move(name), std::move(points));
    item.kind = PlotItemKind::Markers;
    return item;
}

PlotTextMetrics metrics() { return {[](std::string_view text) { return 7.0F * static_cast<float>(text.size()); }, 13.0F}; }

// A 0..10 by 0..10 view on a 100 x 100 pixel area at (0, 0).
const PlotScreenRect AREA{{0.0F, 0.0F}, {100.0F, 100.0F}};
PlotTransform unit_view() { return make_plot_transform({{0.0, 10.0}, {0.0, 10.0}}, AREA); }

void expect_limits(const PlotLimits& got, PlotLimits want) {
    EXPECT_NEAR(got.x.min, want.x.min, 1e-5);
    EXPECT_NEAR(got.x.max, want.x.max, 1e-5);
    EXPECT_NEAR(got.y.min, want.y.min, 1e-5);
    EXPECT_NEAR(got.y.max, want.y.max, 1e-5);
}

TEST(PlotColours, SequenceContinuationAndNames) {
    PlotItem fixed = line("fixed", {});
    fixed.colour = PlotColour{0.0F, 0.36F, 0.75F, 1.0F};
    const std::vector<PlotItem> items{fixed,        line("A", {}), line("", {}),  markers("A samples", {}),
                                      line("B", {}), line("A", {}), line("", {})};
    const std::vector<PlotColour> colours = assign_plot_colours(items);
    ASSERT_EQ(colours.size(), items.size());
    EXPECT_EQ(colours[0], *fixed.colour);
    EXPECT_EQ(colours[1], automatic_plot_colour(0));
    EXPECT_EQ(colours[2], automatic_plot_colour(0));  // a later run of A
    EXPECT_EQ(colours[3], automatic_plot_colour(1));
    EXPECT_EQ(colours[4], automatic_plot_colour(2));
    EXPECT_EQ(colours[5], automatic_plot_colour(0));  // A again
    EXPECT_EQ(colours[6], automatic_plot_colour(0));
    EXPECT_EQ(automatic_plot_colour(automatic_plot_colour_count), automatic_plot_colour(0));
}

TEST(PlotLegend, OneEntryPerNameAtTheTopRight) {
    const std::vector<PlotItem> items{line("Feed R", {}), line("", {}), line("Feed X", {}), line("Feed R", {})};
    const PlotScreenRect area{{0.0F, 0.0F}, {400.0F, 300.0F}};
    const auto legend = layout_plot_legend(items, area, metrics());
    ASSERT_TRUE(legend);
    ASSERT_EQ(legend->entries.size(), 2U);
    EXPECT_EQ(legend->entries[0].name, "Feed R");
    EXPECT_EQ(legend->entries[0].item, 0U);
    EXPECT_EQ(legend->entries[1].item, 2U);
    EXPECT_FLOAT_EQ(legend->box.max.x, 390.0F);
    EXPECT_FLOAT_EQ(legend->box.min.y, 10.0F);
    // Padding, swatch, gap and the widest text (6 characters).
    EXPECT_FLOAT_EQ(legend->box.width(), 5.0F + 20.0F + 5.0F + 42.0F + 5.0F);
    EXPECT_LT(legend->entries[0].text_at.y, legend->entries[1].text_at.y);
    EXPECT_FALSE(layout_plot_legend({line("", {})}, area, metrics()));
}

TEST(PlotViewMemory, KeepsViewsByIdAndForgetsTheLeastRecent) {
    PlotViewMemory memory(2);
    memory.view("a").user_view = true;
    memory.view("b");
    EXPECT_TRUE(memory.view("a").user_view);  // "a" is now the newer
    memory.view("c");
    EXPECT_EQ(memory.size(), 2U);
    EXPECT_EQ(memory.find("b"), nullptr);
    ASSERT_NE(memory.find("a"), nullptr);
    EXPECT_TRUE(memory.find("a")->user_view);
}

TEST(PlotInteraction, PanZoomBoxAndReset) {
    PlotViewState view;
    PlotInput pan;
    pan.pointer = PlotScreenPoint{50.0F, 50.0F};
    pan.pan_delta = {10.0F, -20.0F};  // right and up: the data moves with the pointer
    apply_plot_input(view, unit_view(), AREA, pan);
    EXPECT_TRUE(view.user_view);
    expect_limits(view.limits, {{-1.0, 9.0}, {-2.0, 8.0}});

    PlotViewState zoomed;
    PlotInput wheel;
    wheel.pointer = PlotScreenPoint{0.0F, 100.0F};  // at plot (0, 0)
    wheel.wheel = 1.0F;
    apply_plot_input(zoomed, unit_view(), AREA, wheel);
    expect_limits(zoomed.limits, {{0.0, 9.0}, {0.0, 9.0}});

    PlotViewState boxed;
    PlotInput hold;
    hold.box_held = true;
    hold.pointer = PlotScreenPoint{20.0F, 80.0F};
    EXPECT_EQ(apply_plot_input(boxed, unit_view(), AREA, hold)->width(), 0.0F);  // the box starts
    hold.pointer = PlotScreenPoint{60.0F, 40.0F};
    const auto box = apply_plot_input(boxed, unit_view(), AREA, hold);
    ASSERT_TRUE(box);
    EXPECT_EQ(*box, (PlotScreenRect{{20.0F, 40.0F}, {60.0F, 80.0F}}));
    PlotInput release;
    release.box_released = true;
    release.pointer = PlotScreenPoint{60.0F, 40.0F};
    apply_plot_input(boxed, unit_view(), AREA, release);
    expect_limits(boxed.limits, {{2.0, 6.0}, {2.0, 6.0}});
    EXPECT_FALSE(boxed.box_anchor);

    // A box too small to mean anything zooms nothing.
    PlotViewState tiny;
    hold.pointer = PlotScreenPoint{20.0F, 20.0F};
    apply_plot_input(tiny, unit_view(), AREA, hold);
    release.pointer = PlotScreenPoint{22.0F, 60.0F};
    apply_plot_input(tiny, unit_view(), AREA, release);
    EXPECT_FALSE(tiny.user_view);

    PlotInput twice;
    twice.pointer = PlotScreenPoint{50.0F, 50.0F};
    twice.double_clicked = true;
    apply_plot_input(boxed, unit_view(), AREA, twice);
    EXPECT_FALSE(boxed.user_view);
}

TEST(PlotInteraction, LogAxisPansInDecades) {
    PlotViewState view;
    const PlotTransform shown = make_plot_transform({{1.0, 100.0}, {0.0, 1.0}}, AREA, PlotScale::Log10);
    PlotInput pan;
    pan.pointer = PlotScreenPoint{50.0F, 50.0F};
    pan.pan_delta = {-50.0F, 0.0F};  // half the width: one decade
    apply_plot_input(view, shown, AREA, pan);
    EXPECT_NEAR(view.limits.x.min, 10.0, 1e-9);
    EXPECT_NEAR(view.limits.x.max, 1000.0, 1e-9);
}

TEST(PlotHover, NearestPointWithinReachEarlierOnTies) {
    const std::vector<PlotItem> items{line("first", {{1.0, 1.0}, {5.0, 5.0}}), markers("second", {{5.0, 5.0}}),
                                      line("far", {{9.0, 9.0}})};
    const PlotTransform t = unit_view();
    const auto hover = find_plot_hover(items, t, {52.0F, 49.0F});
    ASSERT_TRUE(hover);
    EXPECT_EQ(hover->item, 0U);  // "second" is as near: the earlier item stays
    EXPECT_EQ(hover->point, (PlotPoint{5.0, 5.0}));
    EXPECT_FALSE(find_plot_hover(items, t, {30.0F, 70.0F}));

    PlotItem guide = line("guide", {{0.0, 3.0}});
    guide.kind = PlotItemKind::HorizontalLine;
    EXPECT_FALSE(find_plot_hover({guide}, t, {0.0F, 70.0F}));
    EXPECT_EQ(default_hover_label("Feed", {14.2, 2.0}), "Feed\nx = 14.2, y = 2");
    EXPECT_EQ(default_hover_label("", {0.5, -1e-7}), "x = 0.5, y = -1e-07");
}

TEST(PlotLayout, FollowsDataUntilMovedAndRemembersTheView) {
    PlotSpec spec;
    spec.id = "chart";
    spec.x_label = "Frequency (MHz)";
    spec.y_label = "SWR";
    spec.default_y = PlotRange{0.0, 1.0};
    const PlotScreenRect frame{{0.0F, 0.0F}, {600.0F, 300.0F}};
    PlotViewState view;
    std::vector<PlotItem> items{line("a", {{10.0, 0.2}, {20.0, 0.9}})};
    PlotLayout layout = layout_plot(spec, items, view, {}, frame, metrics());
    EXPECT_NEAR(layout.limits.x.min, 9.5, 1e-12);
    EXPECT_NEAR(layout.limits.x.max, 20.5, 1e-12);
    EXPECT_EQ(layout.limits.y, (PlotRange{0.0, 1.0}));
    EXPECT_GT(layout.area.min.x, 13.0F);  // room for the y label and ticks
    EXPECT_LT(layout.area.max.y, 300.0F - 13.0F * 2.0F);
    ASSERT_TRUE(layout.axis_labels.x_at);
    ASSERT_TRUE(layout.axis_labels.y_at);
    EXPECT_FALSE(layout.x_ticks.empty());
    EXPECT_FALSE(layout.pointer);

    // New data refits while the user has not moved the view.
    items[0].points.push_back({30.0, 0.5});
    layout = layout_plot(spec, items, view, {}, frame, metrics());
    EXPECT_NEAR(layout.limits.x.max, 31.0, 1e-12);

    // A wheel notch over the area keeps that view through new data.
    PlotInput wheel;
    wheel.pointer = PlotScreenPoint{(layout.area.min.x + layout.area.max.x) / 2.0F, layout.area.min.y + 10.0F};
    wheel.wheel = 2.0F;
    wheel.clicked = true;
    layout = layout_plot(spec, items, view, wheel, frame, metrics());
    EXPECT_TRUE(view.user_view);
    EXPECT_TRUE(layout.clicked);
    ASSERT_TRUE(layout.pointer);
    EXPECT_LT(layout.limits.x.size(), 21.0);
    items[0].points.push_back({90.0, 0.5});
    const PlotLimits kept = layout_plot(spec, items, view, {}, frame, metrics()).limits;
    EXPECT_EQ(kept, layout.limits);

    // Outside the area a click and the wheel do nothing.
    PlotInput outside;
    outside.pointer = PlotScreenPoint{2.0F, 2.0F};
    outside.clicked = true;
    outside.wheel = 1.0F;
    layout = layout_plot(spec, items, view, outside, frame, metrics());
    EXPECT_FALSE(layout.clicked);
    EXPECT_FALSE(layout.pointer);
    EXPECT_EQ(layout.limits, kept);
}

TEST(PlotLayout, EqualAspectAndBadData) {
    PlotSpec spec;
    spec.equal_aspect = true;
    spec.legend = true;
    spec.default_x = PlotRange{-1.05, 1.05};
    spec.default_y = PlotRange{-1.05, 1.05};
    PlotViewState view;
    const PlotScreenRect frame{{0.0F, 0.0F}, {800.0F, 330.0F}};
    const std::vector<PlotItem> items{line("nan", {{NAN_VALUE, 0.0}, {0.0, NAN_VALUE}})};
    const PlotLayout layout = layout_plot(spec, items, view, {}, frame, metrics());
    const double x_per_pixel = layout.limits.x.size() / layout.area.width();
    const double y_per_pixel = layout.limits.y.size() / layout.area.height();
    EXPECT_NEAR(x_per_pixel, y_per_pixel, 1e-9);
    EXPECT_NEAR(layout.limits.y.min, -1.05, 1e-12);

    // No data and a frame too small for its axes still lay out.
    PlotSpec bare;
    bare.x_label = "x";
    const PlotLayout squeezed = layout_plot(bare, {}, view, {}, {{0.0F, 0.0F}, {10.0F, 10.0F}}, metrics());
    EXPECT_GE(squeezed.area.width(), 1.0F);
    EXPECT_GE(squeezed.area.height(), 1.0F);
    EXPECT_EQ(squeezed.limits, (PlotLimits{{0.0, 1.0}, {0.0, 1.0}}));
}

TEST(PlotLayout, AChartWithItsOwnGridHasNoAxesAndItsLabelsAreNoSeries) {
    PlotSpec spec;
    spec.rectangular_grid = false;
    PlotItem label;
    label.kind = PlotItemKind::Text;
    label.points = {{0.0, 0.0}};
    label.text = "90°";
    label.text_pivot = {0.5F, 1.0F};
    label.text_offset = {0.0F, -4.0F};
    PlotItem ring = line("", {{1.0, 1.0}, {9.0, 9.0}});
    ring.hoverable = false;
    ring.colour = PlotColour{0.5F, 0.5F, 0.5F, 1.0F};
    const std::vector<PlotItem> items{label, ring, line("curve", {{5.0, 5.0}})};
    PlotViewState view;
    const PlotScreenRect frame{{0.0F, 0.0F}, {400.0F, 300.0F}};
    const PlotLayout layout = layout_plot(spec, items, view, {}, frame, metrics());
    EXPECT_TRUE(layout.x_ticks.empty());
    EXPECT_TRUE(layout.y_ticks.empty());
    EXPECT_EQ(layout.area, (PlotScreenRect{{6.0F, 6.0F}, {394.0F, 294.0F}}));  // the frame's padding only
    // A label takes no automatic colour and no legend entry.
    EXPECT_EQ(layout.colours[2], automatic_plot_colour(0));
    ASSERT_TRUE(layout.legend);
    ASSERT_EQ(layout.legend->entries.size(), 1U);
    EXPECT_EQ(layout.legend->entries[0].name, "curve");
    // Its box: centred over the anchor and 4 pixels above it.
    EXPECT_EQ(plot_text_origin(label, {100.0F, 50.0F}, {30.0F, 13.0F}), (PlotScreenPoint{85.0F, 33.0F}));
    // Only the curve's point can be hovered.
    const PlotTransform t = unit_view();
    EXPECT_FALSE(find_plot_hover(items, t, t.to_screen({0.0, 0.0})));
    EXPECT_FALSE(find_plot_hover(items, t, t.to_screen({1.0, 1.0})));
    const auto hover = find_plot_hover(items, t, t.to_screen({5.0, 5.0}));
    ASSERT_TRUE(hover);
    EXPECT_EQ(hover->item, 2U);
}

TEST(PlotLegendClearance, TheTopRisesUntilNothingUnderTheLegendIsHidden) {
    // 0..10 by 0..10 on 100 x 100 pixels; the box takes the top 30 pixels of
    // the columns 60 to 90 (x 6 to 9), 34 with the gap.
    const PlotScreenRect box{{60.0F, 10.0F}, {90.0F, 30.0F}};
    PlotItem horizontal = line("", {{0.0, 9.9}});
    horizontal.kind = PlotItemKind::HorizontalLine;
    struct Case {
        const char* what;
        std::vector<PlotItem> items;
        PlotRange y;
        PlotRange want;
    };
    const std::vector<Case> cases{
        {"left of the box", {line("a", {{0.0, 10.0}, {5.0, 10.0}})}, {0, 10}, {0, 10}},
        {"a marker in its columns", {markers("a", {{7.0, 9.0}})}, {0, 10}, {0, 9.0 / 0.66}},
        {"a line crossing its left edge", {line("a", {{5.0, 9.5}, {10.0, 0.0}})}, {0, 10}, {0, 7.6 / 0.66}},
        {"a horizontal line", {horizontal}, {0, 10}, {0, 9.9 / 0.66}},
        {"low enough already", {markers("a", {{7.0, 2.0}})}, {0, 10}, {0, 10}},
        {"from below zero", {markers("a", {{7.0, 9.0}})}, {-10, 10}, {-10, (9.0 + 0.34 * 10.0) / 0.66}},
    };
    for (const Case& c : cases) {
        const PlotRange got = raise_above_legend({{0.0, 10.0}, c.y}, PlotScale::Linear, c.items, AREA, box);
        // Pixels are floats: a crossing is found to about 1e-7.
        EXPECT_NEAR(got.min, c.want.min, 1e-6) << c.what;
        EXPECT_NEAR(got.max, c.want.max, 1e-6) << c.what;
    }
    // A legend as tall as most of the chart is left where it is.
    const PlotScreenRect tall{{60.0F, 10.0F}, {90.0F, 70.0F}};
    EXPECT_EQ(raise_above_legend({{0, 10}, {0, 10}}, PlotScale::Linear, {markers("a", {{7.0, 9.0}})}, AREA, tall),
              (PlotRange{0, 10}));
}

// A rising reactance ends at the top right, where the legend stands: the fit
// leaves it in sight below the legend; a chart with fixed bounds keeps them.
TEST(PlotLegendClearance, AFittedChartShowsItsDataBelowTheLegend) {
    PlotSpec spec;
    spec.x_label = "Frequency (MHz)";
    std::vector<PlotItem> items{line("Feed R", {{12.2, 60.0}, {16.2, 110.0}}),
                                line("Feed X", {{12.2, -180.0}, {14.2, 20.0}, {16.2, 280.0}})};
    PlotViewState view;
    const PlotScreenRect frame{{0.0F, 0.0F}, {600.0F, 300.0F}};
    const PlotLayout layout = layout_plot(spec, items, view, {}, frame, metrics());
    ASSERT_TRUE(layout.legend);
    EXPECT_GT(layout.transform.y.to_pixel(280.0), layout.legend->box.max.y);
    EXPECT_NEAR(layout.limits.y.min, -180.0 - 23.0, 1e-9);  // the bottom keeps its 5 %
    PlotSpec fixed = spec;
    fixed.default_y = PlotRange{-200.0, 300.0};
    PlotViewState other;
    EXPECT_EQ(layout_plot(fixed, items, other, {}, frame, metrics()).limits.y, (PlotRange{-200.0, 300.0}));
}

// A unit disc on a 300 x 300 area (150 pixels a unit) unless said otherwise.
TEST(PlotEqualAspect, PaddingRoundTheBoundsAndTheLegendKeptClear) {
    const PlotLimits disc{{-1.0, 1.0}, {-1.0, 1.0}};
    const PlotScreenRect square{{0.0F, 0.0F}, {300.0F, 300.0F}};
    struct Case {
        const char* what;
        PlotScreenRect area;
        PlotScreenPoint padding;
        std::optional<PlotScreenRect> legend;
        PlotLimits want;
    };
    const std::vector<Case> cases{
        {"nothing else", square, {}, std::nullopt, disc},
        {"wider than tall", {{0.0F, 0.0F}, {600.0F, 300.0F}}, {}, std::nullopt, {{-2.0, 2.0}, {-1.0, 1.0}}},
        // 130 pixels a unit: (300 - 2 x 20) / 2.
        {"padded", {{0.0F, 0.0F}, {400.0F, 300.0F}}, {40.0F, 20.0F}, std::nullopt,
         {{-200.0 / 130.0, 200.0 / 130.0}, {-150.0 / 130.0, 150.0 / 130.0}}},
        // Below the legend: 110 pixels a unit from the centre to its bottom.
        {"under the legend", square, {}, PlotScreenRect{{150.0F, 10.0F}, {290.0F, 40.0F}},
         {{-150.0 / 110.0, 150.0 / 110.0}, {-150.0 / 110.0, 150.0 / 110.0}}},
        // Beside it: the disc's right edge meets the legend's left one.
        {"beside the legend", {{0.0F, 0.0F}, {500.0F, 300.0F}}, {}, PlotScreenRect{{380.0F, 10.0F}, {490.0F, 200.0F}},
         {{-250.0 / 130.0, 250.0 / 130.0}, {-150.0 / 130.0, 150.0 / 130.0}}},
        {"clear of the legend already", {{0.0F, 0.0F}, {600.0F, 300.0F}}, {},
         PlotScreenRect{{450.0F, 10.0F}, {590.0F, 40.0F}}, {{-2.0, 2.0}, {-1.0, 1.0}}},
        // Avoiding it would halve the disc: it stays.
        {"a legend too large", square, {}, PlotScreenRect{{20.0F, 10.0F}, {290.0F, 200.0F}}, disc},
    };
    for (const Case& c : cases) {
        const PlotLimits got = fit_equal_aspect(disc, c.area, c.padding, c.legend);
        EXPECT_NEAR(got.x.min, c.want.x.min, 1e-9) << c.what;
        EXPECT_NEAR(got.x.max, c.want.x.max, 1e-9) << c.what;
        EXPECT_NEAR(got.y.min, c.want.y.min, 1e-9) << c.what;
        EXPECT_NEAR(got.y.max, c.want.y.max, 1e-9) << c.what;
    }
}

TEST(PlotPolylines, BreakAtGapsAndSplitLongLines) {
    const PlotTransform t = unit_view();
    const std::vector<PlotPoint> points{{0, 0}, {1, 1}, {NAN_VALUE, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}};
    const auto pieces = screen_polylines(points, t, 3);
    ASSERT_EQ(pieces.size(), 3U);
    EXPECT_EQ(pieces[0].size(), 2U);
    EXPECT_EQ(pieces[1].size(), 3U);  // 3, 4, 5
    EXPECT_EQ(pieces[2].size(), 3U);  // 5, 6, 7: shares the joint
    EXPECT_EQ(pieces[2].front(), pieces[1].back());
    // A lone point between gaps draws nothing.
    EXPECT_TRUE(screen_polylines({{NAN_VALUE, 0}, {1, 1}, {NAN_VALUE, 0}}, t, 100).empty());
}

TEST(PlotPolylines, DenseSamplesThinToAboutOneVertexAPixel) {
    // 0.01 plot units is a tenth of a pixel in this view.
    std::vector<PlotPoint> points;
    for (int i = 0; i <= 100; ++i) points.push_back({0.01 * i, 5.0});
    const auto pieces = screen_polylines(points, unit_view(), 1000);
    ASSERT_EQ(pieces.size(), 1U);
    EXPECT_EQ(pieces[0].size(), 21U);  // every half pixel, and the end point itself
    EXPECT_EQ(pieces[0].front(), (PlotScreenPoint{0.0F, 50.0F}));
    EXPECT_FLOAT_EQ(pieces[0].back().x, 10.0F);
    const auto markers = screen_markers(points, unit_view());
    EXPECT_EQ(markers.size(), 11U);  // one a pixel
    EXPECT_TRUE(screen_markers({{NAN_VALUE, 1.0}}, unit_view()).empty());
}

TEST(PlotPolylines, DashesRunOnAcrossCorners) {
    const auto dashes = dash_polyline({{0.0F, 0.0F}, {7.0F, 0.0F}, {7.0F, 13.0F}}, 5.0F);
    // Dash 0-5, a gap of 2 across and 3 down, a dash 3-8 down, a gap to the end.
    ASSERT_EQ(dashes.size(), 2U);
    EXPECT_EQ(dashes[0], (std::array<PlotScreenPoint, 2>{PlotScreenPoint{0, 0}, PlotScreenPoint{5, 0}}));
    EXPECT_EQ(dashes[1], (std::array<PlotScreenPoint, 2>{PlotScreenPoint{7, 3}, PlotScreenPoint{7, 8}}));
    EXPECT_TRUE(dash_polyline({{0.0F, 0.0F}, {10.0F, 0.0F}}, 0.0F).empty());
}

}  // namespace
}  // namespace orvex::app
