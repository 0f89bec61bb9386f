/*
 * Builds and edits the plain AntennaDocument value. The factory functions check name, size and
 * membership rules and return a Result error instead of a value. The positional insert, remove and
 * replace helpers pass every ordered list through one set of bounds-checked templates. Lookups
 * scan the component list in order and stop at the first matching ID, and the two name pickers try
 * numbered suffixes against the names already in use, returning the first free one.
 */
#include "orvex/domain/document/document.hpp"

#include "orvex/domain/values/text.hpp"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace orvex::domain {

namespace {

// The document's ordered lists all change the same way. An index past the
// end is a caller bug, reported the way the bounds-checked access of removal
// and replacement reports theirs rather than writing past the list.
template <class T>
void insert_at(std::vector<T>& list, std::size_t index, T value) {
    // An index equal to the size is accepted and appends: with three elements, index 3 lands at
    // the end and index 4 throws.
    if (index > list.size())
        throw std::out_of_range("insertion index past the end of the list");
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), std::move(value));
}

template <class T>
T remove_at(std::vector<T>& list, std::size_t index) {
    // at() throws std::out_of_range before anything is moved or erased, so a bad index leaves the
    // list untouched; the moved-out element is handed back to the caller.
    T removed = std::move(list.at(index));
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    return removed;
}

template <class T>
T replace_at(std::vector<T>& list, std::size_t index, T value) {
    // std::exchange stores the new value and returns the previous one, so the caller gets back the
    // displaced element after at() has checked the index.
    return std::exchange(list.at(index), std::move(value));
}

}  // namespace

Result<ComponentGroup> new_component_group(ObjectId id, std::string name, std::vector<ObjectId> member_ids) {
    // The name must pass the visible-text check within the component name limit, and the member
    // count must lie between one and COMPONENT_GROUP_MAX_MEMBERS.
    if (!is_bounded_visible_text(name, COMPONENT_NAME_MAX_BYTES) || member_ids.empty() ||
        member_ids.size() > COMPONENT_GROUP_MAX_MEMBERS)
        return fail(DomainErrorCode::InvalidComponentGroup, "Component Group requires a visible name and 1-10000 members");
    std::unordered_set<ObjectId> seen;
    seen.reserve(member_ids.size());
    // One pass rejects both a repeated member and the group's own ID: for group G with members A,
    // B, A, the third insert reports the duplicate and the group is refused.
    for (const ObjectId& member : member_ids) {
        if (member == id || !seen.insert(member).second)
            return fail(DomainErrorCode::InvalidComponentGroup,
                        "Component Group members must be unique and cannot contain the group ID");
    }
    return ComponentGroup{id, std::move(name), std::move(member_ids)};
}

AntennaDocument new_default_document(DisplayUnits display_units) {
    // The default frequency, resistance and settings are unwrapped with value(), so this relies on
    // those factories accepting the default constants; the document starts with three built-in
    // materials, no components or electrical objects, and revision 0.
    AntennaDocument document{
        .simulation = new_simulation_settings(new_free_space_ground_settings(),
                                              new_frequency(DEFAULT_ACTIVE_FREQUENCY_HZ).value(),
                                              new_resistance(DEFAULT_REFERENCE_IMPEDANCE_OHMS).value())
                          .value(),
        .name = std::string{DEFAULT_DOCUMENT_NAME},
        .description = {},
        .display_units = display_units,
        .visual_ground_plane_visible = true,
        .materials = {new_builtin_copper(), new_builtin_aluminum(), new_builtin_perfect_conductor()},
        .components = {},
        .feed_points = {},
        .lumped_loads = {},
        .junctions = {},
        .parameters = {},
        .property_bindings = {},
        .component_groups = {},
        .revision = 0,
        .revision_source = RevisionSource::Created,
    };
    return document;
}

Result<DocumentMetadata> new_document_metadata(std::string name, std::string description) {
    if (!is_bounded_visible_text(name, DOCUMENT_NAME_MAX_BYTES))
        return fail(DomainErrorCode::InvalidDocumentMetadata, "Document name must contain visible text and be at most 256 bytes");
    // Only the description's byte size is limited; unlike the name, it may be empty or hold no
    // visible text.
    if (description.size() > DOCUMENT_DESCRIPTION_MAX_BYTES)
        return fail(DomainErrorCode::InvalidDocumentMetadata, "Document description must be at most 4096 bytes");
    return DocumentMetadata{std::move(name), std::move(description)};
}

AntennaDocument clone_document(const AntennaDocument& document) {
    // A member-wise copy made by AntennaDocument's own copy, revision fields included.
    return document;
}

