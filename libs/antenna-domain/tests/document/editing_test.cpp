/*
 * Tests the editing layer. build_edit_history_entry turns an EditCommand applied to a document
 * into a HistoryEntry, an empty result meaning no change, or a DomainError. apply_history_entry
 * and revert_history_entry then move that entry's change into and out of a document. One fixture
 * gives each kind of cross-reference its own component: material use, radial parent, feed, load,
 * junction, group and property binding. That way each refusal traces to one reference. The history
 * tests check that each apply or revert exchanges the object the entry holds with the one in the
 * document, that revisions are untouched, and that a refused step leaves both the document and the
 * entry's held object as they were.
 */
#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/document/editing.hpp"
#include "orvex/domain/document/validation.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace orvex::domain {
namespace {

using test_support::id_of;

// Each ID belongs to exactly one object in the fixture, so a case can name the single reference it
// exercises. NOWHERE is carried by no object and serves as an unresolved reference.
const ObjectId MAST = id_of("00000000-0000-4000-8000-0000000000a1");     // parent of the radials, brass
const ObjectId SPARE = id_of("00000000-0000-4000-8000-0000000000a2");    // referenced by nothing
const ObjectId DIPOLE = id_of("00000000-0000-4000-8000-0000000000a3");   // fed
const ObjectId RADIALS = id_of("00000000-0000-4000-8000-0000000000a4");  // attached to the mast
const ObjectId LOADED = id_of("00000000-0000-4000-8000-0000000000a5");   // loaded, brass
const ObjectId LOWER = id_of("00000000-0000-4000-8000-0000000000a6");    // junction member
const ObjectId UPPER = id_of("00000000-0000-4000-8000-0000000000a7");    // junction member
const ObjectId GROUPED = id_of("00000000-0000-4000-8000-0000000000a8");
const ObjectId BOUND = id_of("00000000-0000-4000-8000-0000000000a9");
const ObjectId NEWCOMER = id_of("00000000-0000-4000-8000-0000000000aa");
const ObjectId BRASS = id_of("00000000-0000-4000-8000-0000000000b1");
const ObjectId STEEL = id_of("00000000-0000-4000-8000-0000000000b2");  // unused
const ObjectId ZINC = id_of("00000000-0000-4000-8000-0000000000b3");
const ObjectId FEED = id_of("00000000-0000-4000-8000-0000000000c1");
const ObjectId LOAD = id_of("00000000-0000-4000-8000-0000000000c2");
const ObjectId JOINT = id_of("00000000-0000-4000-8000-0000000000c3");
const ObjectId OTHER_ELECTRICAL = id_of("00000000-0000-4000-8000-0000000000c4");
const ObjectId GROUP = id_of("00000000-0000-4000-8000-0000000000d1");
const ObjectId HEIGHT_PARAMETER = id_of("00000000-0000-4000-8000-0000000000d2");
const ObjectId BINDING = id_of("00000000-0000-4000-8000-0000000000d3");
const ObjectId NOWHERE = id_of("00000000-0000-4000-8000-0000000000ff");

// Builds a vertical that can vary in position, material and height. Lower and Upper share x and
// sit 10 apart in z, which equals the default height. That is why the fixture's junction between
// Lower's top and Upper's base passes validation, while Spare's and Loaded's bases at x 5 and x 10
// do not coincide.
std::shared_ptr<const VerticalComponent> vertical(const ObjectId& id, std::string name, double x, double z,
                                                  const ObjectId& material, double height = 10.0) {
    return std::make_shared<const VerticalComponent>(
        new_vertical_component(id, std::move(name), new_vector3(x, 0, z).value(), new_length(height).value(),
                               new_length(0.01).value(), material, Rotation::identity(), true, true,
                               new_manual_segmentation(11).value())
            .value());
}

// A straight copper dipole. Its named attachment "Center" is where the fixture's feed point lands,
// which is what blocks removing DIPOLE.
ComponentPtr dipole(const ObjectId& id) {
    return std::make_shared<const DipoleComponent>(
        new_dipole_component(id, "Dipole", new_vector3(0, 10, 10).value(), new_length(10).value(),
                             new_length(0.002).value(), new_builtin_copper().id, DipoleGeometryMode::Straight,
                             angle_from_degrees(120).value(), Rotation::identity(), new_manual_segmentation(21).value())
            .value());
}

// Four radials tied to parent through a base attachment. This is the reference that refuses
// removing MAST on its own, and that makes restoring Radials fail when MAST is gone.
ComponentPtr radials(const ObjectId& id, const ObjectId& parent) {
    return std::make_shared<const RadialSystemComponent>(
        new_radial_system_component(id, "Radials", Transform::identity(), 4, new_length(5).value(),
                                    new_angle(0).value(), new_angle(0).value(), new_length(0.002).value(),
                                    new_builtin_copper().id, new_manual_segmentation(5).value(),
                                    base_attachment_of(parent))
            .value());
}

// The constructor accepts a component ID that no document holds. An unresolved target such as
// at(NOWHERE, "Base") is only caught when an edit validates it against the document.
SemanticAttachment at(const ObjectId& component, std::string name) {
    return new_named_attachment_reference(component, std::move(name)).value();
}

// A custom material with a default conductivity. Two records with the same ID, name and
// conductivity compare equal, which the identical-replacement cases rely on.
Material custom(const ObjectId& id, std::string name, double conductivity = 1.5e7) {
    return new_custom_material(id, std::move(name), new_conductivity(conductivity).value()).value();
}

FeedPoint feed_point(const ObjectId& id, std::string name, SemanticAttachment target) {
    return new_feed_point(id, std::move(name), true, std::move(target), new_voltage(1).value(), new_angle(0).value())
        .value();
}

LumpedLoad lumped_load(const ObjectId& id, SemanticAttachment target, double ohms) {
    return new_lumped_load(id, "Load", true, std::move(target),
                           new_series_rlc_model(new_resistance(ohms).value(), std::nullopt, std::nullopt).value())
        .value();
}

ElectricalJunction junction(const ObjectId& id, std::string name, SemanticAttachment a, SemanticAttachment b) {
    return new_electrical_junction(id, std::move(name), {std::move(a), std::move(b)}).value();
}

// Every kind of reference a component can have, each on its own component.
AntennaDocument fixture() {
    AntennaDocument d = new_default_document(DEFAULT_DISPLAY_UNITS);
    // Brass and Steel follow the three built-ins at catalog positions 3 and 4. Later code relies
    // on this: erasing begin() + 3 removes Brass, and pop_back removes Steel.
    d.materials.push_back(custom(BRASS, "Brass"));
    d.materials.push_back(custom(STEEL, "Steel"));
    // The order is fixed: Spare is index 1 and Radials index 3, which the history tests index
    // directly. Radials is listed after its parent, MAST.
    d.components = {
        vertical(MAST, "Mast", 0, 0, BRASS),
        vertical(SPARE, "Spare", 5, 0, new_builtin_copper().id),
        dipole(DIPOLE),
        radials(RADIALS, MAST),
        vertical(LOADED, "Loaded", 10, 0, BRASS),
        vertical(LOWER, "Lower", 20, 0, new_builtin_copper().id),
        vertical(UPPER, "Upper", 20, 10, new_builtin_copper().id),
        vertical(GROUPED, "Grouped", 30, 0, new_builtin_copper().id),
        vertical(BOUND, "Bound", 40, 0, new_builtin_copper().id),
    };
    d.feed_points = {feed_point(FEED, "Feed Point 1", at(DIPOLE, "Center"))};
    d.lumped_loads = {lumped_load(LOAD, at(LOADED, "Top"), 50)};
    d.junctions = {junction(JOINT, "Joint", at(LOWER, "Top"), at(UPPER, "Base"))};
    d.component_groups = {new_component_group(GROUP, "Group", {GROUPED}).value()};
    d.parameters = {new_parameter(HEIGHT_PARAMETER, "h", ParameterDimension::Length,
                                  ParameterSource::SiValue{new_parameter_value(10, ParameterDimension::Length).value()},
                                  "")
                        .value()};
    // Bound's only reference is this binding of its vertical.height to the parameter h.
    d.property_bindings = {PropertyBinding{BINDING, PropertyTarget{PropertyTarget::SemanticObject{BOUND, std::nullopt}},
                                           "vertical.height", HEIGHT_PARAMETER}};
    return d;
}

// Dereferences the lookup and the cast without checks, so it is only valid for documents where
// SPARE exists and is a vertical.
const VerticalComponent& spare_of(const AntennaDocument& d) {
    return *find_component_by_id(d, SPARE)->as_any().get<VerticalComponent>();
}

// Rebuilds a vertical around a changed common part. Both the change and the replacement are
// unwrapped, so change must return a success for v.
template <class Change>
ComponentPtr with_common_change(const VerticalComponent& v, Change change) {
    return std::make_shared<const VerticalComponent>(replace_vertical_common(v, change(v.common()).value()).value());
}

ComponentPtr renamed(const VerticalComponent& v, std::string name) {
    return with_common_change(v, [&](const ComponentCommon& c) {
        // Every field is copied from c except the name, so the result differs from v in its name
        // alone.
        return new_component_common(c.id(), c.type_id(), name, c.enabled(), c.visible_in_design_view(), c.placement(),
                                    c.material_id(), c.segmentation());
    });
}

ComponentPtr with_material(const VerticalComponent& v, const ObjectId& material) {
    return with_common_change(v, [&](const ComponentCommon& c) { return set_component_material(c, material); });
}

ComponentPtr with_segments(const VerticalComponent& v, std::uint32_t count) {
    return with_common_change(v, [&](const ComponentCommon& c) {
        return set_component_segmentation(c, new_manual_segmentation(count).value());
    });
}

EditRequest request(EditCommand command) {
    // Every entry built through this helper carries the description "Edit", which the table loop
    // checks on each success.
    return new_edit_request(std::move(command), "Edit");
}

// What a command should come to: an entry with this mask, no change, or a refusal.
struct Expect {
    // Neither field set means the command succeeds without an entry. impact set means an entry
    // with exactly that mask. error set means a refusal with that exact code and detail.
    std::optional<ChangeImpact> impact;
    std::optional<DomainError> error;
};
Expect impact(ChangeImpact mask) {
    return Expect{mask, std::nullopt};
}
Expect unchanged() {
    return Expect{std::nullopt, std::nullopt};
}
Expect refused(DomainErrorCode code, std::string detail) {
    return Expect{std::nullopt, DomainError{code, std::move(detail)}};
}

TEST(Editing, FixtureIsValid) {
    // The streamed message re-validates only when the assertion fails. Every table case starts
    // from this document, so its validity is a precondition for all of them.
    ASSERT_TRUE(validate_document(fixture())) << validate_document(fixture()).error().detail;
}

TEST(Editing, EveryCommandGivesItsImpactOrItsError) {
    using C = EditCommand;
    using Code = DomainErrorCode;
    const AntennaDocument d = fixture();
    const VerticalComponent& spare = spare_of(d);

    AntennaDocument renamed_document = d;
    renamed_document.name = "Other";
    AntennaDocument later_revision = d;
    // Differs only in revision and revision source. The table expects no entry, so these fields
    // are ignored when deciding whether anything changed.
    later_revision.revision = 7;
    later_revision.revision_source = RevisionSource::Undo;
    AntennaDocument without_brass = d;
    // Index 3 is Brass, which Mast and Loaded still reference, so this copy fails validation.
    without_brass.materials.erase(without_brass.materials.begin() + 3);

    DisplayUnits inches = d.display_units;
    // Only the length unit changes.
    inches.length = LengthUnit::Inch;
    // A frequency change and a ground change both report 0x0C8, so the mask does not tell which
    // simulation field moved.
    const SimulationSettings forty_meters =
        new_simulation_settings(d.simulation.ground, new_frequency(7.1e6).value(), d.simulation.reference_impedance)
            .value();
    const SimulationSettings perfect_ground =
        new_simulation_settings(new_perfect_ground_settings(), d.simulation.active_frequency,
                                d.simulation.reference_impedance)
            .value();

    const ComponentPtr moved = with_common_change(spare, [](const ComponentCommon& c) {
        return set_component_placement(c, Transform{Rotation::identity(), new_vector3(6, 0, 0).value()});
    });
    const ComponentPtr disabled =
        with_common_change(spare, [](const ComponentCommon& c) { return set_component_enabled(c, false); });
    const ComponentPtr hidden =
        with_common_change(spare, [](const ComponentCommon& c) { return set_component_visibility(c, false); });
    const ComponentPtr taller =
        std::make_shared<const VerticalComponent>(set_vertical_height(spare, new_length(12).value()).value());
    // The casts hold because each helper always builds a VerticalComponent. Stacking them makes
    // one component differ in two respects at once.
    const ComponentPtr steel_and_segments =
        with_segments(*std::static_pointer_cast<const VerticalComponent>(with_material(spare, STEEL)), 21);
    const ComponentPtr renamed_and_segments =
        with_segments(*std::static_pointer_cast<const VerticalComponent>(renamed(spare, "Renamed")), 21);

    // Same ID as Brass with a new name, so replacing it is a real change. It also reports every
    // component that uses Brass.
    Material brass_renamed = custom(BRASS, "Bronze");
    // A custom record under a built-in's ID (the constructor refuses to make one).
    Material copper_impostor = custom(ZINC, "Copper");
    // The record's kind is custom, yet it is refused as a built-in, so replacement looks at the ID
    // to spot built-ins.
    copper_impostor.id = new_builtin_copper().id;

    // A rename of an electrical object reports the full electrical mask 0x2E2, while a component
    // rename reports only 0x002.
    FeedPoint feed_renamed = d.feed_points[0];
    feed_renamed.name = "Main feed";
    ElectricalJunction joint_renamed = d.junctions[0];
    joint_renamed.name = "Splice";

    struct Case {
        std::string label;
        EditCommand command;
        Expect expect;
    };
    // Masks are compared whole, and combined changes report the union of their parts. Material
    // plus segments gives 0x1C2 | 0x0C2 = 0x1C2, and name plus segments gives 0x002 | 0x0C2 =
    // 0x0C2. Order of checks can also be read here. Copper is in use but still gets the built-in
    // refusal, so the built-in check comes first. A component with a material's ID, or a load with
    // a feed point's ID, collides, so ID uniqueness spans every object kind.
    const std::vector<Case> cases = {
        {"replace document: other name", {C::ReplaceDocument{renamed_document}}, impact(0x7FF)},
        {"replace document: only the revision differs", {C::ReplaceDocument{later_revision}}, unchanged()},
        {"replace document: invalid",
         {C::ReplaceDocument{without_brass}},
         refused(Code::MaterialNotFound, "Conductive component references a missing document material")},

        {"metadata: same", {C::SetDocumentMetadata{{d.name, d.description}}}, unchanged()},
        {"metadata: name", {C::SetDocumentMetadata{{"Other", d.description}}}, impact(0x003)},
        {"metadata: description", {C::SetDocumentMetadata{{d.name, "Notes"}}}, impact(0x003)},

        {"display units: same", {C::SetDisplayUnits{d.display_units}}, unchanged()},
        {"display units: inches", {C::SetDisplayUnits{inches}}, impact(0x002)},

        {"ground plane: same", {C::SetVisualGroundPlane{true}}, unchanged()},
        {"ground plane: hidden", {C::SetVisualGroundPlane{false}}, impact(0x006)},

        {"simulation: same", {C::SetSimulationSettings{d.simulation}}, unchanged()},
        {"simulation: frequency", {C::SetSimulationSettings{forty_meters}}, impact(0x0C8)},
        {"simulation: ground", {C::SetSimulationSettings{perfect_ground}}, impact(0x0C8)},

        {"add component", {C::AddComponent{vertical(NEWCOMER, "New", 50, 0, STEEL)}}, impact(0x0F2)},
        {"add component: ID of a material",
         {C::AddComponent{vertical(BRASS, "New", 50, 0, STEEL)}},
         refused(Code::DuplicateObjectId, "Component ID collides with another persistent document object")},
        {"add component: missing material",
         {C::AddComponent{vertical(NEWCOMER, "New", 50, 0, NOWHERE)}},
         refused(Code::MaterialNotFound, "Conductive component references a missing document material")},
        {"add component: none",
         {C::AddComponent{nullptr}},
         refused(Code::InvalidEditCommand, "Edit command carries no component")},

        {"replace component: name", {C::ReplaceComponent{SPARE, renamed(spare, "Renamed")}}, impact(0x002)},
        {"replace component: visibility", {C::ReplaceComponent{SPARE, hidden}}, impact(0x002)},
        {"replace component: moved", {C::ReplaceComponent{SPARE, moved}}, impact(0x0F2)},
        {"replace component: disabled", {C::ReplaceComponent{SPARE, disabled}}, impact(0x0F2)},
        {"replace component: reshaped", {C::ReplaceComponent{SPARE, taller}}, impact(0x0F2)},
        {"replace component: material", {C::ReplaceComponent{SPARE, with_material(spare, STEEL)}}, impact(0x1C2)},
        {"replace component: segments", {C::ReplaceComponent{SPARE, with_segments(spare, 21)}}, impact(0x0C2)},
        {"replace component: material and segments", {C::ReplaceComponent{SPARE, steel_and_segments}}, impact(0x1C2)},
        {"replace component: name and segments", {C::ReplaceComponent{SPARE, renamed_and_segments}}, impact(0x0C2)},
        {"replace component: identical copy",
         {C::ReplaceComponent{SPARE, vertical(SPARE, "Spare", 5, 0, new_builtin_copper().id)}},
         unchanged()},
        {"replace component: other type",
         {C::ReplaceComponent{SPARE, dipole(SPARE)}},
         refused(Code::InvalidEditCommand, "Component replacement must preserve stable ID and concrete type")},
        {"replace component: other ID",
         {C::ReplaceComponent{SPARE, vertical(LOADED, "Spare", 5, 0, new_builtin_copper().id)}},
         refused(Code::InvalidEditCommand, "Component replacement must preserve stable ID and concrete type")},
        {"replace component: unknown target",
         {C::ReplaceComponent{NOWHERE, vertical(NOWHERE, "Spare", 5, 0, new_builtin_copper().id)}},
         refused(Code::ComponentNotFound, "Component to replace was not found")},
        {"replace component: missing material",
         {C::ReplaceComponent{SPARE, with_material(spare, NOWHERE)}},
         refused(Code::MaterialNotFound, "Conductive component references a missing document material")},

        {"remove component: unreferenced", {C::RemoveComponent{SPARE}}, impact(0x0F2)},
        {"remove component: the attached radials", {C::RemoveComponent{RADIALS}}, impact(0x0F2)},
        {"remove component: unknown",
         {C::RemoveComponent{NOWHERE}},
         refused(Code::ComponentNotFound, "Component to remove was not found")},
        {"remove component: radial parent",
         {C::RemoveComponent{MAST}},
         refused(Code::InvalidComponentReference, "A referenced component cannot be removed by itself")},
        {"remove component: fed",
         {C::RemoveComponent{DIPOLE}},
         refused(Code::InvalidComponentReference, "A referenced component cannot be removed by itself")},
        {"remove component: loaded",
         {C::RemoveComponent{LOADED}},
         refused(Code::InvalidComponentReference, "A referenced component cannot be removed by itself")},
        {"remove component: junction member",
         {C::RemoveComponent{UPPER}},
         refused(Code::InvalidComponentReference, "A referenced component cannot be removed by itself")},
        {"remove component: grouped",
         {C::RemoveComponent{GROUPED}},
         refused(Code::InvalidComponentReference, "A referenced component cannot be removed by itself")},
        {"remove component: bound",
         {C::RemoveComponent{BOUND}},
         refused(Code::InvalidComponentReference, "A referenced component cannot be removed by itself")},

        {"add material", {C::AddMaterial{custom(ZINC, "Zinc")}}, impact(0x1C2)},
        {"add material: built-in record",
         {C::AddMaterial{new_builtin_copper()}},
         refused(Code::InvalidMaterial, "Only custom materials may be added to the catalog")},
        {"add material: ID of a component",
         {C::AddMaterial{custom(SPARE, "Zinc")}},
         refused(Code::DuplicateObjectId, "Material ID collides with another persistent document object")},

        {"replace material", {C::ReplaceMaterial{brass_renamed}}, impact(0x1C2)},
        {"replace material: identical", {C::ReplaceMaterial{custom(BRASS, "Brass")}}, unchanged()},
        {"replace material: built-in",
         {C::ReplaceMaterial{new_builtin_copper()}},
         refused(Code::InvalidMaterial, "Built-in materials cannot be replaced")},
        {"replace material: custom over a built-in",
         {C::ReplaceMaterial{copper_impostor}},
         refused(Code::InvalidMaterial, "Built-in materials cannot be replaced")},
        {"replace material: unknown",
         {C::ReplaceMaterial{custom(ZINC, "Zinc")}},
         refused(Code::MaterialNotFound, "Material to replace was not found")},

        {"remove material: unused", {C::RemoveMaterial{STEEL}}, impact(0x1C2)},
        {"remove material: built-in before in-use",
         {C::RemoveMaterial{new_builtin_copper().id}},
         refused(Code::InvalidMaterial, "Built-in materials cannot be removed")},
        {"remove material: in use",
         {C::RemoveMaterial{BRASS}},
         refused(Code::MaterialInUse, "A material referenced by a component cannot be removed")},
        {"remove material: unknown",
         {C::RemoveMaterial{ZINC}},
         refused(Code::MaterialNotFound, "Material to remove was not found")},

        {"add feed point",
         {C::AddFeedPoint{feed_point(OTHER_ELECTRICAL, "Feed Point 2", at(SPARE, "Base"))}},
         impact(0x2E2)},
        {"add feed point: unresolved target",
         {C::AddFeedPoint{feed_point(OTHER_ELECTRICAL, "Feed Point 2", at(NOWHERE, "Base"))}},
         refused(Code::AttachmentTargetNotFound, "Attachment target component was not found")},
        {"replace feed point", {C::ReplaceFeedPoint{feed_renamed}}, impact(0x2E2)},
        {"replace feed point: identical", {C::ReplaceFeedPoint{d.feed_points[0]}}, unchanged()},
        {"replace feed point: unknown",
         {C::ReplaceFeedPoint{feed_point(OTHER_ELECTRICAL, "Feed Point 2", at(SPARE, "Base"))}},
         refused(Code::FeedPointNotFound, "Feed Point to replace was not found")},
        {"remove feed point", {C::RemoveFeedPoint{FEED}}, impact(0x2E2)},
        {"remove feed point: unknown",
         {C::RemoveFeedPoint{NOWHERE}},
         refused(Code::FeedPointNotFound, "Feed Point to remove was not found")},

        {"add lumped load", {C::AddLumpedLoad{lumped_load(OTHER_ELECTRICAL, at(SPARE, "Top"), 75)}}, impact(0x2E2)},
        {"add lumped load: ID of a feed point",
         {C::AddLumpedLoad{lumped_load(FEED, at(SPARE, "Top"), 75)}},
         refused(Code::DuplicateObjectId, "Lumped Load ID collides with another persistent object")},
        {"replace lumped load", {C::ReplaceLumpedLoad{lumped_load(LOAD, at(LOADED, "Top"), 75)}}, impact(0x2E2)},
        {"replace lumped load: identical", {C::ReplaceLumpedLoad{d.lumped_loads[0]}}, unchanged()},
        {"replace lumped load: unknown",
         {C::ReplaceLumpedLoad{lumped_load(OTHER_ELECTRICAL, at(SPARE, "Top"), 75)}},
         refused(Code::LumpedLoadNotFound, "Lumped Load to replace was not found")},
        {"remove lumped load", {C::RemoveLumpedLoad{LOAD}}, impact(0x2E2)},
        {"remove lumped load: unknown",
         {C::RemoveLumpedLoad{NOWHERE}},
         refused(Code::LumpedLoadNotFound, "Lumped Load to remove was not found")},

        {"add junction",
         {C::AddJunction{junction(OTHER_ELECTRICAL, "Second", at(LOWER, "Top"), at(UPPER, "Base"))}},
         impact(0x2E2)},
        {"add junction: members apart",
         {C::AddJunction{junction(OTHER_ELECTRICAL, "Second", at(SPARE, "Base"), at(LOADED, "Base"))}},
         refused(Code::JunctionPositionMismatch, "Junction members do not coincide within the 1 nm tolerance")},
        {"replace junction", {C::ReplaceJunction{joint_renamed}}, impact(0x2E2)},
        {"replace junction: identical", {C::ReplaceJunction{d.junctions[0]}}, unchanged()},
        {"replace junction: unknown",
         {C::ReplaceJunction{junction(OTHER_ELECTRICAL, "Second", at(LOWER, "Top"), at(UPPER, "Base"))}},
         refused(Code::ElectricalJunctionNotFound, "Junction to replace was not found")},
        {"remove junction", {C::RemoveJunction{JOINT}}, impact(0x2E2)},
        {"remove junction: unknown",
         {C::RemoveJunction{NOWHERE}},
         refused(Code::ElectricalJunctionNotFound, "Junction to remove was not found")},
    };

    for (const Case& c : cases) {
        // The outer result fails on refusal, and the inner optional is empty when nothing changed.
        // Only on a fully built entry are the impact, description and state markers checked.
        const auto built = build_edit_history_entry(d, request(c.command));
        if (c.expect.error) {
            ASSERT_FALSE(built) << c.label;
            EXPECT_EQ(built.error(), *c.expect.error) << c.label;
            continue;
        }
        // The streamed error().display() is evaluated only when the assertion fails, so it never
        // runs on a successful result.
        ASSERT_TRUE(built) << c.label << ": " << built.error().display();
        if (!c.expect.impact) {
            EXPECT_FALSE(built->has_value()) << c.label;
            continue;
        }
        ASSERT_TRUE(built->has_value()) << c.label;
        EXPECT_EQ((*built)->impact, *c.expect.impact) << c.label;
        EXPECT_EQ((*built)->description, "Edit") << c.label;
        // Freshly built entries carry zero state markers on both sides.
        EXPECT_EQ((*built)->state_before, 0u) << c.label;
        EXPECT_EQ((*built)->state_after, 0u) << c.label;
    }
}

TEST(Editing, ReplaceDocumentListsEveryIdOnceInFirstMetOrder) {
    const AntennaDocument d = fixture();
    AntennaDocument next = d;
    // Removes SPARE, then adds NEWCOMER, Zinc and a feed point on NEWCOMER. Each list section gets
    // one ID that is only in the old document or only in the new one.
    next.components.erase(next.components.begin() + 1);  // SPARE
    next.components.push_back(vertical(NEWCOMER, "New", 50, 0, STEEL));
    next.materials.push_back(custom(ZINC, "Zinc"));
    next.feed_points.push_back(feed_point(OTHER_ELECTRICAL, "Feed Point 2", at(NEWCOMER, "Base")));

    const auto built = build_edit_history_entry(d, request({EditCommand::ReplaceDocument{next}}));
    ASSERT_TRUE(built && built->has_value());
    const HistoryEntry& entry = **built;
    // Each list is the union of old and new IDs. Old IDs come first in their order, including the
    // removed SPARE in its old place. IDs only in the new document are appended. Feed points,
    // loads and junctions share one electrical list.
    EXPECT_EQ(entry.component_ids,
              (std::vector<ObjectId>{MAST, SPARE, DIPOLE, RADIALS, LOADED, LOWER, UPPER, GROUPED, BOUND, NEWCOMER}));
    EXPECT_EQ(entry.material_ids, (std::vector<ObjectId>{new_builtin_copper().id, new_builtin_aluminum().id,
                                                         new_builtin_perfect_conductor().id, BRASS, STEEL, ZINC}));
    EXPECT_EQ(entry.electrical_ids, (std::vector<ObjectId>{FEED, LOAD, JOINT, OTHER_ELECTRICAL}));
}

TEST(Editing, ReplaceDocumentValidatesBeforeComparing) {
    // The current document is broken the same way: equal, yet refused.
    AntennaDocument broken = fixture();
    broken.materials.erase(broken.materials.begin() + 3);
    // Validation of the proposed document runs before the equality check, which would otherwise
    // produce no entry for an identical document.
    const auto built = build_edit_history_entry(broken, request({EditCommand::ReplaceDocument{broken}}));
    ASSERT_FALSE(built);
    EXPECT_EQ(built.error().code, DomainErrorCode::MaterialNotFound);
}

TEST(Editing, EntriesCarryTheirObjectsAndIds) {
    const AntennaDocument d = fixture();

    const auto material = build_edit_history_entry(d, request({EditCommand::ReplaceMaterial{custom(BRASS, "Bronze")}}));
    ASSERT_TRUE(material && material->has_value());
    // A material replacement lists every component using that material, in component order,
    // besides the material itself. Position 3 is Brass's catalog index.
    EXPECT_EQ((*material)->component_ids, (std::vector<ObjectId>{MAST, LOADED}));
    EXPECT_EQ((*material)->material_ids, std::vector<ObjectId>{BRASS});
    const auto* replaced = std::get_if<HistoryChange::MaterialReplaced>(&(*material)->change.value);
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->position, 3u);
    EXPECT_EQ(replaced->material.name, "Bronze");

