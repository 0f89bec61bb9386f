/*
 * Tests attachment resolution: turning a semantic attachment into a world point. An attachment is
 * either a named point of a component or a normalized position along a labelled conductor. Radial
 * wire endpoints and junction positions are covered as well. every_type builds one document that
 * holds one of each component type, with fixed ids and placements. Expected points are either
 * worked out by hand from those placements or taken from the component's own geometry functions,
 * so the tests check dispatch and label parsing rather than re-deriving each shape. Errors are
 * checked by code and exact detail, and several cases confirm that resolving through a
 * ComponentIndex built from the document gives the same result as resolving from the document.
 */
#include "orvex/domain/document/resolution.hpp"

#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/components/loop_components.hpp"
#include "orvex/domain/components/yagi.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace orvex::domain {
namespace {

using test_support::id_of;
using test_support::metres;
using test_support::vec;
using test_support::pt;
using test_support::segments;
using test_support::copper;
using test_support::radians;
using test_support::share;

// Shared detail for every conductor label that names no conductor of the target component.
constexpr std::string_view NO_SUCH_CONDUCTOR = "Component does not expose the requested conductor sub-element";

// A pure translation: local points are shifted by (x, y, z) without turning.
Transform at(double x, double y, double z) { return Transform{Rotation::identity(), vec(x, y, z)}; }
// A quarter turn about Z: local +X becomes world +Y.
Rotation quarter_turn() { return new_rotation(0, -1, 0, 1, 0, 0, 0, 0, 1).value(); }

// Fixed ids let the tests build labels that embed an id, such as Element/<id>/... or
// Matching/Tap/<id>.
const ObjectId WIRE = id_of("00000000-0000-4000-8000-0000000000a1");
const ObjectId VERTICAL = id_of("00000000-0000-4000-8000-0000000000a2");
const ObjectId DIPOLE = id_of("00000000-0000-4000-8000-0000000000a3");
const ObjectId RADIALS = id_of("00000000-0000-4000-8000-0000000000a4");
const ObjectId DELTA = id_of("00000000-0000-4000-8000-0000000000a5");
const ObjectId QUAD = id_of("00000000-0000-4000-8000-0000000000a6");
const ObjectId QUAD_ARRAY = id_of("00000000-0000-4000-8000-0000000000a7");
const ObjectId SPLIT_YAGI = id_of("00000000-0000-4000-8000-0000000000a8");
const ObjectId GAMMA_YAGI = id_of("00000000-0000-4000-8000-0000000000a9");
const ObjectId LOAD = id_of("00000000-0000-4000-8000-0000000000b1");

// Ids of sub-elements inside the quad array, the two Yagis and the Gamma match. These are not
// components.
const ObjectId ARRAY_REFLECTOR = id_of("00000000-0000-4000-8000-00000000c0a1");
const ObjectId ARRAY_DRIVEN = id_of("00000000-0000-4000-8000-00000000c0a2");
const ObjectId REFLECTOR = id_of("00000000-0000-4000-8000-00000000d0a1");
const ObjectId DRIVEN = id_of("00000000-0000-4000-8000-00000000d0a2");
const ObjectId DIRECTOR = id_of("00000000-0000-4000-8000-00000000d0a3");
const ObjectId ROD = id_of("00000000-0000-4000-8000-00000000e0a1");
const ObjectId TAP = id_of("00000000-0000-4000-8000-00000000e0a2");
const ObjectId SERIES = id_of("00000000-0000-4000-8000-00000000e0a3");
const ObjectId INPUT = id_of("00000000-0000-4000-8000-00000000e0a4");

// The local start and end are moved by the placement. WIRE at (1,0,0) running from (0,0,0) to
// (0,0,2) therefore gives Start (1,0,0) and End (1,0,2).
ComponentPtr wire(ObjectId id, const Transform& placement, Point3 start, Point3 end) {
    return share(new_local_straight_wire_component(id, "Wire", true, true, placement, copper(), segments(), start,
                                                   end, metres(0.002)));
}

// Height 10 m: VERTICAL based at (1,2,0) has its Top at (1,2,10).
ComponentPtr vertical(ObjectId id, Vector3 position, const Rotation& rotation = Rotation::identity()) {
    return share(new_vertical_component(id, "Vertical", position, metres(10), metres(0.01), copper(), rotation,
                                        true, true, segments()));
}

// Four radials of 2 m by default. With a parent, the Center is taken from the parent's named point
// rather than from this placement.
ComponentPtr radials(ObjectId id, const Transform& placement, std::optional<NamedAttachmentReference> parent,
                     std::uint32_t count = 4) {
    return share(new_radial_system_component(id, "Radials", placement, count, metres(2), radians(0), radians(0),
                                             metres(0.002), copper(), segments(), std::move(parent)));
}

NamedAttachmentReference parent_at(ObjectId component, std::string name) {
    return NamedAttachmentReference{component, new_attachment_name(std::move(name)).value()};
}

// Builds one diameter section of 0.01 m per listed half-length. The boom value places the element
// along +Y: the Director at 1.0 lies on y = 1.
YagiElement element(ObjectId id, ElementRole role, YagiElementGeometry geometry, double boom,
                    std::vector<double> half_lengths) {
    std::vector<YagiDiameterSection> profile;
    for (const double half : half_lengths)
        profile.push_back(new_yagi_diameter_section(metres(half), metres(0.01)).value());
    return new_yagi_element(id, "Element", role, geometry, metres(boom), std::move(profile)).value();
}

// Reflector, a split Driven with a stepped profile (1 m + 2 m a side) and a director.
ComponentPtr split_yagi() {
    std::vector<YagiElement> elements{
        element(REFLECTOR, ElementRole::Reflector, YagiElementGeometry::LinearRod, -1.0, {2.5}),
        element(DRIVEN, ElementRole::Driven, YagiElementGeometry::SplitDipole, 0.0, {1.0, 2.0}),
        element(DIRECTOR, ElementRole::Director, YagiElementGeometry::LinearRod, 1.0, {1.5}),
    };
    return share(new_yagi_component(SPLIT_YAGI, "Yagi", vec(0, 0, 5), Rotation::identity(), std::move(elements),
                                    YagiMatchingSystem{}, copper(), segments()));
}

// A continuous Driven of 5 m fed through a Gamma match tapped at +0.5 m.
ComponentPtr gamma_yagi() {
    std::vector<YagiElement> elements{
        element(REFLECTOR, ElementRole::Reflector, YagiElementGeometry::LinearRod, -1.0, {2.6}),
        element(DRIVEN, ElementRole::Driven, YagiElementGeometry::ContinuousLinear, 0.0, {2.5}),
    };
    // Fields are positional, so their order must follow the declaration of YagiMatchingValues.
    const YagiMatchingValues values{ROD,         TAP,        SERIES,      INPUT, std::nullopt,
                                    metres(0.4), metres(0.05), metres(0.005), metres(0.5),
                                    new_capacitance(1e-10).value(), std::nullopt};
    auto matching = validate_yagi_matching(MatchingKind::Gamma, values).value();
    return share(new_yagi_component(GAMMA_YAGI, "Gamma Yagi", vec(0, 0, 5), Rotation::identity(),
                                    std::move(elements), std::move(matching), copper(), segments()));
}

// Centre at height 10 and driven side of 2 m: the driven element's Top resolves to (0,0,11), one
// half-side above the centre.
ComponentPtr quad_array() {
    std::vector<LoopArrayElement> elements{
        new_loop_array_element(ARRAY_REFLECTOR, "Reflector", ElementRole::Reflector, metres(-2), metres(2.2),
                               metres(2.2), metres(0.002))
            .value(),
        new_loop_array_element(ARRAY_DRIVEN, "Driven", ElementRole::Driven, metres(0), metres(2), metres(2),
                               metres(0.002))
            .value(),
    };
    return share(new_loop_array_component(QUAD_ARRAY, "Quad Array", LoopShape::Quad, vec(0, 0, 10),
                                          std::move(elements), copper(), Rotation::identity(), segments()));
}

// One of every component type.
AntennaDocument every_type() {
    // Order matters: RadialEndpointsFollowTheParent erases index 1, expecting the Vertical there.
    AntennaDocument d = new_default_document(DEFAULT_DISPLAY_UNITS);
    d.components = {
        wire(WIRE, at(1, 0, 0), pt(0, 0, 0), pt(0, 0, 2)),
        vertical(VERTICAL, vec(1, 2, 0), quarter_turn()),
        share(new_dipole_component(DIPOLE, "Dipole", vec(0, 0, 10), metres(10), metres(0.002), copper(),
                                   DipoleGeometryMode::Straight, radians(2.0), Rotation::identity(), segments())),
        radials(RADIALS, at(100, 100, 100), parent_at(VERTICAL, "Base")),
        share(new_loop_component(DELTA, "Delta", LoopShape::Delta, vec(0, 5, 0), metres(2), metres(2),
                                 metres(0.002), copper(), Rotation::identity(), segments())),
        share(new_loop_component(QUAD, "Quad", LoopShape::Quad, vec(0, 10, 0), metres(2), metres(2),
                                 metres(0.002), copper(), Rotation::identity(), segments())),
        quad_array(),
        split_yagi(),
        gamma_yagi(),
    };
    return d;
}

// Both builders unwrap with value(). The position is the normalized distance along a conductor,
// with 0 at its start and 1 at its end.
SemanticAttachment named(ObjectId component, std::string name) {
    return new_named_attachment_reference(component, std::move(name)).value();
}

SemanticAttachment on(ObjectId component, std::string_view label, double position) {
    return new_normalized_conductor_location(component, label, position).value();
}

// The id must appear exactly as to_string writes it; an upper-cased copy is refused in
// MisspeltOrForeignLabelsNameNoConductor.
std::string element_label(const ObjectId& id, std::string_view rest) {
    return "Element/" + id.to_string() + "/" + std::string{rest};
}

template <class T>
const T& component_of(const AntennaDocument& d, const ObjectId& id) {
    return *find_component_by_id(d, id)->as_any().get<T>();
}

// ASSERT first, so that a failure prints the detail and the axes are never read from an error.
// Each axis is compared within 1e-12.
void expect_point(const Result<Point3>& r, const Point3& expected, std::string_view what) {
    ASSERT_TRUE(r) << what << ": " << r.error().detail;
    EXPECT_NEAR(r->x(), expected.x(), 1e-12) << what;
    EXPECT_NEAR(r->y(), expected.y(), 1e-12) << what;
    EXPECT_NEAR(r->z(), expected.z(), 1e-12) << what;
}

void expect_error(const Result<Point3>& r, DomainErrorCode code, std::string_view detail, std::string_view what) {
    ASSERT_FALSE(r) << what;
    EXPECT_EQ(r.error().code, code) << what;
    EXPECT_EQ(r.error().detail, detail) << what;
}

// Linear interpolation: t = 0 gives a and t = 1 gives b. It expresses expected points partway
// along a loop side or rod.
Point3 between(const Point3& a, const Point3& b, double t) {
    return pt(a.x() + t * (b.x() - a.x()), a.y() + t * (b.y() - a.y()), a.z() + t * (b.z() - a.z()));
}

TEST(Resolution, TargetMustBeAComponent) {
    AntennaDocument d = every_type();
    // The load has an id of its own, but only components are searched, so addressing it fails like
    // an unknown id.
    d.lumped_loads.push_back(LumpedLoad{LOAD, "Load", true, named(WIRE, "Start"),
                                        new_series_rlc_model(new_resistance(50).value(), {}, {}).value()});
    for (const auto& attachment : {named(LOAD, "Start"), on(LOAD, "Wire", 0.5)})
        expect_error(resolve_attachment_position(d, attachment), DomainErrorCode::AttachmentTargetNotFound,
                     "Attachment target component was not found", "a Lumped Load is no component");
    // The named-only entry point reports the same code with its own wording.
    expect_error(resolve_named_attachment(d, parent_at(LOAD, "Base")), DomainErrorCode::AttachmentTargetNotFound,
                 "Named attachment target component was not found", "named lookup");
}

TEST(Resolution, NamedPointsOfEveryType) {
    const AntennaDocument d = every_type();
    const auto& delta = component_of<LoopComponent>(d, DELTA);
    const auto& yagi = component_of<YagiComponent>(d, SPLIT_YAGI);
    const auto& gamma = component_of<YagiComponent>(d, GAMMA_YAGI);
    struct Case { SemanticAttachment attachment; Point3 expected; };
    // Dipole of 10 m centred at (0,0,10): RightEnd lies 5 m along +X at (5,0,10).
    const Case cases[] = {
        {named(WIRE, "Start"), pt(1, 0, 0)},
        {named(WIRE, "End"), pt(1, 0, 2)},
        {named(VERTICAL, "Base"), pt(1, 2, 0)},
        {named(VERTICAL, "Top"), pt(1, 2, 10)},
        {named(DIPOLE, "Center"), pt(0, 0, 10)},
        {named(DIPOLE, "RightEnd"), pt(5, 0, 10)},
        // A Radial System's Center is its parent's point; its own translation plays no part.
        {named(RADIALS, "Center"), pt(1, 2, 0)},
        {named(DELTA, "Apex"), loop_attachment_point(delta, LoopPoint::Top).value()},
        {named(QUAD_ARRAY, element_label(ARRAY_DRIVEN, "Top")), pt(0, 0, 11)},
        {named(SPLIT_YAGI, element_label(DIRECTOR, "Center")), yagi_element_center_point(yagi, DIRECTOR).value()},
        {named(GAMMA_YAGI, "Matching/Input/" + INPUT.to_string() + "/Feed"),
         build_yagi_matching_geometry(gamma).value().input_point},
    };
    for (const auto& c : cases) {
        // Every case is a named attachment, so std::get finds an AttachmentName, and its text
        // labels any failure.
        const auto& name = std::get<AttachmentName>(c.attachment.location).text();
        expect_point(resolve_attachment_position(d, c.attachment), c.expected, name);
    }
}

TEST(Resolution, NamedPointErrorsComeFromTheComponentOrTheRadialRule) {
    const ObjectId free_radials = id_of("00000000-0000-4000-8000-0000000000f1");
    AntennaDocument d = every_type();
    // Without a parent, a Radial System's Center is its own placement origin, (3,4,5).
    d.components.push_back(radials(free_radials, at(3, 4, 5), std::nullopt));
    expect_point(resolve_attachment_position(d, named(free_radials, "Center")), pt(3, 4, 5),
                 "no parent: the placement origin");
    struct Case { SemanticAttachment attachment; DomainErrorCode code; std::string_view detail; };
    // Named points are matched case-sensitively, so "center" is refused. Unsupported names keep
    // the component's own wording.
    const Case cases[] = {
        {named(RADIALS, "Top"), DomainErrorCode::UnsupportedAttachment,
         "Radial System supports only the Center attachment"},
        {named(free_radials, "center"), DomainErrorCode::UnsupportedAttachment,
         "Radial System supports only the Center attachment"},
        {named(DIPOLE, "Top"), DomainErrorCode::UnsupportedAttachment,
         "Dipole supports only Center, LeftEnd and RightEnd attachments"},
        {named(GAMMA_YAGI, element_label(DRIVEN, "Center")), DomainErrorCode::UnsupportedAttachment,
         "Yagi attachment is not supported by this topology"},
    };
    for (const auto& c : cases)
        expect_error(resolve_attachment_position(d, c.attachment), c.code, c.detail,
                     std::get<AttachmentName>(c.attachment.location).text());
}

TEST(Resolution, ConductorsOfEveryType) {
    const AntennaDocument d = every_type();
    const auto& delta = component_of<LoopComponent>(d, DELTA);
    const auto& quad = component_of<LoopComponent>(d, QUAD);
    const auto& array = component_of<LoopArrayComponent>(d, QUAD_ARRAY);
    const auto& yagi = component_of<YagiComponent>(d, SPLIT_YAGI);
    const auto& gamma = component_of<YagiComponent>(d, GAMMA_YAGI);
    const auto corner = [](const LoopComponent& loop, LoopPoint p) { return loop_attachment_point(loop, p).value(); };
    const auto array_corner = [&](LoopPoint p) {
        return loop_array_element_attachment_point(array, ARRAY_REFLECTOR, p).value();
    };
    // Expected values come from the Yagi and loop geometry functions, so these cases only check
    // that labels map to the right conductor and direction.
    const auto yagi_tips = yagi_element_end_points(yagi, REFLECTOR).value();
    const auto right_section = yagi_section_boundary_point(yagi, DRIVEN, YagiSide::Right, 1).value();
    const auto matching = build_yagi_matching_geometry(gamma).value();

    struct Case { ObjectId component; std::string label; double t; Point3 expected; };
    // Legs run from the centre outward: LeftLeg at t=1 is (-5,0,10). Adjacent loop sides share
    // corners, so LeftToTop at 1 and TopToRight at 0 both give Top.
    const Case cases[] = {
        {WIRE, "Wire", 0.25, pt(1, 0, 0.5)},
        // The Vertical is turned a quarter about Z, which leaves its radiator upright.
        {VERTICAL, "Radiator", 0.5, pt(1, 2, 5)},
        {DIPOLE, "LeftLeg", 1.0, pt(-5, 0, 10)},
        {DIPOLE, "RightLeg", 0.5, pt(2.5, 0, 10)},
        // Radial 1 of 4 points along local +Y from the parent's Base.
        {RADIALS, "Radial/1", 1.0, pt(1, 4, 0)},
        {RADIALS, "Radial/0", 0.5, pt(2, 2, 0)},
        {DELTA, "FeedToLeft", 0.0, corner(delta, LoopPoint::Feed)},
        {DELTA, "LeftToApex", 0.5, between(corner(delta, LoopPoint::Left), corner(delta, LoopPoint::Top), 0.5)},
        {DELTA, "ApexToRight", 1.0, corner(delta, LoopPoint::Right)},
        {DELTA, "RightToFeed", 1.0, corner(delta, LoopPoint::Feed)},
        {QUAD, "LeftToTop", 1.0, corner(quad, LoopPoint::Top)},
        {QUAD, "TopToRight", 0.0, corner(quad, LoopPoint::Top)},
        {QUAD_ARRAY, element_label(ARRAY_REFLECTOR, "RightToFeed"), 0.0, array_corner(LoopPoint::Right)},
        {QUAD_ARRAY, element_label(ARRAY_REFLECTOR, "FeedToLeft"), 1.0, array_corner(LoopPoint::Left)},
        {SPLIT_YAGI, element_label(REFLECTOR, "Rod"), 0.5, between(yagi_tips.first, yagi_tips.second, 0.5)},
        {SPLIT_YAGI, element_label(DRIVEN, "LeftLeg"), 1.0, pt(-3, 0, 5)},
        {SPLIT_YAGI, element_label(DRIVEN, "RightLeg"), 0.0, pt(0, 0, 5)},
        {SPLIT_YAGI, element_label(DRIVEN, "LeftSection/1"), 0.0, pt(-1, 0, 5)},
        {SPLIT_YAGI, element_label(DRIVEN, "RightSection/1"), 1.0, right_section.second},
        {SPLIT_YAGI, element_label(DIRECTOR, "LeftSection/0"), 1.0, pt(-1.5, 1, 5)},
        {GAMMA_YAGI, "Matching/Rod/" + ROD.to_string(), 0.0, matching.rod_start},
        {GAMMA_YAGI, "Matching/Tap/" + TAP.to_string(), 1.0, matching.tap_point},
        {GAMMA_YAGI, "Matching/Tap/" + TAP.to_string(), 0.0, matching.rod_end},
    };
    for (const auto& c : cases)
        expect_point(resolve_attachment_position(d, on(c.component, c.label, c.t)), c.expected, c.label);
}

TEST(Resolution, MisspeltOrForeignLabelsNameNoConductor) {
    const AntennaDocument d = every_type();
    std::string upper_driven = ARRAY_DRIVEN.to_string();
    for (char& c : upper_driven)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string unknown = id_of("00000000-0000-4000-8000-00000000ffff").to_string();

    struct Case { ObjectId component; std::string label; };
    // Labels must match exactly, with no trimming or case folding. A radial index must be plain
    // decimal with no sign or leading zero, below the count of 4, and a number too large to hold
    // is refused. Delta sides use Apex and Quad sides use Top. Loop-array sides need the
    // Element/<id>/ prefix. The single-section Director has no section 1. Input names a point, not
    // a conductor.
    const Case cases[] = {
        {WIRE, "wire"},
        {WIRE, "LeftLeg"},
        {VERTICAL, "Radiator "},
        {DIPOLE, "Wire"},
        {RADIALS, "Radial/4"},
        {RADIALS, "Radial/03"},
        {RADIALS, "Radial/"},
        {RADIALS, "Radial/+1"},
        {RADIALS, "Radial/99999999999999999999999"},
        {DELTA, "LeftToTop"},
        {DELTA, "TopToRight"},
        {QUAD, "LeftToApex"},
        {QUAD, "ApexToRight"},
        {QUAD_ARRAY, "Element/" + upper_driven + "/FeedToLeft"},
        {QUAD_ARRAY, "Element/" + unknown + "/FeedToLeft"},
        {QUAD_ARRAY, element_label(ARRAY_DRIVEN, "LeftToApex")},
        {QUAD_ARRAY, "FeedToLeft"},
        {SPLIT_YAGI, element_label(DIRECTOR, "LeftSection/1")},
        {SPLIT_YAGI, element_label(DRIVEN, "LeftSection/01")},
        {SPLIT_YAGI, element_label(DRIVEN, "Rod ")},
        // Legs belong to the Driven element only.
        {SPLIT_YAGI, element_label(DIRECTOR, "LeftLeg")},
        // Without matching values there is no rod or tap.
        {SPLIT_YAGI, "Matching/Tap/" + TAP.to_string()},
        {GAMMA_YAGI, "Matching/Tap/" + ROD.to_string()},
        {GAMMA_YAGI, "Matching/Input/" + INPUT.to_string()},
    };
    for (const auto& c : cases)
        expect_error(resolve_attachment_position(d, on(c.component, c.label, 0.5)),
                     DomainErrorCode::AttachmentTargetNotFound, NO_SUCH_CONDUCTOR, c.label);
}

TEST(Resolution, ErrorsOfTheConductorOperationsPassThrough) {
    const AntennaDocument d = every_type();
    // Here the label is recognised but the Yagi's own operation refuses it. That code and detail
    // reach the caller unchanged, instead of becoming NO_SUCH_CONDUCTOR.
    expect_error(resolve_attachment_position(d, on(GAMMA_YAGI, element_label(DRIVEN, "LeftLeg"), 0.5)),
                 DomainErrorCode::InvalidComponent, "Driven legs exist only for split-driven Yagis",
                 "a continuous Driven has no legs");
}

TEST(Resolution, RadialEndpointsFollowTheParent) {
    const AntennaDocument d = every_type();
    const auto& fan = component_of<RadialSystemComponent>(d, RADIALS);
    // Radial 2 of 4 points along -X: from the centre (1,2,0), a tip 2 m away gives (-1,2,0).
    const auto ends = radial_wire_endpoints(fan, 2, d);
    ASSERT_TRUE(ends);
    expect_point(ends->first, pt(1, 2, 0), "center");
    expect_point(ends->second, pt(-1, 2, 0), "tip along -X");

    // Index 4 equals the count of 4 and is refused.
    const auto past_count = radial_wire_endpoints(fan, 4, d);
    ASSERT_FALSE(past_count);
    EXPECT_EQ(past_count.error().detail, "Radial index must be smaller than the configured count");

    // The Center is looked for before the index is judged.
    AntennaDocument orphaned = d;
    // Relies on every_type putting the Vertical second.
    orphaned.components.erase(orphaned.components.begin() + 1);  // the Vertical
    const auto missing = radial_wire_endpoints(fan, 4, orphaned);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, DomainErrorCode::AttachmentTargetNotFound);
    EXPECT_EQ(missing.error().detail, "Named attachment target component was not found");
}

