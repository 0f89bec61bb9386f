/*
 * Routes an edit of a component's property to the matching commit function. std::visit dispatches
 * the PropertyField variant to an ObjectEdit overload, which forwards the typed text, the decimal
 * separator, the display units and whatever ids the field carries. Fields that belong to the
 * document, the environment, the simulation, materials or the Feed Point are rejected with
 * InvalidArgument instead of being handled. apply_object_property_edit is the same entry under
 * another name.
 */
#include "orvex/app/property_edits/object_commits.hpp"
#include "orvex/app/property_edits/property_edit.hpp"
#include "property_edits/commit_support.hpp"

#include <variant>

namespace orvex::app {

using domain::DomainErrorCode;
using domain::EditOutcome;
using domain::LiveDocument;
using domain::Result;

namespace {

using F = PropertyField;

// The project, environment, simulation, material and Feed Point fields that
// apply_property_edit reads itself.
template <class Field>
concept DocumentLevelField =
    std::same_as<Field, F::DocumentName> || std::same_as<Field, F::DocumentDescription> ||
    std::same_as<Field, F::VisualGroundPlane> || std::same_as<Field, F::GroundMode> ||
    std::same_as<Field, F::SimulationFrequency> || std::same_as<Field, F::SimulationReferenceImpedance> ||
    std::same_as<Field, F::RealGroundPermittivity> || std::same_as<Field, F::RealGroundConductivity> ||
    std::same_as<Field, F::FeedPointPosition> || std::same_as<Field, F::MaterialSelection> ||
    std::same_as<Field, F::MaterialName> || std::same_as<Field, F::MaterialConductivity>;

// One arm per field kind: a kind added without its commit fails to compile
// here instead of failing for the user.
struct ObjectEdit {
    // Borrowed references and a view that are valid for one visit. The ObjectEdit is built and
    // used within a single apply call, so live, text and units outlive it.
    LiveDocument& live;
    std::string_view text;
    char separator;
    const domain::DisplayUnits& units;

    // One template covers every document-level field. It uses Field::NAME in the message, so each
    // such field type needs a NAME.
    template <DocumentLevelField Field>
    Result<EditOutcome> operator()(const Field&) const {
        return domain::fail(DomainErrorCode::InvalidArgument,
                            "Property " + std::string{Field::NAME} + " is not a component property");
    }

