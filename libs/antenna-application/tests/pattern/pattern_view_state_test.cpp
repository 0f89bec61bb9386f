/*
 * Tests the pattern view state that the analysis runtime holds: its starting values, what a change
 * of context forgets, how surface keys step, clamp and wrap its fields and camera, how a view
 * reset fits an orthographic camera, how the cut angles follow the peak of the first selected
 * measurement, and how a cut request is built from the state. Each test changes a PatternViewState
 * only through the free functions under test and then reads its fields back. No test shares state
 * with another. Small helpers build radiation patterns and measurement entries from the fixture's
 * constants.
 */
#include "orvex/app/analysis/analysis_runtime.hpp"
#include "orvex/app/analysis/calculation_dispatch.hpp"
#include "orvex/app/pattern/pattern_view_state.hpp"

#include "rf_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace orvex::app {
namespace {

using namespace orvex::app::testing;

// Tests write angles in degrees and compare them with radian fields, so this factor converts
// between them; for example, 88 * DEG is about 1.5359 rad.
constexpr double DEG = std::numbers::pi / 180.0;

// A new context must drop the values tied to the old project (the remembered measurement and the
// initialised flag) and keep the user's display choices.
TEST(PatternViewState, StartsAtTheDocumentedValuesAndAProjectChangeForgetsOnlyItsContext) {
    const domain::LiveDocument live = domain::new_live_document(domain::new_default_document(domain::DEFAULT_DISPLAY_UNITS));
    // No engine is passed, so these checks show that the view state exists and is reset without
    // one.
    AnalysisRuntime runtime = create_analysis_runtime_with_engine(live, std::nullopt);
    const PatternViewState& view = runtime.pattern_view;
    EXPECT_EQ(view.floor_db, -40.0);
    EXPECT_EQ(view.horizontal_elevation_deg, 0.0);
    EXPECT_EQ(view.vertical_azimuth_deg, 0.0);
    // The defaults are compared exactly, so they must come from these same literals and not from
    // any arithmetic.
    EXPECT_EQ(view.opacity, 0.72);
    EXPECT_EQ(view.surface_scale, 1.0);
    EXPECT_EQ(view.camera.target, domain::Point3{});
    EXPECT_EQ(view.camera.yaw, 2.356194490192345);
    EXPECT_EQ(view.camera.pitch, -0.6154797086703874);
    EXPECT_EQ(view.camera.distance, 20.0);
    EXPECT_EQ(view.camera.orthographic_height, 20.0);
    EXPECT_EQ(view.camera.projection, CameraProjection::Perspective);
    EXPECT_FALSE(view.remembered_measurement.has_value());
    EXPECT_EQ(view.cut_kind, CutKind::Horizontal);
    EXPECT_EQ(view.scale, PatternScale::Decibel);
    EXPECT_EQ(view.normalization, PatternNormalization::Relative);
    EXPECT_FALSE(view.initialised);

    // Both context fields and display fields are changed before the reset, so the checks below can
    // tell which group it clears.
    runtime.pattern_view.remembered_measurement = FEED_A;
    runtime.pattern_view.initialised = true;
    runtime.pattern_view.floor_db = -25.0;
    runtime.pattern_view.horizontal_elevation_deg = 30.0;
    runtime.pattern_view.cut_kind = CutKind::Vertical;
    reset_analysis_for_new_context(runtime, live);
    EXPECT_FALSE(runtime.pattern_view.remembered_measurement.has_value());
    EXPECT_FALSE(runtime.pattern_view.initialised);
    // Floor, cut angle and cut kind survive the reset unchanged.
    EXPECT_EQ(runtime.pattern_view.floor_db, -25.0);
    EXPECT_EQ(runtime.pattern_view.horizontal_elevation_deg, 30.0);
    EXPECT_EQ(runtime.pattern_view.cut_kind, CutKind::Vertical);
}

// The value a key leaves in one field of the state.
struct KeyCase {
    const char* name;
    int key;
    // A pointer to member lets one loop drive keys that act on different double fields of the
    // state.
    double PatternViewState::*field;
    double before;
    double after;
};

// Each key moves its field by a fixed step, and near a limit it stops at that limit. For example,
// Page Up from -40 gives -35, but from -3 it gives -1, not 2.
TEST(PatternViewKeys, StepAndClampTheirField) {
    using namespace pattern_key;
    // The "near" rows start inside one step of a limit and expect the limit itself: opacity 0.95
    // goes to 1.0, and surface scale 0.28 goes to 0.25.
    const KeyCase cases[] = {
        {"Page Up near the top", page_up, &PatternViewState::floor_db, -3.0, -1.0},
        {"Page Up", page_up, &PatternViewState::floor_db, -40.0, -35.0},
        {"Page Down near the bottom", page_down, &PatternViewState::floor_db, -118.0, -120.0},
        {"] near full", right_bracket, &PatternViewState::opacity, 0.95, 1.0},
        {"[ near the least", left_bracket, &PatternViewState::opacity, 0.15, 0.1},
        {"[", left_bracket, &PatternViewState::opacity, 0.72, 0.62},
        {". near the largest", period, &PatternViewState::surface_scale, 3.5, 4.0},
        {".", period, &PatternViewState::surface_scale, 1.0, 1.2},
        {", near the smallest", comma, &PatternViewState::surface_scale, 0.28, 0.25},
        {",", comma, &PatternViewState::surface_scale, 1.2, 1.0},
    };
    for (const KeyCase& c : cases) {
        // Each case starts from a fresh default state, so no earlier case leaves a field at a
        // limit.
        PatternViewState state;
        state.*c.field = c.before;
        EXPECT_EQ(apply_pattern_surface_key(state, c.key), PatternKeyEffect::Changed) << c.name;
        EXPECT_NEAR(state.*c.field, c.after, 1e-12) << c.name;
        // The floor and opacity bounds are checked on every case, including cases whose key acts
        // on another field.
        EXPECT_GE(state.floor_db, PATTERN_FLOOR_MIN_DB) << c.name;
        EXPECT_LE(state.opacity, PATTERN_OPACITY_MAX) << c.name;
    }
}

// Left and right turn the yaw and keep it in [0, 2π). Up and down turn the pitch and clamp it to
// ±CAMERA_PITCH_LIMIT.
TEST(PatternViewKeys, TurnTheCameraWithinItsLimits) {
    using namespace pattern_key;
    const double step = PATTERN_KEY_ANGLE_STEP_RAD;
    struct Case {
        const char* name;
        int key;
        double yaw;
        double pitch;
        double want_yaw;
        double want_pitch;
    };
    // "Right past a full turn" traces the wrap: 2π - step/2 + step is 2π + step/2, which comes
    // back as step/2.
    const Case cases[] = {
        {"Left at yaw 0 wraps", left, 0.0, 0.0, 2.0 * std::numbers::pi - step, 0.0},
        {"Right", right, 1.0, 0.0, 1.0 + step, 0.0},
        {"Right past a full turn", right, 2.0 * std::numbers::pi - 0.5 * step, 0.0, 0.5 * step, 0.0},
        {"Up at 88 degrees stops at 89.5", up, 1.0, 88.0 * DEG, 1.0, CAMERA_PITCH_LIMIT},
        {"Down at -88 degrees stops at -89.5", down, 1.0, -88.0 * DEG, 1.0, -CAMERA_PITCH_LIMIT},
        {"Down", down, 1.0, 0.0, 1.0, -step},
    };
    for (const Case& c : cases) {
        PatternViewState state;
        state.camera.yaw = c.yaw;
        state.camera.pitch = c.pitch;
        EXPECT_EQ(apply_pattern_surface_key(state, c.key), PatternKeyEffect::Changed) << c.name;
        EXPECT_NEAR(state.camera.yaw, c.want_yaw, 1e-12) << c.name;
        // The pitch tolerance is tighter than the yaw tolerance because the clamped cases must
        // land on the limit value itself.
        EXPECT_NEAR(state.camera.pitch, c.want_pitch, 1e-15) << c.name;
        // The yaw range is checked on every case, not only on the wrapping cases.
        EXPECT_GE(state.camera.yaw, 0.0) << c.name;
        EXPECT_LT(state.camera.yaw, 2.0 * std::numbers::pi) << c.name;
    }
}

// Zoom keys scale only the extent of the active projection: distance for perspective and
// orthographic height for orthographic. Both extents start at 20.
TEST(PatternViewKeys, ZoomTheSizeOfTheProjectionInUse) {
    using namespace pattern_key;
    for (const CameraProjection projection : {CameraProjection::Perspective, CameraProjection::Orthographic}) {
        const bool perspective = projection == CameraProjection::Perspective;
        // size reads the extent that the zoom must change, and other reads the extent that must
        // stay at 20.
        const auto size = [&](const PatternViewState& s) {
            return perspective ? s.camera.distance : s.camera.orthographic_height;
        };
        const auto other = [&](const PatternViewState& s) {
            return perspective ? s.camera.orthographic_height : s.camera.distance;
        };
        PatternViewState plus;
        plus.camera.projection = projection;
        // The copy is taken before any key is applied, so keypad plus and equal can be compared
        // from the same start.
        PatternViewState equal_key = plus;
        apply_pattern_surface_key(plus, keypad_add);
        apply_pattern_surface_key(equal_key, equal);
        EXPECT_EQ(size(plus), 20.0 * PATTERN_KEY_ZOOM_IN);
        EXPECT_EQ(size(plus), size(equal_key));
        EXPECT_EQ(other(plus), 20.0);
        apply_pattern_surface_key(plus, minus);
        // Zooming back out must undo the zoom in, within floating-point rounding.
        EXPECT_NEAR(size(plus), 20.0, 1e-12);

        PatternViewState tiny = plus;
        (perspective ? tiny.camera.distance : tiny.camera.orthographic_height) = 1e-12;
        // An extent far below the minimum is clamped to CAMERA_MIN_EXTENT after one zoom in,
        // rather than being scaled.
        apply_pattern_surface_key(tiny, equal);
        EXPECT_EQ(size(tiny), CAMERA_MIN_EXTENT);
        (perspective ? tiny.camera.distance : tiny.camera.orthographic_height) = 1e15;
        // Likewise, an extent far above the maximum ends at CAMERA_MAX_EXTENT after one zoom out.
        apply_pattern_surface_key(tiny, keypad_subtract);
        EXPECT_EQ(size(tiny), CAMERA_MAX_EXTENT);
    }
}

// Home and zero only ask for a reset, and an unknown key reports None. None of the three may
// change the state.
TEST(PatternViewKeys, HomeAndZeroAskForAResetAndOtherKeysDoNothing) {
    PatternViewState state;
    const PatternViewState before = state;
    EXPECT_EQ(apply_pattern_surface_key(state, pattern_key::home), PatternKeyEffect::ResetRequested);
    EXPECT_EQ(apply_pattern_surface_key(state, pattern_key::zero), PatternKeyEffect::ResetRequested);
    EXPECT_EQ(apply_pattern_surface_key(state, 65 /* A */), PatternKeyEffect::None);
    // The state must still equal its copy, so a reset request does not itself touch the state.
    EXPECT_EQ(state, before);
    // Every key the view reads does something.
    for (const int key : pattern_surface_keys()) {
        // Each key gets a fresh default state, so no key is at a limit when it is probed.
        PatternViewState probe;
        EXPECT_NE(apply_pattern_surface_key(probe, key), PatternKeyEffect::None) << key;
    }
}

// A reset restores opacity, surface scale and the camera angles, switches to an orthographic
// camera and marks the view initialised. Floor, scale and normalization stay as the user set them.
TEST(PatternViewReset, FitsAnOrthographicCameraAndRestoresOpacityAndScaleOnly) {
    PatternViewState state;
    state.opacity = 0.3;
    state.surface_scale = 2.5;
    state.floor_db = -60.0;
    state.scale = PatternScale::LinearPower;
    state.normalization = PatternNormalization::AbsoluteGain;
    state.camera.yaw = 0.1;
    // The two numbers are the canvas width and height that the camera is fitted to.
    ASSERT_TRUE(reset_pattern_view(state, 800.0, 360.0));
    EXPECT_TRUE(state.initialised);
    EXPECT_EQ(state.opacity, 0.72);
    EXPECT_EQ(state.surface_scale, 1.0);
    // These three values were set away from their defaults, so keeping them shows that the reset
    // leaves them alone.
    EXPECT_EQ(state.floor_db, -60.0);
    EXPECT_EQ(state.scale, PatternScale::LinearPower);
    EXPECT_EQ(state.normalization, PatternNormalization::AbsoluteGain);
    EXPECT_EQ(state.camera.projection, CameraProjection::Orthographic);
    // The angles return to the same values that the runtime starts with.
    EXPECT_EQ(state.camera.yaw, 2.356194490192345);
    EXPECT_EQ(state.camera.pitch, -0.6154797086703874);
    EXPECT_NEAR(state.camera.target.x(), 0.0, 1e-12);
    // The whole box is on the canvas.
    for (const double corner : {-1.3, 1.3}) {
        // Each corner of a cube of half-side 1.3 is projected. The outer result must succeed and
        // the inner point must be present, and only its vertical position is checked against the
        // 360 height.
        const auto p = project_world_point(state.camera, domain::new_point3(corner, corner, corner).value(), 800.0, 360.0);
        ASSERT_TRUE(p && p->has_value());
        EXPECT_GE((*p)->y, 0.0);
        EXPECT_LE((*p)->y, 360.0);
    }
}

// Wraps the samples in a pattern whose second field is 0.
solver::RadiationPattern pattern_of(std::vector<solver::PatternSample> samples) {
    return solver::RadiationPattern{std::move(samples), 0};
}

// Takes the angles in degrees and stores them in radians. The gain fills both gain fields, and
// floor marks a solver null-floor sample.
solver::PatternSample sample(double gain, double azimuth_deg, double elevation_deg, bool floor = false) {
    return solver::PatternSample{true, gain, azimuth_deg * DEG, elevation_deg * DEG, gain, floor};
}

// Builds an entry with fixed test provenance and the fixture frequency. The pattern pointer may be
// null.
MeasurementEntry entry(const ObjectId& id, const solver::RadiationPattern* pattern) {
    const RfProvenance provenance{.backend_id = "test",
                                  .backend_version = "1",
                                  .document_instance_id = CONTEXT_ID,
                                  .source_revision = REVISION,
                                  .result_nature = domain::ResultNature::PhysicalCalculation,
                                  .operation = AnalysisOperation::SingleFrequency};
    return MeasurementEntry{provenance, id, FREQUENCY, pattern};
}

// The horizontal cut takes the peak's elevation and the vertical cut takes its azimuth. Both come
// from the first selected measurement, and they are recomputed only when that measurement changes.
TEST(PatternViewPeak, TheCutAnglesFollowTheFirstSelectedMeasurement) {
    const ObjectId first = object_id("40000000-0000-4000-8000-000000000001");
    const ObjectId second = object_id("40000000-0000-4000-8000-000000000002");
    // The floor sample is the loudest but does not count; of two equal
    // maxima the first wins.
    const auto a = pattern_of({sample(9.0, 10.0, 5.0, true), sample(3.0, 90.0, 20.0), sample(3.0, 270.0, 30.0),
                               sample(-2.0, 0.0, 0.0)});
    // b has a single sample, so its peak is at azimuth 45° and elevation 60°.
    const auto b = pattern_of({sample(1.0, 45.0, 60.0)});
    const auto floor_only = pattern_of({sample(1.0, 45.0, 60.0, true)});

    PatternViewState state;
    // In a, the 9 dB sample is skipped as floor, and the two 3 dB samples tie. The earlier one, at
    // azimuth 90° and elevation 20°, sets both angles.
    follow_pattern_peak(state, {entry(first, &a), entry(second, &b)});
    EXPECT_EQ(state.remembered_measurement, first);
    EXPECT_NEAR(state.horizontal_elevation_deg, 20.0, 1e-12);
    EXPECT_NEAR(state.vertical_azimuth_deg, 90.0, 1e-12);

    // An edited angle stands while the first measurement stays.
    state.horizontal_elevation_deg = 5.0;
    // The first measurement is the same, so the edited 5° is kept and the peak is not applied
    // again.
    follow_pattern_peak(state, {entry(first, &a)});
    EXPECT_EQ(state.horizontal_elevation_deg, 5.0);

    // b is now first, so its peak replaces the angles even though a is still selected.
    follow_pattern_peak(state, {entry(second, &b), entry(first, &a)});
    EXPECT_NEAR(state.horizontal_elevation_deg, 60.0, 1e-12);
    EXPECT_NEAR(state.vertical_azimuth_deg, 45.0, 1e-12);

    // Cleared and chosen again: back to its peak.
    follow_pattern_peak(state, {});
    EXPECT_FALSE(state.remembered_measurement.has_value());
    // The empty selection cleared the remembered measurement, so choosing a again counts as new
    // and restores its peak elevation of 20°.
    follow_pattern_peak(state, {entry(first, &a)});
    EXPECT_NEAR(state.horizontal_elevation_deg, 20.0, 1e-12);

    // Only null floor, or no pattern: remembered, angles kept.
    follow_pattern_peak(state, {entry(second, &floor_only)});
    // A pattern that holds only floor samples becomes the remembered measurement but has no peak,
    // so the angles stay as they were.
    EXPECT_EQ(state.remembered_measurement, second);
    EXPECT_NEAR(state.horizontal_elevation_deg, 20.0, 1e-12);
    // A null pattern behaves the same way: first is remembered, and the azimuth of 90° from
    // earlier is kept.
    follow_pattern_peak(state, {entry(first, nullptr)});
    EXPECT_EQ(state.remembered_measurement, first);
    EXPECT_NEAR(state.vertical_azimuth_deg, 90.0, 1e-12);
}

// Checks how each request field follows the state.
TEST(PatternViewCut, TheRequestTakesTheAngleOfTheCutKind) {
    PatternViewState state;
    state.horizontal_elevation_deg = 30.0;
    state.vertical_azimuth_deg = 90.0;
    state.floor_db = -30.0;
    state.scale = PatternScale::LinearPower;
    // A horizontal cut uses the elevation angle and leaves the azimuth free. LinearPower sets
    // linear, and the default Relative normalization leaves absolute off.
    const auto horizontal = pattern_cut_request(state);
    ASSERT_TRUE(horizontal);
    EXPECT_NEAR(horizontal->angle_rad, 30.0 * DEG, 1e-15);
    EXPECT_FALSE(horizontal->fixed_azimuth);
    EXPECT_TRUE(horizontal->linear);
    EXPECT_FALSE(horizontal->absolute);
    EXPECT_EQ(horizontal->floor_db, -30.0);

    // The vertical cut switches the angle to the azimuth and fixes it. AbsoluteGain turns absolute
    // on.
    state.cut_kind = CutKind::Vertical;
    state.normalization = PatternNormalization::AbsoluteGain;
    const auto vertical = pattern_cut_request(state);
    ASSERT_TRUE(vertical);
    EXPECT_NEAR(vertical->angle_rad, 90.0 * DEG, 1e-15);
    EXPECT_TRUE(vertical->fixed_azimuth);
    EXPECT_TRUE(vertical->absolute);

    // A non-finite angle is reported as an error with the message below, rather than producing a
    // request.
    state.vertical_azimuth_deg = std::numeric_limits<double>::quiet_NaN();
    const auto broken = pattern_cut_request(state);
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error().detail, "Angle must contain a finite SI value");
}

}  // namespace
}  // namespace orvex::app