    const ComponentPtr newcomer = vertical(NEWCOMER, "New", 50, 0, STEEL);
    const auto added = build_edit_history_entry(d, request({EditCommand::AddComponent{newcomer}}));
    ASSERT_TRUE(added && added->has_value());
    EXPECT_EQ((*added)->component_ids, std::vector<ObjectId>{NEWCOMER});
    const auto* component = std::get_if<HistoryChange::ComponentAdded>(&(*added)->change.value);
    ASSERT_NE(component, nullptr);
    // A new component goes at the end, so its position equals the old count, 9.
    EXPECT_EQ(component->position, d.components.size());
    EXPECT_EQ(component->component, newcomer);

    const auto removed = build_edit_history_entry(d, request({EditCommand::RemoveFeedPoint{FEED}}));
    ASSERT_TRUE(removed && removed->has_value());
    EXPECT_EQ((*removed)->electrical_ids, std::vector<ObjectId>{FEED});
    const auto* electrical = std::get_if<HistoryChange::ElectricalObjectsChanged>(&(*removed)->change.value);
    ASSERT_NE(electrical, nullptr);
    // Electrical edits store all three lists as they stand after the edit, not only the one that
    // changed. Here feed points are empty while loads and junctions come through equal to the
    // fixture.
    EXPECT_TRUE(electrical->feed_points.empty());
    EXPECT_EQ(electrical->lumped_loads, d.lumped_loads);
    EXPECT_EQ(electrical->junctions, d.junctions);
}