TEST(Resolution, RadialParentChainsAreRefusedSoCyclesEnd) {
    const ObjectId a = id_of("00000000-0000-4000-8000-0000000000f1");
    const ObjectId b = id_of("00000000-0000-4000-8000-0000000000f2");
    AntennaDocument d = new_default_document(DEFAULT_DISPLAY_UNITS);
    // Any radial whose parent is a radial is refused at once, so resolution never follows the
    // chain and cannot loop between a and b.
    d.components = {radials(a, at(0, 0, 0), parent_at(b, "Center")),
                    radials(b, at(1, 0, 0), parent_at(a, "Center"))};
    const auto& fan = component_of<RadialSystemComponent>(d, a);

    // Named, conductor, named-only and indexed lookups all report the same error.
    const Result<Point3> results[] = {
        resolve_attachment_position(d, named(a, "Center")),
        resolve_attachment_position(d, on(b, "Radial/0", 0.5)),
        resolve_named_attachment(d, parent_at(b, "Center")),
        resolve_attachment_position(ComponentIndex{d}, named(a, "Center")),
    };
    for (const auto& r : results)
        expect_error(r, DomainErrorCode::InvalidComponentReference, "Radial-to-radial parenting is not supported",
                     "cycle");
    const auto ends = radial_wire_endpoints(fan, 0, d);
    ASSERT_FALSE(ends);
    // Compared as a whole error value with make_radial_to_radial_parent_error().
    EXPECT_EQ(ends.error(), make_radial_to_radial_parent_error());

    // A radial hanging from itself is a cycle of one.
    d.components = {radials(a, at(0, 0, 0), parent_at(a, "Center"))};
    expect_error(resolve_attachment_position(d, named(a, "Center")), DomainErrorCode::InvalidComponentReference,
                 "Radial-to-radial parenting is not supported", "self");
}

