#pragma once

#include "orvex/app/project/new_wizard_state.hpp"
#include "orvex/app/project/project_transition.hpp"
#include "orvex/domain/values/error.hpp"
#include "orvex/io/settings/editor_settings.hpp"

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace orvex::app {

// ---------------------------------------------------------------------------
// The New Antenna wizard without its window: the templates, the reading of its
// entries, and the builder that turns accepted choices into a feed-ready
// project. Dimensions are simple fractions of the free-space wavelength, a
// starting point rather than a resonant design.
// ---------------------------------------------------------------------------

inline constexpr double WIZARD_SPEED_OF_LIGHT = 299792458.0;
inline constexpr double WIZARD_CONDUCTOR_DIAMETER_M = 0.002;
inline constexpr double WIZARD_DIPOLE_LENGTH_FACTOR = 0.45;
inline constexpr double WIZARD_INVERTED_V_ANGLE_RAD = 2.0943951023931953;
inline constexpr double WIZARD_QUARTER_WAVE_FACTOR = 0.25;
inline constexpr double WIZARD_RADIAL_ELEVATION_RAD = -0.5235987755982988;
inline constexpr double WIZARD_DELTA_SIDE_FACTOR = 3.23606797749979;
inline constexpr double WIZARD_QUAD_SIDE_FACTOR = 2.8284271247461903;
inline constexpr double WIZARD_GROUND_PERMITTIVITY = 13.0;
inline constexpr double WIZARD_GROUND_CONDUCTIVITY_S_PER_M = 0.005;
inline constexpr std::uint32_t WIZARD_MIN_ELEMENTS = 2;
inline constexpr std::uint32_t WIZARD_MAX_ELEMENTS = 12;
inline constexpr std::uint8_t WIZARD_TEMPLATE_COUNT = 9;

// Only groups the templates in the window.
enum class WizardTemplateCategory : std::uint8_t {
    Simple = 0,
    Loop = 1,
    Beam = 2,
};

inline constexpr std::array<WizardTemplate, WIZARD_TEMPLATE_COUNT> ALL_WIZARD_TEMPLATES{
    WizardTemplate::HalfWaveDipole, WizardTemplate::InvertedV,  WizardTemplate::QuarterWaveVertical,
    WizardTemplate::GroundPlaneVertical, WizardTemplate::DeltaLoop, WizardTemplate::QuadLoop,
    WizardTemplate::DeltaBeam,      WizardTemplate::QuadBeam,   WizardTemplate::Yagi,
};

// The English name, which is also the antenna component's name.
[[nodiscard]] std::string_view wizard_template_name(WizardTemplate kind) noexcept;
// The name the window shows in the interface language.
[[nodiscard]] std::string_view wizard_template_display_name(WizardTemplate kind, io::UiLanguage language) noexcept;
[[nodiscard]] WizardTemplateCategory wizard_template_category(WizardTemplate kind) noexcept;
// Delta Beam, Quad Beam and Yagi take an element count.
[[nodiscard]] bool wizard_template_is_beam(WizardTemplate kind) noexcept;

struct WizardSingleFrequency {
    double hz = 0.0;
    friend bool operator==(const WizardSingleFrequency&, const WizardSingleFrequency&) = default;
};

struct WizardFrequencyRange {
    double start_hz = 0.0;
    double stop_hz = 0.0;
    friend bool operator==(const WizardFrequencyRange&, const WizardFrequencyRange&) = default;
};

// A target frequency, or a range whose midpoint sizes the antenna.
struct WizardFrequencyChoice {
    using Single = WizardSingleFrequency;
    using Range = WizardFrequencyRange;
    std::variant<Single, Range> value;
    friend bool operator==(const WizardFrequencyChoice&, const WizardFrequencyChoice&) = default;
};

// The choices as validate_wizard_settings accepted them.
struct WizardSettings {
    WizardFrequencyChoice frequency;
    std::optional<std::uint32_t> element_count;  // exactly for the beam templates, 2..12
    double installation_height_m = 0.0;
    WizardTemplate wizard_template = WizardTemplate::HalfWaveDipole;
    friend bool operator==(const WizardSettings&, const WizardSettings&) = default;
};

// One frame of the window: still open, canceled, or create with the settings.
struct WizardOutcome {
    struct Open {};
    struct Canceled {};
    struct Create {
        WizardSettings settings;
    };
    std::variant<Open, Canceled, Create> value;
};

// The height must not be negative (-0 passes), the element count must fit the
// template, and a range's midpoint must be finite.
[[nodiscard]] domain::Result<WizardSettings> validate_wizard_settings(WizardTemplate kind,
                                                                      std::optional<std::uint32_t> element_count,
                                                                      WizardFrequencyChoice frequency,
                                                                      double installation_height_m);

// A new untitled document with the one antenna, its 1 V Feed Point and the
// target frequency over real ground. Never touches the current project.
[[nodiscard]] domain::Result<WizardProject> build_wizard_project(const WizardSettings& settings);

// Frequency text with an optional unit word ("14.2 MHz") in hertz, or the
// message to show.
[[nodiscard]] std::expected<double, std::string> parse_frequency_text(std::string_view text, char separator);

// The units of the default entries ("14.200 MHz", "10.00 m"), in which a bare
// number is read.
inline constexpr std::string_view WIZARD_FREQUENCY_UNIT = "MHz";
inline constexpr std::string_view WIZARD_LENGTH_UNIT = "m";

// What Create Antenna does with the entries: the settings, or none with the
// failure stored as the state's error text; a failure to read an entry is
// led by the entry's label in `language` ("Target frequency: ...").
[[nodiscard]] std::optional<WizardSettings> read_wizard_entries(NewAntennaWizardState& state, char separator,
                                                                io::UiLanguage language = io::UiLanguage::English);

// Next and Back of the window; both clear the error text.
void advance_wizard_step(NewAntennaWizardState& state);
void return_wizard_step(NewAntennaWizardState& state);

}  // namespace orvex::app
