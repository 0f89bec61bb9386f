#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace orvex::app {

// The antenna shapes the New Antenna wizard can build; one byte, never reorder.
enum class WizardTemplate : std::uint8_t {
    HalfWaveDipole = 0,
    InvertedV = 1,
    QuarterWaveVertical = 2,
    GroundPlaneVertical = 3,
    DeltaLoop = 4,
    QuadLoop = 5,
    DeltaBeam = 6,
    QuadBeam = 7,
    Yagi = 8,
};

enum class WizardFrequencyMode : std::uint8_t {
    Single = 0,
    Range = 1,
};

enum class WizardStep : std::uint8_t {
    TemplateChoice = 0,
    ElementCount = 1,
    FrequencyAndHeight = 2,
};

// What the New Antenna wizard remembers while its window is open.
struct NewAntennaWizardState {
    std::string target_frequency_text;
    std::string range_start_text;
    std::string range_stop_text;
    std::string height_text;
    std::optional<std::string> error_text;
    std::uint32_t element_count = 3;
    WizardFrequencyMode frequency_mode = WizardFrequencyMode::Single;
    WizardStep step = WizardStep::TemplateChoice;
    std::optional<WizardTemplate> chosen_template;  // none until the user picks one
};

// A fresh wizard at its first step, its texts written with `decimal_separator`.
[[nodiscard]] NewAntennaWizardState new_antenna_wizard_state(char decimal_separator);

}  // namespace orvex::app
