/*
 * Applies or reverts a recorded HistoryEntry on a document in place by moving values between the
 * entry and the document. After each step the entry holds the side not currently in the document,
 * ready for the opposite step. Kinds that exchange a value use the same swap in both directions.
 * Additions and removals of components and materials move the object into or out of the entry's
 * slot at the recorded position, with the direction picked by the forward flag. Mismatches between
 * entry and document are checked before the document changes and reported as history invariant
 * violations.
 */
#include "orvex/domain/document/editing.hpp"
#include "orvex/domain/document/validation.hpp"

#include <utility>

namespace orvex::domain {

namespace {

std::unexpected<DomainError> history_mismatch(std::string_view detail) {
    return fail(DomainErrorCode::HistoryInvariantViolation, std::string{detail});
}

// Insertion: A the entry holds nothing, B the object does not fit the
// recorded place. Removal: C the recorded place holds something else.
struct InsertionMessages {
    std::string_view unavailable;
    std::string_view cannot_restore;
};

constexpr InsertionMessages ADDED_COMPONENT_INSERTION{"Added component is unavailable for history insertion",
                                                      "Added component cannot be restored at its history position"};
constexpr InsertionMessages REMOVED_COMPONENT_INSERTION{"Removed component is unavailable for history insertion",
                                                        "Removed component cannot be restored at its history position"};
constexpr std::string_view ADDED_COMPONENT_REMOVAL = "Added component is unavailable at its history position";
constexpr std::string_view REMOVED_COMPONENT_REMOVAL = "Removed component is unavailable at its history position";

constexpr InsertionMessages ADDED_MATERIAL_INSERTION{"Added material is unavailable for history insertion",
                                                     "Added material cannot be restored at its history position"};
constexpr InsertionMessages REMOVED_MATERIAL_INSERTION{"Removed material is unavailable for history insertion",
                                                       "Removed material cannot be restored at its history position"};
constexpr std::string_view ADDED_MATERIAL_REMOVAL = "Added material is unavailable at its history position";
constexpr std::string_view REMOVED_MATERIAL_REMOVAL = "Removed material is unavailable at its history position";

// A refused admission leaves the component in the entry: the entry still
// describes the step, so the undo or redo can be tried again later instead of
// losing the component for good.
Status insert_component_from(AntennaDocument& document, std::size_t position, const ObjectId& id, ComponentPtr& held,
                             const InsertionMessages& messages) {
    // An empty slot means the object is already in the document, so a repeated step in the same
    // direction is refused.
    if (!held)
        return history_mismatch(messages.unavailable);
    // A position equal to the size appends (with two components, 2 appends and 3 is refused), and
    // an ID already present is refused so a restore cannot duplicate it.
    if (held->id() != id || position > document.components.size() || find_component_by_id(document, id) != nullptr)
        return history_mismatch(messages.cannot_restore);
    // The component is checked against the document before it is placed at the recorded position.
    ORVEX_CHECK(insert_component(document, *held));
    insert_component_at(document, position, std::move(held));
    // The empty slot now marks the component as in the document, which remove_component_into
    // requires.
    held = nullptr;
    return {};
}

Status remove_component_into(AntennaDocument& document, std::size_t position, const ObjectId& id, ComponentPtr& held,
                             std::string_view unavailable) {
    // Removal needs an empty slot and the expected ID at exactly the recorded position; a shifted
    // list is refused rather than searched.
    if (held || position >= document.components.size() || document.components[position]->id() != id)
        return history_mismatch(unavailable);
    held = remove_component_at(document, position);
    return {};
}

Status insert_material_from(AntennaDocument& document, std::size_t position, const ObjectId& id,
                            std::optional<Material>& held, const InsertionMessages& messages) {
    if (!held)
        return history_mismatch(messages.unavailable);
    if (held->id != id || position > document.materials.size())
        return history_mismatch(messages.cannot_restore);
    // The duplicate-ID check scans the materials directly before the catalog check.
    for (const Material& material : document.materials) {
        if (material.id == id)
            return history_mismatch(messages.cannot_restore);
    }
    ORVEX_CHECK(add_custom_material(document, *held));
    insert_material_at(document, position, std::move(*held));
    held.reset();
    return {};
}

Status remove_material_into(AntennaDocument& document, std::size_t position, const ObjectId& id,
                            std::optional<Material>& held, std::string_view unavailable) {
    if (held || position >= document.materials.size() || document.materials[position].id != id)
        return history_mismatch(unavailable);
    // The removed material fills the slot, so reverting can insert it back at the same position.
    held = remove_material_at(document, position);
    return {};
}

Status exchange_component(AntennaDocument& document, HistoryChange::ComponentReplaced& change) {
    const std::size_t position = change.position;
    // Position, ID and concrete type must all still match before anything is exchanged.
    if (position >= document.components.size() || document.components[position]->id() != change.component_id ||
        !change.component || change.component->id() != change.component_id ||
        change.component->type_id() != document.components[position]->type_id())
        return history_mismatch("Component replacement no longer matches its history position");
    // Components are shared immutable values: trying the exchange in place
    // and undoing it on refusal checks the same document a copy would,
    // without copying every list.
    ComponentPtr displaced = replace_component_at(document, position, change.component);
    if (Status valid = validate_document(document); !valid) {
        // On refusal the displaced component goes back, leaving the document as before and the
        // entry holding its value.
        replace_component_at(document, position, std::move(displaced));
        return valid;
    }
    // The entry now holds the previous component, ready for the opposite step.
    change.component = std::move(displaced);
    return {};
}

Status exchange_material(AntennaDocument& document, HistoryChange::MaterialReplaced& change) {
    const std::size_t position = change.position;
    if (position >= document.materials.size() || document.materials[position].id != change.material_id ||
        change.material.id != change.material_id)
        return history_mismatch("Material replacement no longer matches its history position");
    // Only position and ID are checked here; the new material takes the slot and the old one is
    // stored in the entry.
    change.material = replace_material_at(document, position, std::move(change.material));
    return {};
}

// The kinds that exchange a value with the document the same way both ways.
// Returns nullopt for the kinds whose direction matters.
struct Exchange {
    AntennaDocument& document;

