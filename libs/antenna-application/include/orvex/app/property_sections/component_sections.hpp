#pragma once

// The pieces of an object's Properties view: the orientation read from a
// placement, the summary view of the small document objects and the
// type-specific sections of the straight components.

#include "orvex/app/properties/property_model.hpp"
#include "orvex/app/text/display_names.hpp"
#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/components/electrical.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/domain/values/geometry.hpp"

#include <string_view>
#include <vector>

namespace orvex::app {

// Radians of R = Rz(yaw) · Ry(pitch) · Rx(roll). At pitch ±90° roll and yaw
// turn about the same axis, so roll is taken as 0 there.
struct ComponentOrientation {
    double roll = 0.0;
    double pitch = 0.0;
    double yaw = 0.0;
};
[[nodiscard]] ComponentOrientation orientation_of(const domain::Rotation& rotation) noexcept;

// Heading "<name> · <reference>" and one section with the Reference and State
// rows.
[[nodiscard]] PropertyView make_object_summary_view(std::string_view name, std::string_view reference,
                                                    TextId section_title, std::string_view state);

// The views of the document objects that are not components.
[[nodiscard]] PropertyView build_parameter_property_view(const domain::AntennaDocument& document,
                                                         const domain::Parameter& parameter, char separator,
                                                         const ObjectDisplayNames& names);
[[nodiscard]] PropertyView build_feed_point_property_view(const domain::AntennaDocument& document,
                                                          const domain::FeedPoint& feed, char separator,
                                                          const ObjectDisplayNames& names);
[[nodiscard]] PropertyView build_lumped_load_property_view(const domain::AntennaDocument& document,
                                                           const domain::LumpedLoad& load, char separator,
                                                           const ObjectDisplayNames& names);
[[nodiscard]] PropertyView build_junction_property_view(const domain::ElectricalJunction& junction,
                                                        const ObjectDisplayNames& names);
[[nodiscard]] PropertyView build_group_property_view(const domain::ComponentGroup& group,
                                                     const ObjectDisplayNames& names);

[[nodiscard]] std::vector<PropertySection> build_straight_wire_property_sections(
    const domain::AntennaDocument& document, const domain::StraightWireComponent& wire, char separator);
[[nodiscard]] std::vector<PropertySection> build_vertical_property_sections(
    const domain::AntennaDocument& document, const domain::VerticalComponent& vertical, char separator);
[[nodiscard]] std::vector<PropertySection> build_dipole_property_sections(const domain::AntennaDocument& document,
                                                                          const domain::DipoleComponent& dipole,
                                                                          char separator);

}  // namespace orvex::app