TEST(Editing, ComponentsUsingMaterialInListOrder) {
    const AntennaDocument d = fixture();
    // Results follow component list order, so Mast precedes Loaded. A material no component uses
    // gives an empty list.
    EXPECT_EQ(components_using_material(d.components, BRASS), (std::vector<ObjectId>{MAST, LOADED}));
    EXPECT_TRUE(components_using_material(d.components, STEEL).empty());
}

TEST(Editing, ReplacementWithoutDifferenceHasNoImpact) {
    const AntennaDocument d = fixture();
    // Impact computation expects components that differ. Equal inputs are reported as a history
    // invariant violation, not as a zero mask.
    const auto r = compute_replacement_impact(spare_of(d), spare_of(d));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), (DomainError{DomainErrorCode::HistoryInvariantViolation,
                                      "A non-equal component replacement produced no downstream impact"}));
}

// ---------------------------------------------------------------------------
// Applying and reverting entries.

HistoryEntry entry_of(HistoryChange change) {
    // Wraps a hand-made change with zero impact and empty ID lists, so the apply and revert checks
    // can be tested without going through the builder.
    return HistoryEntry{
        .description = "Step",
        .component_ids = {},
        .material_ids = {},
        .electrical_ids = {},
        .change = std::move(change),
        .state_before = 0,
        .state_after = 0,
        .impact = 0,
    };
}

