/*
 * Tests model validation: semantic checks over a document's Feed Points, Loads, Junctions and
 * simulation settings, and geometry checks over generated nodes and wires (revision, scale, depth
 * below ground, close disconnected endpoints, overlapping wires, and a pair budget). Maker
 * functions build each expected diagnostic with its exact texts, check code, severity, scope,
 * location, subject, point and partner, so whole report lists compare with ==. Most geometry is
 * hand-built from point and index tables so nodes can sit at exact distances. clean_document
 * supplies a baseline that reports nothing, each case edits one thing, and a dedicated test pins
 * the order of the findings.
 */
#include "orvex/domain/generation/model_validation.hpp"

#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/components/yagi.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/domain/generation/generation.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace orvex::domain {

// Readable failure output for the tables below.
void PrintTo(const ValidationDiagnostic& d, std::ostream* os) {
    *os << "{check " << static_cast<int>(d.check_code) << ", severity " << static_cast<int>(d.severity) << ", scope "
        << static_cast<int>(d.scope) << ", location " << static_cast<int>(d.location.kind) << "/" << d.location.index
        << ", subject " << (d.subject ? d.subject->to_string() : "none") << ", \"" << d.problem << "\", detail "
        << (d.detail ? "\"" + *d.detail + "\"" : "none") << ", correction "
        << (d.correction ? "\"" + *d.correction + "\"" : "none") << ", point ";
    // Only findings about a place carry a point; semantic and settings findings leave it empty.
    if (d.point)
        *os << "(" << d.point->x() << ", " << d.point->y() << ", " << d.point->z() << ")";
    else
        *os << "none";
    *os << ", partner " << (d.partner ? d.partner->to_string() : "none") << "}";
}

