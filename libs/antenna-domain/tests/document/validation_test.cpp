/*
 * Tests whole-document validation and the validated editing operations: building from parts,
 * copying with new electrical objects or parameters, inserting a component and adding a custom
 * material. sound_document builds one valid document that uses every kind of persistent object,
 * with IDs made by id(). Each refusal test copies that document, applies one breakage and checks
 * the exact code and detail. Case labels number the checks in the order validate_document runs
 * them, and each breakage keeps earlier checks satisfied, so reordering the checks changes which
 * message wins. The helper factories unwrap their constructors with value(), so their own
 * arguments must always be valid.
 */
#include "orvex/domain/document/validation.hpp"

#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/document/resolution.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvex::domain {
namespace {

using test_support::metres;
using test_support::vec;
using test_support::segments;
using Code = DomainErrorCode;
using D = ParameterDimension;

// 00000000-0000-4000-8000-<n in hex, 12 digits>
ObjectId id(unsigned n) {
    // The template's last group is twelve zero digits; the hex digits of n replace its tail. For
    // example, n = 0x101 gives "101", length 3, and the text ends "000000000101".
    std::string text = "00000000-0000-4000-8000-000000000000";
    char digits[16];
    // to_chars writes lowercase hex without leading zeros; a 16-byte buffer fits any value that
    // stays inside the twelve-digit group.
    const auto end = std::to_chars(digits, digits + sizeof digits, n, 16).ptr;
    const auto length = static_cast<std::size_t>(end - digits);
    text.replace(text.size() - length, length, digits, length);
    return parse_object_id(text).value();
}

// The built-in copper ID is every component's default material, and tests also reuse it as an ID
// that is already taken.
const ObjectId COPPER = new_builtin_copper().id;

// Persistent IDs of the sound document.
const ObjectId VERTICAL = id(0x101);
// IDs are grouped by kind: 0x1xx components, 0x2xx electrical objects, 0x3xx parameters, 0x4xx
// bindings, 0x5xx groups, 0x6xx materials. IDs ending in ff or fe never appear in the sound
// document, and tests use them as missing references.
const ObjectId RADIALS = id(0x102);
const ObjectId DIPOLE = id(0x103);
const ObjectId FEED = id(0x201);
const ObjectId LOAD = id(0x202);
const ObjectId JUNCTION = id(0x203);
const ObjectId LENGTH_PARAMETER = id(0x301);
const ObjectId ANGLE_PARAMETER = id(0x302);
const ObjectId RESISTANCE_PARAMETER = id(0x303);
const ObjectId FREQUENCY_PARAMETER = id(0x304);
const ObjectId TALL_PARAMETER = id(0x305);
const ObjectId LENGTH_BINDING = id(0x401);
const ObjectId GROUP = id(0x501);
const ObjectId CUSTOM = id(0x601);

// Every factory returns a shared pointer to a const component. The Vertical's Base and Top
// attachments are the ones the junction and parent tests rely on.
ComponentPtr vertical(ObjectId component_id, Vector3 position = vec(0, 0, 0)) {
    return std::make_shared<const VerticalComponent>(
        new_vertical_component(component_id, "Vertical", position, metres(10), metres(0.01), COPPER,
                               Rotation::identity(), true, true, segments())
            .value());
}

// The material argument lets tests point a Dipole at the absent ID 0x6ff, which triggers the
// missing-material check.
ComponentPtr dipole(ObjectId component_id, ObjectId material = COPPER) {
    return std::make_shared<const DipoleComponent>(
        new_dipole_component(component_id, "Dipole", vec(0, 0, 20), metres(10), metres(0.002), material,
                             DipoleGeometryMode::Straight, new_angle(2.0).value(), Rotation::identity(), segments())
            .value());
}

// Builds four radials. The optional parent is the named point the radial system attaches to, and
// checks 12.1 and 12.2 judge it. With four radials, the tests expect the label "Radial/4" to be
// refused.
ComponentPtr radials(ObjectId component_id, std::optional<NamedAttachmentReference> parent) {
    return std::make_shared<const RadialSystemComponent>(
        new_radial_system_component(component_id, "Radials", Transform{}, 4, metres(2), new_angle(0).value(),
                                    new_angle(0).value(), metres(0.002), COPPER, segments(), std::move(parent))
            .value());
}

// point_of gives the plain reference a radial system uses as its parent. named, below, gives the
// SemanticAttachment used by feeds, loads and junction members.
NamedAttachmentReference point_of(ObjectId component, std::string name) {
    return NamedAttachmentReference{component, new_attachment_name(std::move(name)).value()};
}

SemanticAttachment named(ObjectId component, std::string name) {
    return new_named_attachment_reference(component, std::move(name)).value();
}

// t is the normalized position along the labelled conductor; the tests use 0.0 and 0.5.
SemanticAttachment on(ObjectId component, std::string_view label, double t) {
    return new_normalized_conductor_location(component, label, t).value();
}

Parameter literal(ObjectId parameter_id, std::string name, D dimension, double value) {
    return new_parameter(parameter_id, std::move(name), dimension,
                         ParameterSource::SiValue{new_parameter_value(value, dimension).value()}, "")
        .value();
}

// The expression text is not evaluated here; validation evaluates it, so a dangling name such as
// "nowhere" is only caught there.
Parameter expression(ObjectId parameter_id, std::string name, D dimension, std::string text) {
    return new_parameter(parameter_id, std::move(name), dimension, ParameterSource::Expression{std::move(text)}, "")
        .value();
}

PropertyTarget object_target(ObjectId object) { return PropertyTarget{PropertyTarget::SemanticObject{object, {}}}; }

// Aggregate initialisation runs no checks, so a broken binding can be built freely and only
// validation judges it.
PropertyBinding binding(ObjectId binding_id, PropertyTarget target, std::string property, ObjectId parameter) {
    return PropertyBinding{binding_id, std::move(target), std::move(property), parameter};
}

FeedPoint feed(ObjectId feed_id, SemanticAttachment target) {
    return new_feed_point(feed_id, "Feed", true, std::move(target), new_voltage(1).value(), new_angle(0).value())
        .value();
}

LumpedLoad load(ObjectId load_id, SemanticAttachment target) {
    return new_lumped_load(load_id, "Load", true, std::move(target),
                           new_series_rlc_model(new_resistance(50).value(), {}, {}).value())
        .value();
}

ElectricalJunction junction(ObjectId junction_id, std::vector<SemanticAttachment> members) {
    return new_electrical_junction(junction_id, "Node", std::move(members)).value();
}

Material custom(ObjectId material_id, std::string name = "Brass") {
    return new_custom_material(material_id, std::move(name), new_conductivity(1.5e7).value()).value();
}

// A document that uses every kind of object: a Vertical with its ground
// radials grouped together, a Dipole fed at its centre, a load on the
// radiator, a junction between the Vertical's Base and the radials' Center,
// and parameters bound to a component, a load and the document.
AntennaDocument sound_document() {
    // Custom materials are appended after the catalog of the default document, which the "8" cases
    // require to begin with the built-ins.
    AntennaDocument d = new_default_document(DEFAULT_DISPLAY_UNITS);
    d.materials.push_back(custom(CUSTOM));
    d.components = {vertical(VERTICAL), radials(RADIALS, point_of(VERTICAL, "Base")), dipole(DIPOLE)};
    d.feed_points = {feed(FEED, named(DIPOLE, "Center"))};
    d.lumped_loads = {load(LOAD, on(VERTICAL, "Radiator", 0.5))};
    // The Vertical sits at the origin and the radials attach to its Base, so these two members
    // coincide within the 1 nm tolerance; moving either breaks the sound test.
    d.junctions = {junction(JUNCTION, {named(VERTICAL, "Base"), named(RADIALS, "Center")})};
    // "tall" refers to "len", so it evaluates to 20 m, and the Vertical's height binding takes
    // that value.
    d.parameters = {
        literal(LENGTH_PARAMETER, "len", D::Length, 10.0),
        literal(ANGLE_PARAMETER, "tilt", D::Angle, 0.5),
        literal(RESISTANCE_PARAMETER, "r", D::Resistance, 75.0),
        literal(FREQUENCY_PARAMETER, "f", D::Frequency, 14.1e6),
        expression(TALL_PARAMETER, "tall", D::Length, "len * 2"),
    };
    // Order matters. Breakages edit front(), the Dipole length binding, and back(), the Radial
    // System azimuth binding. For example, "6.5 load property" puts load.resistance on a Radial
    // System target.
    d.property_bindings = {
        binding(LENGTH_BINDING, object_target(DIPOLE), "dipole.totalLength", LENGTH_PARAMETER),
        binding(id(0x402), object_target(LOAD), "load.resistance", RESISTANCE_PARAMETER),
        binding(id(0x403), PropertyTarget{PropertyTarget::Document{}}, "simulation.activeFrequency",
                FREQUENCY_PARAMETER),
        binding(id(0x404), object_target(VERTICAL), "vertical.height", TALL_PARAMETER),
        binding(id(0x405), object_target(RADIALS), "radial.startAzimuth", ANGLE_PARAMETER),
    };
    // Grouping VERTICAL with RADIALS satisfies the rule that a grouped attached Radial System
    // shares a group with its parent.
    d.component_groups = {new_component_group(GROUP, "Ground Plane", {VERTICAL, RADIALS}).value()};
    return d;
}

using Breakage = std::function<void(AntennaDocument&)>;

// detail is an owning string because some cases copy it from a DomainError computed at run time.
struct Case {
    std::string_view step;
    Breakage breakage;
    Code code;
    std::string detail;
};

// ASSERT_FALSE returns only from this helper, so a loop that calls it goes on to the next case
// after a failure.
void expect_refused(const Status& s, Code code, std::string_view detail, std::string_view what) {
    ASSERT_FALSE(s) << what;
    EXPECT_EQ(s.error().code, code) << what << ": " << s.error().detail;
    EXPECT_EQ(s.error().detail, detail) << what;
}

TEST(Validation, SoundDocumentsPass) {
    // The default document alone must pass, which the refusal tests rely on when they start from
    // new_default_document.
    EXPECT_TRUE(validate_document(new_default_document(DEFAULT_DISPLAY_UNITS)));
    const auto sound = validate_document(sound_document());
    EXPECT_TRUE(sound) << sound.error().display();

    // The same property on two different Dipoles is two bindings, not one.
    AntennaDocument two_dipoles = sound_document();
    // The new Dipole has its own ID, so the duplicate-binding check keys on target and property
    // together.
    two_dipoles.components.push_back(dipole(id(0x104)));
    two_dipoles.property_bindings.push_back(
        binding(id(0x406), object_target(id(0x104)), "dipole.totalLength", LENGTH_PARAMETER));
    EXPECT_TRUE(validate_document(two_dipoles));

    // An attached Radial System outside every group needs nothing of its parent.
    AntennaDocument ungrouped = sound_document();
    // Without groups, check 7.3 has nothing to enforce.
    ungrouped.component_groups.clear();
    EXPECT_TRUE(validate_document(ungrouped));
}

// One broken document per check; each gets that check's message. Every
// breakage leaves the earlier checks satisfied.
TEST(Validation, EachCheckReportsItsOwnFailureInOrder) {
    // The expected outcome comes from the evaluator itself, so validate_document must pass the
    // evaluator's error through unchanged rather than rewrap it.
    const DomainError evaluation_error =
        evaluate_parameters(std::vector{expression(id(0x3ff), "lost", D::Length, "nowhere * 2")}).error();
    Material unconductive = custom(id(0x602));
    // A custom material without conductivity is refused by validate_material_catalog, and case "9
    // material" expects that same error.
    unconductive.conductivity.reset();
    const DomainError material_error = validate_material_catalog(unconductive).error();

    // Each size case copies an existing entry. The copies share IDs, so the limit check must run
    // before any duplicate check to produce these messages. Bindings are capped at 8192 and groups
    // at 10000.
    const Case cases[] = {
        {"1 components", [](AntennaDocument& d) { d.components.resize(10001, d.components.front()); },
         Code::GeneratedGeometryLimitExceeded, "Document component or material collection exceeds 10000 entries"},
        {"1 junctions", [](AntennaDocument& d) { d.junctions.resize(10001, d.junctions.front()); },
         Code::GeneratedGeometryLimitExceeded, "Document component or material collection exceeds 10000 entries"},
        {"2 bindings", [](AntennaDocument& d) { d.property_bindings.resize(8193, d.property_bindings.front()); },
         Code::ParameterResourceLimitExceeded, "Binding or Component Group collection exceeds its limit"},
        {"2 groups", [](AntennaDocument& d) { d.component_groups.resize(10001, d.component_groups.front()); },
         Code::ParameterResourceLimitExceeded, "Binding or Component Group collection exceeds its limit"},
        {"3 evaluation",
         [](AntennaDocument& d) { d.parameters.push_back(expression(id(0x3ff), "lost", D::Length, "nowhere * 2")); },
         evaluation_error.code, evaluation_error.detail},
        // Blamed on the parameter, although two materials share the ID as well.
        {"5 parameter ID",
         [](AntennaDocument& d) {
             // The parameter takes the built-in copper's ID, and a custom material also repeats
             // CUSTOM. The parameter error wins, so parameter IDs (5) are checked before material
             // IDs (9).
             d.parameters.push_back(literal(COPPER, "copper", D::Scalar, 1.0));
             d.materials.push_back(custom(CUSTOM, "Twin"));
         },
         Code::DuplicateObjectId, "Parameter ID collides with another persistent document object"},
        {"6.1 binding ID", [](AntennaDocument& d) { d.property_bindings.back().id = FEED; },
         Code::InvalidPropertyBinding, "Property Binding IDs, parameters and targets must be unique and reachable"},
        {"6.2 binding parameter", [](AntennaDocument& d) { d.property_bindings.back().parameter_id = id(0x3fe); },
         Code::InvalidPropertyBinding, "Property Binding IDs, parameters and targets must be unique and reachable"},
        {"6.3 bound twice",
         [](AntennaDocument& d) {
             // Same target and property as LENGTH_BINDING, with a different parameter.
             d.property_bindings.push_back(
                 binding(id(0x4ff), object_target(DIPOLE), "dipole.totalLength", TALL_PARAMETER));
         },
         Code::InvalidPropertyBinding, "Property Binding IDs, parameters and targets must be unique and reachable"},
        {"6.4 target", [](AntennaDocument& d) { d.property_bindings.back().target = object_target(FEED); },
         Code::InvalidPropertyBinding, "Property Binding semantic target does not exist"},
        {"6.5 bindable", [](AntennaDocument& d) { d.property_bindings.back().property_id = "dipole.diameter"; },
         Code::InvalidPropertyBinding, "Property target type or sub-element is invalid"},
        {"6.5 load property", [](AntennaDocument& d) { d.property_bindings.back().property_id = "load.resistance"; },
         Code::InvalidPropertyBinding, "Load property requires a Lumped Load target"},
        {"6.5 load as component",
         [](AntennaDocument& d) {
             // A Lumped Load's ID with a component property is refused as a missing component, so
             // component properties resolve only among components.
             d.property_bindings.back().target = object_target(LOAD);
             d.property_bindings.back().property_id = "wire.diameter";
         },
         Code::InvalidPropertyBinding, "Component target does not exist"},
        // The binding names the first component with the ID, a Vertical.
        {"6.5 first of a shared ID",
         [](AntennaDocument& d) {
             // The duplicate component ID is tolerated until 10.2. The binding check, which runs
             // earlier, resolves to the first component with that ID, the Vertical, so a Dipole
             // property is invalid on it.
             d.components.push_back(dipole(VERTICAL));
             d.property_bindings.back().target = object_target(VERTICAL);
             d.property_bindings.back().property_id = "dipole.diameter";
         },
         Code::InvalidPropertyBinding, "Property target type or sub-element is invalid"},
        {"6.6 dimension", [](AntennaDocument& d) { d.property_bindings.front().parameter_id = ANGLE_PARAMETER; },
         Code::InvalidPropertyBinding, "Property Binding dimension does not match its semantic property"},
        {"7.1 group ID", [](AntennaDocument& d) { d.component_groups.front().id = LENGTH_BINDING; },
         Code::DuplicateObjectId, "Group ID collides with document identity"},
        {"7.2 member is a load",
         [](AntennaDocument& d) { d.component_groups.push_back(new_component_group(id(0x502), "G", {LOAD}).value()); },
         Code::InvalidComponentGroup, "Groups require existing components and exclusive flat membership"},
        {"7.2 member of two groups",
         [](AntennaDocument& d) {
             d.component_groups.push_back(new_component_group(id(0x502), "G", {DIPOLE, VERTICAL}).value());
         },
         Code::InvalidComponentGroup, "Groups require existing components and exclusive flat membership"},
        {"7.2 member twice", [](AntennaDocument& d) { d.component_groups.front().member_ids.push_back(VERTICAL); },
         Code::InvalidComponentGroup, "Groups require existing components and exclusive flat membership"},
        {"7.3 parent outside",
         [](AntennaDocument& d) { d.component_groups.front().member_ids = {RADIALS, DIPOLE}; },
         Code::InvalidComponentGroup, "A grouped attached Radial System requires its parent in the same group"},
        {"8 built-ins",
         [](AntennaDocument& d) {
             // The renamed built-in is refused at step 8 even though the twin custom material
             // would fail later, at step 9.
             d.materials.front().name = "Kupfer";
             d.materials.push_back(custom(CUSTOM, "Twin"));
         },
         Code::InvalidMaterial, "Document material catalog must begin with the immutable built-ins"},
        {"8 too few", [](AntennaDocument& d) { d.materials.erase(d.materials.begin() + 2, d.materials.end()); },
         Code::InvalidMaterial, "Document material catalog must begin with the immutable built-ins"},
        {"9 material", [&](AntennaDocument& d) { d.materials.push_back(unconductive); }, material_error.code,
         material_error.detail},
        {"9 material ID", [](AntennaDocument& d) { d.materials.push_back(custom(CUSTOM, "Twin")); },
         Code::DuplicateObjectId, "Material ID collides with another persistent document object"},
        {"10.2 component ID", [](AntennaDocument& d) { d.components.push_back(dipole(CUSTOM)); },
         Code::DuplicateObjectId, "Component ID collides with another persistent document object"},
        {"10.2 component twice", [](AntennaDocument& d) { d.components.push_back(dipole(DIPOLE)); },
         Code::DuplicateObjectId, "Component ID collides with another persistent document object"},
        {"10.3 material", [](AntennaDocument& d) { d.components.push_back(dipole(id(0x104), id(0x6ff))); },
         Code::MaterialNotFound, "Conductive component references a missing document material"},
        // Blamed on the Feed Point: components come first.
        {"11 feed point", [](AntennaDocument& d) { d.feed_points.push_back(feed(DIPOLE, named(DIPOLE, "Center"))); },
         Code::DuplicateObjectId, "Feed Point ID collides with another persistent object"},
        {"11 load", [](AntennaDocument& d) { d.lumped_loads.push_back(load(FEED, named(DIPOLE, "Center"))); },
         Code::DuplicateObjectId, "Lumped Load ID collides with another persistent object"},
        {"11 junction",
         [](AntennaDocument& d) {
             // The ID collides with a material; the members are themselves valid and coincide at
             // the Dipole's centre.
             d.junctions.push_back(junction(CUSTOM, {named(DIPOLE, "Center"), on(DIPOLE, "LeftLeg", 0.0)}));
         },
         Code::DuplicateObjectId, "Electrical Junction ID collides with another persistent object"},
        {"12.1 missing parent",
         [](AntennaDocument& d) { d.components.push_back(radials(id(0x104), point_of(id(0x1ff), "Base"))); },
         Code::InvalidComponentReference, "Component references a missing or self-owned semantic component"},
        {"12.1 own parent",
         [](AntennaDocument& d) { d.components.push_back(radials(id(0x104), point_of(id(0x104), "Center"))); },
         Code::InvalidComponentReference, "Component references a missing or self-owned semantic component"},
        {"12.2 radial parent",
         [](AntennaDocument& d) { d.components.push_back(radials(id(0x104), point_of(RADIALS, "Center"))); },
         Code::InvalidComponentReference, "Radial-to-radial parenting is not supported"},
        {"12.2 parent name",
         [](AntennaDocument& d) { d.components.push_back(radials(id(0x104), point_of(VERTICAL, "Middle"))); },
         Code::UnsupportedAttachment, "Vertical supports only Base and Top attachments"},
        {"13 feed target", [](AntennaDocument& d) { d.feed_points.front().target = named(id(0x1ff), "Center"); },
         Code::AttachmentTargetNotFound, "Attachment target component was not found"},
        {"14 load target", [](AntennaDocument& d) { d.lumped_loads.front().target = on(VERTICAL, "Radiatr", 0.5); },
         Code::AttachmentTargetNotFound, "Component does not expose the requested conductor sub-element"},
        {"15 junction member",
         [](AntennaDocument& d) { d.junctions.front().members.back() = on(RADIALS, "Radial/4", 0.0); },
         Code::AttachmentTargetNotFound, "Component does not expose the requested conductor sub-element"},
        {"15 coincidence", [](AntennaDocument& d) { d.junctions.front().members.back() = named(VERTICAL, "Top"); },
         Code::JunctionPositionMismatch, "Junction members do not coincide within the 1 nm tolerance"},
        // Every member resolves before coincidence is judged: the last
        // member's failure beats the second member's distance.
        {"15 members before coincidence",
         [](AntennaDocument& d) {
             d.junctions.front().members = {named(VERTICAL, "Base"), named(VERTICAL, "Top"),
                                            on(RADIALS, "Radial/4", 0.0)};
         },
         Code::AttachmentTargetNotFound, "Component does not expose the requested conductor sub-element"},
    };
    // Each case starts from a fresh sound document, so breakages never accumulate.
    for (const auto& c : cases) {
        AntennaDocument d = sound_document();
        c.breakage(d);
        expect_refused(validate_document(d), c.code, c.detail, c.step);
    }
}

// 10000 entries pass the size check (the copies then collide in a later
// check); 8192 bindings likewise.
TEST(Validation, SizeLimitsAreInclusive) {
    AntennaDocument d = sound_document();
    // Copies of back(), the Dipole, take the count to exactly 10000.
    d.components.resize(10000, d.components.back());
    expect_refused(validate_document(d), Code::DuplicateObjectId,
                   "Component ID collides with another persistent document object", "10000 components");
    d = sound_document();
    // Copies of the azimuth binding repeat its ID, so the failure moves to 6.1.
    d.property_bindings.resize(8192, d.property_bindings.back());
    expect_refused(validate_document(d), Code::InvalidPropertyBinding,
                   "Property Binding IDs, parameters and targets must be unique and reachable", "8192 bindings");
}

// Every parameter is evaluated once per validation; the outcome is that of
// evaluating each bound parameter by its name.
TEST(Validation, BoundExpressionsAreJudgedByTheirEvaluatedDimension) {
    AntennaDocument d = sound_document();
    // "tall" is declared a length but an expression's value decides.
    d.parameters.back() = expression(TALL_PARAMETER, "tall", D::Length, "len * 2");
    EXPECT_EQ(evaluate_parameter_by_name(d.parameters, "tall").value().dimension(), D::Length);
    EXPECT_TRUE(validate_document(d));

    d.parameters.push_back(expression(id(0x306), "ratio", D::Scalar, "len / len"));
    // len / len evaluates to a scalar, and vertical.diameter is a length property, so validation
    // refuses the binding.
    d.property_bindings.push_back(binding(id(0x406), object_target(VERTICAL), "vertical.diameter", id(0x306)));
    EXPECT_EQ(evaluate_parameter_by_name(d.parameters, "ratio").value().dimension(), D::Scalar);
    expect_refused(validate_document(d), Code::InvalidPropertyBinding,
                   "Property Binding dimension does not match its semantic property", "scalar on a length");
}

TEST(Validation, BuildFromPartsStartsAtRevisionZero) {
    const AntennaDocument source = sound_document();
    // Copies every field of the document except the revision fields, which
    // build_document_from_parts sets itself.
    const auto parts_of = [](const AntennaDocument& d) {
        return DocumentParts{d.name,           d.description, d.display_units,   d.visual_ground_plane_visible,
                             d.simulation,     d.materials,   d.components,      d.feed_points,
                             d.lumped_loads,   d.junctions,   d.parameters,      d.property_bindings,
                             d.component_groups};
    };
    const auto built = build_document_from_parts(parts_of(source));
    ASSERT_TRUE(built) << built.error().display();
    EXPECT_EQ(built->revision, 0u);
    EXPECT_EQ(built->revision_source, RevisionSource::Created);
    EXPECT_EQ(built->components, source.components);
    EXPECT_EQ(built->property_bindings, source.property_bindings);
    EXPECT_EQ(built->junctions, source.junctions);

    DocumentParts broken = parts_of(source);
    // The parts are validated while being built, so a missing feed target is refused with the same
    // detail validate_document gives.
    broken.feed_points.front().target = named(id(0x1ff), "Center");
    const auto refused = build_document_from_parts(std::move(broken));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().detail, "Attachment target component was not found");
}

