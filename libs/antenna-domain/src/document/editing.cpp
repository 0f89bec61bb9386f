/*
 * Turns an edit request into a history entry without touching the document.
 * build_edit_history_entry visits the command variant with a one-shot EntryBuilder, which checks
 * the command against the current document. The builder either fails, returns an empty optional
 * when the document already matches, or returns an entry carrying the change, an impact mask and
 * the IDs of affected components, materials and electrical objects. Component and material edits
 * record a position and a value, while electrical edits record all three electrical lists as they
 * will be after the change. apply_history_entry and revert_history_entry later step the entry,
 * filling the removal slots this code leaves empty.
 */
#include "orvex/domain/document/editing.hpp"

#include "orvex/domain/document/validation.hpp"
#include "orvex/domain/parameters/binding.hpp"

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace orvex::domain {

namespace {

namespace impact = change_impact;

// An empty optional: the command describes the document as it already is.
using BuiltEntry = std::optional<HistoryEntry>;

// Each ID once, in the order first met.
class IdCollector {
public:
    // insert's second member is true only for a new ID, so a repeat keeps its first position:
    // adding A, B, A yields [A, B].
    void add(const ObjectId& id) {
        if (seen_.insert(id).second)
            ids_.push_back(id);
    }
    // Moves the list out, so each collector is read once; seen_ keeps its contents.
    std::vector<ObjectId> take() { return std::move(ids_); }

private:
    std::unordered_set<ObjectId> seen_;
    std::vector<ObjectId> ids_;
};

// Identical pointers skip the semantic comparison; equal components in a different order still
// make the lists unequal.
bool same_components(const std::vector<ComponentPtr>& a, const std::vector<ComponentPtr>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i] && !a[i]->same_semantics(*b[i]))
            return false;
    }
    return true;
}

// Every field except revision and revision source.
bool same_content(const AntennaDocument& a, const AntennaDocument& b) {
    // Components are compared by semantics through same_components and everything else by ==;
    // ReplaceDocument uses this to treat an identical replacement as a no-op.
    return a.simulation == b.simulation && a.name == b.name && a.description == b.description &&
           a.display_units == b.display_units && a.visual_ground_plane_visible == b.visual_ground_plane_visible &&
           a.materials == b.materials && a.feed_points == b.feed_points && a.lumped_loads == b.lumped_loads &&
           a.junctions == b.junctions && a.parameters == b.parameters && a.property_bindings == b.property_bindings &&
           a.component_groups == b.component_groups && same_components(a.components, b.components);
}

template <class T>
const std::vector<T>& electrical_list(const AntennaDocument& document) {
    // Compile-time selection: every T other than FeedPoint or LumpedLoad resolves to the junction
    // list.
    if constexpr (std::is_same_v<T, FeedPoint>)
        return document.feed_points;
    else if constexpr (std::is_same_v<T, LumpedLoad>)
        return document.lumped_loads;
    else
        return document.junctions;
}

// Working copies of the three electrical lists.
struct ElectricalLists {
    std::vector<FeedPoint> feed_points;
    std::vector<LumpedLoad> lumped_loads;
    std::vector<ElectricalJunction> junctions;

    // The same dispatch as electrical_list, but on the working copies so one list can be edited in
    // place.
    template <class T>
    std::vector<T>& of() {
        if constexpr (std::is_same_v<T, FeedPoint>)
            return feed_points;
        else if constexpr (std::is_same_v<T, LumpedLoad>)
            return lumped_loads;
        else
            return junctions;
    }
};

// Error code and the two messages for one electrical type; the views refer to string literals
// built in not_found_of.
struct NotFound {
    DomainErrorCode code;
    std::string_view on_replace;
    std::string_view on_remove;
};

template <class T>
constexpr NotFound not_found_of() {
    if constexpr (std::is_same_v<T, FeedPoint>)
        return {DomainErrorCode::FeedPointNotFound, "Feed Point to replace was not found",
                "Feed Point to remove was not found"};
    else if constexpr (std::is_same_v<T, LumpedLoad>)
        return {DomainErrorCode::LumpedLoadNotFound, "Lumped Load to replace was not found",
                "Lumped Load to remove was not found"};
    else
        return {DomainErrorCode::ElectricalJunctionNotFound, "Junction to replace was not found",
                "Junction to remove was not found"};
}

