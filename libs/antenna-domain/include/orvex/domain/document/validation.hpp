#pragma once

#include "orvex/domain/components/component.hpp"
#include "orvex/domain/components/electrical.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/domain/document/material.hpp"
#include "orvex/domain/document/settings.hpp"
#include "orvex/domain/parameters/binding.hpp"
#include "orvex/domain/parameters/parameter.hpp"
#include "orvex/domain/values/error.hpp"

#include <cstddef>
#include <string>
#include <vector>

namespace orvex::domain {

// Components, materials, Feed Points, Lumped Loads and Electrical Junctions:
// each list at most this long.
inline constexpr std::size_t DOCUMENT_COLLECTION_MAX_ENTRIES = 10000;
inline constexpr std::size_t DOCUMENT_PROPERTY_BINDING_MAX_ENTRIES = 8192;
inline constexpr std::size_t DOCUMENT_COMPONENT_GROUP_MAX_ENTRIES = 10000;

// Everything a document holds except its revision, in file order; what the
// project reader decodes.
struct DocumentParts {
    std::string name;
    std::string description;
    DisplayUnits display_units;
    bool visual_ground_plane_visible = true;
    SimulationSettings simulation;
    std::vector<Material> materials;
    std::vector<ComponentPtr> components;
    std::vector<FeedPoint> feed_points;
    std::vector<LumpedLoad> lumped_loads;
    std::vector<ElectricalJunction> junctions;
    std::vector<Parameter> parameters;
    std::vector<PropertyBinding> property_bindings;
    std::vector<ComponentGroup> component_groups;
};

// The one consistency gate of a document: nothing, or the first failure in
// the fixed order of the checks (limits, parameters, identities, bindings,
// groups, materials, components, radial parents, electrical objects).
Status validate_document(const AntennaDocument& document);

// A document at revision 0 (Created) made of the parts, once it validates.
Result<AntennaDocument> build_document_from_parts(DocumentParts parts);

// Copies with replaced lists, validated as a whole; the source is untouched.
Result<AntennaDocument> copy_document_with_electrical_objects(const AntennaDocument& document,
                                                              std::vector<FeedPoint> feed_points,
                                                              std::vector<LumpedLoad> lumped_loads,
                                                              std::vector<ElectricalJunction> junctions);
Result<AntennaDocument> copy_document_with_parameters(const AntennaDocument& document,
                                                      std::vector<Parameter> parameters,
                                                      std::vector<PropertyBinding> property_bindings,
                                                      std::vector<ComponentGroup> component_groups);

// Admission checks before a component or custom material is added; they only
// check, the caller inserts afterwards.
Status insert_component(const AntennaDocument& document, const SemanticComponent& component);
Status add_custom_material(const AntennaDocument& document, const Material& material);

}  // namespace orvex::domain
