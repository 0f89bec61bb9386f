/*
 * Validates a whole antenna document, and checks single new objects against an existing one.
 * validate_document runs in a fixed order: list sizes, parameter evaluation, one identity set
 * seeded with materials, components and electrical objects, then parameter, binding and group IDs.
 * After that come the built-in material prefix and a second identity set that reports duplicate
 * material, component and electrical IDs. Component references and radial parents follow, and
 * attachment resolution comes last. The build and copy functions assemble or clone a document,
 * replace some lists, and return it only if validate_document accepts the result. insert_component
 * and add_custom_material check one new object by linear scans, without building indexes.
 */
#include "orvex/domain/document/validation.hpp"

#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/document/resolution.hpp"
#include "orvex/domain/values/text.hpp"

#include <algorithm>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace orvex::domain {

namespace {

using Code = DomainErrorCode;
using IdSet = std::unordered_set<ObjectId>;

// One shared failure covers a duplicate binding ID, an unknown parameter and a doubly bound
// target, so the error code alone does not tell these cases apart.
std::unexpected<DomainError> binding_unreachable() {
    return fail(Code::InvalidPropertyBinding,
                "Property Binding IDs, parameters and targets must be unique and reachable");
}

// These helpers are shared by full validation and the single-object admission checks, so both
// paths report the same code and text.
std::unexpected<DomainError> invalid_component_name() {
    return fail(Code::InvalidComponent, "Component name must contain visible text and be at most 256 bytes");
}

std::unexpected<DomainError> component_id_collision() {
    return fail(Code::DuplicateObjectId, "Component ID collides with another persistent document object");
}

std::unexpected<DomainError> missing_component_material() {
    return fail(Code::MaterialNotFound, "Conductive component references a missing document material");
}

std::unexpected<DomainError> bad_component_reference() {
    return fail(Code::InvalidComponentReference, "Component references a missing or self-owned semantic component");
}

std::unexpected<DomainError> material_id_collision() {
    return fail(Code::DuplicateObjectId, "Material ID collides with another persistent document object");
}

// Two bindings clash when they drive the same property of the same target.
// The set holds pointers into the document's own list, so nothing is copied.
struct BindingTargetHash {
    // The property ID and, for semantic targets, the object and sub-object IDs are combined with a
    // hash_combine-style mix. An absent sub-object mixes a fixed constant instead. Targets that
    // are not semantic objects hash by property alone and rely on SameBindingTarget to tell them
    // apart.
    std::size_t operator()(const PropertyBinding* binding) const noexcept {
        std::size_t h = std::hash<std::string_view>{}(binding->property_id);
        const auto mix = [&h](std::size_t value) { h ^= value + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
        if (const auto* object = binding->target.semantic_object()) {
            mix(std::hash<ObjectId>{}(object->object_id));
            mix(object->sub_object_id ? std::hash<ObjectId>{}(*object->sub_object_id) : 0x51ed2701u);
        }
        return h;
    }
};

struct SameBindingTarget {
    // Which parameter drives a binding plays no part here. Two bindings of different parameters to
    // the same target and property still clash.
    bool operator()(const PropertyBinding* a, const PropertyBinding* b) const noexcept {
        return a->target == b->target && a->property_id == b->property_id;
    }
};

// Does any persistent object of the document carry this ID? For the two
// admission checks, which look up one ID only.
bool document_uses_id(const AntennaDocument& document, const ObjectId& id) {
    // has scans one list, using a projection that returns each entry's ID by reference. The ||
    // chain stops at the first list holding the ID, so each call is linear in the document's size.
    const auto has = [&id](const auto& list, auto id_of) {
        return std::any_of(list.begin(), list.end(), [&](const auto& entry) { return id_of(entry) == id; });
    };
    return has(document.components, [](const ComponentPtr& c) -> const ObjectId& { return c->id(); }) ||
           has(document.materials, [](const Material& m) -> const ObjectId& { return m.id; }) ||
           has(document.feed_points, [](const FeedPoint& f) -> const ObjectId& { return f.id; }) ||
           has(document.lumped_loads, [](const LumpedLoad& l) -> const ObjectId& { return l.id; }) ||
           has(document.junctions, [](const ElectricalJunction& j) -> const ObjectId& { return j.id; }) ||
           has(document.parameters, [](const Parameter& p) -> const ObjectId& { return p.id(); }) ||
           has(document.property_bindings, [](const PropertyBinding& b) -> const ObjectId& { return b.id; }) ||
           has(document.component_groups, [](const ComponentGroup& g) -> const ObjectId& { return g.id; });
}

// A linear scan, used by the single-object checks in place of the material set that full
// validation builds.
bool is_catalog_material(const AntennaDocument& document, const ObjectId& id) {
    return std::any_of(document.materials.begin(), document.materials.end(),
                       [&id](const Material& material) { return material.id == id; });
}

// The parent of an attached Radial System must exist, must not be another
// Radial System and must answer the attachment name itself.
template <class FindComponent>
Status check_radial_parent(const SemanticComponent& component, FindComponent find) {
    // Components that are not Radial Systems, and radials without a parent attachment, pass with
    // no further checks.
    const auto* radial = component.as_any().get<RadialSystemComponent>();
    if (radial == nullptr || !radial->parent_attachment())
        return {};
    const NamedAttachmentReference& reference = *radial->parent_attachment();
    // find is supplied by the caller: an indexed lookup during full validation, and a linear
    // search in insert_component.
    const SemanticComponent* parent = find(reference.component_id);
    if (parent == nullptr)
        return fail(make_radial_parent_missing_error());
    if (parent->as_any().is<RadialSystemComponent>())
        return fail(make_radial_to_radial_parent_error());
    // A missing attachment name fails through ORVEX_TRY. The resolved attachment point itself is
    // discarded.
    ORVEX_TRY(parent->named_attachment_point(reference.attachment));
    return {};
}

// --- the steps of validate_document that need more than a few lines --------

Status check_sizes(const AntennaDocument& document) {
    // Components, materials, feed points, loads and junctions share one limit. Parameters are not
    // counted here.
    const std::size_t sizes[] = {document.components.size(), document.materials.size(),
                                 document.feed_points.size(), document.lumped_loads.size(),
                                 document.junctions.size()};
    for (const std::size_t size : sizes) {
        if (size > DOCUMENT_COLLECTION_MAX_ENTRIES)
            return fail(Code::GeneratedGeometryLimitExceeded,
                        "Document component or material collection exceeds 10000 entries");
    }
    // Bindings and groups have limits of their own and report a different error code from the five
    // lists above.
    if (document.property_bindings.size() > DOCUMENT_PROPERTY_BINDING_MAX_ENTRIES ||
        document.component_groups.size() > DOCUMENT_COMPONENT_GROUP_MAX_ENTRIES)
        return fail(Code::ParameterResourceLimitExceeded, "Binding or Component Group collection exceeds its limit");
    return {};
}

// Looks binding targets up through hash indexes built once per validation,
// so checking thousands of bindings stays linear.
class BindingTargetView {
public:
    // If two loads share an ID, try_emplace keeps the first one. validate_document reports such
    // duplicates later, in check_electrical_ids.
    BindingTargetView(const AntennaDocument& document, const ComponentIndex& components)
        : components_(components) {
        loads_.reserve(document.lumped_loads.size());
        for (const LumpedLoad& load : document.lumped_loads)
            loads_.try_emplace(load.id, &load);
    }