// Linear scan on the object's id field, shared by materials and the electrical lists; the first
// match wins.
template <class T>
std::optional<std::size_t> position_by_id(const std::vector<T>& list, const ObjectId& id) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].id == id)
            return i;
    }
    return std::nullopt;
}

// A component counts as referenced if another component lists it, a feed point or lumped load
// targets it, a junction member attaches to it, a group contains it, or a property binding targets
// it as a semantic object; its own reference list is skipped by position.
bool is_referenced(const AntennaDocument& document, std::size_t position) {
    const ObjectId& id = document.components[position]->id();
    for (std::size_t i = 0; i < document.components.size(); ++i) {
        if (i == position)
            continue;
        // Each other component's references arrive as a fresh vector, so the check builds one list
        // per component.
        const std::vector<ObjectId> references = document.components[i]->referenced_component_ids();
        if (std::find(references.begin(), references.end(), id) != references.end())
            return true;
    }
    for (const FeedPoint& feed_point : document.feed_points) {
        if (feed_point.target.component_id == id)
            return true;
    }
    for (const LumpedLoad& load : document.lumped_loads) {
        if (load.target.component_id == id)
            return true;
    }
    for (const ElectricalJunction& junction : document.junctions) {
        for (const SemanticAttachment& member : junction.members) {
            if (member.component_id == id)
                return true;
        }
    }
    for (const ComponentGroup& group : document.component_groups) {
        if (std::find(group.member_ids.begin(), group.member_ids.end(), id) != group.member_ids.end())
            return true;
    }
    for (const PropertyBinding& binding : document.property_bindings) {
        const PropertyTarget::SemanticObject* target = binding.target.semantic_object();
        if (target != nullptr && target->object_id == id)
            return true;
    }
    return false;
}

// Shared refusal for Add and Replace commands whose component pointer is empty.
std::unexpected<DomainError> missing_component() {
    return fail(DomainErrorCode::InvalidEditCommand, "Edit command carries no component");
}

// Checks one command against the document; never changes it.
class EntryBuilder {
public:
    // Holds a reference, so the builder must not outlive document; description_ is moved into the
    // first entry built, so one builder serves one command.
    EntryBuilder(const AntennaDocument& document, std::string description)
        : document_(document), description_(std::move(description)) {}

    Result<BuiltEntry> operator()(EditCommand::ReplaceDocument&& command) {
        // The incoming document must pass validation before it is compared with the current one.
        ORVEX_CHECK(validate_document(command.document));
        if (same_content(document_, command.document))
            return BuiltEntry{};
        const AntennaDocument& current = document_;
        const AntennaDocument& next = command.document;
        IdCollector components;
        IdCollector materials;
        IdCollector electrical;
        // IDs from both versions are gathered, current first, so IDs that appear, disappear or
        // stay are each reported once: current components [A, B] and next [B, C] give [A, B, C].
        for (const AntennaDocument* d : {&current, &next}) {
            for (const ComponentPtr& component : d->components)
                components.add(component->id());
            for (const Material& material : d->materials)
                materials.add(material.id);
        }
        for (const AntennaDocument* d : {&current, &next}) {
            for (const FeedPoint& feed_point : d->feed_points)
                electrical.add(feed_point.id);
            for (const LumpedLoad& load : d->lumped_loads)
                electrical.add(load.id);
            for (const ElectricalJunction& junction : d->junctions)
                electrical.add(junction.id);
        }
        return entry(HistoryChange::DocumentReplaced{std::move(command.document)}, impact::WHOLE_DOCUMENT,
                     components.take(), materials.take(), electrical.take());
    }

    Result<BuiltEntry> operator()(EditCommand::SetDocumentMetadata&& command) {
        DocumentMetadata& metadata = command.metadata;
        // Both fields must match for a no-op; a change to either records the new name and
        // description together.
        if (metadata.name == document_.name && metadata.description == document_.description)
            return BuiltEntry{};
        return entry(HistoryChange::MetadataChanged{std::move(metadata.name), std::move(metadata.description)},
                     impact::METADATA_EDIT);
    }

    Result<BuiltEntry> operator()(EditCommand::SetDisplayUnits&& command) {
        if (command.display_units == document_.display_units)
            return BuiltEntry{};
        return entry(HistoryChange::DisplayUnitsChanged{command.display_units}, impact::PRESENTATION);
    }