TEST(Validation, ValidatedCopiesLeaveTheSourceAlone) {
    AntennaDocument source = sound_document();
    source.revision = 7;
    source.revision_source = RevisionSource::Edit;

    // Replaces the feeds, loads and junctions together. Dropping the junctions is allowed, and the
    // revision 7 carries over.
    const auto rewired = copy_document_with_electrical_objects(source, {feed(FEED, on(DIPOLE, "RightLeg", 0.0))},
                                                               source.lumped_loads, {});
    ASSERT_TRUE(rewired) << rewired.error().display();
    EXPECT_EQ(rewired->feed_points.front().target, on(DIPOLE, "RightLeg", 0.0));
    EXPECT_TRUE(rewired->junctions.empty());
    EXPECT_EQ(rewired->revision, 7u);
    EXPECT_EQ(source.feed_points.front().target, named(DIPOLE, "Center"));
    EXPECT_EQ(source.junctions.size(), 1u);

    // The load's binding still names the load, which the copy no longer has.
    const auto orphaned = copy_document_with_electrical_objects(source, source.feed_points, {}, source.junctions);
    ASSERT_FALSE(orphaned);
    EXPECT_EQ(orphaned.error().detail, "Property Binding semantic target does not exist");

    // Clearing parameters, bindings and groups together leaves nothing unreachable.
    const auto unbound = copy_document_with_parameters(source, {}, {}, {});
    ASSERT_TRUE(unbound) << unbound.error().display();
    EXPECT_TRUE(unbound->parameters.empty() && unbound->property_bindings.empty() &&
                unbound->component_groups.empty());
    EXPECT_EQ(source.parameters.size(), 5u);

    // Keeping the bindings without their parameters makes every binding's parameter unreachable.
    const auto unreachable = copy_document_with_parameters(source, {}, source.property_bindings, {});
    ASSERT_FALSE(unreachable);
    EXPECT_EQ(unreachable.error().detail, "Property Binding IDs, parameters and targets must be unique and reachable");
}