    std::optional<Status> operator()(HistoryChange::DocumentReplaced& change) const {
        // swap_document_content leaves the revision fields alone, so the live document keeps its
        // revision across the exchange.
        swap_document_content(document, change.document);
        return Status{};
    }
    std::optional<Status> operator()(HistoryChange::MetadataChanged& change) const {
        // Name and description swap together, matching MetadataChanged recording both.
        std::swap(document.name, change.name);
        std::swap(document.description, change.description);
        return Status{};
    }
    std::optional<Status> operator()(HistoryChange::DisplayUnitsChanged& change) const {
        std::swap(document.display_units, change.display_units);
        return Status{};
    }
    std::optional<Status> operator()(HistoryChange::GroundPlaneChanged& change) const {
        std::swap(document.visual_ground_plane_visible, change.visual_ground_plane_visible);
        return Status{};
    }
    std::optional<Status> operator()(HistoryChange::SimulationSettingsChanged& change) const {
        std::swap(document.simulation, change.simulation);
        return Status{};
    }
    std::optional<Status> operator()(HistoryChange::ComponentReplaced& change) const {
        return exchange_component(document, change);
    }
    std::optional<Status> operator()(HistoryChange::MaterialReplaced& change) const {
        return exchange_material(document, change);
    }
    std::optional<Status> operator()(HistoryChange::ElectricalObjectsChanged& change) const {
        // Swapping moves both versions without copying either.
        std::swap(document.feed_points, change.feed_points);
        std::swap(document.lumped_loads, change.lumped_loads);
        std::swap(document.junctions, change.junctions);
        return Status{};
    }
    // Any kind without its own overload lands here; step_history_entry handles the added and
    // removed records by direction.
    template <class Directed>
    std::optional<Status> operator()(Directed&) const {
        return std::nullopt;
    }
};

// An added or removed component or material moves between the entry and the
// document: into the document when the step adds it (applying an addition,
// reverting a removal), out of it otherwise.
template <class Record>
Status move_held(AntennaDocument& document, Record& record, bool into_document, const InsertionMessages& insertion,
                 std::string_view removal) {
    // The requires-expression tells component records, which have a component member, from
    // material records at compile time.
    if constexpr (requires { record.component; }) {
        if (into_document)
            return insert_component_from(document, record.position, record.component_id, record.component, insertion);
        return remove_component_into(document, record.position, record.component_id, record.component, removal);
    } else {
        if (into_document)
            return insert_material_from(document, record.position, record.material_id, record.material, insertion);
        return remove_material_into(document, record.position, record.material_id, record.material, removal);
    }
}

// Applies the entry when `forward`, else reverts it.
Status step_history_entry(AntennaDocument& document, HistoryEntry& entry, bool forward) {
    // A swap undoes itself, so exchange kinds return here without consulting forward.
    if (std::optional<Status> exchanged = std::visit(Exchange{document}, entry.change.value))
        return std::move(*exchanged);
    auto& change = entry.change.value;
    if (auto* added = std::get_if<HistoryChange::ComponentAdded>(&change))
        return move_held(document, *added, forward, ADDED_COMPONENT_INSERTION, ADDED_COMPONENT_REMOVAL);
    if (auto* removed = std::get_if<HistoryChange::ComponentRemoved>(&change))
        return move_held(document, *removed, !forward, REMOVED_COMPONENT_INSERTION, REMOVED_COMPONENT_REMOVAL);
    if (auto* added = std::get_if<HistoryChange::MaterialAdded>(&change))
        return move_held(document, *added, forward, ADDED_MATERIAL_INSERTION, ADDED_MATERIAL_REMOVAL);
    // std::get throws std::bad_variant_access if the change is none of the handled kinds.
    auto& removed = std::get<HistoryChange::MaterialRemoved>(change);
    return move_held(document, removed, !forward, REMOVED_MATERIAL_INSERTION, REMOVED_MATERIAL_REMOVAL);
}

}  // namespace

Status apply_history_entry(AntennaDocument& document, HistoryEntry& entry) {
    // Apply and revert should alternate on one entry: for exchange kinds a second apply swaps the
    // values back, while for additions and removals the slot state refuses it.
    return step_history_entry(document, entry, true);
}

Status revert_history_entry(AntennaDocument& document, HistoryEntry& entry) {
    // Uses the same entry apply_history_entry stepped, with the roles of slot and document
    // reversed.
    return step_history_entry(document, entry, false);
}

}  // namespace orvex::domain
