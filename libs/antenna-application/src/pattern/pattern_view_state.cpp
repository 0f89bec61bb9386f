#include "orvex/app/pattern/pattern_view_state.hpp"

#include "orvex/domain/values/quantity.hpp"

#include <algorithm>
#include <cmath>
#include <compare>
#include <numbers>

namespace orvex::app {

namespace {

constexpr double TWO_PI = 2.0 * std::numbers::pi;

double wrap_yaw(double yaw) {
    double wrapped = std::fmod(yaw, TWO_PI);
    if (wrapped < 0.0) wrapped += TWO_PI;
    // A remainder just below zero can round up to 2 pi itself.
    if (wrapped >= TWO_PI) wrapped = 0.0;
    return wrapped;
}

void turn(ViewportCamera& camera, double yaw_step, double pitch_step) {
    camera.yaw = wrap_yaw(camera.yaw + yaw_step);
    camera.pitch = std::clamp(camera.pitch + pitch_step, -CAMERA_PITCH_LIMIT, CAMERA_PITCH_LIMIT);
}

// The distance in perspective, the visible height in orthographic projection.
void scale_camera_size(ViewportCamera& camera, double factor) {
    double& size = camera.projection == CameraProjection::Perspective ? camera.distance : camera.orthographic_height;
    size = std::clamp(size * factor, CAMERA_MIN_EXTENT, CAMERA_MAX_EXTENT);
}

void step_opacity(PatternViewState& state, double step) {
    state.opacity = std::clamp(state.opacity + step, PATTERN_OPACITY_MIN, PATTERN_OPACITY_MAX);
}

void scale_surface(PatternViewState& state, double factor) {
    state.surface_scale =
        std::clamp(state.surface_scale * factor, PATTERN_SURFACE_SCALE_MIN, PATTERN_SURFACE_SCALE_MAX);
}

void step_floor(PatternViewState& state, double step) {
    state.floor_db = std::clamp(state.floor_db + step, PATTERN_FLOOR_MIN_DB, PATTERN_FLOOR_MAX_DB);
}

constexpr double DEGREES_PER_RADIAN = 57.29577951308232;

}  // namespace

void forget_pattern_view_context(PatternViewState& state) noexcept {
    state.remembered_measurement.reset();
    state.initialised = false;
}

const std::vector<int>& pattern_surface_keys() noexcept {
    using namespace pattern_key;
    static const std::vector<int> keys{left,  right,          up,           down,          keypad_add,
                                       equal, minus,          keypad_subtract, left_bracket, right_bracket,
                                       comma, period,         page_up,      page_down,     home,
                                       zero};
    return keys;
}

PatternKeyEffect apply_pattern_surface_key(PatternViewState& state, int glfw_key) noexcept {
    using namespace pattern_key;
    switch (glfw_key) {
        case left: turn(state.camera, -PATTERN_KEY_ANGLE_STEP_RAD, 0.0); break;
        case right: turn(state.camera, PATTERN_KEY_ANGLE_STEP_RAD, 0.0); break;
        case up: turn(state.camera, 0.0, PATTERN_KEY_ANGLE_STEP_RAD); break;
        case down: turn(state.camera, 0.0, -PATTERN_KEY_ANGLE_STEP_RAD); break;
        case keypad_add:
        case equal: scale_camera_size(state.camera, PATTERN_KEY_ZOOM_IN); break;
        case minus:
        case keypad_subtract: scale_camera_size(state.camera, PATTERN_KEY_ZOOM_OUT); break;
        case left_bracket: step_opacity(state, -0.1); break;
        case right_bracket: step_opacity(state, 0.1); break;
        case comma: scale_surface(state, 1.0 / 1.2); break;
        case period: scale_surface(state, 1.2); break;
        case page_up: step_floor(state, 5.0); break;
        case page_down: step_floor(state, -5.0); break;
        case home:
        case zero: return PatternKeyEffect::ResetRequested;
        default: return PatternKeyEffect::None;
    }
    return PatternKeyEffect::Changed;
}

domain::Status reset_pattern_view(PatternViewState& state, double width, double height) {
    ViewportCamera camera;
    camera.target = domain::Point3{};
    camera.yaw = 2.356194490192345;
    camera.pitch = -0.6154797086703874;
    camera.distance = 20.0;
    camera.orthographic_height = PATTERN_RESET_ORTHOGRAPHIC_HEIGHT;
    camera.projection = CameraProjection::Orthographic;
    constexpr double e = PATTERN_RESET_HALF_EXTENT;
    const SceneBounds box{domain::new_point3(-e, -e, -e).value(), domain::new_point3(e, e, e).value()};
    if (auto fitted = fit_camera_to_bounds(camera, box, width, height); !fitted) return fitted;
    state.camera = camera;
    state.initialised = true;
    state.opacity = PATTERN_DEFAULT_OPACITY;
    state.surface_scale = PATTERN_DEFAULT_SURFACE_SCALE;
    return {};
}

void follow_pattern_peak(PatternViewState& state, const std::vector<MeasurementEntry>& entries) {
    if (entries.empty()) {
        state.remembered_measurement.reset();
        return;
    }
    const MeasurementEntry& first = entries.front();
    if (state.remembered_measurement == first.record_id) return;
    state.remembered_measurement = first.record_id;
    if (first.pattern == nullptr) return;
    const solver::PatternSample* strongest = nullptr;
    for (const solver::PatternSample& sample : first.pattern->samples)
        if (!sample.below_floor && (strongest == nullptr || std::strong_order(sample.gain_db, strongest->gain_db) > 0))
            strongest = &sample;
    if (strongest == nullptr) return;
    state.horizontal_elevation_deg = strongest->elevation_rad * DEGREES_PER_RADIAN;
    state.vertical_azimuth_deg = strongest->azimuth_rad * DEGREES_PER_RADIAN;
}

domain::Result<PatternCutRequest> pattern_cut_request(const PatternViewState& state) {
    const bool vertical = state.cut_kind == CutKind::Vertical;
    const double degrees = vertical ? state.vertical_azimuth_deg : state.horizontal_elevation_deg;
    const auto angle = domain::angle_from_degrees(degrees);
    if (!angle) return std::unexpected(angle.error());
    if (!std::isfinite(angle->radians()))
        return domain::fail(domain::DomainErrorCode::NumericOverflow, "Angle conversion exceeds the SI range");
    return PatternCutRequest{.angle_rad = angle->radians(),
                             .floor_db = state.floor_db,
                             .fixed_azimuth = vertical,
                             .linear = state.scale == PatternScale::LinearPower,
                             .absolute = state.normalization == PatternNormalization::AbsoluteGain};
}

}  // namespace orvex::app