namespace {

using test_support::id_of;
using test_support::metres;
using test_support::pt;
using test_support::share;
using test_support::copper;
using test_support::nth_id;
using test_support::segments;
using test_support::vec;

// MISSING is never added as a component in these tests, so any attachment to it fails to resolve.
const ObjectId WIRE = id_of("00000000-0000-4000-8000-0000000000a1");
const ObjectId SECOND_WIRE = id_of("00000000-0000-4000-8000-0000000000a2");
const ObjectId MISSING = id_of("00000000-0000-4000-8000-0000000000ff");
const ObjectId FEED = id_of("00000000-0000-4000-8000-00000000f0a1");
const ObjectId SECOND_FEED = id_of("00000000-0000-4000-8000-00000000f0a2");
const ObjectId LOAD = id_of("00000000-0000-4000-8000-00000000f0b1");
const ObjectId JUNCTION = id_of("00000000-0000-4000-8000-00000000f0c1");

// ---------------------------------------------------------------------------
// Expected findings, one maker per check, with the exact texts.
// ---------------------------------------------------------------------------

constexpr auto ERROR_SEVERITY = DiagnosticSeverity::Error;
// Only close_endpoints uses the Warning severity; every other expected finding here is an Error,
// apart from the Information entry in no_findings.
constexpr auto WARNING_SEVERITY = DiagnosticSeverity::Warning;
constexpr auto SEMANTIC = DiagnosticScope::Semantic;
constexpr auto GEOMETRY = DiagnosticScope::Geometry;
// Findings not about one node or wire, including the revision and pair-limit ones, use this empty
// location.
constexpr DiagnosticLocation NOWHERE = DiagnosticLocation::none();

// Fields run problem, detail, correction, location, subject, severity, scope, check code, then the
// optional point and partner. This entry is added by validate_generated_model when nothing else is
// found and has check code 0.
ValidationDiagnostic no_findings() {
    return {"Model validation completed without diagnostics", std::nullopt, "No correction is required", NOWHERE,
            std::nullopt, DiagnosticSeverity::Information, SEMANTIC, 0};
}
// No subject: the finding concerns the document as a whole.
ValidationDiagnostic no_enabled_feed() {
    return {"The model has no enabled Feed Point", std::nullopt, "Add or enable a Feed Point before calculation",
            NOWHERE, std::nullopt, ERROR_SEVERITY, SEMANTIC, 1};
}
// The subject is the Feed Point's own id, not the id of the component it targets.
ValidationDiagnostic feed_target_unavailable(ObjectId feed) {
    return {"Enabled Feed Point target is unavailable or disabled", std::nullopt,
            "Retarget the Feed Point to an enabled conductor", NOWHERE, feed, ERROR_SEVERITY, SEMANTIC, 2};
}
// The detail carries the resolver's error as "Code: message", as the cases below show word for
// word.
ValidationDiagnostic feed_position_unresolved(ObjectId feed, std::string detail) {
    return {"Enabled Feed Point position cannot be resolved", std::move(detail), "Choose a valid semantic attachment",
            NOWHERE, feed, ERROR_SEVERITY, SEMANTIC, 3};
}
// The subject is the Load's id. Unlike the Feed Point, a Load whose attachment cannot be resolved
// also gets this finding, with no detail.
ValidationDiagnostic load_target_unavailable(ObjectId load) {
    return {"Enabled Load target is unavailable or disabled", std::nullopt, "Retarget the Load to an enabled conductor",
            NOWHERE, load, ERROR_SEVERITY, SEMANTIC, 4};
}
// The detail names the first resolution problem, either a member that was not found or members
// that do not coincide within 1 nm.
ValidationDiagnostic junction_unresolved(ObjectId junction, std::string detail) {
    return {"Junction members do not resolve to one position", std::move(detail),
            "Reconnect valid coincident locations", NOWHERE, junction, ERROR_SEVERITY, SEMANTIC, 6};
}
// Both zero and negative frequencies fail this check.
ValidationDiagnostic frequency_not_positive() {
    return {"Simulation frequency must be positive", std::nullopt, "Enter a positive simulation frequency", NOWHERE,
            std::nullopt, ERROR_SEVERITY, SEMANTIC, 7};
}
// Zero already fails, so the bound is strictly positive.
ValidationDiagnostic impedance_not_positive() {
    return {"Reference impedance must be positive", std::nullopt, "Enter a positive reference impedance", NOWHERE,
            std::nullopt, ERROR_SEVERITY, SEMANTIC, 8};
}
// Fires for a value below 1 or no value at all; exactly 1 passes.
ValidationDiagnostic permittivity_invalid() {
    return {"Real-ground permittivity is invalid", std::nullopt, "Enter relative permittivity of at least 1", NOWHERE,
            std::nullopt, ERROR_SEVERITY, SEMANTIC, 9};
}
// Fires for a negative value or no value at all; 0 and -0 pass.
ValidationDiagnostic conductivity_invalid() {
    return {"Real-ground conductivity is invalid", std::nullopt, "Enter non-negative ground conductivity", NOWHERE,
            std::nullopt, ERROR_SEVERITY, SEMANTIC, 10};
}
// Geometry scope with no location; an older or newer geometry revision both trigger it.
ValidationDiagnostic other_revision() {
    return {"Generated geometry belongs to another document revision", std::nullopt,
            "Regenerate geometry from the current document", NOWHERE, std::nullopt, ERROR_SEVERITY, GEOMETRY, 11};
}
// The point is the node's position; the subject comes from the node's source and is empty when the
// node has none.
ValidationDiagnostic below_ground(std::uint32_t node, std::optional<ObjectId> subject, Point3 at) {
    return {"A conductor node lies below ground", std::nullopt, "Move the conductor to Z>=0 or select Free Space",
            DiagnosticLocation::generated_node(node), subject, ERROR_SEVERITY, GEOMETRY, 12, at};
}
// The limit applies to each coordinate's magnitude and is inclusive: 1,000,000 passes,
// 1,000,000.001 and -1,000,000.001 fail.
ValidationDiagnostic beyond_scale(std::uint32_t node, std::optional<ObjectId> subject, Point3 at) {
    return {"Generated coordinate exceeds the supported scale", std::nullopt,
            "Move or resize the model within 1000000 m", DiagnosticLocation::generated_node(node), subject, ERROR_SEVERITY,
            GEOMETRY, 13, at};
}
// Stands in for both the close-endpoint and the overlap checks when the pairs to test would exceed
// the budget.
ValidationDiagnostic pair_limit() {
    return {"Connectivity validation pair limit exceeded", std::nullopt, "Reduce generated geometry before validation",
            NOWHERE, std::nullopt, ERROR_SEVERITY, GEOMETRY, 14};
}
// Located at the first node of the pair, naming the second node's source.
ValidationDiagnostic close_endpoints(std::uint32_t node, ObjectId subject, Point3 at, ObjectId partner) {
    // Compared with ==, so the exact wording and the order of subject and partner both matter.
    return {"Disconnected conductor endpoints are suspiciously close", std::nullopt,
            "Create an explicit Junction if they should connect", DiagnosticLocation::generated_node(node), subject,
            WARNING_SEVERITY, GEOMETRY, 15, at, partner};
}
// Located at the first wire of the pair, at the middle of the stretch the two
// share, naming the second wire's source.
ValidationDiagnostic overlapping(std::uint32_t wire, ObjectId subject, Point3 at, ObjectId partner) {
    // An Error, unlike the close-endpoint Warning.
    return {"Conductive paths overlap over a positive length", std::nullopt,
            "Separate the conductors or remove the duplicate path", DiagnosticLocation::generated_wire(wire), subject,
            ERROR_SEVERITY, GEOMETRY, 16, at, partner};
}

// ---------------------------------------------------------------------------
// Documents and hand-built geometry.
// ---------------------------------------------------------------------------

ComponentPtr wire(ObjectId id, Point3 start, Point3 end, bool enabled = true) {
    // Built-in copper and 11 manual segments are passed directly; the enabled flag lets cases
    // disable a target.
    return share(new_local_straight_wire_component(id, "Wire", enabled, true, Transform::identity(),
                                                   new_builtin_copper().id, new_manual_segmentation(11).value(),
                                                   start, end, metres(0.002)));
}

SemanticAttachment named(ObjectId component, std::string name) {
    return new_named_attachment_reference(component, std::move(name)).value();
}

// Halfway along the wire's conductor part labelled "Wire", which resolves for an enabled Straight
// Wire.
SemanticAttachment middle_of(ObjectId component) {
    return new_normalized_conductor_location(component, "Wire", 0.5).value();
}

// Only the id, target and enabled flag vary between cases.
FeedPoint feed(ObjectId id, SemanticAttachment target, bool enabled = true) {
    return new_feed_point(id, "Feed", enabled, std::move(target), new_voltage(1).value(), new_angle(0).value())
        .value();
}

// Always uses the LOAD id, so every expected load finding names LOAD.
LumpedLoad load(SemanticAttachment target, bool enabled = true) {
    return new_lumped_load(LOAD, "Load", enabled, std::move(target),
                           new_series_rlc_model(new_resistance(50).value(), std::nullopt, std::nullopt).value())
        .value();
}

// Always uses the JUNCTION id, matching junction_unresolved(JUNCTION, ...).
ElectricalJunction junction(std::vector<SemanticAttachment> members) {
    return new_electrical_junction(JUNCTION, "Joint", std::move(members)).value();
}

// Free space, positive frequency and impedance, one enabled Feed Point at the
// middle of one enabled Straight Wire: nothing to report.
AntennaDocument clean_document() {
    // The revision stays at its default, and the tests rely on it matching both hand_built's
    // default of 0 and an empty GeneratedGeometry.
    AntennaDocument d = new_default_document(DEFAULT_DISPLAY_UNITS);
    d.components = {wire(WIRE, pt(0, 0, 0), pt(0, 0, 10))};
    d.feed_points = {feed(FEED, middle_of(WIRE))};
    return d;
}

// Every source is labelled "Wire"; hand_built gives nodes the part "End" and wires no part.
GeneratedSource source_of(ObjectId id, std::optional<std::string_view> part = std::nullopt) {
    return new_generated_source(id, "Wire", part).value();
}

// Nodes at the given points, node i sourced from sources[i] (or WIRE), and
// wires between the given node pairs, wire i sourced from wire_sources[i]
// (or WIRE).
struct HandBuilt {
    std::vector<Point3> points;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> wires;
    // May be shorter than points or empty: missing entries default to WIRE, and the same holds for
    // wire_sources.
    std::vector<ObjectId> node_sources = {};
    std::vector<ObjectId> wire_sources = {};
};

// Node i and wire i get index i; each wire covers its source from 0 to 1 with 2 mm copper. Tests
// that need a broken index or node reference edit the result afterwards.
GeneratedGeometry hand_built(const HandBuilt& spec, std::uint64_t revision = 0) {
    GeneratedGeometry g;
    g.document_revision = revision;
    for (std::size_t i = 0; i < spec.points.size(); ++i) {
        const ObjectId source = i < spec.node_sources.size() ? spec.node_sources[i] : WIRE;
        g.nodes.push_back(GeneratedNode{static_cast<std::uint32_t>(i), spec.points[i], {source_of(source, "End")}});
    }
    for (std::size_t i = 0; i < spec.wires.size(); ++i) {
        const ObjectId source = i < spec.wire_sources.size() ? spec.wire_sources[i] : WIRE;
        g.wires.push_back(GeneratedWire{static_cast<std::uint32_t>(i), spec.wires[i].first, spec.wires[i].second,
                                        source_of(source), 0.0, 1.0, 0.002, new_builtin_copper().id});
    }
    return g;
}

using Findings = std::vector<ValidationDiagnostic>;

// ---------------------------------------------------------------------------

TEST(ModelValidation, AGeneratedCleanDocumentHasOnlyTheNoFindingsInformation) {
    AntennaDocument d = clean_document();
    // A nonzero revision shows that both reports copy the document's revision rather than a fixed
    // value.
    d.revision = 7;
    const auto geometry = generate_geometry(d);
    // The error's display text is streamed so a generation failure explains itself.
    ASSERT_TRUE(geometry) << geometry.error().display();

    // The full validation adds the Information entry and marks the geometry as validated.
    const ValidationReport report = validate_generated_model(d, *geometry);
    EXPECT_EQ(report.diagnostics, Findings{no_findings()});
    EXPECT_EQ(report.document_revision, 7u);
    EXPECT_TRUE(report.geometry_validated);

    // The semantic-only pass returns an empty list, without the Information entry, and never marks
    // the geometry as validated.
    const ValidationReport semantic = validate_electrical_objects(d);
    EXPECT_EQ(semantic.diagnostics, Findings{});
    EXPECT_EQ(semantic.document_revision, 7u);
    EXPECT_FALSE(semantic.geometry_validated);
}

TEST(ModelValidation, SemanticChecksReportFeedPointsLoadsJunctionsAndSettings) {
    struct Case {
        const char* name;
        // Captureless lambdas convert to this plain function pointer, so the table needs no
        // std::function.
        void (*edit)(AntennaDocument&);
        Findings expected;
    };
    // Each row names the single edit applied to the clean document and the exact findings it must
    // produce, in order.
    const Case cases[] = {
        {"no Feed Point", [](AntennaDocument& d) { d.feed_points.clear(); }, {no_enabled_feed()}},
        {"a disabled Feed Point with a missing target is not reported",
         [](AntennaDocument& d) { d.feed_points = {feed(FEED, middle_of(MISSING), false)}; },
         {no_enabled_feed()}},
        {"an enabled Feed Point with a missing target",
         [](AntennaDocument& d) { d.feed_points = {feed(FEED, middle_of(MISSING))}; },
         {feed_target_unavailable(FEED)}},
        {"an enabled Feed Point on a disabled wire",
         [](AntennaDocument& d) { d.components = {wire(WIRE, pt(0, 0, 0), pt(0, 0, 10), false)}; },
         {feed_target_unavailable(FEED)}},
        {"an enabled Feed Point at an attachment the wire does not have",
         [](AntennaDocument& d) { d.feed_points = {feed(FEED, named(WIRE, "Middle"))}; },
         {feed_position_unresolved(FEED, "UnsupportedAttachment: Straight Wire supports only Start and End "
                                         "attachments")}},
        {"an enabled Load at an attachment the wire does not have (no detail)",
         [](AntennaDocument& d) { d.lumped_loads = {load(named(WIRE, "Middle"))}; },
         {load_target_unavailable(LOAD)}},
        {"an enabled Load with a missing target",
         [](AntennaDocument& d) { d.lumped_loads = {load(named(MISSING, "Start"))}; },
         {load_target_unavailable(LOAD)}},
        {"an enabled Load on a disabled wire",
         [](AntennaDocument& d) {
             // Added disabled so the Feed Point on WIRE stays valid and only the Load is reported.
             d.components.push_back(wire(SECOND_WIRE, pt(5, 0, 0), pt(5, 0, 10), false));
             d.lumped_loads = {load(middle_of(SECOND_WIRE))};
         },
         {load_target_unavailable(LOAD)}},
        {"a disabled Load with a missing target is not reported",
         [](AntennaDocument& d) { d.lumped_loads = {load(named(MISSING, "Start"), false)}; },
         {}},
        {"junction members apart",
         [](AntennaDocument& d) { d.junctions = {junction({named(WIRE, "Start"), named(WIRE, "End")})}; },
         {junction_unresolved(JUNCTION,
                              "JunctionPositionMismatch: Junction members do not coincide within the 1 nm tolerance")}},
        {"a junction member on a missing component",
         [](AntennaDocument& d) { d.junctions = {junction({named(WIRE, "Start"), named(MISSING, "Start")})}; },
         {junction_unresolved(JUNCTION, "AttachmentTargetNotFound: Attachment target component was not found")}},
        {"zero frequency",
         [](AntennaDocument& d) { d.simulation.active_frequency = new_frequency(0).value(); },
         {frequency_not_positive()}},
        {"negative frequency",
         [](AntennaDocument& d) { d.simulation.active_frequency = new_frequency(-1e6).value(); },
         {frequency_not_positive()}},
        {"zero reference impedance",
         [](AntennaDocument& d) { d.simulation.reference_impedance = new_resistance(0).value(); },
         {impedance_not_positive()}},
        {"real ground with permittivity below 1",
         [](AntennaDocument& d) {
             // 0.999 sits just under the lower bound of 1; the row with exactly 1.0 further down
             // passes.
             d.simulation.ground = {GroundMode::RealGround, 0.999, new_conductivity(0.005).value()};
         },
         {permittivity_invalid()}},
        {"real ground without permittivity",
         [](AntennaDocument& d) {
             // A missing permittivity gives the same finding as an out-of-range one.
             d.simulation.ground = {GroundMode::RealGround, std::nullopt, new_conductivity(0.005).value()};
         },
         {permittivity_invalid()}},
        {"real ground with negative conductivity",
         [](AntennaDocument& d) { d.simulation.ground = {GroundMode::RealGround, 13.0, new_conductivity(-1).value()}; },
         {conductivity_invalid()}},
        {"real ground without conductivity",
         [](AntennaDocument& d) { d.simulation.ground = {GroundMode::RealGround, 13.0, std::nullopt}; },
         {conductivity_invalid()}},
        {"real ground with neither value",
         [](AntennaDocument& d) { d.simulation.ground = {GroundMode::RealGround, std::nullopt, std::nullopt}; },
         {permittivity_invalid(), conductivity_invalid()}},
        {"real ground at permittivity 1 and conductivity -0",
         [](AntennaDocument& d) {
             // -0.0 compares equal to 0, so it counts as non-negative and gives no finding.
             d.simulation.ground = {GroundMode::RealGround, 1.0, new_conductivity(-0.0).value()};
         },
         {}},
        {"perfect ground carries no values to check",
         [](AntennaDocument& d) { d.simulation.ground = new_perfect_ground_settings(); },
         {}},
    };
    // Every row starts from a fresh clean document, so edits never leak between rows.
    for (const Case& c : cases) {
        AntennaDocument d = clean_document();
        c.edit(d);
        EXPECT_EQ(validate_electrical_objects(d).diagnostics, c.expected) << c.name;
        // The full validation begins with the same findings (empty geometry
        // of the same revision adds none).
        Findings full = c.expected.empty() ? Findings{no_findings()} : c.expected;
        // The Information entry appears only when nothing else was found, which is why it replaces
        // an empty list instead of being appended.
        EXPECT_EQ(validate_generated_model(d, GeneratedGeometry{}).diagnostics, full) << c.name;
    }
}

TEST(ModelValidation, GeometryOfAnotherRevisionIsReported) {
    struct Case {
        std::uint64_t document_revision;
        std::uint64_t geometry_revision;
        Findings expected;
    };
    // An older and a newer geometry both count as another revision; only an exact match passes.
    const Case cases[] = {
        {3, 3, {no_findings()}},
        {3, 2, {other_revision()}},
        {3, 4, {other_revision()}},
    };
    for (const Case& c : cases) {
        AntennaDocument d = clean_document();
        d.revision = c.document_revision;
        // A single node at the origin keeps every other geometry check silent.
        const ValidationReport report = validate_generated_model(d, hand_built({{pt(0, 0, 0)}, {}}, c.geometry_revision));
        EXPECT_EQ(report.diagnostics, c.expected) << c.geometry_revision;
        EXPECT_EQ(report.document_revision, c.document_revision);
    }
}

TEST(ModelValidation, CoordinatesBeyondAMillionMetresAreReported) {
    struct Case {
        Point3 point;
        Findings expected;
    };
    // The first row sits exactly on the limit on all three axes and passes; each later row breaks
    // it on one axis.
    const Case cases[] = {
        {pt(1'000'000, -1'000'000, 1'000'000), {no_findings()}},
        {pt(1'000'000.001, 0, 0), {beyond_scale(0, WIRE, pt(1'000'000.001, 0, 0))}},
        {pt(0, -1'000'000.001, 0), {beyond_scale(0, WIRE, pt(0, -1'000'000.001, 0))}},
        {pt(0, 0, 2e6), {beyond_scale(0, WIRE, pt(0, 0, 2e6))}},
    };
    for (const Case& c : cases) {
        const GeneratedGeometry g = hand_built({{c.point}, {}});
        EXPECT_EQ(validate_generated_model(clean_document(), g).diagnostics, c.expected)
            << c.point.x() << " " << c.point.y() << " " << c.point.z();
    }

    // A node without sources (never made by the builder) has no subject.
    GeneratedGeometry g = hand_built({{pt(0, 0, 0), pt(5e6, 0, 0)}, {}, {SECOND_WIRE}});
    // node_sources gives node 0 SECOND_WIRE, but node 0 is in range; clearing node 1's sources
    // after building leaves its finding without a subject.
    g.nodes[1].sources.clear();
    EXPECT_EQ(validate_generated_model(clean_document(), g).diagnostics, Findings{beyond_scale(1, std::nullopt, pt(5e6, 0, 0))});
}

TEST(ModelValidation, NodesBelowGroundAreReportedOnlyOverGround) {
    struct Case {
        const char* name;
        GroundSettings ground;
        double z;
        Findings expected;
    };
    const GroundSettings free_space = new_free_space_ground_settings();
    const GroundSettings perfect = new_perfect_ground_settings();
    const GroundSettings real = new_real_ground_settings(13.0, new_conductivity(0.005).value()).value();
    // 0.5 nm below passes and 2 nm fails, so the depth check allows a small tolerance; -0 is not
    // below ground. Free space never checks depth, even 1000 m down.
    const Case cases[] = {
        {"perfect ground, 0.5 nm below", perfect, -0.5e-9, {no_findings()}},
        {"perfect ground, 2 nm below", perfect, -2e-9, {below_ground(1, SECOND_WIRE, pt(10, 0, -2e-9))}},
        {"perfect ground, -0", perfect, -0.0, {no_findings()}},
        {"real ground, 2 nm below", real, -2e-9, {below_ground(1, SECOND_WIRE, pt(10, 0, -2e-9))}},
        {"free space, 2 nm below", free_space, -2e-9, {no_findings()}},
        {"free space, far below", free_space, -1000, {no_findings()}},
        {"perfect ground, below and beyond scale", perfect, -2e6,
         {beyond_scale(1, SECOND_WIRE, pt(10, 0, -2e6)), below_ground(1, SECOND_WIRE, pt(10, 0, -2e6))}},
    };
    for (const Case& c : cases) {
        AntennaDocument d = clean_document();
        d.simulation.ground = c.ground;
        // Node 0 at the origin leaves node 1 as the only candidate, and its source SECOND_WIRE
        // becomes the subject.
        const GeneratedGeometry g = hand_built({{pt(0, 0, 0), pt(10, 0, c.z)}, {}, {WIRE, SECOND_WIRE}});
        EXPECT_EQ(validate_generated_model(d, g).diagnostics, c.expected) << c.name;
    }
}

TEST(ModelValidation, CloseDisconnectedNodesAreWarnedAbout) {
    struct Case {
        const char* name;
        GeneratedGeometry geometry;
        Findings expected;
    };
    // Wire 0 from node 0 to node 1, wire 1 from node 2 to node 3, node 2 at
    // `gap` metres past node 1.
    const auto two_wires = [](double gap) {
        // The close pair is node 1, the end of wire 0 sourced from WIRE, and node 2, the start of
        // wire 1 sourced from SECOND_WIRE.
        return hand_built({{pt(-1, 0, 0), pt(0, 0, 0), pt(gap, 0, 0), pt(1, 0, 0)},
                           {{0, 1}, {2, 3}},
                           {WIRE, WIRE, SECOND_WIRE, SECOND_WIRE}});
    };
    GeneratedGeometry through_capacitor = two_wires(0.0005);
    // The capacitor joins nodes 1 and 2, exactly the close pair, so that pair is not warned about.
    through_capacitor.capacitors.push_back(GeneratedCapacitor{0, 1, 2, 1e-12, source_of(WIRE, "Gamma")});
    GeneratedGeometry through_feed_port = two_wires(0.0005);
    // A feed port across the same two nodes excuses the pair in the same way.
    through_feed_port.feed_ports.push_back(GeneratedFeedPort{0, 1, 2, source_of(WIRE, "Feed")});
    GeneratedGeometry capacitor_elsewhere = two_wires(0.0005);
    // This capacitor joins node 0 to node 2, and wire 0 joins node 0 to node 1, yet the 1-2 pair
    // is still warned: the capacitor excuses only the pair it joins directly.
    capacitor_elsewhere.capacitors.push_back(GeneratedCapacitor{0, 0, 2, 1e-12, source_of(WIRE, "Gamma")});

    // The distance bound is inclusive at 1 mm. Wires join their nodes transitively, so nodes
    // linked through a chain of wires are never warned, even 0.5 mm apart.
    const Case cases[] = {
        {"ends 0.5 mm apart", two_wires(0.0005), {close_endpoints(1, WIRE, pt(0, 0, 0), SECOND_WIRE)}},
        {"ends exactly 1 mm apart", two_wires(0.001), {close_endpoints(1, WIRE, pt(0, 0, 0), SECOND_WIRE)}},
        {"ends 2 mm apart", two_wires(0.002), {no_findings()}},
        {"ends joined by a shared node",
         hand_built({{pt(-1, 0, 0), pt(0, 0, 0), pt(1, 0, 0)}, {{0, 1}, {1, 2}}}),
         {no_findings()}},
        {"close nodes joined through a chain of wires",
         hand_built({{pt(0, 0, 0), pt(1, 0, 0), pt(0, 0.0005, 0)}, {{0, 1}, {1, 2}}}),
         {no_findings()}},
        // A matching network's input node sits beside the rod start on purpose.
        {"the two ends of a capacitor", std::move(through_capacitor), {no_findings()}},
        {"the two ends of a feed port", std::move(through_feed_port), {no_findings()}},
        {"a capacitor elsewhere does not excuse a close pair", std::move(capacitor_elsewhere),
         {close_endpoints(1, WIRE, pt(0, 0, 0), SECOND_WIRE)}},
        {"one node in several warnings, lower index first",
         hand_built({{pt(0, 0, 0), pt(0.0004, 0, 0), pt(0.0008, 0, 0)}, {}, {WIRE, SECOND_WIRE, WIRE}}),
         {close_endpoints(0, WIRE, pt(0, 0, 0), SECOND_WIRE), close_endpoints(0, WIRE, pt(0, 0, 0), WIRE),
          close_endpoints(1, SECOND_WIRE, pt(0.0004, 0, 0), WIRE)}},
        {"coincident isolated nodes", hand_built({{pt(3, 3, 3), pt(3, 3, 3)}, {}}),
         {close_endpoints(0, WIRE, pt(3, 3, 3), WIRE)}},
        {"differences too large to compute are skipped",
         hand_built({{pt(-1.5e308, 0, 0), pt(1.5e308, 0, 0)}, {}}),
         {beyond_scale(0, WIRE, pt(-1.5e308, 0, 0)), beyond_scale(1, WIRE, pt(1.5e308, 0, 0))}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(validate_generated_model(clean_document(), c.geometry).diagnostics, c.expected) << c.name;
}

// A 5 m continuous Driven and a reflector, matched by a Gamma or Omega
// network tapped at 0.5 m, 10 m above the clean document's wire.
ComponentPtr matched_yagi(MatchingKind kind) {
    // Each element gets one diameter section of 10 mm over the given half length.
    const auto element = [](std::uint64_t n, ElementRole role, YagiElementGeometry geometry, double boom,
                            double half) {
        return new_yagi_element(nth_id(n), "Element", role, geometry, metres(boom),
                                {new_yagi_diameter_section(metres(half), metres(0.01)).value()})
            .value();
    };
    std::vector<YagiElement> elements{
        element(0x101, ElementRole::Reflector, YagiElementGeometry::LinearRod, -1.0, 2.6),
        element(0x102, ElementRole::Driven, YagiElementGeometry::ContinuousLinear, 0.0, 2.5),
    };
    // Omega adds a fifth id and a second capacitance; Gamma leaves both empty, and
    // validate_yagi_matching checks that the values fit the kind.
    const bool omega = kind == MatchingKind::Omega;
    const YagiMatchingValues values{nth_id(0x201),
                                    nth_id(0x202),
                                    nth_id(0x203),
                                    nth_id(0x204),
                                    omega ? std::optional(nth_id(0x205)) : std::nullopt,
                                    metres(0.4),
                                    metres(0.05),
                                    metres(0.005),
                                    metres(0.5),
                                    new_capacitance(1e-10).value(),
                                    omega ? std::optional(new_capacitance(2e-10).value()) : std::nullopt};
    // At z = 20 the Yagi stays clear of the clean wire, which runs from z = 0 to z = 10.
    return share(new_yagi_component(nth_id(0x100), "Yagi", vec(0, 0, 20), Rotation::identity(), std::move(elements),
                                    validate_yagi_matching(kind, values).value(), copper(), segments()));
}

TEST(ModelValidation, AMatchedYagiGetsNoCloseEndpointWarning) {
    for (const MatchingKind kind : {MatchingKind::Gamma, MatchingKind::Omega}) {
        AntennaDocument d = clean_document();
        d.components.push_back(matched_yagi(kind));
        const auto geometry = generate_geometry(d);
        ASSERT_TRUE(geometry) << geometry.error().display();
        // Requiring capacitors means the clean result comes from the capacitor exemption and not
        // from a matching that produced none.
        ASSERT_FALSE(geometry->capacitors.empty());
        EXPECT_EQ(validate_generated_model(d, *geometry).diagnostics, Findings{no_findings()})
            << (kind == MatchingKind::Gamma ? "Gamma" : "Omega");
    }
}

TEST(ModelValidation, WiresOverlappingAlongOneLineAreReported) {
    struct Case {
        const char* name;
        GeneratedGeometry geometry;
        Findings expected;
    };
    GeneratedGeometry dangling = hand_built({{pt(0, 0, 0), pt(1, 0, 0)}, {{0, 1}, {0, 1}}});
    // End node 7 names no node in the two-node list, so wire 1 cannot be checked.
    dangling.wires[1].end_node = 7;
    GeneratedGeometry misnumbered = hand_built({{pt(0, 0, 0), pt(1, 0, 0)}, {{0, 1}, {0, 1}}});
    // Node 1's stored index 5 no longer matches its place in the list, so the wires that use it
    // are skipped.
    misnumbered.nodes[1].index = 5;

    // The subject is the first wire's source, the partner the second's, and the point is the
    // middle of the shared stretch; parallel lines count as one line when they are 0.5 µm apart
    // but not 2 µm.
    const Case cases[] = {
        {"identical wires", hand_built({{pt(0, 0, 0), pt(1, 0, 0)}, {{0, 1}, {0, 1}}, {}, {SECOND_WIRE, WIRE}}),
         {overlapping(0, SECOND_WIRE, pt(0.5, 0, 0), WIRE)}},
        {"the same path run backwards", hand_built({{pt(0, 0, 0), pt(1, 0, 0)}, {{0, 1}, {1, 0}}}),
         {overlapping(0, WIRE, pt(0.5, 0, 0), WIRE)}},
        {"collinear wires touching at a shared node",
         hand_built({{pt(0, 0, 0), pt(1, 0, 0), pt(2, 0, 0)}, {{0, 1}, {1, 2}}}),
         {no_findings()}},
        {"collinear wires with a gap",
         hand_built({{pt(0, 0, 0), pt(1, 0, 0), pt(2, 0, 0), pt(3, 0, 0)}, {{0, 1}, {2, 3}}}),
         {no_findings()}},
        {"a short wire on the middle of a longer one listed first",
         hand_built({{pt(0, 0, 0), pt(3, 0, 0), pt(1, 0, 0), pt(2, 0, 0)}, {{0, 1}, {2, 3}}, {}, {WIRE, SECOND_WIRE}}),
         {overlapping(0, WIRE, pt(1.5, 0, 0), SECOND_WIRE)}},
        {"a short wire on the middle of a longer one listed second",
         hand_built({{pt(0, 0, 0), pt(3, 0, 0), pt(1, 0, 0), pt(2, 0, 0)}, {{2, 3}, {0, 1}}, {}, {SECOND_WIRE, WIRE}}),
         {overlapping(0, SECOND_WIRE, pt(1.5, 0, 0), WIRE)}},
        {"parallel lines 0.5 um apart overlapping by 1 m",
         hand_built({{pt(0, 0, 0), pt(2, 0, 0), pt(1, 0.5e-6, 0), pt(3, 0.5e-6, 0)}, {{0, 1}, {2, 3}}}),
         {overlapping(0, WIRE, pt(1.5, 0, 0), WIRE)}},
        {"parallel lines 2 um apart",
         hand_built({{pt(0, 0, 0), pt(2, 0, 0), pt(1, 2e-6, 0), pt(3, 2e-6, 0)}, {{0, 1}, {2, 3}}}),
         {no_findings()}},
        {"directions 1e-5 apart are not parallel",
         hand_built({{pt(0, 0, 0), pt(2, 0, 0), pt(1, 0, 0), pt(3, 2e-5, 0)}, {{0, 1}, {2, 3}}}),
         {no_findings()}},
        {"crossing wires", hand_built({{pt(-1, 0, 0), pt(1, 0, 0), pt(0, -1, 0), pt(0, 1, 0)}, {{0, 1}, {2, 3}}}),
         {no_findings()}},
        {"a wire with a node outside the list is skipped", std::move(dangling), {no_findings()}},
        {"a wire whose node carries another index is skipped", std::move(misnumbered), {no_findings()}},
        {"lengths too large to compute are skipped",
         hand_built({{pt(-1.5e308, 0, 0), pt(1.5e308, 0, 0)}, {{0, 1}, {0, 1}}}),
         {beyond_scale(0, WIRE, pt(-1.5e308, 0, 0)), beyond_scale(1, WIRE, pt(1.5e308, 0, 0))}},
    };
    // Each row runs against the clean document, so semantic checks add nothing.
    for (const Case& c : cases)
        EXPECT_EQ(validate_generated_model(clean_document(), c.geometry).diagnostics, c.expected) << c.name;
}

TEST(ModelValidation, ThePairLimitReplacesTheConnectivityAndOverlapChecks) {
    // Nodes 0..n-2 chained along x, node n-1 isolated 0.5 mm from node 0
    // (a warning), and two duplicates of the first wire (overlaps).
    const auto geometry = [](std::uint32_t nodes, std::uint32_t wires) {
        HandBuilt spec;
        // Nodes 0 to n-2 lie at x = 0, 1, 2, ...; the last node sits 0.5 mm off node 0 along y.
        for (std::uint32_t i = 0; i + 1 < nodes; ++i)
            spec.points.push_back(pt(i, 0, 0));
        spec.points.push_back(pt(0, 0.0005, 0));
        // n-2 chain wires link consecutive nodes; the rest are copies of wire 0, so 1415 wires
        // give 1413 chain wires and two copies.
        for (std::uint32_t i = 0; i + 2 < nodes; ++i)
            spec.wires.emplace_back(i, i + 1);
        while (spec.wires.size() < wires)
            spec.wires.emplace_back(0, 1);
        return hand_built(spec);
    };
    // 1,415 nodes and 1,415 wires: 1,000,405 + 1,000,405 pairs.
    EXPECT_EQ(validate_generated_model(clean_document(), geometry(1415, 1415)).diagnostics, Findings{pair_limit()});
    // One wire fewer: 1,000,405 + 998,991 pairs, within the limit.
    EXPECT_EQ(validate_generated_model(clean_document(), geometry(1415, 1414)).diagnostics,
              (Findings{close_endpoints(0, WIRE, pt(0, 0, 0), WIRE), overlapping(0, WIRE, pt(0.5, 0, 0), WIRE)}));
}

TEST(ModelValidation, FindingsFollowTheCheckOrder) {
    AntennaDocument d = clean_document();
    // Set to 4 while the hand-built geometry below is revision 3, so the revision finding appears.
    d.revision = 4;
    d.components.push_back(wire(SECOND_WIRE, pt(5, 0, 0), pt(5, 0, 10)));
    // The first Feed Point asks for an attachment the wire lacks, the second targets a missing
    // component: one finding of each kind, in list order.
    d.feed_points = {feed(FEED, named(WIRE, "Middle")), feed(SECOND_FEED, middle_of(MISSING))};
    d.lumped_loads = {load(named(MISSING, "Start"))};
    d.junctions = {junction({named(WIRE, "End"), named(SECOND_WIRE, "End")})};
    d.simulation.active_frequency = new_frequency(0).value();
    d.simulation.reference_impedance = new_resistance(0).value();
    // Permittivity 0.5 and conductivity -1 both fail, so both ground findings appear.
    d.simulation.ground = {GroundMode::RealGround, 0.5, new_conductivity(-1).value()};

    // Node 0 below ground and beyond scale, node 1 beyond scale, node 2 below
    // ground; node 3 isolated 0.5 mm from node 4; wires 0 and 1 duplicate.
    const GeneratedGeometry g = hand_built(
        {{pt(0, 0, -2e6), pt(2e6, 0, 0), pt(0, 0, -1), pt(0, 0, 0), pt(0.0005, 0, 0), pt(5, 0, 0)},
         {{4, 5}, {5, 4}},
         {WIRE, SECOND_WIRE, WIRE, SECOND_WIRE, WIRE, WIRE}},
        3);

    // The semantic findings come first, in the order Feed Points, Loads, Junctions, settings. The
    // revision follows, then per node scale before depth, then close pairs, then overlaps. The
    // overlap point is the midpoint of the 0.0005 to 5 stretch.
    const Findings expected{
        feed_position_unresolved(FEED, "UnsupportedAttachment: Straight Wire supports only Start and End attachments"),
        feed_target_unavailable(SECOND_FEED),
        load_target_unavailable(LOAD),
        junction_unresolved(JUNCTION,
                            "JunctionPositionMismatch: Junction members do not coincide within the 1 nm tolerance"),
        frequency_not_positive(),
        impedance_not_positive(),
        permittivity_invalid(),
        conductivity_invalid(),
        other_revision(),
        beyond_scale(0, WIRE, pt(0, 0, -2e6)),
        below_ground(0, WIRE, pt(0, 0, -2e6)),
        beyond_scale(1, SECOND_WIRE, pt(2e6, 0, 0)),
        below_ground(2, WIRE, pt(0, 0, -1)),
        close_endpoints(3, SECOND_WIRE, pt(0, 0, 0), WIRE),
        overlapping(0, WIRE, pt(0.0005 + (5.0 - 0.0005) * 0.5, 0, 0), WIRE),
    };
    const ValidationReport report = validate_generated_model(d, g);
    EXPECT_EQ(report.diagnostics, expected);
    EXPECT_EQ(report.document_revision, 4u);

    // Without any enabled Feed Point, the "no enabled Feed Point" finding
    // comes after the Feed Point loop and before the Loads.
    d.feed_points = {feed(FEED, middle_of(MISSING), false)};
    // The only Feed Point is now disabled, so it is skipped and no feed finding comes before the
    // no-enabled one.
    const Findings semantic = validate_electrical_objects(d).diagnostics;
    ASSERT_GE(semantic.size(), 2u);
    EXPECT_EQ(semantic[0], no_enabled_feed());
    EXPECT_EQ(semantic[1], load_target_unavailable(LOAD));
}

TEST(ModelValidation, PushHelpersFillTheRecord) {
    Findings out;
    // The semantic helper fills Error severity, Semantic scope and no location.
    push_semantic_diagnostic(out, 3, "Problem", std::string{"Detail"}, FEED, "Correction");
    // The geometry helper fills Error severity, Geometry scope and a node location built from the
    // index 9.
    push_geometry_diagnostic(out, 13, "Problem", std::nullopt, 9, "Correction");
    // The model helper takes severity and scope from its caller and sets no location.
    push_model_diagnostic(out, DiagnosticSeverity::Warning, DiagnosticScope::SolverModel, 17, "Problem", WIRE,
                          "Correction");
    const Findings expected{
        {"Problem", "Detail", "Correction", NOWHERE, FEED, ERROR_SEVERITY, SEMANTIC, 3},
        {"Problem", std::nullopt, "Correction", DiagnosticLocation::generated_node(9), std::nullopt, ERROR_SEVERITY, GEOMETRY,
         13},
        {"Problem", std::nullopt, "Correction", NOWHERE, WIRE, WARNING_SEVERITY, DiagnosticScope::SolverModel, 17},
    };
    EXPECT_EQ(out, expected);
}

TEST(ModelValidation, FindConnectivityRootCompressesThePath) {
    // parents[i] is node i's parent and a root is its own parent: 3 → 2 → 1 → 0, with 4 on its
    // own.
    std::vector<std::uint32_t> parents{0, 0, 1, 2, 4};
    // The walk from 3 ends at 0 and then points 1, 2 and 3 straight at 0, which the next line
    // checks.
    EXPECT_EQ(find_connectivity_root(parents, 3), 0u);
    EXPECT_EQ(parents, (std::vector<std::uint32_t>{0, 0, 0, 0, 4}));
    // Node 4 is its own root, and the earlier compression left it untouched.
    EXPECT_EQ(find_connectivity_root(parents, 4), 4u);

    // A chain as long as the node limit does not exhaust the stack.
    std::vector<std::uint32_t> chain(100'000);
    // Each node points to the one before, so a query from the far end walks 99,999 steps.
    for (std::uint32_t i = 0; i < chain.size(); ++i)
        chain[i] = i == 0 ? 0 : i - 1;
    // Afterwards both the far end and a middle entry point directly at 0, so every node on the
    // path was compressed.
    EXPECT_EQ(find_connectivity_root(chain, 99'999), 0u);
    EXPECT_EQ(chain[99'999], 0u);
    EXPECT_EQ(chain[50'000], 0u);
}

}  // namespace
}  // namespace orvex::domain
