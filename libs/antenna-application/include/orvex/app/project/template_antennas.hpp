#pragma once

#include "orvex/app/text/texts.hpp"
#include "orvex/domain/components/electrical.hpp"
#include "orvex/domain/components/element_kinds.hpp"
#include "orvex/domain/components/loop_components.hpp"
#include "orvex/domain/components/yagi.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/domain/values/error.hpp"
#include "orvex/domain/values/object_id.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvex::app {

// ---------------------------------------------------------------------------
// Ready-shaped antennas for the Add menu. The builders only read the document
// (materials and component names) and return new components; the caller
// commits them as one undoable edit.
// ---------------------------------------------------------------------------

// 0.95 c as one number: the shortened free-space wavelength times f.
inline constexpr double TEMPLATE_SHORTENED_LIGHT_SPEED = 284802835.09999996;
inline constexpr double TEMPLATE_CONDUCTOR_DIAMETER_M = 0.002;

// Fixed-size antennas; the values are the wizard's templates 4..8 minus 4.
enum class TemplateAntennaKind : std::uint8_t {
    DeltaLoop = 0,
    QuadLoop = 1,
    DeltaBeam = 2,
    QuadBeam = 3,
    Yagi = 4,
};

inline constexpr std::uint8_t TEMPLATE_ANTENNA_KIND_COUNT = 5;

// "Delta Loop", "Quad Loop", "Delta Beam", "Quad Beam", "Yagi": the English
// name, which names the component and the statuses.
[[nodiscard]] std::string_view template_antenna_base_name(TemplateAntennaKind kind) noexcept;
// The name in both interface languages, as the Add menu shows it.
[[nodiscard]] TextId template_antenna_name(TemplateAntennaKind kind) noexcept;

struct DipoleTemplateRequest {
    domain::ObjectId material;
    double estimate_frequency_hz = 0.0;
    double manual_length_m = 0.0;
    double center_height_m = 0.0;
    double diameter_m = 0.0;
    double included_angle_rad = 0.0;  // kept for both modes
    bool manual_length_set = false;
    bool inverted_v = false;
};

struct VerticalTemplateRequest {
    domain::ObjectId material;
    double estimate_frequency_hz = 0.0;
    double manual_length_m = 0.0;
    double base_height_m = 0.0;
    double diameter_m = 0.0;  // the vertical and its radials
    double radial_manual_length_m = 0.0;
    double radial_elevation_rad = 0.0;  // negative: drooping
    std::uint32_t radial_count = 0;
    bool manual_length_set = false;
    bool with_radials = false;
    bool radial_manual_length_set = false;
};

// The components in the order they are to be added, their identities in the
// same order, and the Feed Points to add with them.
struct TemplateAntenna {
    std::vector<domain::ComponentPtr> components;
    std::vector<domain::ObjectId> component_ids;
    std::vector<domain::FeedPoint> feed_points;
};

struct TemplateComponent {
    domain::ComponentPtr component;
    domain::ObjectId id;
};

// Copper, a fixed size, no Feed Point.
[[nodiscard]] domain::Result<TemplateComponent> create_template_antenna(const domain::AntennaDocument& document,
                                                                        TemplateAntennaKind kind);

// A Half-Wave Dipole or an Inverted V sized from the request.
[[nodiscard]] domain::Result<TemplateAntenna> place_dipole_template(const domain::AntennaDocument& document,
                                                                    const DipoleTemplateRequest& request);

// A Quarter-Wave Vertical, or a Ground-Plane Vertical with its radials
// attached at the vertical's base. A failing radial system drops both.
[[nodiscard]] domain::Result<TemplateAntenna> place_vertical_template(const domain::AntennaDocument& document,
                                                                      const VerticalTemplateRequest& request);

// The pieces the builders share; public for their tests.
[[nodiscard]] domain::Result<double> estimate_quarter_wave_length(double frequency_hz);
[[nodiscard]] domain::Result<double> estimate_half_wave_length(double frequency_hz);
[[nodiscard]] domain::Result<double> choose_template_length(bool manual_set, double manual_length,
                                                            domain::Result<double> estimate);
[[nodiscard]] domain::Result<domain::LoopArrayElement> new_template_loop_element(std::string name,
                                                                                 domain::ElementRole role,
                                                                                 double boom_position_m, double size_m,
                                                                                 double diameter_m);
[[nodiscard]] domain::Result<domain::YagiElement> new_template_yagi_element(std::string name, domain::ElementRole role,
                                                                            double boom_position_m,
                                                                            double total_length_m, double diameter_m);

// Automatic, uniform, {400, 20, 2.0, 1}: what every template conductor gets.
[[nodiscard]] domain::SegmentationPreference template_segmentation();

}  // namespace orvex::app