    Result<BuiltEntry> operator()(EditCommand::SetVisualGroundPlane&& command) {
        if (command.visible == document_.visual_ground_plane_visible)
            return BuiltEntry{};
        return entry(HistoryChange::GroundPlaneChanged{command.visible}, impact::GROUND_PLANE_EDIT);
    }

    Result<BuiltEntry> operator()(EditCommand::SetSimulationSettings&& command) {
        if (command.settings == document_.simulation)
            return BuiltEntry{};
        return entry(HistoryChange::SimulationSettingsChanged{std::move(command.settings)}, impact::SIMULATION_EDIT);
    }

    Result<BuiltEntry> operator()(EditCommand::AddComponent&& command) {
        if (!command.component)
            return missing_component();
        // The component is checked against the current document before the entry is built.
        ORVEX_CHECK(insert_component(document_, *command.component));
        // Read before the pointer is moved into the change; the recorded position, the current
        // list size, appends the component at the end when applied.
        const ObjectId id = command.component->id();
        return entry(HistoryChange::ComponentAdded{document_.components.size(), id, std::move(command.component)},
                     impact::COMPONENT_SHAPE_EDIT, {id});
    }

    Result<BuiltEntry> operator()(EditCommand::ReplaceComponent&& command) {
        if (!command.replacement)
            return missing_component();
        const std::optional<std::size_t> position = find_component_index(document_, command.target_id);
        if (!position)
            return fail(DomainErrorCode::ComponentNotFound, "Component to replace was not found");
        const SemanticComponent& found = *document_.components[*position];
        const SemanticComponent& replacement = *command.replacement;
        // The replacement must keep the target's ID and concrete type; any other change is refused
        // rather than treated as removal plus addition.
        if (replacement.id() != command.target_id || replacement.type_id() != found.type_id())
            return fail(DomainErrorCode::InvalidEditCommand,
                        "Component replacement must preserve stable ID and concrete type");
        // A semantically equal replacement is a no-op even when the pointer differs.
        if (found.same_semantics(replacement))
            return BuiltEntry{};
        // The mask comes from comparing the common fields first and then the type-specific values;
        // see compute_replacement_impact.
        const ChangeImpact mask = ORVEX_TRY(compute_replacement_impact(found, replacement));
        // Components are shared immutable values, so the trial copy holds the
        // replacement itself rather than a duplicate.
        AntennaDocument trial = document_;
        trial.components[*position] = command.replacement;
        // The trial document exists only to be validated; the entry records the position and the
        // replacement pointer, not the trial.
        ORVEX_CHECK(validate_document(trial));
        return entry(HistoryChange::ComponentReplaced{command.target_id, *position, std::move(command.replacement)},
                     mask, {command.target_id});
    }

    Result<BuiltEntry> operator()(EditCommand::RemoveComponent&& command) {
        const std::optional<std::size_t> position = find_component_index(document_, command.component_id);
        if (!position)
            return fail(DomainErrorCode::ComponentNotFound, "Component to remove was not found");
        // A referenced component is refused rather than having its dependants removed with it.
        if (is_referenced(document_, *position))
            return fail(DomainErrorCode::InvalidComponentReference,
                        "A referenced component cannot be removed by itself");
        // The component slot starts empty; remove_component_into requires that and fills it with
        // the removed component when the entry is applied.
        return entry(HistoryChange::ComponentRemoved{*position, command.component_id, nullptr},
                     impact::COMPONENT_SHAPE_EDIT, {command.component_id});
    }

    Result<BuiltEntry> operator()(EditCommand::AddMaterial&& command) {
        // The material is checked against the current document; the recorded position, the current
        // list size, appends it at the end when applied.
        ORVEX_CHECK(add_custom_material(document_, command.material));
        const ObjectId id = command.material.id;
        return entry(HistoryChange::MaterialAdded{id, document_.materials.size(), std::move(command.material)},
                     impact::MATERIAL_EDIT, {}, {id});
    }

    Result<BuiltEntry> operator()(EditCommand::ReplaceMaterial&& command) {
        const ObjectId id = command.material.id;
        const std::optional<std::size_t> position = position_by_id(document_.materials, id);
        if (!position)
            return fail(DomainErrorCode::MaterialNotFound, "Material to replace was not found");
        const Material& found = document_.materials[*position];
        // Both the stored and the incoming material must be Custom, so a built-in can be neither
        // overwritten nor produced by a replacement.
        if (found.kind != MaterialKind::Custom || command.material.kind != MaterialKind::Custom)
            return fail(DomainErrorCode::InvalidMaterial, "Built-in materials cannot be replaced");
        ORVEX_CHECK(validate_material_catalog(command.material));
        if (found == command.material)
            return BuiltEntry{};
        // Every component whose material_id is this material is listed as affected, in document
        // order.
        return entry(HistoryChange::MaterialReplaced{id, *position, std::move(command.material)}, impact::MATERIAL_EDIT,
                     components_using_material(document_.components, id), {id});
    }

