/*
 * Tests the overlay data produced during interaction: strokes and snap rings, the Dipole resize
 * preview, snap-kind labels, feed-point labels, measurement overlays and world axes. Every test
 * uses one orthographic front view, whose mapping screen() reproduces, so expected pixels are
 * written as world coordinates. wire_and_dipole builds a document and its viewport scene from that
 * document's generated geometry. Text is checked with both '.' and ',' decimal separators and in
 * two interface languages.
 */
#include "orvex/app/viewport/viewport_preview.hpp"

#include "orvex/domain/generation/generation.hpp"

#include "viewport_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace orvex::app {
namespace {

using namespace viewport_testing;

constexpr double PI = 3.141592653589793;
constexpr double SIZE = 100.0;
const ObjectId WIRE = nth_id(0x31);
const ObjectId DIPOLE = nth_id(0x32);

// Looking along +Y: X to the right, Z up, 10 m over 100 pixels; the world
// point (x, 0, z) shows at (50 + 10 x, 50 - 10 z).
ViewportUiState front_view() {
    ViewportUiState state;
    state.camera = ViewportCamera{pt(0, 0, 0), PI / 2, 0.0, 10.0, 10.0, CameraProjection::Orthographic};
    return state;
}

// Example: the world point (2, 0, 1) maps to (70, 40).
ScreenPoint screen(double x, double z) { return {50.0 + 10.0 * x, 50.0 - 10.0 * z}; }

void expect_near(const std::optional<ScreenPoint>& actual, ScreenPoint expected, const char* what) {
    // ASSERT inside a void helper ends only the helper; the calling test goes on with its next
    // check.
    ASSERT_TRUE(actual.has_value()) << what;
    EXPECT_NEAR(actual->x, expected.x, 1e-9) << what;
    EXPECT_NEAR(actual->y, expected.y, 1e-9) << what;
}

struct Scene {
    domain::AntennaDocument document;
    ViewportScene scene;
};

// A wire from (-1, 0, 2) to (3, 0, 2), and a 10 m Dipole at height 10.
Scene wire_and_dipole() {
    Scene s{document_of({straight_wire(WIRE, pt(-1, 0, 2), pt(3, 0, 2)), dipole(DIPOLE, 0.0, 10.0)}), {}};
    // The scene is built after the document because it needs that document's generated geometry;
    // nullptr means no solver model.
    s.scene = build_viewport_lines(s.document, domain::generate_geometry(s.document).value(), nullptr).value();
    return s;
}

TEST(InteractionPreview, StrokeFromTheFixedPointAndARingWithTheSnapLabel) {
    const Scene s = wire_and_dipole();
    // A grid snap at (2, 0, 1), or (70, 40) on screen. The ring, and the end of every stroke, must
    // sit here.
    const SnappedPoint grid_point{std::nullopt, pt(2, 0, 1), static_cast<std::uint8_t>(SnapKind::Grid)};
    struct Case {
        const char* name;
        ViewportTool tool;
        std::optional<ViewportDrag> drag;
        std::optional<SnappedPoint> pending;
        std::optional<ScreenPoint> from;
    };
    // Only tools with a fixed point draw a stroke. The move tool starts from the wire's centroid,
    // (1, 0, 2), the mean of its ends. A handle drag starts from the handle's current end.
    const Case cases[] = {
        {"select: the ring alone", ViewportTool::Select, std::nullopt, SnappedPoint{}, std::nullopt},
        {"measure without a first point", ViewportTool::Measure, std::nullopt, std::nullopt, std::nullopt},
        {"measure from its first point", ViewportTool::Measure, std::nullopt,
         SnappedPoint{std::nullopt, pt(-2, 0, 0), 7}, screen(-2, 0)},
        {"add wire from its first point", ViewportTool::AddWire, std::nullopt,
         SnappedPoint{std::nullopt, pt(0, 0, 3), 7}, screen(0, 3)},
        {"move tool from the centroid", ViewportTool::MoveComponent, std::nullopt, std::nullopt, screen(1, 2)},
        {"wire start from where it is now", ViewportTool::Select, HandleDrag{ViewportHandle::WireStart},
         std::nullopt, screen(-1, 2)},
        {"wire end from where it is now", ViewportTool::Select, HandleDrag{ViewportHandle::WireEnd}, std::nullopt,
         screen(3, 2)},
    };
    for (const Case& c : cases) {
        ViewportUiState state = front_view();
        state.tool = c.tool;
        state.drag = c.drag;
        state.pending_point = c.pending;
        const InteractionPreview preview =
            interaction_preview(state, SIZE, SIZE, grid_point, s.scene, s.document, WIRE, '.', UiLanguage::Ukrainian);
        EXPECT_EQ(preview.stroke.has_value(), c.from.has_value()) << c.name;
        if (preview.stroke && c.from) {
            expect_near(preview.stroke->from, *c.from, c.name);
            expect_near(preview.stroke->to, screen(2, 1), c.name);
        }
        expect_near(preview.ring, screen(2, 1), c.name);
        EXPECT_EQ(preview.snap_label, "Grid") << c.name;  // English in every interface
        EXPECT_FALSE(preview.dipole.has_value()) << c.name;
    }

    ViewportUiState state = front_view();
    // A point with snap kind 7 has no label, so the text is empty.
    const SnappedPoint raw{std::nullopt, pt(2, 0, 1), 7};
    EXPECT_EQ(interaction_preview(state, SIZE, SIZE, raw, s.scene, s.document, WIRE, '.', UiLanguage::English)
                  .snap_label,
              "");
}

TEST(InteractionPreview, ADipoleHandleShowsTheNewArmsAndLength) {
    const Scene s = wire_and_dipole();
    ViewportUiState state = front_view();
    state.drag = HandleDrag{ViewportHandle::DipoleRightEnd};
    // The right end is dragged to x = 3 at the dipole's height. The arms become symmetric about
    // the centre (0, 0, 10), giving ends at x = -3 and x = 3 and 6 m in all.
    const SnappedPoint move{std::nullopt, pt(3, 0, 10), 7};
    const InteractionPreview english =
        interaction_preview(state, SIZE, SIZE, move, s.scene, s.document, DIPOLE, '.', UiLanguage::English);
    ASSERT_TRUE(english.dipole.has_value());
    // While a dipole previews, no ring and no stroke are drawn.
    EXPECT_FALSE(english.ring || english.stroke);
    expect_near(english.dipole->center, screen(0, 10), "centre");
    expect_near(english.dipole->left_end, screen(-3, 10), "left end");
    expect_near(english.dipole->right_end, screen(3, 10), "right end");
    EXPECT_EQ(english.dipole->label, "Total length: 6.00 m");
    const InteractionPreview ukrainian =
        interaction_preview(state, SIZE, SIZE, move, s.scene, s.document, DIPOLE, ',', UiLanguage::Ukrainian);
    ASSERT_TRUE(ukrainian.dipole.has_value());
    // The decimal separator and the language change together: a comma and Ukrainian words.
    EXPECT_EQ(ukrainian.dipole->label, "Повна довжина: 6,00 м");

    // A straight Dipole has no angle handle: nothing to preview, not even a ring.
    state.drag = HandleDrag{ViewportHandle::DipoleIncludedAngle};
    const InteractionPreview none =
        interaction_preview(state, SIZE, SIZE, move, s.scene, s.document, DIPOLE, '.', UiLanguage::English);
    EXPECT_FALSE(none.dipole || none.ring || none.stroke);
}

TEST(SnapKindLabel, EveryKindButNoneHasItsEnglishLabel) {
    const char* labels[] = {"Endpoint (will connect)", "Origin", "Axis X", "Axis Y", "Axis Z", "Grid", "Ground"};
    // Kinds 0 to 6 map in order onto the labels array; even in Ukrainian the text stays English.
    for (std::uint8_t kind = 0; kind < 7; ++kind) {
        const std::optional<TextId> label = snap_kind_label(kind);
        ASSERT_TRUE(label.has_value()) << int(kind);
        EXPECT_EQ(text(*label, UiLanguage::Ukrainian), labels[kind]);
    }
    EXPECT_EQ(snap_kind_label(static_cast<std::uint8_t>(SnapKind::None)), std::nullopt);
}

TEST(FeedPointPreview, LabelledWithThePercentAlongTheConductor) {
    // A location 0.125 along the conductor reads as 12.50 %, with two decimals; the screen point
    // passes through as given.
    const FeedPlacement placement{domain::new_normalized_conductor_location(WIRE, "wire", 0.125).value(),
                                  pt(0, 0, 0), ScreenPoint{12.0, 34.0}, 0.0};
    EXPECT_EQ(feed_point_preview(placement, '.', UiLanguage::English),
              (FeedPointPreview{ScreenPoint{12.0, 34.0}, "12.50 %"}));
    EXPECT_EQ(feed_point_preview(placement, ',', UiLanguage::Ukrainian).label, "12,50 %");
    const FeedPlacement named{domain::new_named_attachment_reference(WIRE, "Start").value(), pt(0, 0, 0),
                              ScreenPoint{}, 0.0};
    // A named attachment has no fraction along the conductor, so it gets no label.
    EXPECT_EQ(feed_point_preview(named, '.', UiLanguage::English).label, std::nullopt);
}

TEST(MeasurementOverlay, TheLineWithItsLengthInMetresAtItsEnd) {
    const ViewportUiState state = front_view();
    // The points differ by 3 in x and 4 in z, so the length is 5 m, shown as "5,00 м".
    const Measurement measurement = measure_points(pt(-1, 0, 0), pt(2, 0, 4)).value();
    const auto overlay = measurement_overlay(state.camera, SIZE, SIZE, measurement, ',', UiLanguage::Ukrainian);
    ASSERT_TRUE(overlay.has_value());
    expect_near(overlay->start, screen(-1, 0), "start");
    expect_near(overlay->end, screen(2, 4), "end");
    EXPECT_EQ(overlay->label, "5,00 м");

    // In perspective a point behind the eye is out of sight. The default
    // camera looks at the origin, so twice the eye's position is behind it.
    const ViewportCamera perspective;
    const Point3 eye = camera_eye_position(perspective).value();
    const Measurement behind = measure_points(pt(0, 0, 0), pt(2 * eye.x(), 2 * eye.y(), 2 * eye.z())).value();
    EXPECT_FALSE(measurement_overlay(perspective, SIZE, SIZE, behind, '.', UiLanguage::English).has_value());
}

TEST(WorldAxes, AtTheOriginWhileItIsInsideTheWorkspace) {
    const ViewportUiState state = front_view();
    // The outer value is the result, and the inner optional is empty when the origin is off the
    // workspace.
    const auto axes = world_axes(state.camera, SIZE, SIZE).value();
    ASSERT_TRUE(axes.has_value());
    expect_near(axes->origin, screen(0, 0), "origin");
    // Axis directions come out in pixels per metre: 10 at this zoom.
    EXPECT_NEAR(axes->directions[0].dx, 10.0, 1e-9);  // X: right
    EXPECT_NEAR(axes->directions[2].dy, -10.0, 1e-9);  // Z: up
    EXPECT_NEAR(std::hypot(axes->directions[1].dx, axes->directions[1].dy), 0.0, 1e-9);  // Y: into the screen

    ViewportCamera aside = state.camera;
    aside.target = pt(6, 0, 0);  // the origin 10 pixels left of the workspace
    EXPECT_FALSE(world_axes(aside, SIZE, SIZE).value().has_value());
    // With the target at x = 4 the origin shows 10 px inside the left edge, so the axes appear.
    aside.target = pt(4, 0, 0);
    EXPECT_TRUE(world_axes(aside, SIZE, SIZE).value().has_value());
}

}  // namespace
}  // namespace orvex::app