HistoryEntry built_entry(const AntennaDocument& d, EditCommand command) {
    // ASSERT cannot be used in a function that returns a value, so a failed build is only reported
    // through EXPECT. Callers pass commands that the table shows succeed.
    auto built = build_edit_history_entry(d, request(std::move(command)));
    EXPECT_TRUE(built && built->has_value());
    return std::move(**built);
}

std::vector<ObjectId> component_ids(const AntennaDocument& d) {
    // Collects IDs in list order, so order checks compare whole sequences.
    std::vector<ObjectId> ids;
    for (const ComponentPtr& c : d.components)
        ids.push_back(c->id());
    return ids;
}

std::vector<ObjectId> material_ids(const AntennaDocument& d) {
    std::vector<ObjectId> ids;
    for (const Material& m : d.materials)
        ids.push_back(m.id);
    return ids;
}

TEST(History, AddedComponentTravelsBackAndForth) {
    AntennaDocument d = fixture();
    const ComponentPtr newcomer = vertical(NEWCOMER, "New", 50, 0, STEEL);
    HistoryEntry entry = built_entry(d, {EditCommand::AddComponent{newcomer}});
    // held is a reference into the entry, so it shows each exchange. The entry holds the component
    // only while the component is outside the document: null after apply, the component again
    // after revert.
    const auto& held = std::get<HistoryChange::ComponentAdded>(entry.change.value).component;

    ASSERT_TRUE(apply_history_entry(d, entry));
    EXPECT_EQ(d.components.back(), newcomer);
    EXPECT_EQ(held, nullptr);
    ASSERT_TRUE(revert_history_entry(d, entry));
    EXPECT_EQ(component_ids(d), component_ids(fixture()));
    EXPECT_EQ(held, newcomer);
    ASSERT_TRUE(apply_history_entry(d, entry));
    EXPECT_EQ(d.components.size(), 10u);
    EXPECT_EQ(d.components[9]->id(), NEWCOMER);
    EXPECT_EQ(held, nullptr);
    // Apply and revert keep the description given at build time and the impact computed then.
    EXPECT_EQ(entry.description, "Edit");
    EXPECT_EQ(entry.impact, 0x0F2u);
}

