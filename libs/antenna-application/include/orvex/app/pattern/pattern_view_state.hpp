#pragma once

#include "orvex/app/measurements/measurement_history.hpp"
#include "orvex/app/pattern/pattern.hpp"
#include "orvex/app/viewport/viewport_camera.hpp"
#include "orvex/domain/values/error.hpp"
#include "orvex/domain/values/object_id.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace orvex::app {

// ---------------------------------------------------------------------------
// The options and camera the 2-D and 3-D pattern views keep between frames,
// and the arithmetic of their keys and reset. Main thread only.
// ---------------------------------------------------------------------------

enum class CutKind : std::uint8_t { Horizontal = 0, Vertical = 1 };
enum class PatternScale : std::uint8_t { Decibel = 0, LinearPower = 1 };
enum class PatternNormalization : std::uint8_t { Relative = 0, AbsoluteGain = 1 };

inline constexpr double PATTERN_FLOOR_MIN_DB = -120.0;
inline constexpr double PATTERN_FLOOR_MAX_DB = -1.0;
inline constexpr double PATTERN_OPACITY_MIN = 0.1;
inline constexpr double PATTERN_OPACITY_MAX = 1.0;
inline constexpr double PATTERN_SURFACE_SCALE_MIN = 0.25;
inline constexpr double PATTERN_SURFACE_SCALE_MAX = 4.0;
inline constexpr double PATTERN_DEFAULT_OPACITY = 0.72;
inline constexpr double PATTERN_DEFAULT_SURFACE_SCALE = 1.0;
inline constexpr double PATTERN_HORIZONTAL_ELEVATION_MIN_DEG = -90.0;
inline constexpr double PATTERN_HORIZONTAL_ELEVATION_MAX_DEG = 90.0;
inline constexpr double PATTERN_VERTICAL_AZIMUTH_MIN_DEG = 0.0;
inline constexpr double PATTERN_VERTICAL_AZIMUTH_MAX_DEG = 359.0;
// Five degrees per arrow key.
inline constexpr double PATTERN_KEY_ANGLE_STEP_RAD = 0.08726646259971647;
// e^-0.18 and e^0.18: one zoom key in, one out.
inline constexpr double PATTERN_KEY_ZOOM_IN = 0.835270211411272;
inline constexpr double PATTERN_KEY_ZOOM_OUT = 1.1972173631218102;
// The orthographic height a 45 degree field of view sees at distance 20.
inline constexpr double PATTERN_RESET_ORTHOGRAPHIC_HEIGHT = 16.5685424949238;
// Half the side of the box the reset fits: the unit sphere with room for the
// axes at 1.2.
inline constexpr double PATTERN_RESET_HALF_EXTENT = 1.3;

struct PatternViewState {
    double floor_db = -40.0;
    double horizontal_elevation_deg = 0.0;
    double vertical_azimuth_deg = 0.0;
    double opacity = PATTERN_DEFAULT_OPACITY;
    double surface_scale = PATTERN_DEFAULT_SURFACE_SCALE;
    // Placeholders: the first 3-D frame fits the camera to its canvas.
    ViewportCamera camera;
    // The measurement whose strongest sample last set the cut angles.
    std::optional<domain::ObjectId> remembered_measurement;
    CutKind cut_kind = CutKind::Horizontal;
    PatternScale scale = PatternScale::Decibel;
    PatternNormalization normalization = PatternNormalization::Relative;
    bool initialised = false;
    friend bool operator==(const PatternViewState&, const PatternViewState&) = default;
};

// After a project transition: the next pattern view picks its cut angles and
// fits its camera afresh; options and angles stay.
void forget_pattern_view_context(PatternViewState& state) noexcept;

// GLFW key codes of the 3-D view's keys, as the window reports them.
namespace pattern_key {
inline constexpr int comma = 44;
inline constexpr int minus = 45;
inline constexpr int period = 46;
inline constexpr int zero = 48;
inline constexpr int equal = 61;
inline constexpr int left_bracket = 91;
inline constexpr int right_bracket = 93;
inline constexpr int right = 262;
inline constexpr int left = 263;
inline constexpr int down = 264;
inline constexpr int up = 265;
inline constexpr int page_up = 266;
inline constexpr int page_down = 267;
inline constexpr int home = 268;
inline constexpr int keypad_subtract = 333;
inline constexpr int keypad_add = 334;
}  // namespace pattern_key

// Every key the 3-D view reads, in the order it takes them in one frame.
[[nodiscard]] const std::vector<int>& pattern_surface_keys() noexcept;

enum class PatternKeyEffect : std::uint8_t { None = 0, Changed = 1, ResetRequested = 2 };

// One press of a key (without modifiers) on the focused 3-D canvas. Home and
// 0 ask the caller to reset, since that needs the canvas size.
PatternKeyEffect apply_pattern_surface_key(PatternViewState& state, int glfw_key) noexcept;

// The camera of a fresh 3-D view, fitted to the canvas; opacity and surface
// scale return to their defaults and the view counts as initialised. A
// failed fit changes nothing.
domain::Status reset_pattern_view(PatternViewState& state, double width, double height);

// The 2-D view follows the first selected measurement: when it changes, both
// cut angles move to its strongest sample that is not at the solver's null
// floor (the first among equals). No entry forgets the remembered one.
void follow_pattern_peak(PatternViewState& state, const std::vector<MeasurementEntry>& entries);

// The cut the state asks for: the horizontal-cut elevation or the
// vertical-cut azimuth as an angle, with the floor and display choices.
[[nodiscard]] domain::Result<PatternCutRequest> pattern_cut_request(const PatternViewState& state);

}  // namespace orvex::app