    Result<BuiltEntry> operator()(EditCommand::RemoveMaterial&& command) {
        const ObjectId id = command.material_id;
        const std::optional<std::size_t> position = position_by_id(document_.materials, id);
        if (!position)
            return fail(DomainErrorCode::MaterialNotFound, "Material to remove was not found");
        if (document_.materials[*position].kind != MaterialKind::Custom)
            return fail(DomainErrorCode::InvalidMaterial, "Built-in materials cannot be removed");
        // The first component still using the material ends the check with MaterialInUse.
        for (const ComponentPtr& component : document_.components) {
            if (component->material_id() == id)
                return fail(DomainErrorCode::MaterialInUse, "A material referenced by a component cannot be removed");
        }
        // The material slot starts empty; remove_material_into fills it with the removed material
        // when the entry is applied.
        return entry(HistoryChange::MaterialRemoved{id, *position, std::nullopt}, impact::MATERIAL_EDIT, {}, {id});
    }

    // The nine electrical commands forward to the add, replace and remove templates; T is deduced
    // from the moved object, and removal names it explicitly because only an ID is given.
    Result<BuiltEntry> operator()(EditCommand::AddFeedPoint&& command) { return add(std::move(command.feed_point)); }
    Result<BuiltEntry> operator()(EditCommand::ReplaceFeedPoint&& command) {
        return replace(std::move(command.feed_point));
    }
    Result<BuiltEntry> operator()(EditCommand::RemoveFeedPoint&& command) {
        return remove<FeedPoint>(command.feed_point_id);
    }
    Result<BuiltEntry> operator()(EditCommand::AddLumpedLoad&& command) { return add(std::move(command.lumped_load)); }
    Result<BuiltEntry> operator()(EditCommand::ReplaceLumpedLoad&& command) {
        return replace(std::move(command.lumped_load));
    }
    Result<BuiltEntry> operator()(EditCommand::RemoveLumpedLoad&& command) {
        return remove<LumpedLoad>(command.lumped_load_id);
    }
    Result<BuiltEntry> operator()(EditCommand::AddJunction&& command) { return add(std::move(command.junction)); }
    Result<BuiltEntry> operator()(EditCommand::ReplaceJunction&& command) {
        return replace(std::move(command.junction));
    }
    Result<BuiltEntry> operator()(EditCommand::RemoveJunction&& command) {
        return remove<ElectricalJunction>(command.junction_id);
    }

private:
    template <class Change>
    Result<BuiltEntry> entry(Change change, ChangeImpact mask, std::vector<ObjectId> component_ids = {},
                             std::vector<ObjectId> material_ids = {}, std::vector<ObjectId> electrical_ids = {}) {
        // state_before and state_after are left at 0 here; description_ is moved, so a second call
        // would give an empty description.
        return BuiltEntry{HistoryEntry{
            .description = std::move(description_),
            .component_ids = std::move(component_ids),
            .material_ids = std::move(material_ids),
            .electrical_ids = std::move(electrical_ids),
            .change = HistoryChange{std::move(change)},
            .state_before = 0,
            .state_after = 0,
            .impact = mask,
        }};
    }

    ElectricalLists current_lists() const {
        // Full copies of all three lists, so every electrical edit produces a complete set.
        return ElectricalLists{document_.feed_points, document_.lumped_loads, document_.junctions};
    }

    // The changed lists must make a valid document; the validated copy's
    // lists become the entry's, so they are copied only once.
    Result<BuiltEntry> electrical_entry(ElectricalLists lists, const ObjectId& id) {
        // If the combined document is refused, ORVEX_TRY returns that error and no entry is built.
        AntennaDocument checked = ORVEX_TRY(copy_document_with_electrical_objects(
            document_, std::move(lists.feed_points), std::move(lists.lumped_loads), std::move(lists.junctions)));
        // The entry holds all three lists, not just the changed one, so stepping it swaps whole
        // lists.
        return entry(
            HistoryChange::ElectricalObjectsChanged{std::move(checked.feed_points), std::move(checked.lumped_loads),
                                                    std::move(checked.junctions)},
            impact::ELECTRICAL_EDIT, {}, {}, {id});
    }