TEST(History, RemovedMaterialReturnsToItsPlace) {
    AntennaDocument d = fixture();
    // Zinc goes between Brass and Steel at index 4. Restoring it must reuse that index and not
    // append.
    d.materials.insert(d.materials.begin() + 4, custom(ZINC, "Zinc"));  // Brass, Zinc, Steel
    const std::vector<ObjectId> before = material_ids(d);
    HistoryEntry entry = built_entry(d, {EditCommand::RemoveMaterial{ZINC}});

    ASSERT_TRUE(apply_history_entry(d, entry));
    EXPECT_EQ(material_ids(d), (std::vector<ObjectId>{before[0], before[1], before[2], BRASS, STEEL}));
    // After apply, the removed material lives in the entry. After revert, it is back in the
    // catalog and the entry holds none.
    ASSERT_TRUE(std::get<HistoryChange::MaterialRemoved>(entry.change.value).material.has_value());
    ASSERT_TRUE(revert_history_entry(d, entry));
    EXPECT_EQ(material_ids(d), before);
    EXPECT_FALSE(std::get<HistoryChange::MaterialRemoved>(entry.change.value).material.has_value());
}

TEST(History, ReplacedComponentExchangesVersions) {
    AntennaDocument d = fixture();
    const ComponentPtr old_version = d.components[1];
    const ComponentPtr new_version = renamed(spare_of(d), "Renamed");
    HistoryEntry entry = built_entry(d, {EditCommand::ReplaceComponent{SPARE, new_version}});
    // The entry holds whichever version is currently not in the document, so each apply and revert
    // swaps the two.
    const auto& held = std::get<HistoryChange::ComponentReplaced>(entry.change.value).component;

    ASSERT_TRUE(apply_history_entry(d, entry));
    EXPECT_EQ(d.components[1], new_version);
    EXPECT_EQ(held, old_version);
    ASSERT_TRUE(revert_history_entry(d, entry));
    EXPECT_EQ(d.components[1], old_version);
    EXPECT_EQ(held, new_version);
    ASSERT_TRUE(apply_history_entry(d, entry));
    EXPECT_EQ(d.components[1], new_version);
    EXPECT_EQ(held, old_version);
}