TEST(Validation, InsertComponentChecksInOrder) {
    const AntennaDocument d = sound_document();
    EXPECT_TRUE(insert_component(d, *dipole(id(0x104))));
    // A Dipole's Center is an accepted parent, so parents are not limited to Verticals.
    EXPECT_TRUE(insert_component(d, *radials(id(0x104), point_of(DIPOLE, "Center"))));

    AntennaDocument full = d;
    // The full document's copies share IDs, yet the limit is reported, so insert_component checks
    // size first, with its own wording.
    full.components.resize(10000, full.components.front());
    expect_refused(insert_component(full, *dipole(id(0x104))), Code::GeneratedGeometryLimitExceeded,
                   "Document cannot contain more than 10000 semantic components", "full");

    // Every kind of persistent object lends its ID to a collision.
    for (const ObjectId taken : {DIPOLE, COPPER, FEED, LOAD, JUNCTION, ANGLE_PARAMETER, LENGTH_BINDING, GROUP})
        expect_refused(insert_component(d, *dipole(taken, id(0x6ff))), Code::DuplicateObjectId,
                       "Component ID collides with another persistent document object", taken.to_string());

    struct Insert { std::string_view what; ComponentPtr component; Code code; std::string_view detail; };
    const Insert cases[] = {
        {"material", dipole(id(0x104), id(0x6ff)), Code::MaterialNotFound,
         "Conductive component references a missing document material"},
        {"missing parent", radials(id(0x104), point_of(id(0x1ff), "Base")), Code::InvalidComponentReference,
         "Component references a missing or self-owned semantic component"},
        {"own parent", radials(id(0x104), point_of(id(0x104), "Center")), Code::InvalidComponentReference,
         "Component references a missing or self-owned semantic component"},
        {"radial parent", radials(id(0x104), point_of(RADIALS, "Center")), Code::InvalidComponentReference,
         "Radial-to-radial parenting is not supported"},
        {"parent name", radials(id(0x104), point_of(DIPOLE, "Base")), Code::UnsupportedAttachment,
         "Dipole supports only Center, LeftEnd and RightEnd attachments"},
    };
    for (const auto& c : cases)
        expect_refused(insert_component(d, *c.component), c.code, c.detail, c.what);
}