    template <class T>
    Result<BuiltEntry> add(T object) {
        const ObjectId id = object.id;
        ElectricalLists lists = current_lists();
        // New objects go to the end of their list; no duplicate-ID check runs here, only the
        // validation in electrical_entry.
        lists.of<T>().push_back(std::move(object));
        return electrical_entry(std::move(lists), id);
    }

    template <class T>
    Result<BuiltEntry> replace(T object) {
        const ObjectId id = object.id;
        const std::optional<std::size_t> position = position_by_id(electrical_list<T>(document_), id);
        if (!position) {
            constexpr NotFound not_found = not_found_of<T>();
            return fail(not_found.code, std::string{not_found.on_replace});
        }
        // An identical replacement is a no-op and avoids copying the lists.
        if (electrical_list<T>(document_)[*position] == object)
            return BuiltEntry{};
        ElectricalLists lists = current_lists();
        // The replaced object keeps its position in the list.
        lists.of<T>()[*position] = std::move(object);
        return electrical_entry(std::move(lists), id);
    }

    template <class T>
    Result<BuiltEntry> remove(const ObjectId& id) {
        const std::optional<std::size_t> position = position_by_id(electrical_list<T>(document_), id);
        if (!position) {
            constexpr NotFound not_found = not_found_of<T>();
            return fail(not_found.code, std::string{not_found.on_remove});
        }
        ElectricalLists lists = current_lists();
        std::vector<T>& list = lists.of<T>();
        // Erasing shifts later objects down by one; unlike component removal, no reference check
        // runs here beyond electrical_entry's validation.
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(*position));
        return electrical_entry(std::move(lists), id);
    }

    const AntennaDocument& document_;
    std::string description_;
};

}  // namespace

EditRequest new_edit_request(EditCommand command, std::string_view description) {
    return EditRequest{std::move(command), std::string{description}};
}

Result<std::optional<HistoryEntry>> build_edit_history_entry(const AntennaDocument& document, EditRequest request) {
    EntryBuilder builder{document, std::move(request.description)};
    // The variant is moved out of the request, so each handler receives its command as an rvalue
    // and can move its values into the entry.
    return std::visit([&builder](auto&& command) { return builder(std::move(command)); },
                      std::move(request.command.value));
}

Result<ChangeImpact> compute_replacement_impact(const SemanticComponent& existing,
                                                const SemanticComponent& replacement) {
    const ComponentCommon& before = existing.common();
    const ComponentCommon& after = replacement.common();
    ChangeImpact mask = 0;
    // Traced: a changed name alone gives PRESENTATION; a changed material alone gives
    // MATERIAL_EDIT; a changed material plus segmentation gives MATERIAL_EDIT | SEGMENTATION_EDIT.
    if (before.name() != after.name() || before.visible_in_design_view() != after.visible_in_design_view())
        mask = impact::PRESENTATION;
    if (before.enabled() != after.enabled() || before.placement() != after.placement())
        mask = impact::COMPONENT_SHAPE_EDIT;
    if (before.material_id() != after.material_id())
        mask |= impact::MATERIAL_EDIT;
    if (before.segmentation() != after.segmentation())
        mask |= impact::SEGMENTATION_EDIT;
    // With the common state made equal, any remaining difference is in the
    // type-specific values.
    const std::unique_ptr<SemanticComponent> aligned = ORVEX_TRY(replacement.with_common(before));
    if (!existing.same_semantics(*aligned))
        mask |= impact::COMPONENT_SHAPE_EDIT;
    // ReplaceComponent calls this only after same_semantics found a difference, so a zero mask
    // means every comparison above missed it.
    if (mask == 0)
        return fail(DomainErrorCode::HistoryInvariantViolation,
                    "A non-equal component replacement produced no downstream impact");
    return mask;
}

// IDs come back in component order, and the vector is empty when no component uses the material.
std::vector<ObjectId> components_using_material(std::span<const ComponentPtr> components, const ObjectId& material_id) {
    std::vector<ObjectId> ids;
    for (const ComponentPtr& component : components) {
        if (component->material_id() == material_id)
            ids.push_back(component->id());
    }
    return ids;
}

}  // namespace orvex::domain