TEST(History, RefusedComponentExchangeChangesNothing) {
    AntennaDocument d = fixture();
    const ComponentPtr original = d.components[1];
    const ComponentPtr orphan = with_material(spare_of(d), NOWHERE);
    // A hand-made replacement whose component names a missing material fails document validation.
    // Neither the slot at index 1 nor the entry's held component changes.
    HistoryEntry entry = entry_of({HistoryChange::ComponentReplaced{SPARE, 1, orphan}});
    const auto r = apply_history_entry(d, entry);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().detail, "Conductive component references a missing document material");
    EXPECT_EQ(d.components[1], original);
    EXPECT_EQ(std::get<HistoryChange::ComponentReplaced>(entry.change.value).component, orphan);
}

TEST(History, DocumentExchangeKeepsTheRevision) {
    AntennaDocument d = fixture();
    d.revision = 12;
    d.revision_source = RevisionSource::Redo;
    AntennaDocument next = fixture();
    next.name = "Other";
    next.revision = 99;
    // Next's revision 99 never lands. Apply and revert exchange content only, keeping the target
    // document's revision 12 and its Redo source.
    HistoryEntry entry = built_entry(d, {EditCommand::ReplaceDocument{next}});
    ASSERT_TRUE(apply_history_entry(d, entry));
    EXPECT_EQ(d.name, "Other");
    EXPECT_EQ(d.revision, 12u);
    EXPECT_EQ(d.revision_source, RevisionSource::Redo);
    ASSERT_TRUE(revert_history_entry(d, entry));
    EXPECT_EQ(d.name, "Untitled Antenna");
    EXPECT_EQ(d.revision, 12u);
}

