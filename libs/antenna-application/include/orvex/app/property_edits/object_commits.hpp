#pragma once

// The committed Properties values that change one document object: a
// component as a whole, its segmentation, one Loop Array or Yagi element, a
// named parameter or one bindable property. Each operation reads the live
// document at the moment of the commit and applies at most one named
// undoable edit; a failure applies nothing.

#include "orvex/app/properties/property_model.hpp"
#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/components/yagi.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/domain/document/editing.hpp"
#include "orvex/domain/parameters/binding.hpp"
#include "orvex/domain/parameters/parameter_expression.hpp"
#include "orvex/domain/values/error.hpp"
#include "orvex/domain/values/geometry.hpp"
#include "orvex/domain/values/object_id.hpp"
#include "orvex/domain/values/quantity.hpp"
#include "orvex/domain/values/segmentation.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

namespace orvex::app {

// ---------------------------------------------------------------------------
// Whole components.

// The component with one common value replaced, under the same identity and
// type; "Selected component no longer exists" when no component has the ID.
domain::Result<domain::ComponentPtr> replace_component_visibility(std::span<const domain::ComponentPtr> components,
                                                                  const domain::ObjectId& component_id, bool visible);
domain::Result<domain::ComponentPtr> replace_component_enabled(std::span<const domain::ComponentPtr> components,
                                                               const domain::ObjectId& component_id, bool enabled);
domain::Result<domain::ComponentPtr> replace_component_material(std::span<const domain::ComponentPtr> components,
                                                                const domain::ObjectId& component_id,
                                                                const domain::ObjectId& material_id);
domain::Result<domain::ComponentPtr> replace_component_placement(std::span<const domain::ComponentPtr> components,
                                                                 const domain::ObjectId& component_id,
                                                                 const domain::Rotation& rotation,
                                                                 const domain::Vector3& translation);

enum class OrientationAxis : std::uint8_t { Roll, Pitch, Yaw };

// Roll (about X), pitch (about Y) and yaw (about Z) of rotation = Rz·Ry·Rx;
// at pitch ±90° the roll is taken as 0.
struct OrientationAngles {
    double roll = 0.0;
    double pitch = 0.0;
    double yaw = 0.0;
};
[[nodiscard]] OrientationAngles decompose_orientation(const domain::Rotation& rotation) noexcept;

// One angle typed in the panel's angle unit replaces its axis; the other two
// keep the values read back from the current rotation.
domain::Result<domain::EditOutcome> commit_component_orientation(domain::LiveDocument& live,
                                                                 const domain::ObjectId& component_id,
                                                                 OrientationAxis axis, std::string_view text,
                                                                 char separator, domain::AngleUnit angle_unit);

// A missing value keeps the Dipole's current one.
domain::Result<domain::EditOutcome> commit_dipole_configuration(domain::LiveDocument& live,
                                                                const domain::ObjectId& component_id,
                                                                std::optional<domain::DipoleGeometryMode> mode,
                                                                std::optional<bool> symmetry);

// The component fields, segmentation fields, element fields and parameter
// fields of apply_property_edit.
domain::Result<domain::EditOutcome> apply_component_property_edit(domain::LiveDocument& live,
                                                                  const PropertyField& field, std::string_view text,
                                                                  char separator,
                                                                  const domain::DisplayUnits& display_units);

// ---------------------------------------------------------------------------
// Segmentation.

enum class AutomaticSegmentationValue : std::uint8_t { FineDenominator, CoarseDenominator, GrowthMultiplier, FineEndCount };

domain::Result<domain::EditOutcome> commit_component_segmentation(domain::LiveDocument& live,
                                                                  const domain::ObjectId& component_id,
                                                                  const domain::SegmentationPreference& preference);

// The automatic controls and distribution of a component; a manual one is
// refused.
domain::Result<std::pair<domain::AutomaticSegmentationControls, domain::SegmentDistribution>>
find_automatic_segmentation_controls(std::span<const domain::ComponentPtr> components,
                                     const domain::ObjectId& component_id);

domain::Result<domain::EditOutcome> commit_automatic_segmentation_value(domain::LiveDocument& live,
                                                                        const domain::ObjectId& component_id,
                                                                        AutomaticSegmentationValue which,
                                                                        std::string_view text, char separator);

// ---------------------------------------------------------------------------
// Parameters.

// A bare length is in the panel's length unit, a bare angle or frequency in
// its angle or frequency unit; every other bare number is SI.
domain::Result<double> parse_value_in_display_unit(std::string_view text, domain::ParameterDimension dimension,
                                                   const domain::DisplayUnits& units, char separator);

// Writes one value where a bound parameter would write it, as one
// "Edit <property ID>" document edit; a property that already has a binding
// is edited through its parameter instead.
domain::Result<domain::EditOutcome> bind_property_to_parameter(domain::LiveDocument& live,
                                                               const domain::PropertyTarget& target,
                                                               std::string_view property_id,
                                                               const domain::ParameterValue& value,
                                                               domain::ParameterDimension dimension);

// The parameter gets a literal value; every property bound to it, directly
// or through other parameters, follows in the same edit.
domain::Result<domain::EditOutcome> commit_named_parameter(domain::LiveDocument& live,
                                                           const domain::ObjectId& parameter_id,
                                                           std::string_view text, char separator,
                                                           const domain::DisplayUnits& units);

// ---------------------------------------------------------------------------
// Loop Array and Yagi elements.

domain::Result<domain::EditOutcome> commit_loop_array_element_size(domain::LiveDocument& live,
                                                                   const domain::ObjectId& component_id,
                                                                   const domain::ObjectId& element_id,
                                                                   domain::Frequency active_frequency,
                                                                   double target_ratio);
domain::Result<domain::EditOutcome> commit_yagi_element_length(domain::LiveDocument& live,
                                                               const domain::ObjectId& component_id,
                                                               const domain::ObjectId& element_id,
                                                               domain::Length total_length);
domain::Result<domain::EditOutcome> commit_yagi_profile_half_length(domain::LiveDocument& live,
                                                                    const domain::ObjectId& component_id,
                                                                    const domain::ObjectId& element_id,
                                                                    std::size_t section_index,
                                                                    domain::Length half_length);
domain::Result<domain::EditOutcome> commit_yagi_profile_diameter(domain::LiveDocument& live,
                                                                 const domain::ObjectId& component_id,
                                                                 const domain::ObjectId& element_id,
                                                                 std::size_t section_index,
                                                                 domain::Length diameter);
domain::Result<domain::EditOutcome> commit_yagi_matching_kind(domain::LiveDocument& live,
                                                              const domain::ObjectId& component_id,
                                                              domain::MatchingKind kind);
domain::Result<domain::EditOutcome> commit_loop_array_element_name(domain::LiveDocument& live,
                                                                   const domain::ObjectId& component_id,
                                                                   const domain::ObjectId& element_id,
                                                                   std::string_view text);
domain::Result<domain::EditOutcome> commit_yagi_element_name(domain::LiveDocument& live,
                                                             const domain::ObjectId& component_id,
                                                             const domain::ObjectId& element_id,
                                                             std::string_view text);

}  // namespace orvex::app