TEST(Resolution, JunctionMembersAreComparedWithTheFirstWithinOneNanometre) {
    const ObjectId w1 = id_of("00000000-0000-4000-8000-0000000000f1");
    const ObjectId w2 = id_of("00000000-0000-4000-8000-0000000000f2");
    const ObjectId w3 = id_of("00000000-0000-4000-8000-0000000000f3");
    const auto document_with_starts = [&](double x2, double x3) {
        AntennaDocument d = new_default_document(DEFAULT_DISPLAY_UNITS);
        d.components = {wire(w1, at(0, 0, 0), pt(0, 0, 0), pt(0, 0, 1)),
                        wire(w2, at(x2, 0, 0), pt(0, 0, 0), pt(0, 0, 1)),
                        wire(w3, at(x3, 0, 0), pt(0, 0, 0), pt(0, 0, 1))};
        return d;
    };
    // The resolved junction point is the first member's point, (0,0,0).
    const ElectricalJunction junction{id_of("00000000-0000-4000-8000-0000000000f9"), "Node",
                                      {named(w1, "Start"), named(w2, "Start"), named(w3, "Start")}};

    struct Case { double x2; double x3; bool coincide; };
    // 1e-9 is inside the tolerance; 1.000001e-9 is just outside it.
    const Case cases[] = {
        {1e-9, 0.0, true},
        {1.000001e-9, 0.0, false},
        // Each within 1 nm of the first though 2 nm from each other: the
        // tolerance does not accumulate along the list.
        {1e-9, -1e-9, true},
        {1e-9, 2e-9, false},
    };
    for (const auto& c : cases) {
        const AntennaDocument d = document_with_starts(c.x2, c.x3);
        const auto r = resolve_junction_position(d, junction);
        if (c.coincide) {
            expect_point(r, pt(0, 0, 0), "coincide");
            // The index form must give an identical result.
            EXPECT_EQ(resolve_junction_position(ComponentIndex{d}, junction), r);
        } else {
            expect_error(r, DomainErrorCode::JunctionPositionMismatch,
                         "Junction members do not coincide within the 1 nm tolerance", "apart");
        }
    }
}