TEST(History, ExchangesSwapBothWays) {
    AntennaDocument d = fixture();
    const AntennaDocument original = fixture();
    const SimulationSettings forty_meters =
        new_simulation_settings(d.simulation.ground, new_frequency(7.1e6).value(), d.simulation.reference_impedance)
            .value();
    // Every entry is built from the initial d. Each touches a different section, so applying in
    // order and then reverting in reverse order restores every field of the original.
    std::vector<HistoryEntry> entries;
    entries.push_back(built_entry(d, {EditCommand::SetDocumentMetadata{{"Other", "Notes"}}}));
    entries.push_back(
        built_entry(d, {EditCommand::SetDisplayUnits{{LengthUnit::Foot, FrequencyUnit::Hertz, AngleUnit::Radian}}}));
    entries.push_back(built_entry(d, {EditCommand::SetVisualGroundPlane{false}}));
    entries.push_back(built_entry(d, {EditCommand::SetSimulationSettings{forty_meters}}));
    entries.push_back(built_entry(d, {EditCommand::RemoveJunction{JOINT}}));
    for (HistoryEntry& entry : entries)
        ASSERT_TRUE(apply_history_entry(d, entry));
    EXPECT_EQ(d.name, "Other");
    EXPECT_EQ(d.description, "Notes");
    EXPECT_EQ(d.display_units.length, LengthUnit::Foot);
    EXPECT_FALSE(d.visual_ground_plane_visible);
    EXPECT_EQ(d.simulation, forty_meters);
    EXPECT_TRUE(d.junctions.empty());
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        ASSERT_TRUE(revert_history_entry(d, *it));
    EXPECT_EQ(d.name, original.name);
    EXPECT_EQ(d.description, original.description);
    EXPECT_EQ(d.display_units, original.display_units);
    EXPECT_TRUE(d.visual_ground_plane_visible);
    EXPECT_EQ(d.simulation, original.simulation);
    EXPECT_EQ(d.junctions, original.junctions);
}

TEST(History, MismatchesAreRefusedAndChangeNothing) {
    const AntennaDocument d = fixture();
    const std::size_t n = d.components.size();
    // n is 9 components and catalog is 5 materials, so positions n and catalog are one past the
    // end. Position 3 holds Brass and position 4 holds Steel.
    const std::size_t catalog = d.materials.size();
    const ComponentPtr newcomer = vertical(NEWCOMER, "New", 50, 0, STEEL);
    const Material zinc = custom(ZINC, "Zinc");
    using H = HistoryChange;
    struct Case {
        std::string label;
        HistoryChange change;
        bool revert;
        std::string_view detail;
    };
    // "Unavailable for history insertion" means the entry holds nothing to insert. "Unavailable at
    // its history position" means the index does not hold the expected ID, or a revert of an add
    // whose entry still holds the component. "Cannot be restored" means the held object has
    // another ID, the index is beyond size (10 > 9), or the ID is already present. Replacements
    // require the same ID and type at the recorded index.
    const std::vector<Case> cases = {
        {"added component, nothing held",
         {H::ComponentAdded{n, NEWCOMER, nullptr}},
         false,
         "Added component is unavailable for history insertion"},
        {"added component, other ID held",
         {H::ComponentAdded{n, ZINC, newcomer}},
         false,
         "Added component cannot be restored at its history position"},
        {"added component, beyond the end",
         {H::ComponentAdded{n + 1, NEWCOMER, newcomer}},
         false,
         "Added component cannot be restored at its history position"},
        {"added component, already present",
         {H::ComponentAdded{0, SPARE, d.components[1]}},
         false,
         "Added component cannot be restored at its history position"},
        {"added component, other ID at position",
         {H::ComponentAdded{0, SPARE, nullptr}},
         true,
         "Added component is unavailable at its history position"},
        {"added component, still held",
         {H::ComponentAdded{1, SPARE, d.components[1]}},
         true,
         "Added component is unavailable at its history position"},
        {"removed component, beyond the end",
         {H::ComponentRemoved{n, SPARE, nullptr}},
         false,
         "Removed component is unavailable at its history position"},
        {"removed component, nothing held",
         {H::ComponentRemoved{1, SPARE, nullptr}},
         true,
         "Removed component is unavailable for history insertion"},
        {"removed component, already present",
         {H::ComponentRemoved{1, SPARE, d.components[1]}},
         true,
         "Removed component cannot be restored at its history position"},
        {"added material, nothing held",
         {H::MaterialAdded{ZINC, catalog, std::nullopt}},
         false,
         "Added material is unavailable for history insertion"},
        {"added material, beyond the end",
         {H::MaterialAdded{ZINC, catalog + 1, zinc}},
         false,
         "Added material cannot be restored at its history position"},
        {"added material, already present",
         {H::MaterialAdded{STEEL, catalog, custom(STEEL, "Steel")}},
         false,
         "Added material cannot be restored at its history position"},
        {"added material, other ID at position",
         {H::MaterialAdded{ZINC, 3, std::nullopt}},
         true,
         "Added material is unavailable at its history position"},
        {"removed material, other ID at position",
         {H::MaterialRemoved{STEEL, 3, std::nullopt}},
         false,
         "Removed material is unavailable at its history position"},
        {"removed material, nothing held",
         {H::MaterialRemoved{ZINC, 3, std::nullopt}},
         true,
         "Removed material is unavailable for history insertion"},
        {"removed material, other ID held",
         {H::MaterialRemoved{ZINC, 3, custom(STEEL, "Steel")}},
         true,
         "Removed material cannot be restored at its history position"},
        {"replaced component, other ID at position",
         {H::ComponentReplaced{SPARE, 0, renamed(spare_of(d), "X")}},
         false,
         "Component replacement no longer matches its history position"},
        {"replaced component, other type",
         {H::ComponentReplaced{SPARE, 1, dipole(SPARE)}},
         true,
         "Component replacement no longer matches its history position"},
        {"replaced component, beyond the end",
         {H::ComponentReplaced{SPARE, n, renamed(spare_of(d), "X")}},
         false,
         "Component replacement no longer matches its history position"},
        {"replaced material, other ID at position",
         {H::MaterialReplaced{BRASS, 4, custom(BRASS, "Bronze")}},
         false,
         "Material replacement no longer matches its history position"},
        {"replaced material, other ID held",
         {H::MaterialReplaced{BRASS, 3, custom(STEEL, "Bronze")}},
         true,
         "Material replacement no longer matches its history position"},
    };
    for (const Case& c : cases) {
        AntennaDocument document = fixture();
        // Copies the same shared pointers, so the equality checks below compare the very same
        // objects slot by slot, not just equal values.
        document.components = d.components;
        HistoryEntry entry = entry_of(c.change);
        // The revert flag picks the direction, since most mismatches only show up in one
        // direction. For example, a removed component at index n is refused on apply, while a
        // nothing-held removal is refused on revert.
        const Status r = c.revert ? revert_history_entry(document, entry) : apply_history_entry(document, entry);
        ASSERT_FALSE(r) << c.label;
        EXPECT_EQ(r.error(), (DomainError{DomainErrorCode::HistoryInvariantViolation, std::string{c.detail}}))
            << c.label;
        EXPECT_EQ(document.components, d.components) << c.label;
        EXPECT_EQ(document.materials, d.materials) << c.label;
        // The entry still holds what it held.
        if (const auto* before = std::get_if<H::ComponentAdded>(&c.change.value)) {
            EXPECT_EQ(std::get<H::ComponentAdded>(entry.change.value).component, before->component) << c.label;
        }
        if (const auto* before = std::get_if<H::ComponentRemoved>(&c.change.value)) {
            EXPECT_EQ(std::get<H::ComponentRemoved>(entry.change.value).component, before->component) << c.label;
        }
        if (const auto* before = std::get_if<H::MaterialAdded>(&c.change.value)) {
            EXPECT_EQ(std::get<H::MaterialAdded>(entry.change.value).material, before->material) << c.label;
        }
        if (const auto* before = std::get_if<H::MaterialRemoved>(&c.change.value)) {
            EXPECT_EQ(std::get<H::MaterialRemoved>(entry.change.value).material, before->material) << c.label;
        }
    }
}

