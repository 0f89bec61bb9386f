#pragma once

#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/components/loop_components.hpp"
#include "orvex/domain/components/yagi.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/domain/parameters/binding.hpp"
#include "orvex/domain/parameters/parameter.hpp"
#include "orvex/domain/values/error.hpp"
#include "orvex/domain/values/geometry.hpp"
#include "orvex/domain/values/object_id.hpp"

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace orvex::domain {

// Is this property bindable on this target of the document? Reads only.
Result<PropertyDescriptor> validate_property_binding(const AntennaDocument& document, const PropertyTarget& target,
                                                     std::string_view property_id);

// The same check followed by the dimension of the bound parameter's already
// evaluated value, so a caller that evaluated the parameter list once need
// not evaluate again.
Result<PropertyDescriptor> validate_property_binding(const AntennaDocument& document, const PropertyTarget& target,
                                                     std::string_view property_id, const ParameterValue& value);

// Recomputes a whole document from its parameters: evaluates the list once,
// takes a validated copy holding the new lists (and the document's own
// groups), writes every binding in list order against that copy, then
// validates the result. The given document is never changed; the revision
// and revision source are kept, installing the result is the caller's job.
Result<AntennaDocument> apply_parameter_bindings(const AntennaDocument& document, std::vector<Parameter> parameters,
                                                 std::vector<PropertyBinding> bindings);

// The write loop on its own: for each binding in order, check it against the
// copy as it is now, find its parameter's value by ID among `evaluated`, check
// the dimension and write. Expects a copy that passed validate_document with
// these bindings; the first failure leaves a partly written copy that the
// caller drops.
Status write_bound_properties(AntennaDocument& working_copy, std::span<const EvaluatedParameter> evaluated,
                              std::span<const PropertyBinding> bindings);

// Writes one value (SI units) into the object the binding targets, replacing
// exactly that object (the simulation settings, one Lumped Load or one
// component). The binding must have been accepted by
// validate_property_binding against this document as it is.
Status apply_bound_property_value(AntennaDocument& document, const PropertyBinding& binding, double value);

// The point with the coordinate named by the ID's ".x", ".y" or ".z" ending
// set to `value`.
Result<Point3> replace_coordinate_axis(const Point3& point, std::string_view property_id, double value);

// The component moved so that one coordinate of its local origin (given in
// world coordinates) becomes `value`; rotation and concrete fields stay.
Result<RadialSystemComponent> move_component_origin(const RadialSystemComponent& radial, const Point3& world_origin,
                                                    std::string_view property_id, double value);
Result<LoopComponent> move_component_origin(const LoopComponent& loop, const Point3& world_origin,
                                            std::string_view property_id, double value);
Result<LoopArrayComponent> move_component_origin(const LoopArrayComponent& array, const Point3& world_origin,
                                                 std::string_view property_id, double value);
Result<YagiComponent> move_component_origin(const YagiComponent& yagi, const Point3& world_origin,
                                            std::string_view property_id, double value);

// The matching network with one rod, tap or capacitor value replaced and
// checked again. The capacitor is the one bound_matching_capacitor picks.
Result<YagiMatchingSystem> apply_matching_property(const YagiMatchingSystem& matching,
                                                   const std::optional<ObjectId>& sub_object_id,
                                                   std::string_view property_id, double value);

}  // namespace orvex::domain