TEST(Resolution, JunctionFailuresOfMembersAndOverflowPassThrough) {
    const ObjectId w1 = id_of("00000000-0000-4000-8000-0000000000f1");
    const ObjectId w2 = id_of("00000000-0000-4000-8000-0000000000f2");
    AntennaDocument d = new_default_document(DEFAULT_DISPLAY_UNITS);
    // Each axis of the difference is 1.6e308, below the largest double (about 1.797e308), but the
    // length, about 2.26e308, is not. The overflow error is reported as is.
    d.components = {vertical(w1, vec(-8e307, -8e307, 0)), vertical(w2, vec(8e307, 8e307, 0))};
    const ElectricalJunction far_apart{id_of("00000000-0000-4000-8000-0000000000f9"), "Node",
                                       {named(w1, "Base"), named(w2, "Base")}};
    expect_error(resolve_junction_position(d, far_apart), DomainErrorCode::NumericOverflow,
                 "Vector length overflowed", "length overflow");

    // LOAD is not in this document, and the failing member's error is passed on unchanged.
    const ElectricalJunction dangling{id_of("00000000-0000-4000-8000-0000000000f9"), "Node",
                                      {named(w1, "Base"), named(LOAD, "Base")}};
    expect_error(resolve_junction_position(d, dangling), DomainErrorCode::AttachmentTargetNotFound,
                 "Attachment target component was not found", "missing member");
}

TEST(Resolution, IndexFindsTheFirstComponentWithAnId) {
    AntennaDocument d = new_default_document(DEFAULT_DISPLAY_UNITS);
    // Both components share one id: find returns the first, and an absent id gives nullptr.
    d.components = {vertical(WIRE, vec(1, 0, 0)), vertical(WIRE, vec(2, 0, 0))};
    const ComponentIndex index{d};
    EXPECT_EQ(index.find(WIRE), d.components[0].get());
    EXPECT_EQ(index.find(DIPOLE), nullptr);
    // Resolving through the index and through the document must agree.
    EXPECT_EQ(resolve_attachment_position(index, named(WIRE, "Base")),
              resolve_attachment_position(d, named(WIRE, "Base")));
}

}  // namespace
}  // namespace orvex::domain