// A refused admission used to discard the object being restored, leaving an
// entry that could never be undone again. The object must stay in the entry.
TEST(History, RefusedAdmissionKeepsTheRemovedComponent) {
    AntennaDocument d = fixture();
    HistoryEntry entry = built_entry(d, {EditCommand::RemoveComponent{RADIALS}});
    // Applying the removal moves Radials, from index 3, into the entry.
    ASSERT_TRUE(apply_history_entry(d, entry));
    const ComponentPtr removed = std::get<HistoryChange::ComponentRemoved>(entry.change.value).component;
    ASSERT_NE(removed, nullptr);

    // Without its parent the radial system cannot come back.
    AntennaDocument orphaned = d;
    orphaned.components.erase(orphaned.components.begin());  // MAST
    const std::vector<ObjectId> before = component_ids(orphaned);
    // Reverting a removal re-admits the component through document validation. With MAST gone, the
    // radial system's base attachment has no target.
    const Status refused = revert_history_entry(orphaned, entry);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), (DomainError{DomainErrorCode::InvalidComponentReference,
                                            "Component references a missing or self-owned semantic component"}));
    EXPECT_EQ(component_ids(orphaned), before);
    EXPECT_EQ(std::get<HistoryChange::ComponentRemoved>(entry.change.value).component, removed);

    // Because the held pointer survived the refusal, reverting against the intact document still
    // succeeds and puts Radials back at index 3.
    ASSERT_TRUE(revert_history_entry(d, entry));
    EXPECT_EQ(component_ids(d), component_ids(fixture()));
    EXPECT_EQ(d.components[3], removed);
}

TEST(History, RefusedAdmissionKeepsTheRemovedMaterial) {
    AntennaDocument d = fixture();
    HistoryEntry entry = built_entry(d, {EditCommand::RemoveMaterial{STEEL}});
    ASSERT_TRUE(apply_history_entry(d, entry));

    // Meanwhile a component took the material's ID.
    AntennaDocument taken = d;
    taken.components.push_back(vertical(STEEL, "Impostor", 60, 0, BRASS));
    // Restoring a material checks its ID against every persistent object, including the vertical
    // that now carries STEEL's ID.
    const Status refused = revert_history_entry(taken, entry);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), (DomainError{DomainErrorCode::DuplicateObjectId,
                                            "Material ID collides with another persistent document object"}));
    EXPECT_EQ(material_ids(taken), material_ids(d));
    // The entry still holds the Steel record exactly as removed, equal to a freshly built custom
    // Steel.
    EXPECT_EQ(std::get<HistoryChange::MaterialRemoved>(entry.change.value).material, custom(STEEL, "Steel"));

    ASSERT_TRUE(revert_history_entry(d, entry));
    EXPECT_EQ(material_ids(d), material_ids(fixture()));
}

TEST(History, RefusedAdmissionOnRedoKeepsTheAddedComponent) {
    AntennaDocument d = fixture();
    const ComponentPtr newcomer = vertical(NEWCOMER, "New", 50, 0, STEEL);
    HistoryEntry entry = built_entry(d, {EditCommand::AddComponent{newcomer}});
    AntennaDocument without_steel = d;
    // Steel was pushed last in the fixture, so pop_back removes it and the newcomer's material
    // goes missing.
    without_steel.materials.pop_back();
    // Redo of an add validates again. Refusing it leaves the entry holding newcomer, so applying
    // to the intact document afterwards still appends it.
    const Status refused = apply_history_entry(without_steel, entry);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, DomainErrorCode::MaterialNotFound);
    EXPECT_EQ(std::get<HistoryChange::ComponentAdded>(entry.change.value).component, newcomer);
    ASSERT_TRUE(apply_history_entry(d, entry));
    EXPECT_EQ(d.components.back(), newcomer);
}

}  // namespace
}  // namespace orvex::domain