    [[nodiscard]] bool is_load(const ObjectId& id) const { return loads_.contains(id); }

    // Looks the target's object ID up as both a component and a load. Whichever kind is not found
    // is passed on as null.
    Result<PropertyDescriptor> check(const PropertyBinding& binding) const {
        const SemanticComponent* component = nullptr;
        const LumpedLoad* load = nullptr;
        if (const auto* object = binding.target.semantic_object()) {
            if (const ComponentPtr* found = components_.find_entry(object->object_id))
                component = found->get();
            if (const auto found = loads_.find(object->object_id); found != loads_.end())
                load = found->second;
        }
        return validate_property_binding_for(binding.target, binding.property_id, component, load);
    }

private:
    // This is a reference, so the view must not outlive the ComponentIndex it was built from.
    const ComponentIndex& components_;
    // These are pointers into document.lumped_loads, and they stay valid only while that list is
    // unchanged.
    std::unordered_map<ObjectId, const LumpedLoad*> loads_;
};

Status check_bindings(const AntennaDocument& document, const ComponentIndex& components,
                      std::span<const EvaluatedParameter> evaluated, IdSet& identities) {
    // With no bindings, the early return skips building both indexes, and the evaluated values go
    // unused.
    if (document.property_bindings.empty())
        return {};
    // Parameter IDs were already checked for duplicates before this call, so try_emplace never has
    // to drop one here.
    std::unordered_map<ObjectId, const Parameter*> parameters;
    parameters.reserve(document.parameters.size());
    for (const Parameter& parameter : document.parameters)
        parameters.try_emplace(parameter.id(), &parameter);
    BindingTargetView targets{document, components};
    std::unordered_set<const PropertyBinding*, BindingTargetHash, SameBindingTarget> bound;
    bound.reserve(document.property_bindings.size());

    for (const PropertyBinding& binding : document.property_bindings) {
        // Binding IDs join the shared identity set. A binding therefore collides with any
        // material, component, electrical object, parameter or earlier binding that has the same
        // ID.
        if (!identities.insert(binding.id).second)
            return binding_unreachable();
        const auto parameter = parameters.find(binding.parameter_id);
        if (parameter == parameters.end())
            return binding_unreachable();
        // A second binding to the same target and property fails, even when it uses a different
        // parameter.
        if (!bound.insert(&binding).second)
            return binding_unreachable();
        if (const auto* object = binding.target.semantic_object()) {
            // A semantic target must name an existing component or lumped load. This check runs
            // before the property itself is examined.
            if (components.find(object->object_id) == nullptr && !targets.is_load(object->object_id))
                return fail(Code::InvalidPropertyBinding, "Property Binding semantic target does not exist");
        }
        // On success, check yields the descriptor of the bound property, and its dimension is
        // compared below.
        const PropertyDescriptor descriptor = ORVEX_TRY(targets.check(binding));
        // The list was evaluated once up front; looking the name up in that
        // result gives what evaluating the parameter by name would.
        const ParameterValue value = ORVEX_TRY(find_evaluated_parameter(evaluated, parameter->second->name()));
        // A parameter must evaluate to the dimension the property expects. For example, a
        // parameter whose value has a different dimension from the descriptor's fails, even if the
        // value itself is valid.
        if (value.dimension() != descriptor.dimension)
            return fail(Code::InvalidPropertyBinding,
                        "Property Binding dimension does not match its semantic property");
    }
    return {};
}

Status check_groups(const AntennaDocument& document, const ComponentIndex& components, IdSet& identities) {
    // grouped spans all groups, so a component may belong to only one group, and only once within
    // it.
    IdSet grouped;
    for (const ComponentGroup& group : document.component_groups) {
        // Group IDs join the same identity set as bindings, so a group also collides with any
        // earlier persistent ID.
        if (!identities.insert(group.id).second)
            return fail(Code::DuplicateObjectId, "Group ID collides with document identity");
        std::optional<IdSet> members_of_group;  // built only when an attached radial needs it
        for (const ObjectId& member : group.member_ids) {
            const SemanticComponent* component = components.find(member);
            if (component == nullptr || !grouped.insert(member).second)
                return fail(Code::InvalidComponentGroup,
                            "Groups require existing components and exclusive flat membership");
            const auto* radial = component->as_any().get<RadialSystemComponent>();
            if (radial == nullptr || !radial->parent_attachment())
                continue;
            // The set holds the whole group, including members not yet visited. Because of this,
            // the order of members inside a group does not matter.
            if (!members_of_group)
                members_of_group.emplace(group.member_ids.begin(), group.member_ids.end());
            // For example, a group {R} where radial R is attached to M fails, while {R, M} or {M,
            // R} passes.
            if (!members_of_group->contains(radial->parent_attachment()->component_id))
                return fail(Code::InvalidComponentGroup,
                            "A grouped attached Radial System requires its parent in the same group");
        }
    }
    return {};
}

Status check_builtin_materials(const AntennaDocument& document) {
    const auto& materials = document.materials;
    // The first three entries must equal the built-ins, in exactly this order. A catalog with
    // fewer than three entries fails. Custom materials may follow them.
    if (materials.size() < 3 || materials[0] != new_builtin_copper() || materials[1] != new_builtin_aluminum() ||
        materials[2] != new_builtin_perfect_conductor())
        return fail(Code::InvalidMaterial, "Document material catalog must begin with the immutable built-ins");
    return {};
}

Status check_electrical_ids(const AntennaDocument& document, IdSet& identities) {
    const auto collision = [](std::string_view kind) {
        return fail(Code::DuplicateObjectId, std::string{kind} + " ID collides with another persistent object");
    };
    // These inserts go into the second identity set, which already holds material and component
    // IDs. A clash with any of those is reported with the kind of the later object.
    for (const FeedPoint& feed : document.feed_points) {
        if (!identities.insert(feed.id).second)
            return collision("Feed Point");
    }
    for (const LumpedLoad& load : document.lumped_loads) {
        if (!identities.insert(load.id).second)
            return collision("Lumped Load");
    }
    for (const ElectricalJunction& junction : document.junctions) {
        if (!identities.insert(junction.id).second)
            return collision("Electrical Junction");
    }
    return {};
}

Status check_component_references(const AntennaDocument& document, const ComponentIndex& components) {
    // Adapts the index lookup to the callback shape that check_radial_parent expects.
    const auto find = [&components](const ObjectId& id) { return components.find(id); };
    for (const ComponentPtr& component : document.components) {
        for (const ObjectId& referenced : component->referenced_component_ids()) {
            // A component may neither reference itself nor reference an ID missing from the index.
            if (referenced == component->id() || components.find(referenced) == nullptr)
                return bad_component_reference();
        }
        ORVEX_CHECK(check_radial_parent(*component, find));
    }
    return {};
}

Status check_electrical_targets(const AntennaDocument& document, const ComponentIndex& components) {
    // The resolved positions of feed points and loads are discarded. Only a failure to resolve
    // matters here.
    for (const FeedPoint& feed : document.feed_points)
        ORVEX_TRY(resolve_attachment_position(components, feed.target));
    for (const LumpedLoad& load : document.lumped_loads)
        ORVEX_TRY(resolve_attachment_position(components, load.target));
    // The buffer is reused across junctions so that each one does not allocate again.
    std::vector<Point3> points;
    for (const ElectricalJunction& junction : document.junctions) {
        // Every member must resolve before coincidence is judged.
        points.clear();
        for (const SemanticAttachment& member : junction.members)
            points.push_back(ORVEX_TRY(resolve_attachment_position(components, member)));
        // Judges whether all resolved member positions coincide. The junction fails if they do
        // not.
        ORVEX_TRY(coincident_junction_point(points));
    }
    return {};
}

}  // namespace

Status validate_document(const AntennaDocument& document) {
    // The length of every list.
    ORVEX_CHECK(check_sizes(document));
    // The parameters evaluate as a whole; the bindings below use the values.
    const std::vector<EvaluatedParameter> evaluated = ORVEX_TRY(evaluate_parameters(document.parameters));

    // Every persistent ID except those of parameters, bindings and groups.
    IdSet identities;
    // Reserved for every kind, because parameter, binding and group IDs are inserted into this
    // same set later.
    identities.reserve(document.materials.size() + document.components.size() + document.feed_points.size() +
                       document.lumped_loads.size() + document.junctions.size() + document.parameters.size() +
                       document.property_bindings.size() + document.component_groups.size());
    // These plain inserts ignore duplicates among the first five kinds. The second set below
    // reports them.
    for (const Material& material : document.materials)
        identities.insert(material.id);
    for (const ComponentPtr& component : document.components)
        identities.insert(component->id());
    for (const FeedPoint& feed : document.feed_points)
        identities.insert(feed.id);
    for (const LumpedLoad& load : document.lumped_loads)
        identities.insert(load.id);
    for (const ElectricalJunction& junction : document.junctions)
        identities.insert(junction.id);

    // Parameter IDs, which must not collide with any of those.
    for (const Parameter& parameter : document.parameters) {
        // A parameter fails here if it shares an ID with any of the first five kinds or with
        // another parameter.
        if (!identities.insert(parameter.id()).second)
            return fail(Code::DuplicateObjectId, "Parameter ID collides with another persistent document object");
    }

    // Built once from the document and shared by the binding, group, reference and attachment
    // steps.
    const ComponentIndex components{document};
    ORVEX_CHECK(check_bindings(document, components, evaluated, identities));
    ORVEX_CHECK(check_groups(document, components, identities));
    // The built-in materials come first.
    ORVEX_CHECK(check_builtin_materials(document));

    // Materials, into a second identity set.
    IdSet second;
    // A fresh set, so that duplicates the first set silently merged are now detected, kind by
    // kind.
    second.reserve(document.materials.size() + document.components.size() + document.feed_points.size() +
                   document.lumped_loads.size() + document.junctions.size());
    IdSet material_ids;
    material_ids.reserve(document.materials.size());
    for (const Material& material : document.materials) {
        // Each material passes the catalog rules before its ID is checked.
        ORVEX_CHECK(validate_material_catalog(material));
        if (!second.insert(material.id).second)
            return material_id_collision();
        // Only material IDs go in here, so a component's material reference cannot be satisfied by
        // a component ID.
        material_ids.insert(material.id);
    }

    // Component names, IDs and materials.
    for (const ComponentPtr& component : document.components) {
        if (!is_bounded_visible_text(component->name(), COMPONENT_NAME_MAX_BYTES))
            return invalid_component_name();
        if (!second.insert(component->id()).second)
            return component_id_collision();
        // Every component, including any whose material the check does not need, must name a
        // material in the catalog.
        if (!material_ids.contains(component->material_id()))
            return missing_component_material();
    }

    ORVEX_CHECK(check_electrical_ids(document, second));
    // Component references and radial parents.
    ORVEX_CHECK(check_component_references(document, components));
    // Feed Points, Lumped Loads and junctions resolve.
    ORVEX_CHECK(check_electrical_targets(document, components));
    return {};
}

Result<AntennaDocument> build_document_from_parts(DocumentParts parts) {
    // A built document always starts at revision 0 with source Created. The parts are taken by
    // value and moved in, so on failure they are not returned to the caller.
    AntennaDocument document{
        .simulation = std::move(parts.simulation),
        .name = std::move(parts.name),
        .description = std::move(parts.description),
        .display_units = parts.display_units,
        .visual_ground_plane_visible = parts.visual_ground_plane_visible,
        .materials = std::move(parts.materials),
        .components = std::move(parts.components),
        .feed_points = std::move(parts.feed_points),
        .lumped_loads = std::move(parts.lumped_loads),
        .junctions = std::move(parts.junctions),
        .parameters = std::move(parts.parameters),
        .property_bindings = std::move(parts.property_bindings),
        .component_groups = std::move(parts.component_groups),
        .revision = 0,
        .revision_source = RevisionSource::Created,
    };
    // The assembled document is returned only if the full validation passes. Otherwise the error
    // is passed on.
    ORVEX_CHECK(validate_document(document));
    return document;
}

Result<AntennaDocument> copy_document_with_electrical_objects(const AntennaDocument& document,
                                                              std::vector<FeedPoint> feed_points,
                                                              std::vector<LumpedLoad> lumped_loads,
                                                              std::vector<ElectricalJunction> junctions) {
    // All other lists and settings are cloned unchanged. Only the three electrical lists are
    // replaced.
    AntennaDocument copy = clone_document(document);
    copy.feed_points = std::move(feed_points);
    copy.lumped_loads = std::move(lumped_loads);
    copy.junctions = std::move(junctions);
    // The whole document is revalidated, because new targets and junction members must resolve
    // against the cloned components.
    ORVEX_CHECK(validate_document(copy));
    return copy;
}

Result<AntennaDocument> copy_document_with_parameters(const AntennaDocument& document,
                                                      std::vector<Parameter> parameters,
                                                      std::vector<PropertyBinding> property_bindings,
                                                      std::vector<ComponentGroup> component_groups) {
    // The parameters, bindings and groups are replaced together, since bindings and groups are
    // checked against the same identity set as parameters.
    AntennaDocument copy = clone_document(document);
    copy.parameters = std::move(parameters);
    copy.property_bindings = std::move(property_bindings);
    copy.component_groups = std::move(component_groups);
    // As in the electrical copy, the original document is left unchanged whether or not validation
    // passes.
    ORVEX_CHECK(validate_document(copy));
    return copy;
}

Status insert_component(const AntennaDocument& document, const SemanticComponent& component) {
    // Uses >= because accepting this component makes one more. For example, at the limit the
    // insertion is refused.
    if (document.components.size() >= DOCUMENT_COLLECTION_MAX_ENTRIES)
        return fail(Code::GeneratedGeometryLimitExceeded,
                    "Document cannot contain more than 10000 semantic components");
    if (!is_bounded_visible_text(component.name(), COMPONENT_NAME_MAX_BYTES))
        return invalid_component_name();
    // Scans all eight lists, including parameters, bindings and groups, for the new ID.
    if (document_uses_id(document, component.id()))
        return component_id_collision();
    if (!is_catalog_material(document, component.material_id()))
        return missing_component_material();
    for (const ObjectId& referenced : component.referenced_component_ids()) {
        // References must name components already in the document. This rules out self-references
        // and references to other components not yet inserted.
        if (referenced == component.id() || find_component_by_id(document, referenced) == nullptr)
            return bad_component_reference();
    }
    // The radial parent is found by linear search, since no index exists outside full validation.
    return check_radial_parent(component,
                               [&document](const ObjectId& id) { return find_component_by_id(document, id); });
}

Status add_custom_material(const AntennaDocument& document, const Material& material) {
    if (document.materials.size() >= DOCUMENT_COLLECTION_MAX_ENTRIES)
        return fail(Code::GeneratedGeometryLimitExceeded, "Document cannot contain more than 10000 materials");
    // The catalog rules run before the kind check, so an invalid built-in reports its catalog
    // error first.
    ORVEX_CHECK(validate_material_catalog(material));
    // Built-in materials can only appear as the fixed prefix that check_builtin_materials
    // requires, and never through this path.
    if (material.kind != MaterialKind::Custom)
        return fail(Code::InvalidMaterial, "Only custom materials may be added to the catalog");
    if (document_uses_id(document, material.id))
        return material_id_collision();
    return {};
}

}  // namespace orvex::domain