const SemanticComponent* find_component_by_id(const AntennaDocument& document, const ObjectId& id) {
    // Linear scan returning the first match as a non-owning pointer; nullptr means no component
    // has that ID.
    for (const ComponentPtr& component : document.components) {
        if (component->id() == id)
            return component.get();
    }
    return nullptr;
}

std::optional<std::size_t> find_component_index(const AntennaDocument& document, const ObjectId& id) {
    // Same scan as find_component_by_id, but it yields the position for callers that edit the list
    // by index.
    for (std::size_t i = 0; i < document.components.size(); ++i) {
        if (document.components[i]->id() == id)
            return i;
    }
    return std::nullopt;
}

void insert_component_at(AntennaDocument& document, std::size_t index, ComponentPtr component) {
    insert_at(document.components, index, std::move(component));
}

ComponentPtr remove_component_at(AntennaDocument& document, std::size_t index) {
    return remove_at(document.components, index);
}

ComponentPtr replace_component_at(AntennaDocument& document, std::size_t index, ComponentPtr component) {
    return replace_at(document.components, index, std::move(component));
}

void insert_material_at(AntennaDocument& document, std::size_t index, Material material) {
    insert_at(document.materials, index, std::move(material));
}

Material remove_material_at(AntennaDocument& document, std::size_t index) {
    return remove_at(document.materials, index);
}

Material replace_material_at(AntennaDocument& document, std::size_t index, Material material) {
    return replace_at(document.materials, index, std::move(material));
}

void swap_document_content(AntennaDocument& a, AntennaDocument& b) noexcept {
    using std::swap;
    // Revision and revision_source are deliberately absent, so each document keeps its own
    // revision counters through a whole-content exchange.
    swap(a.simulation, b.simulation);
    swap(a.name, b.name);
    swap(a.description, b.description);
    swap(a.display_units, b.display_units);
    swap(a.visual_ground_plane_visible, b.visual_ground_plane_visible);
    swap(a.materials, b.materials);
    swap(a.components, b.components);
    swap(a.feed_points, b.feed_points);
    swap(a.lumped_loads, b.lumped_loads);
    swap(a.junctions, b.junctions);
    swap(a.parameters, b.parameters);
    swap(a.property_bindings, b.property_bindings);
    swap(a.component_groups, b.component_groups);
}

Result<std::string> pick_default_component_name(const AntennaDocument& document, std::string_view base) {
    if (!is_bounded_visible_text(base, COMPONENT_NAME_MAX_BYTES))
        return fail(DomainErrorCode::InvalidComponent, "Default component name base must contain visible bounded text");
    // A set, so that naming in a large document is not quadratic.
    std::unordered_set<std::string_view> names;
    // The set holds views into the component names, so it must not outlive document; duplicate
    // names collapse, leaving names.size() at most the component count.
    names.reserve(document.components.size());
    for (const ComponentPtr& component : document.components)
        names.insert(component->name());
    // n distinct names can block at most n of these n+1 candidates, so a free one is found unless
    // the length check fails first; e.g. base "Wire" with "Wire 1" and "Wire 2" in use tries 1 and
    // 2, then returns "Wire 3".
    for (std::size_t k = 1; k <= names.size() + 1; ++k) {
        std::string candidate{base};
        candidate += ' ';
        candidate += decimal_text(k);
        // Later suffixes are never shorter, so the first candidate over the limit ends the search.
        if (candidate.size() > COMPONENT_NAME_MAX_BYTES)
            return fail(DomainErrorCode::InvalidComponent, "Default component name exceeds the supported length");
        if (!names.contains(candidate))
            return candidate;
    }
    // Reached only if the counting argument above were broken; reported as an error rather than
    // falling off the end.
    return fail(DomainErrorCode::HistoryInvariantViolation,
                "Default component name search did not find the guaranteed unused suffix");
}

Result<std::string> pick_default_feed_point_name(const AntennaDocument& document) {
    std::unordered_set<std::string_view> names;
    names.reserve(document.feed_points.size());
    for (const FeedPoint& feed : document.feed_points)
        names.insert(feed.name);
    // Same counting as for components: with only "Feed Point 1" in use, k=1 is taken and "Feed
    // Point 2" is returned.
    for (std::size_t k = 1; k <= names.size() + 1; ++k) {
        std::string candidate = "Feed Point " + decimal_text(k);
        if (!names.contains(candidate))
            return candidate;
    }
    return fail(DomainErrorCode::HistoryInvariantViolation,
                "Default Feed Point name search did not find the guaranteed unused suffix");
}

}  // namespace orvex::domain