TEST(Validation, AddCustomMaterialChecksInOrder) {
    const AntennaDocument d = sound_document();
    EXPECT_TRUE(add_custom_material(d, custom(id(0x602))));

    AntennaDocument full = d;
    // Copies of back() repeat CUSTOM, yet the limit is reported first.
    full.materials.resize(10000, full.materials.back());
    expect_refused(add_custom_material(full, custom(id(0x602))), Code::GeneratedGeometryLimitExceeded,
                   "Document cannot contain more than 10000 materials", "full");

    Material unconductive = custom(id(0x602));
    unconductive.conductivity.reset();
    const DomainError material_error = validate_material_catalog(unconductive).error();
    expect_refused(add_custom_material(d, unconductive), material_error.code, material_error.detail, "invalid");

    // A faithful copy of a built-in passes the material check, then is refused.
    expect_refused(add_custom_material(d, new_builtin_copper()), Code::InvalidMaterial,
                   "Only custom materials may be added to the catalog", "built-in copy");

    // Even CUSTOM itself counts as taken, so a material cannot be added twice.
    for (const ObjectId taken : {CUSTOM, DIPOLE, FEED, LOAD, JUNCTION, ANGLE_PARAMETER, LENGTH_BINDING, GROUP})
        expect_refused(add_custom_material(d, custom(taken)), Code::DuplicateObjectId,
                       "Material ID collides with another persistent document object", taken.to_string());
}

TEST(Validation, RadialCycleIsRefused) {
    AntennaDocument d = new_default_document(DEFAULT_DISPLAY_UNITS);
    // Each radial system names the other as parent; it is refused as radial-to-radial parenting,
    // which also covers the cycle.
    d.components = {radials(id(0x104), point_of(id(0x105), "Center")),
                    radials(id(0x105), point_of(id(0x104), "Center"))};
    expect_refused(validate_document(d), Code::InvalidComponentReference,
                   "Radial-to-radial parenting is not supported", "two-radial cycle");
}

}  // namespace
}  // namespace orvex::domain
