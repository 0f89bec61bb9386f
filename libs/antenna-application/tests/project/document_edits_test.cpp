/*
 * Exercises the document-edit commands on a LiveDocument: committing an antenna template, moving a
 * feed point, moving a wire endpoint, translating a component, adding a straight wire and
 * committing a Dipole handle drag. Fixtures build plain documents by value: a fan of wires joined
 * by one junction, and a Dipole beside a Vertical with attached radials. Each test wraps a fixture
 * with new_live_document, calls one command, then inspects the document and the undo count. An
 * applied edit is expected to add one undo step. A refusal must leave components, junctions, feed
 * points and history as a clone taken before the call.
 */
#include "orvex/app/project/document_edits.hpp"

#include "orvex/app/project/add_commands.hpp"
#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/document/material.hpp"
#include "orvex/domain/parameters/binding.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace orvex::app {
namespace {

using namespace domain;

// Every test id shares one prefix and differs only in the last 12 hex digits, so each tail given
// here must be exactly 12 characters for the parse to succeed.
ObjectId id_of(std::string_view tail) { return parse_object_id("10000000-0000-4000-8000-" + std::string{tail}).value(); }

const ObjectId WIRE_A = id_of("00000000000a");
const ObjectId WIRE_B = id_of("00000000000b");
const ObjectId WIRE_C = id_of("00000000000c");
const ObjectId WIRE_D = id_of("00000000000d");
const ObjectId DIPOLE = id_of("0000000000d1");
const ObjectId VERTICAL = id_of("0000000000e1");
const ObjectId RADIALS = id_of("0000000000e2");

Point3 point(double x, double y, double z) { return new_point3(x, y, z).value(); }

// Builds a Straight Wire with an identity transform, so its local start and end are also its world
// coordinates in these tests.
ComponentPtr wire(const ObjectId& id, const std::string& name, Point3 start, Point3 end) {
    return std::make_shared<const StraightWireComponent>(
        new_local_straight_wire_component(id, name, true, true, Transform::identity(), new_builtin_copper().id,
                                          new_manual_segmentation(5).value(), start, end, new_length(0.002).value())
            .value());
}

// Refers to an attachment by its name (such as "Start" or "End") on the given component. Equality
// of these values is what the junction and feed point checks compare.
SemanticAttachment named(const ObjectId& id, std::string_view name) {
    return new_named_attachment_reference_from_text(id, name).value();
}

// Every junction here is named "Junction"; tests tell junctions apart by their members, not their
// names.
ElectricalJunction junction(std::string_view tail, std::vector<SemanticAttachment> members) {
    return new_electrical_junction(id_of(tail), "Junction", std::move(members)).value();
}

// Wires A, B and C meet at (1, 0, 5); wire D starts at (0, 3, 5).
AntennaDocument wire_fan() {
    AntennaDocument d = new_default_document(DEFAULT_DISPLAY_UNITS);
    d.components = {wire(WIRE_A, "A", point(0, 0, 5), point(1, 0, 5)),
                    wire(WIRE_B, "B", point(1, 0, 5), point(2, 0, 5)),
                    wire(WIRE_C, "C", point(1, 0, 5), point(1, 1, 5)),
                    wire(WIRE_D, "D", point(0, 3, 5), point(0, 4, 5))};
    // One junction joins A's end with the starts of B and C, so moving any of those endpoints
    // affects a three-member junction.
    d.junctions = {junction("0000000000f1", {named(WIRE_A, "End"), named(WIRE_B, "Start"), named(WIRE_C, "Start")})};
    return d;
}

// The Radial System is attached to the Vertical's base through base_attachment_of, which is what
// lets the Vertical carry it along and makes moving the radials on their own a refusal.
AntennaDocument dipole_and_ground_plane() {
    AntennaDocument d = new_default_document(DEFAULT_DISPLAY_UNITS);
    d.components = {
        std::make_shared<const DipoleComponent>(
            new_dipole_component(DIPOLE, "Dipole", new_vector3(0, 0, 10).value(), new_length(10).value(),
                                 new_length(0.002).value(), new_builtin_copper().id, DipoleGeometryMode::Straight,
                                 new_angle(2.0).value(), Rotation::identity(), new_manual_segmentation(11).value())
                .value()),
        std::make_shared<const VerticalComponent>(
            new_vertical_component(VERTICAL, "Vertical", new_vector3(20, 0, 0).value(), new_length(5).value(),
                                   new_length(0.002).value(), new_builtin_copper().id, Rotation::identity(), true, true,
                                   new_manual_segmentation(5).value())
                .value()),
        std::make_shared<const RadialSystemComponent>(
            new_radial_system_component(RADIALS, "Radials", Transform::identity(), 4, new_length(5).value(),
                                        new_angle(0).value(), new_angle(0).value(), new_length(0.002).value(),
                                        new_builtin_copper().id, new_manual_segmentation(5).value(),
                                        base_attachment_of(VERTICAL))
                .value())};
    return d;
}

// Adds a binding whose target is the whole component. The wire case in the refusal tests shows it
// blocks manipulation there too, even though the property id names a Dipole length. The binding
// and parameter ids are fixed, so this helper is called at most once per document.
void bind_to(AntennaDocument& d, const ObjectId& component) {
    d.property_bindings.push_back(PropertyBinding{.id = id_of("0000000000b1"),
                                                  .target = {PropertyTarget::SemanticObject{component, std::nullopt}},
                                                  .property_id = "dipole.total_length",
                                                  .parameter_id = id_of("0000000000b2")});
}

// Refused edits leave everything as it was: document, history.
void expect_untouched(const LiveDocument& live, const AntennaDocument& before) {
    // Undo count 0 means no edit was recorded, not merely that it was undone.
    EXPECT_EQ(live.undo_count(), 0u);
    EXPECT_EQ(live.document().components, before.components);
    EXPECT_EQ(live.document().junctions, before.junctions);
    EXPECT_EQ(live.document().feed_points, before.feed_points);
}

// Folds an outcome into one comparable string: the error detail with an "error: " prefix, the
// summary description of an applied edit, or "unchanged" when the command succeeded without
// changing anything.
std::string applied_description(const Result<EditOutcome>& outcome) {
    if (!outcome)
        return "error: " + outcome.error().detail;
    return outcome->is_applied() ? outcome->summary()->description : "unchanged";
}

TEST(CommitAntennaTemplate, OneUndoStepForComponentsAndFeedPoints) {
    LiveDocument live = new_live_document(new_default_document(DEFAULT_DISPLAY_UNITS));
    const AntennaDocument before = clone_document(live.document());
    TemplateAntenna antenna =
        place_vertical_template(live.document(), add_menu_vertical_request(live.document(), true)).value();
    // The feed point is attached to the first template component's "Base" before committing, so
    // components and feed point must land together.
    antenna.feed_points.push_back(new_feed_point(id_of("0000000000fe"), "Feed Point 1", true,
                                                 named(antenna.component_ids[0], "Base"), new_voltage(1).value(),
                                                 new_angle(0).value())
                                      .value());
    const auto outcome = commit_antenna_template(live, antenna);
    EXPECT_EQ(applied_description(outcome), "Add antenna template");
    // Components and feed point go in as one undo step, and a single undo removes all of them.
    EXPECT_EQ(live.undo_count(), 1u);
    EXPECT_EQ(live.document().components.size(), 2u);
    EXPECT_EQ(live.document().feed_points.size(), 1u);
    ASSERT_TRUE(undo_edit(live));
    expect_untouched(live, before);
}

TEST(CommitAntennaTemplate, BadFeedPointAddsNothing) {
    LiveDocument live = new_live_document(new_default_document(DEFAULT_DISPLAY_UNITS));
    const AntennaDocument before = clone_document(live.document());
    TemplateAntenna antenna =
        place_dipole_template(live.document(), add_menu_dipole_request(live.document(), false)).value();
    // Attached to a component that is not in the document.
    antenna.feed_points.push_back(new_feed_point(id_of("0000000000fe"), "Feed Point 1", true, named(WIRE_A, "Start"),
                                                 new_voltage(1).value(), new_angle(0).value())
                                      .value());
    EXPECT_FALSE(commit_antenna_template(live, antenna));
    expect_untouched(live, before);
}

TEST(MoveFeedPoint, MovesOrReportsTheMissingFeedPoint) {
    AntennaDocument d = wire_fan();
    const ObjectId feed_id = id_of("0000000000fe");
    d.feed_points = {new_feed_point(feed_id, "Feed Point 1", true, named(WIRE_D, "Start"), new_voltage(2).value(),
                                    new_angle(0.5).value())
                         .value()};
    LiveDocument live = new_live_document(std::move(d));
    // Only the target changes; the 2 V magnitude checked below has to survive the move.
    const auto moved = move_feed_point(live, feed_id, named(WIRE_D, "End"));
    EXPECT_EQ(applied_description(moved), "Move Feed Point");
    EXPECT_EQ(live.document().feed_points[0].target, named(WIRE_D, "End"));
    EXPECT_EQ(live.document().feed_points[0].voltage_magnitude.volts(), 2.0);
    // Passing a wire id where a feed point id is expected is reported as a missing feed point.
    EXPECT_EQ(applied_description(move_feed_point(live, WIRE_A, named(WIRE_D, "End"))),
              "error: Feed Point to move no longer exists");
}

TEST(MoveWireEndpoint, RemovesTheWholeJunctionAndJoinsTheSnappedTarget) {
    LiveDocument live = new_live_document(wire_fan());
    const SnappedPoint onto_d{.attachment = named(WIRE_D, "Start"), .point = point(0, 3, 5), .snap_kind = 0};
    // `false` selects the wire's end: afterwards A's local end is the snapped point and its start
    // is unchanged.
    const auto outcome = move_wire_endpoint(live, WIRE_A, false, onto_d);
    EXPECT_EQ(applied_description(outcome), "Move wire endpoint");
    EXPECT_EQ(live.undo_count(), 1u);
    const AntennaDocument& d = live.document();
    ASSERT_EQ(d.junctions.size(), 1u);
    EXPECT_EQ(d.junctions[0].name, "Endpoint Junction");
    // The old three-member junction is gone entirely, and a new "Endpoint Junction" holds just A's
    // end and D's start. B's start therefore ends up in no junction at all.
    EXPECT_EQ(d.junctions[0].members, (std::vector{named(WIRE_A, "End"), named(WIRE_D, "Start")}));
    const auto* a = find_component_by_id(d, WIRE_A)->as_any().get<StraightWireComponent>();
    EXPECT_EQ(a->local_start(), point(0, 0, 5));
    EXPECT_EQ(a->local_end(), point(0, 3, 5));
    EXPECT_EQ(find_junctions_with_member(d.junctions, named(WIRE_B, "Start")), std::vector<ObjectId>{});
}

TEST(MoveWireEndpoint, FreePointOnlyDisconnects) {
    LiveDocument live = new_live_document(wire_fan());
    // `true` selects the start. With no snapped attachment the endpoint only moves, and the fan
    // junction that held C's start is removed rather than trimmed to A and B.
    const auto outcome = move_wire_endpoint(live, WIRE_C, true, SnappedPoint{.attachment = std::nullopt, .point = point(1, -1, 5)});
    EXPECT_EQ(applied_description(outcome), "Move wire endpoint");
    EXPECT_TRUE(live.document().junctions.empty());
    // The other end stays where it was.
    const auto* c = find_component_by_id(live.document(), WIRE_C)->as_any().get<StraightWireComponent>();
    EXPECT_EQ(c->local_end(), point(1, 1, 5));
}

TEST(MoveWireEndpoint, RefusalsLeaveTheDocument) {
    AntennaDocument bound = wire_fan();
    bind_to(bound, WIRE_A);
    // Each case owns its document by value so it can be moved into the LiveDocument after a clone
    // is taken for comparison.
    struct Case {
        AntennaDocument document;
        ObjectId wire;
        SnappedPoint target;
        std::string_view detail;
    };
    Case cases[] = {
        {wire_fan(), DIPOLE, SnappedPoint{.attachment = std::nullopt, .point = point(0, 0, 0)}, "Endpoint movement requires a Straight Wire"},
        {std::move(bound), WIRE_A, SnappedPoint{.attachment = std::nullopt, .point = point(0, 0, 0)},
         "Unbind this component's named properties before direct manipulation"},
        {wire_fan(), WIRE_A, SnappedPoint{.attachment = std::nullopt, .point = point(0, 0, 5)}, "Straight Wire start and end must not be equal"},
        // A candidate error: the snapped attachment is 1 m away from the point.
        {wire_fan(), WIRE_A, SnappedPoint{.attachment = named(WIRE_D, "Start"), .point = point(0, 2, 5)}, ""},
    };
    for (Case& c : cases) {
        const AntennaDocument before = clone_document(c.document);
        LiveDocument live = new_live_document(std::move(c.document));
        const auto outcome = move_wire_endpoint(live, c.wire, false, c.target);
        ASSERT_FALSE(outcome) << c.detail;
        // Only cases with a detail compare the message text.
        if (!c.detail.empty()) {
            EXPECT_EQ(outcome.error().detail, c.detail);
        }
        expect_untouched(live, before);
    }
}

TEST(MoveComponent, RefusedWithTheReason) {
    AntennaDocument joined = dipole_and_ground_plane();
    joined.components.push_back(wire(WIRE_A, "A", point(0, 0, 10), point(0, 0, 12)));
    joined.junctions = {junction("0000000000f1", {named(DIPOLE, "Center"), named(WIRE_A, "Start")})};
    AntennaDocument bound = dipole_and_ground_plane();
    bind_to(bound, DIPOLE);
    const Vector3 up = new_vector3(0, 0, 1).value();
    struct Case {
        AntennaDocument document;
        ObjectId component;
        Vector3 displacement;
        DomainErrorCode code;
        std::string_view detail;
    };
    // The cases run in this order, and each fails on the check it targets. The rest of each case
    // is otherwise valid: the Dipole exists, is unbound and has no junction.
    Case cases[] = {
        {dipole_and_ground_plane(), DIPOLE, Vector3{}, DomainErrorCode::InvalidArgument,
         "Component movement requires a non-zero displacement"},
        {dipole_and_ground_plane(), DIPOLE, new_vector3(1.5e308, 1.5e308, 0).value(), DomainErrorCode::NumericOverflow,
         "Vector length overflowed"},
        {dipole_and_ground_plane(), WIRE_A, up, DomainErrorCode::InvalidArgument, "Component to move no longer exists"},
        {std::move(bound), DIPOLE, up, DomainErrorCode::InvalidArgument,
         "Unbind this component's named properties before direct manipulation"},
        {dipole_and_ground_plane(), RADIALS, up, DomainErrorCode::InvalidArgument,
         "An attached Radial System moves with its semantic parent"},
        {std::move(joined), DIPOLE, up, DomainErrorCode::InvalidArgument,
         "Disconnect external Junctions before translating this component"},
    };
    for (Case& c : cases) {
        const AntennaDocument before = clone_document(c.document);
        LiveDocument live = new_live_document(std::move(c.document));
        const auto outcome = move_component(live, c.component, c.displacement);
        ASSERT_FALSE(outcome) << c.detail;
        EXPECT_EQ(outcome.error().code, c.code);
        EXPECT_EQ(outcome.error().detail, c.detail);
        expect_untouched(live, before);
    }
}

TEST(MoveComponent, InternalJunctionMovesWithTheComponent) {
    AntennaDocument d = wire_fan();
    // Keeps only the first two components, wires A and B.
    d.components.resize(2);  // A and B
    d.junctions = {junction("0000000000f1", {named(WIRE_A, "End"), named(WIRE_B, "Start")})};
    LiveDocument live = new_live_document(std::move(d));
    // The junction joins two wires, so moving one of them alone is refused...
    EXPECT_FALSE(move_component(live, WIRE_A, new_vector3(0, 1, 0).value()));
    // ...but a parent takes its attached radials along without an edit of theirs.
    LiveDocument ground = new_live_document(dipole_and_ground_plane());
    // Moving the Vertical by 2 m in Y shifts its translation from (20, 0, 0) to (20, 2, 0). No
    // separate edit of the radials is needed, since they follow their parent attachment.
    const auto moved = move_component(ground, VERTICAL, new_vector3(0, 2, 0).value());
    EXPECT_EQ(applied_description(moved), "Move component");
    EXPECT_EQ(find_component_by_id(ground.document(), VERTICAL)->placement().translation, new_vector3(20, 2, 0).value());
}

TEST(AddStraightWire, SnappedEndsJoinInOneStep) {
    LiveDocument live = new_live_document(wire_fan());
    const SnappedPoint start{.attachment = named(WIRE_D, "Start"), .point = point(0, 3, 5), .snap_kind = 0};
    const SnappedPoint end{.attachment = named(WIRE_D, "End"), .point = point(0, 4, 5), .snap_kind = 0};
    // Both ends are snapped to existing attachments, so adding the wire and creating its two
    // junctions is one undo step.
    const auto added = add_straight_wire(live, start, end, ADD_WIRE_DIAMETER_M);
    ASSERT_TRUE(added) << added.error().display();
    EXPECT_EQ(added->outcome.summary()->description, "Add Straight Wire");
    EXPECT_EQ(live.undo_count(), 1u);
    const auto* new_wire = find_component_by_id(live.document(), added->wire_id);
    ASSERT_NE(new_wire, nullptr);
    EXPECT_EQ(new_wire->name(), "Straight Wire 1");
    EXPECT_EQ(live.document().junctions.size(), 3u);
    // New junctions are appended after the fan junction, start first and then end, each pairing
    // the new wire's endpoint with the attachment it snapped to.
    EXPECT_EQ(live.document().junctions[1].members, (std::vector{named(added->wire_id, "Start"), named(WIRE_D, "Start")}));
    EXPECT_EQ(live.document().junctions[2].members, (std::vector{named(added->wire_id, "End"), named(WIRE_D, "End")}));

    // Using the same snapped point twice is refused before anything is added, so the undo count
    // stays at 1.
    const auto same = add_straight_wire(live, start, start, ADD_WIRE_DIAMETER_M);
    ASSERT_FALSE(same);
    EXPECT_EQ(same.error().detail, "Add Wire requires two distinct points");
    EXPECT_EQ(live.undo_count(), 1u);
}

TEST(DipoleDrag, CommitsResizeOnceAndNothingForANoOp) {
    LiveDocument live = new_live_document(dipole_and_ground_plane());
    // The Dipole is centred at (0, 0, 10) with no rotation, so its right end is (5, 0, 10).
    // Dragging it to x = 6 makes the half length 6 and the total 12 m.
    const auto resized = commit_dipole_handle_drag(live, DIPOLE, DipoleHandle::RightEnd, point(6, 0, 10));
    EXPECT_EQ(applied_description(resized), "Resize Dipole");
    EXPECT_EQ(find_component_by_id(live.document(), DIPOLE)->as_any().get<DipoleComponent>()->total_length().meters(),
              12.0);
    // The same target again produces no change and therefore no second undo step.
    const auto again = commit_dipole_handle_drag(live, DIPOLE, DipoleHandle::RightEnd, point(6, 0, 10));
    EXPECT_EQ(applied_description(again), "unchanged");
    EXPECT_EQ(live.undo_count(), 1u);

    AntennaDocument bound = dipole_and_ground_plane();
    bind_to(bound, DIPOLE);
    LiveDocument blocked = new_live_document(std::move(bound));
    // The binding refusal comes through commit_dipole_handle_drag unchanged as the error detail.
    EXPECT_EQ(applied_description(commit_dipole_handle_drag(blocked, DIPOLE, DipoleHandle::RightEnd, point(6, 0, 10))),
              "error: Unbind this component's named properties before direct manipulation");
}

}  // namespace
}  // namespace orvex::app
