/*
 * Turns direct manipulations and template insertions into edits on a LiveDocument. A change made
 * of several steps applies each step as a candidate edit to a trial live document cloned from the
 * current one. Any failing candidate returns its error with the live document untouched, and only
 * a fully built trial is committed, as one ReplaceDocument edit carrying one description. Single
 * changes go straight through apply_edit. Components targeted by a property binding are refused
 * for endpoint moves, translation and dipole handle drags.
 */
#include "orvex/app/project/document_edits.hpp"

#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/document/material.hpp"
#include "orvex/domain/parameters/binding.hpp"

#include <algorithm>
#include <memory>
#include <string_view>
#include <utility>

namespace orvex::app {

namespace {

using domain::DomainErrorCode;
using domain::EditCommand;
using domain::EditOutcome;
using domain::fail;
using domain::LiveDocument;
using domain::Point3;
using domain::Result;

// Used only by commit_trial, so a whole multi-step change lands as one ReplaceDocument edit.
Result<EditOutcome> apply(LiveDocument& live, EditCommand::ReplaceDocument command, std::string_view description) {
    return domain::apply_edit(live, domain::new_edit_request(EditCommand{std::move(command)}, description));
}

// The outcome is dropped and only an error is kept; callers stop at the first error through
// ORVEX_CHECK, before commit_trial is reached.
template <class Command>
domain::Status apply_candidate(LiveDocument& trial, Command command, std::string_view description) {
    auto outcome = domain::apply_edit(trial, domain::new_edit_request(EditCommand{std::move(command)}, description));
    if (!outcome)
        return std::unexpected(std::move(outcome).error());
    return {};
}

template <class Command>
Result<EditOutcome> apply_single(LiveDocument& live, Command command, std::string_view description) {
    return domain::apply_edit(live, domain::new_edit_request(EditCommand{std::move(command)}, description));
}

// A trial owned by this thread with empty histories: candidates are applied
// to it one by one, then its document replaces the live one in one step.
LiveDocument new_trial(const domain::AntennaDocument& document) {
    return domain::new_live_document(domain::clone_document(document));
}

// The live document receives its own clone of the trial's document, as a single edit under the
// given description.
Result<EditOutcome> commit_trial(LiveDocument& live, const LiveDocument& trial, std::string_view description) {
    return apply(live, EditCommand::ReplaceDocument{domain::clone_document(trial.document())}, description);
}

// Bindings whose target is not a semantic object are skipped; the first binding on this component
// refuses the edit.
domain::Status check_no_named_properties(const domain::AntennaDocument& document, const domain::ObjectId& component_id) {
    for (const domain::PropertyBinding& binding : document.property_bindings) {
        const auto* object = binding.target.semantic_object();
        if (object != nullptr && object->object_id == component_id)
            return fail(DomainErrorCode::InvalidArgument,
                        "Unbind this component's named properties before direct manipulation");
    }
    return {};
}

// Passes a failed construction's error through, and otherwise hands the unique pointer's component
// over to a shared ComponentPtr.
Result<domain::ComponentPtr> share(Result<std::unique_ptr<domain::SemanticComponent>> component) {
    if (!component)
        return std::unexpected(std::move(component).error());
    return domain::ComponentPtr{std::move(*component)};
}

template <class T>
domain::ComponentPtr share_value(T component) {
    return std::make_shared<const T>(std::move(component));
}

// Maps a point in the wire's local frame to world coordinates through the wire's placement.
Result<Point3> wire_world_point(const domain::StraightWireComponent& wire, const Point3& local) {
    return domain::local_to_world_point(wire.common().placement(), local.x(), local.y(), local.z());
}

// Each join gets a fresh random id and exactly two members, with the wire's own end first.
Result<domain::ElectricalJunction> new_join(const domain::SemanticAttachment& own_end,
                                            const domain::SemanticAttachment& other) {
    return domain::new_endpoint_junction(domain::new_random_object_id(), {own_end, other});
}

bool member_on(const domain::SemanticAttachment& member, const domain::ObjectId& component_id) {
    return member.component_id == component_id;
}

}  // namespace

// Collects, in junction order, the id of every junction whose members include an attachment equal
// to the given one; an empty result means the attachment is unconnected.
std::vector<domain::ObjectId> find_junctions_with_member(std::span<const domain::ElectricalJunction> junctions,
                                                         const domain::SemanticAttachment& attachment) {
    std::vector<domain::ObjectId> found;
    for (const domain::ElectricalJunction& junction : junctions)
        if (std::find(junction.members.begin(), junction.members.end(), attachment) != junction.members.end())
            found.push_back(junction.id);
    return found;
}

Result<EditOutcome> commit_antenna_template(LiveDocument& live, const TemplateAntenna& antenna) {
    LiveDocument trial = new_trial(live.document());
    // Components are applied before feed points, each in the template's order.
    for (const domain::ComponentPtr& component : antenna.components)
        ORVEX_CHECK(apply_candidate(trial, EditCommand::AddComponent{component}, "Add template component candidate"));
    for (const domain::FeedPoint& feed_point : antenna.feed_points)
        ORVEX_CHECK(apply_candidate(trial, EditCommand::AddFeedPoint{feed_point}, "Add template Feed Point candidate"));
    return commit_trial(live, trial, "Add antenna template");
}

Result<EditOutcome> move_feed_point(LiveDocument& live, const domain::ObjectId& feed_point_id,
                                    domain::SemanticAttachment target) {
    const auto& feed_points = live.document().feed_points;
    const auto found = std::find_if(feed_points.begin(), feed_points.end(),
                                    [&](const domain::FeedPoint& feed) { return feed.id == feed_point_id; });
    if (found == feed_points.end())
        return fail(DomainErrorCode::InvalidArgument, "Feed Point to move no longer exists");
    // Only the attachment changes; id, name, enabled flag, voltage magnitude and phase are copied
    // from the stored Feed Point.
    domain::FeedPoint moved = ORVEX_TRY(domain::new_feed_point(found->id, found->name, found->enabled, std::move(target),
                                                               found->voltage_magnitude, found->phase));
    return apply_single(live, EditCommand::ReplaceFeedPoint{std::move(moved)}, "Move Feed Point");
}

Result<EditOutcome> commit_dipole_handle_drag(LiveDocument& live, const domain::ObjectId& component_id,
                                              DipoleHandle handle, const Point3& target) {
    const domain::AntennaDocument& document = live.document();
    // A bound component is refused before any geometry is computed.
    ORVEX_CHECK(check_no_named_properties(document, component_id));
    const DipoleHandleDrag drag = ORVEX_TRY(drag_dipole_handle(document, component_id, handle, target));
    // drag_dipole_handle returns only values, so the dipole is looked up again to build the
    // component that replaces it.
    const domain::SemanticComponent* component = domain::find_component_by_id(document, component_id);
    const auto* dipole = component ? component->as_any().get<domain::DipoleComponent>() : nullptr;
    if (dipole == nullptr)
        return fail(DomainErrorCode::InvalidArgument, "Dipole handle requires a selected Dipole");
    domain::DipoleComponent reshaped =
        ORVEX_TRY(domain::reshape_dipole(*dipole, drag.total_length, dipole->diameter(), dipole->mode(),
                                         drag.included_angle, dipole->symmetry_enabled()));
    // The description names what changed: the included angle for the angle handle, a resize for
    // either end.
    const std::string_view description =
        handle == DipoleHandle::IncludedAngle ? "Adjust Dipole included angle" : "Resize Dipole";
    return apply_single(live, EditCommand::ReplaceComponent{component_id, share_value(std::move(reshaped))},
                        description);
}

Result<EditOutcome> move_wire_endpoint(LiveDocument& live, const domain::ObjectId& wire_id, bool moving_start,
                                       SnappedPoint target) {
    // The work happens on a clone, so the refusals below leave the live document as it was.
    domain::AntennaDocument copy = domain::clone_document(live.document());
    ORVEX_CHECK(check_no_named_properties(copy, wire_id));
    const domain::SemanticComponent* component = domain::find_component_by_id(copy, wire_id);
    const auto* wire = component ? component->as_any().get<domain::StraightWireComponent>() : nullptr;
    if (wire == nullptr)
        return fail(DomainErrorCode::InvalidArgument, "Endpoint movement requires a Straight Wire");

    // The end that does not move keeps its world position, recomputed from its local point through
    // the wire's current placement.
    const Point3 start = moving_start ? target.point : ORVEX_TRY(wire_world_point(*wire, wire->local_start()));
    const Point3 end = moving_start ? ORVEX_TRY(wire_world_point(*wire, wire->local_end())) : target.point;
    domain::StraightWireComponent moved = ORVEX_TRY(domain::new_straight_wire_component(*wire, start, end));
    const domain::SemanticAttachment moved_end =
        ORVEX_TRY(domain::new_named_attachment_reference_from_text(wire_id, moving_start ? "Start" : "End"));

    LiveDocument trial = new_trial(copy);
    // Every junction holding the moved end is removed, so the end leaves its old connections
    // before it is rejoined.
    for (const domain::ObjectId& junction_id : find_junctions_with_member(trial.document().junctions, moved_end))
        ORVEX_CHECK(apply_candidate(trial, EditCommand::RemoveJunction{junction_id},
                                    "Disconnect moved endpoint candidate"));
    ORVEX_CHECK(apply_candidate(trial, EditCommand::ReplaceComponent{wire_id, share_value(std::move(moved))},
                                "Move wire endpoint candidate"));
    // A target snapped onto an attachment gets a new junction joining the moved end to it; a free
    // point leaves the end unconnected.
    if (target.attachment) {
        domain::ElectricalJunction junction = ORVEX_TRY(new_join(moved_end, *target.attachment));
        ORVEX_CHECK(apply_candidate(trial, EditCommand::AddJunction{std::move(junction)},
                                    "Connect moved endpoint candidate"));
    }
    return commit_trial(live, trial, "Move wire endpoint");
}

Result<EditOutcome> move_component(LiveDocument& live, const domain::ObjectId& component_id,
                                   const domain::Vector3& displacement) {
    const double distance = ORVEX_TRY(domain::vector_length(displacement));
    // Only an exactly zero displacement is refused; any non-zero length, however small, passes.
    if (distance == 0.0)
        return fail(DomainErrorCode::InvalidArgument, "Component movement requires a non-zero displacement");
    const domain::AntennaDocument& document = live.document();
    const domain::SemanticComponent* component = domain::find_component_by_id(document, component_id);
    if (component == nullptr)
        return fail(DomainErrorCode::InvalidArgument, "Component to move no longer exists");
    ORVEX_CHECK(check_no_named_properties(document, component_id));
    // A Radial System with a parent attachment is refused; one without a parent moves like any
    // other component.
    if (const auto* radials = component->as_any().get<domain::RadialSystemComponent>();
        radials != nullptr && radials->parent_attachment())
        return fail(DomainErrorCode::InvalidArgument, "An attached Radial System moves with its semantic parent");
    // A junction mixing this component's members with other components' members is refused, while
    // one wholly on this component or not on it at all is allowed; moving wire A while it is
    // joined to wire B's end fails.
    for (const domain::ElectricalJunction& junction : document.junctions) {
        const auto on = [&](const domain::SemanticAttachment& m) { return member_on(m, component_id); };
        if (std::any_of(junction.members.begin(), junction.members.end(), on) &&
            !std::all_of(junction.members.begin(), junction.members.end(), on))
            return fail(DomainErrorCode::InvalidArgument,
                        "Disconnect external Junctions before translating this component");
    }
    const domain::Transform& placement = component->common().placement();
    // Rotation is kept and only the translation gains the displacement; with_common then builds
    // the component copy carrying the new placement.
    const domain::Transform moved_placement{
        .rotation = placement.rotation,
        .translation = ORVEX_TRY(domain::add_vectors(placement.translation, displacement))};
    domain::ComponentCommon common = ORVEX_TRY(domain::set_component_placement(component->common(), moved_placement));
    domain::ComponentPtr moved = ORVEX_TRY(share(component->with_common(std::move(common))));
    return apply_single(live, EditCommand::ReplaceComponent{component_id, std::move(moved)}, "Move component");
}

Result<AddedStraightWire> add_straight_wire(LiveDocument& live, const SnappedPoint& start, const SnappedPoint& end,
                                            double diameter_m) {
    const domain::Vector3 span = ORVEX_TRY(domain::vector_between_points(start.point, end.point));
    const double length = ORVEX_TRY(domain::vector_length(span));
    // Two snapped points at the same location give length 0 and are refused.
    if (length == 0.0)
        return fail(DomainErrorCode::InvalidArgument, "Add Wire requires two distinct points");
    domain::AntennaDocument copy = domain::clone_document(live.document());
    const domain::ObjectId wire_id = domain::new_random_object_id();
    // The name comes from pick_default_component_name, checked against the copy of the document.
    std::string name = ORVEX_TRY(domain::pick_default_component_name(copy, "Straight Wire"));
    const domain::ObjectId copper = domain::new_builtin_copper().id;
    // With the identity placement the local endpoints equal the world points, so the new wire sits
    // exactly where the points were snapped.
    const domain::Transform placement = domain::Transform::identity();
    const Point3 local_start = ORVEX_TRY(domain::world_to_local_point(placement, start.point));
    const Point3 local_end = ORVEX_TRY(domain::world_to_local_point(placement, end.point));
    domain::StraightWireComponent wire = ORVEX_TRY(domain::new_local_straight_wire_component(
        wire_id, std::move(name), true, true, placement, copper, template_segmentation(), local_start, local_end,
        ORVEX_TRY(domain::new_length(diameter_m))));

    LiveDocument trial = new_trial(copy);
    ORVEX_CHECK(apply_candidate(trial, EditCommand::AddComponent{share_value(std::move(wire))},
                                "Add Straight Wire candidate"));
    std::vector<domain::SemanticAttachment> connected;
    const std::pair<const SnappedPoint*, std::string_view> ends[] = {{&start, "Start"}, {&end, "End"}};
    // Each end snapped onto an attachment gets a junction; if both ends snap onto the same
    // attachment, only Start is joined, so that attachment gets one junction from this wire, not
    // two.
    for (const auto& [snapped, end_name] : ends) {
        if (!snapped->attachment)
            continue;
        if (std::find(connected.begin(), connected.end(), *snapped->attachment) != connected.end())
            continue;
        const domain::SemanticAttachment own_end =
            ORVEX_TRY(domain::new_named_attachment_reference_from_text(wire_id, end_name));
        domain::ElectricalJunction junction = ORVEX_TRY(new_join(own_end, *snapped->attachment));
        ORVEX_CHECK(apply_candidate(trial, EditCommand::AddJunction{std::move(junction)},
                                    "Connect Add Wire endpoint candidate"));
        connected.push_back(*snapped->attachment);
    }
    // The outcome is paired with the random id generated for the new wire.
    EditOutcome outcome = ORVEX_TRY(commit_trial(live, trial, "Add Straight Wire"));
    return AddedStraightWire{std::move(outcome), wire_id};
}

}  // namespace orvex::app
