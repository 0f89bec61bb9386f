/*
 * Turns references in an antenna document into world-space points: named attachment points,
 * positions along a component's conductor, and junction locations. Each public entry point comes
 * in two forms, one scanning the document's component list and one using a ComponentIndex built
 * once. Both wrap the reference in a Lookup and share the same private resolvers. A conductor
 * location maps its label to the start and end of one span for the component's kind, then
 * interpolates between them. A junction resolves every member and requires each one to lie within
 * tolerance of the first.
 */
#include "orvex/domain/document/resolution.hpp"

#include "orvex/domain/components/conductor_labels.hpp"
#include "orvex/domain/components/loop_components.hpp"
#include "orvex/domain/components/yagi.hpp"
#include "orvex/domain/values/text.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string>

namespace orvex::domain {

namespace {

using Span = std::pair<Point3, Point3>;

// Finds components either by scanning the list (a single resolution) or
// through a prepared index (many resolutions over one document).
class Lookup {
public:
    explicit Lookup(const AntennaDocument& document) noexcept : document_(&document), index_(nullptr) {}
    explicit Lookup(const ComponentIndex& index) noexcept : document_(&index.document()), index_(&index) {}

    [[nodiscard]] const SemanticComponent* find(const ObjectId& id) const noexcept {
        return index_ != nullptr ? index_->find(id) : find_component_by_id(*document_, id);
    }

private:
    // Always set. index_ is null in the document form, which sends find down the scan path.
    const AntennaDocument* document_;
    const ComponentIndex* index_;
};

std::unexpected<DomainError> unknown_conductor() {
    return fail(DomainErrorCode::AttachmentTargetNotFound,
                "Component does not expose the requested conductor sub-element");
}

// Edge n runs from LOOP_POINTS[n] to the next point; the modulo makes the last edge end at
// LOOP_POINTS[0], closing the loop.
LoopPoint edge_start(std::size_t edge) noexcept { return LOOP_POINTS[edge]; }
LoopPoint edge_end(std::size_t edge) noexcept { return LOOP_POINTS[(edge + 1) % LOOP_POINTS.size()]; }

// The component's local (0, 0, 0), carried through its placement.
Result<Point3> local_origin_in_world(const SemanticComponent& component) {
    return local_to_world_point(component.common().placement(), 0.0, 0.0, 0.0);
}

// A radial with no parent attachment is centred at its own placement origin; otherwise its centre
// is the parent's named point.
Result<Point3> radial_center(const Lookup& lookup, const RadialSystemComponent& radial) {
    const auto& parent_reference = radial.parent_attachment();
    if (!parent_reference)
        return local_origin_in_world(radial);
    const SemanticComponent* parent = lookup.find(parent_reference->component_id);
    if (parent == nullptr)
        return fail(DomainErrorCode::AttachmentTargetNotFound, "Named attachment target component was not found");
    // A parent that is itself a Radial System would need its own parent, and
    // a cycle of them would never end: such chains are refused outright.
    if (parent->as_any().is<RadialSystemComponent>())
        return fail(make_radial_to_radial_parent_error());
    // Asked of the parent directly rather than through named_point, which is enough because a
    // Radial System parent was refused above.
    return parent->named_attachment_point(parent_reference->attachment);
}

Result<Point3> named_point(const Lookup& lookup, const SemanticComponent& component, const AttachmentName& name) {
    const auto* radial = component.as_any().get<RadialSystemComponent>();
    if (radial == nullptr)
        return component.named_attachment_point(name);
    // A radial's centre needs the lookup to find its parent, so radials are answered here, and
    // only for RADIAL_CENTER_ATTACHMENT.
    if (name.text() != RADIAL_CENTER_ATTACHMENT)
        return fail(DomainErrorCode::UnsupportedAttachment, "Radial System supports only the Center attachment");
    return radial_center(lookup, *radial);
}

Result<Point3> resolve_named(const Lookup& lookup, const NamedAttachmentReference& reference) {
    const SemanticComponent* component = lookup.find(reference.component_id);
    if (component == nullptr)
        return fail(DomainErrorCode::AttachmentTargetNotFound, "Named attachment target component was not found");
    return named_point(lookup, *component, reference.attachment);
}

// A failure to place the centre fails the endpoints too; index picks which radial is laid out
// around that centre.
Result<Span> radial_endpoints(const Lookup& lookup, const RadialSystemComponent& radial, std::uint32_t index) {
    const Point3 center = ORVEX_TRY(radial_center(lookup, radial));
    return radial_wire_endpoints_from_center(radial, index, center);
}

// --- conductor spans, one function per component type -----------------------

Result<Span> straight_wire_span(const StraightWireComponent& wire, std::string_view label) {
    if (label != STRAIGHT_WIRE_CONDUCTOR_LABEL)
        return unknown_conductor();
    const Transform& placement = wire.common().placement();
    const Point3& a = wire.local_start();
    const Point3& b = wire.local_end();
    // Both ends are the wire's local endpoints carried through its placement; the label must equal
    // the single conductor label.
    const Point3 start = ORVEX_TRY(local_to_world_point(placement, a.x(), a.y(), a.z()));
    const Point3 end = ORVEX_TRY(local_to_world_point(placement, b.x(), b.y(), b.z()));
    return Span{start, end};
}

Result<Span> vertical_span(const VerticalComponent& vertical, std::string_view label) {
    if (label != VERTICAL_CONDUCTOR_LABEL)
        return unknown_conductor();
    const Transform& placement = vertical.common().placement();
    const Vector3& t = placement.translation;
    // The base is the translation taken as a point; the top is local (0, 0, height) passed through
    // local_to_world_point.
    const Point3 base = ORVEX_TRY(new_point3(t.x(), t.y(), t.z()));
    const Point3 top = ORVEX_TRY(local_to_world_point(placement, 0.0, 0.0, vertical.height().meters()));
    return Span{base, top};
}

Result<Span> dipole_span(const DipoleComponent& dipole, std::string_view label) {
    // false selects the left leg and true the right.
    if (label == DIPOLE_LEFT_LEG_LABEL)
        return dipole_leg_endpoints(dipole, false);
    if (label == DIPOLE_RIGHT_LEG_LABEL)
        return dipole_leg_endpoints(dipole, true);
    return unknown_conductor();
}

Result<Span> radial_span(const Lookup& lookup, const RadialSystemComponent& radial, std::string_view label) {
    const auto index = radial_label_index(label);
    // A label whose index does not parse, or is not below count, names no radial: with 4 radials,
    // index 4 is refused.
    if (!index || *index >= radial.count())
        return unknown_conductor();
    return radial_endpoints(lookup, radial, static_cast<std::uint32_t>(*index));
}

Result<Span> loop_span(const LoopComponent& loop, std::string_view label) {
    const auto edge = loop_edge_of_label(loop.shape(), label);
    if (!edge)
        return unknown_conductor();
    const Point3 start = ORVEX_TRY(loop_attachment_point(loop, edge_start(*edge)));
    const Point3 end = ORVEX_TRY(loop_attachment_point(loop, edge_end(*edge)));
    return Span{start, end};
}

Result<Span> loop_array_span(const LoopArrayComponent& array, std::string_view label) {
    const auto parts = split_element_text(label);
    if (!parts)
        return unknown_conductor();
    const auto& elements = array.elements();
    // Both the element ID and the edge label must be valid; a miss on either reports the same
    // unknown-conductor error.
    const bool has_element = std::any_of(elements.begin(), elements.end(), [&](const LoopArrayElement& element) {
        return element.id == parts->element_id;
    });
    const auto edge = loop_edge_of_label(array.shape(), parts->rest);
    if (!has_element || !edge)
        return unknown_conductor();
    const Point3 start =
        ORVEX_TRY(loop_array_element_attachment_point(array, parts->element_id, edge_start(*edge)));
    const Point3 end = ORVEX_TRY(loop_array_element_attachment_point(array, parts->element_id, edge_end(*edge)));
    return Span{start, end};
}

Result<Span> yagi_element_span(const YagiComponent& yagi, const YagiElement& element, std::string_view rest) {
    // The Rod rest is checked first and applies to every element role.
    if (rest == YAGI_ROD_REST)
        return yagi_element_end_points(yagi, element.id());
    // Legs exist only on the Driven element; a leg label with another
    // element's ID names no conductor (generation never emits one) rather
    // than silently resolving to the Driven element's leg.
    if (element.role() == ElementRole::Driven) {
        if (rest == yagi_leg_rest(YagiSide::Left))
            return yagi_driven_leg_endpoints(yagi, YagiSide::Left);
        if (rest == yagi_leg_rest(YagiSide::Right))
            return yagi_driven_leg_endpoints(yagi, YagiSide::Right);
    }
    // The profile size bounds which section indices the rest text may name.
    if (const auto section = yagi_section_of_rest(rest, element.diameter_profile().size()))
        return yagi_section_boundary_point(yagi, element.id(), section->first, section->second);
    return unknown_conductor();
}

Result<Span> yagi_span(const YagiComponent& yagi, std::string_view label) {
    // A label carrying an element ID goes to the first element with that ID; any other label can
    // only name a matching-network part.
    if (const auto parts = split_element_text(label)) {
        for (const YagiElement& element : yagi.elements()) {
            if (element.id() == parts->element_id)
                return yagi_element_span(yagi, element, parts->rest);
        }
        return unknown_conductor();
    }
    const auto& values = yagi.matching().values;
    // Without matching values there is no Rod or Tap to name.
    if (!values)
        return unknown_conductor();
    // These labels embed the stored part IDs, so a label made for one matching setup stops
    // resolving once those IDs change.
    if (label == "Matching/Rod/" + values->rod_id.to_string())
        return yagi_matching_part_location(yagi, YagiMatchingPart::Rod);
    if (label == "Matching/Tap/" + values->tap_id.to_string())
        return yagi_matching_part_location(yagi, YagiMatchingPart::Tap);
    return unknown_conductor();
}

Result<Span> conductor_span(const Lookup& lookup, const SemanticComponent& component, std::string_view label) {
    const ComponentView view = component.as_any();
    switch (view.kind()) {
        case ComponentKind::StraightWire: return straight_wire_span(*view.get<StraightWireComponent>(), label);
        case ComponentKind::Vertical: return vertical_span(*view.get<VerticalComponent>(), label);
        case ComponentKind::Dipole: return dipole_span(*view.get<DipoleComponent>(), label);
        case ComponentKind::RadialSystem: return radial_span(lookup, *view.get<RadialSystemComponent>(), label);
        case ComponentKind::Loop: return loop_span(*view.get<LoopComponent>(), label);
        case ComponentKind::LoopArray: return loop_array_span(*view.get<LoopArrayComponent>(), label);
        case ComponentKind::Yagi: return yagi_span(*view.get<YagiComponent>(), label);
    }
    // Any kind without a case above, including a value outside the enum, names no conductor.
    return unknown_conductor();
}

Result<Point3> resolve_attachment(const Lookup& lookup, const SemanticAttachment& attachment) {
    const SemanticComponent* component = lookup.find(attachment.component_id);
    if (component == nullptr)
        return fail(DomainErrorCode::AttachmentTargetNotFound, "Attachment target component was not found");
    if (const auto* name = std::get_if<AttachmentName>(&attachment.location)) {
        // Names are checked for visible text and length here, after the component itself has been
        // found.
        if (!is_bounded_visible_text(name->text(), ATTACHMENT_NAME_MAX_BYTES))
            return fail(DomainErrorCode::InvalidAttachment,
                        "Attachment name must contain visible text and be at most 64 bytes");
        return named_point(lookup, *component, *name);
    }
    // std::get here relies on the variant holding NormalizedConductorLocation whenever it does not
    // hold a name.
    const auto& conductor = std::get<NormalizedConductorLocation>(attachment.location);
    const auto [start, end] = ORVEX_TRY(conductor_span(lookup, *component, conductor.sub_element_id));
    const Vector3 along = ORVEX_TRY(vector_between_points(start, end));
    // The point is start + (end - start) * position: start (0, 0, 0), end (0, 0, 2) and position
    // 0.25 give (0, 0, 0.5).
    const Vector3 offset = ORVEX_TRY(scale_vector(along, conductor.normalized_position));
    return translate_point(start, offset);
}

Status member_coincides(const Point3& first, const Point3& member) {
    const Vector3 apart = ORVEX_TRY(vector_between_points(first, member));
    const double distance = ORVEX_TRY(vector_length(apart));  // hypot(hypot(dx, dy), dz)
    // Only a distance strictly greater than the tolerance fails, so a member exactly at the
    // tolerance is accepted.
    if (distance > JUNCTION_COINCIDENCE_TOLERANCE)
        return fail(DomainErrorCode::JunctionPositionMismatch,
                    "Junction members do not coincide within the 1 nm tolerance");
    return {};
}

std::unexpected<DomainError> empty_junction() {
    // Only a hand-built junction can be empty; its constructors demand two.
    return fail(DomainErrorCode::InvalidElectricalJunction, "Junction has no members to resolve");
}

Result<Point3> resolve_junction(const Lookup& lookup, const ElectricalJunction& junction) {
    if (junction.members.empty())
        return empty_junction();
    // Every member is measured against the first, not against the others, and the first's position
    // is the result. Members 0.8 of the tolerance on either side of it are accepted even though
    // they lie 1.6 apart.
    const Point3 first = ORVEX_TRY(resolve_attachment(lookup, junction.members.front()));
    for (std::size_t i = 1; i < junction.members.size(); ++i) {
        const Point3 member = ORVEX_TRY(resolve_attachment(lookup, junction.members[i]));
        ORVEX_CHECK(member_coincides(first, member));
    }
    return first;
}

}  // namespace

DomainError make_radial_parent_missing_error() {
    return make_error(DomainErrorCode::AttachmentTargetNotFound, "Radial parent attachment target was not found");
}

DomainError make_radial_to_radial_parent_error() {
    return make_error(DomainErrorCode::InvalidComponentReference, "Radial-to-radial parenting is not supported");
}

// The index stores addresses of the document's ComponentPtr slots, so it holds only while the
// document lives and its component vector is neither resized nor reordered.
ComponentIndex::ComponentIndex(const AntennaDocument& document) : document_(&document) {
    by_id_.reserve(document.components.size());
    for (const ComponentPtr& component : document.components)
        by_id_.try_emplace(component->id(), &component);  // the first keeps its place
}

const SemanticComponent* ComponentIndex::find(const ObjectId& id) const noexcept {
    const ComponentPtr* entry = find_entry(id);
    return entry == nullptr ? nullptr : entry->get();
}

// Returns null for an unknown ID; find turns a found slot into the component it owns.
const ComponentPtr* ComponentIndex::find_entry(const ObjectId& id) const noexcept {
    const auto found = by_id_.find(id);
    return found == by_id_.end() ? nullptr : found->second;
}

Result<Point3> resolve_named_attachment(const AntennaDocument& document, const NamedAttachmentReference& reference) {
    return resolve_named(Lookup{document}, reference);
}

Result<Point3> resolve_named_attachment(const ComponentIndex& index, const NamedAttachmentReference& reference) {
    return resolve_named(Lookup{index}, reference);
}

Result<Point3> resolve_attachment_position(const AntennaDocument& document, const SemanticAttachment& attachment) {
    return resolve_attachment(Lookup{document}, attachment);
}

Result<Point3> resolve_attachment_position(const ComponentIndex& index, const SemanticAttachment& attachment) {
    return resolve_attachment(Lookup{index}, attachment);
}

Result<Point3> resolve_junction_position(const AntennaDocument& document, const ElectricalJunction& junction) {
    return resolve_junction(Lookup{document}, junction);
}

Result<Point3> resolve_junction_position(const ComponentIndex& index, const ElectricalJunction& junction) {
    return resolve_junction(Lookup{index}, junction);
}

// Applies the same first-member rule to points that are already resolved; a single point is
// returned as is.
Result<Point3> coincident_junction_point(std::span<const Point3> member_points) {
    if (member_points.empty())
        return empty_junction();
    for (const Point3& member : member_points.subspan(1))
        ORVEX_CHECK(member_coincides(member_points.front(), member));
    return member_points.front();
}

// Finds the radial's parent by scanning the document's list; the overload below uses a prepared
// ComponentIndex instead.
Result<std::pair<Point3, Point3>> radial_wire_endpoints(const RadialSystemComponent& radial,
                                                        std::uint32_t radial_index, const AntennaDocument& document) {
    return radial_endpoints(Lookup{document}, radial, radial_index);
}

Result<std::pair<Point3, Point3>> radial_wire_endpoints(const RadialSystemComponent& radial,
                                                        std::uint32_t radial_index, const ComponentIndex& components) {
    return radial_endpoints(Lookup{components}, radial, radial_index);
}

}  // namespace orvex::domain