    // Name, visibility, enabled and material take no separator, because their text is not read as
    // a number.
    Result<EditOutcome> operator()(const F::ComponentName& f) const {
        return detail::commit_component_name(live, f.component_id, text);
    }
    Result<EditOutcome> operator()(const F::ComponentVisibility& f) const {
        return detail::commit_component_visibility(live, f.component_id, text);
    }
    Result<EditOutcome> operator()(const F::ComponentEnabled& f) const {
        return detail::commit_component_enabled(live, f.component_id, text);
    }
    Result<EditOutcome> operator()(const F::ComponentMaterial& f) const {
        return detail::commit_component_material(live, f.component_id, text);
    }
    // The three orientation fields differ only in the axis. Each passes the angle display unit, so
    // unitless text is read in it.
    Result<EditOutcome> operator()(const F::ComponentRoll& f) const {
        return commit_component_orientation(live, f.component_id, OrientationAxis::Roll, text, separator,
                                            units.angle);
    }
    Result<EditOutcome> operator()(const F::ComponentPitch& f) const {
        return commit_component_orientation(live, f.component_id, OrientationAxis::Pitch, text, separator,
                                            units.angle);
    }
    Result<EditOutcome> operator()(const F::ComponentYaw& f) const {
        return commit_component_orientation(live, f.component_id, OrientationAxis::Yaw, text, separator,
                                            units.angle);
    }
    // Segmentation mode and distribution take key text, while the manual count also needs the
    // decimal separator.
    Result<EditOutcome> operator()(const F::ComponentSegmentationMode& f) const {
        return detail::commit_segmentation_mode(live, f.component_id, text);
    }
    Result<EditOutcome> operator()(const F::ComponentSegmentationDistribution& f) const {
        return detail::commit_segmentation_distribution(live, f.component_id, text);
    }
    Result<EditOutcome> operator()(const F::ComponentManualSegmentCount& f) const {
        return detail::commit_manual_segment_count(live, f.component_id, text, separator);
    }
    // The four automatic segmentation fields share one commit, chosen by the
    // AutomaticSegmentationValue enum.
    Result<EditOutcome> operator()(const F::ComponentFineDenominator& f) const {
        return commit_automatic_segmentation_value(live, f.component_id,
                                                   AutomaticSegmentationValue::FineDenominator, text, separator);
    }
    Result<EditOutcome> operator()(const F::ComponentCoarseDenominator& f) const {
        return commit_automatic_segmentation_value(live, f.component_id,
                                                   AutomaticSegmentationValue::CoarseDenominator, text, separator);
    }
    Result<EditOutcome> operator()(const F::ComponentGrowthMultiplier& f) const {
        return commit_automatic_segmentation_value(live, f.component_id,
                                                   AutomaticSegmentationValue::GrowthMultiplier, text, separator);
    }
    Result<EditOutcome> operator()(const F::ComponentFineEndCount& f) const {
        return commit_automatic_segmentation_value(live, f.component_id, AutomaticSegmentationValue::FineEndCount,
                                                   text, separator);
    }
    // The radial count is parsed as a whole number, which still depends on the separator.
    Result<EditOutcome> operator()(const F::RadialCount& f) const {
        return detail::commit_radial_count(live, f.component_id, text, separator);
    }
    Result<EditOutcome> operator()(const F::DipoleMode& f) const {
        return detail::commit_dipole_mode(live, f.component_id, text);
    }
    Result<EditOutcome> operator()(const F::DipoleSymmetry& f) const {
        return detail::commit_dipole_symmetry(live, f.component_id, text);
    }
    // The five target-ratio fields all go through size, which adds the text and separator and
    // names the component kind.
    Result<EditOutcome> operator()(const F::StraightWireTargetRatio& f) const {
        return size(detail::SizedComponent::StraightWire, f.component_id);
    }
    Result<EditOutcome> operator()(const F::VerticalTargetRatio& f) const {
        return size(detail::SizedComponent::Vertical, f.component_id);
    }
    Result<EditOutcome> operator()(const F::DipoleTargetRatio& f) const {
        return size(detail::SizedComponent::Dipole, f.component_id);
    }
    Result<EditOutcome> operator()(const F::RadialTargetRatio& f) const {
        return size(detail::SizedComponent::RadialSystem, f.component_id);
    }
    Result<EditOutcome> operator()(const F::LoopTargetRatio& f) const {
        return size(detail::SizedComponent::Loop, f.component_id);
    }
    // Loop array and Yagi element fields also carry the element id, so the commit can address one
    // element inside the component.
    Result<EditOutcome> operator()(const F::LoopArrayElementName& f) const {
        return commit_loop_array_element_name(live, f.component_id, f.element_id, text);
    }
    Result<EditOutcome> operator()(const F::LoopArrayTargetRatio& f) const {
        return detail::commit_loop_array_target_ratio(live, f.component_id, f.element_id, text, separator);
    }
    Result<EditOutcome> operator()(const F::YagiElementName& f) const {
        return commit_yagi_element_name(live, f.component_id, f.element_id, text);
    }
    Result<EditOutcome> operator()(const F::YagiElementTargetRatio& f) const {
        return detail::commit_yagi_target_ratio(live, f.component_id, f.element_id, text, separator);
    }
    // Profile fields also carry a section index. ProfileValue chooses whether the half length or
    // the diameter is edited.
    Result<EditOutcome> operator()(const F::YagiProfileHalfLength& f) const {
        return detail::commit_yagi_profile_value(live, f.component_id, f.element_id, f.section_index,
                                                 detail::ProfileValue::HalfLength, text, separator);
    }
    Result<EditOutcome> operator()(const F::YagiProfileDiameter& f) const {
        return detail::commit_yagi_profile_value(live, f.component_id, f.element_id, f.section_index,
                                                 detail::ProfileValue::Diameter, text, separator);
    }
    Result<EditOutcome> operator()(const F::YagiMatchingKind& f) const {
        return detail::commit_yagi_matching_key(live, f.component_id, text);
    }
    // Named parameters are addressed by parameter id rather than component id, and they receive
    // the display units.
    Result<EditOutcome> operator()(const F::NamedParameter& f) const {
        return commit_named_parameter(live, f.parameter_id, text, separator, units);
    }
    // The field supplies the target, the property id and the dimension to parse against. The
    // commit also gets the display units.
    Result<EditOutcome> operator()(const F::SemanticProperty& f) const {
        return detail::commit_semantic_property(live, f.target, f.property_id, f.dimension, text, separator, units);
    }

    // Shared by the target-ratio arms. The kind decides which component type
    // commit_electrical_size expects.
    Result<EditOutcome> size(detail::SizedComponent kind, const domain::ObjectId& id) const {
        return detail::commit_electrical_size(live, kind, id, text, separator);
    }
};

}  // namespace

// The ObjectEdit is built fresh for each call. Its result is the result of the commit the field's
// type selects, and the live document changes only through that commit.
Result<EditOutcome> apply_component_property_edit(LiveDocument& live, const PropertyField& field,
                                                  std::string_view text, char separator,
                                                  const domain::DisplayUnits& display_units) {
    return std::visit(ObjectEdit{live, text, separator, display_units}, field.value);
}

// Forwards unchanged, so object and component edits follow exactly the same rules.
Result<EditOutcome> apply_object_property_edit(LiveDocument& live, const PropertyField& field, std::string_view text,
                                               char separator, const domain::DisplayUnits& display_units) {
    return apply_component_property_edit(live, field, text, separator, display_units);
}

}  // namespace orvex::app
