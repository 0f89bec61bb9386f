/*
 * These tests cover build_solver_model, which takes a document, its generated geometry and a
 * segment plan and either returns a SolverModel or refuses with findings. The model holds numbered
 * nodes, segments, feeds, loads, capacitors and junctions for one backend and one frequency.
 * Helpers build small documents; prepare() generates their geometry and plan against a backend,
 * and build() calls the builder. Refusal tests change the plan, geometry or document between those
 * two calls, then expect the validation diagnostics followed by exactly one builder finding. The
 * ordering tests show which check answers when several would fail. The last tests drive
 * SolverNodeRegistry and find_generated_feed_port directly: node numbering, provenance checks,
 * capacity, and mapping attachments and junctions onto nodes.
 */
#include "orvex/solver/contract/model.hpp"

#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/components/yagi.hpp"
#include "orvex/domain/document/validation.hpp"
#include "orvex/domain/generation/model_validation.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

namespace orvex::domain {
// Readable failures.
void PrintTo(const ValidationDiagnostic& d, std::ostream* out) {
    *out << "{check " + std::to_string(d.check_code) + ", scope " + std::to_string(int(d.scope)) + ", severity " +
                std::to_string(int(d.severity)) + ", \"" + d.problem + "\", detail \"" + d.detail.value_or("-") +
                "\", correction \"" + d.correction.value_or("-") + "\", subject " +
                (d.subject ? d.subject->to_string() : std::string{"-"}) + ", location " +
                std::to_string(int(d.location.kind)) + ":" + std::to_string(d.location.index) + "}";
}
}  // namespace orvex::domain

namespace orvex::solver {
namespace {

using namespace domain;

// Used to show that a NaN frequency, range or capacitance is refused rather than passing
// comparisons.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// The same frequency serves for planning, building and the LC-with-Q load's reference frequency.
constexpr double FREQUENCY = 14'200'000.0;

ObjectId id_of(std::string_view text) { return parse_object_id(text).value(); }
Length metres(double value) { return new_length(value).value(); }
Vector3 vec(double x, double y, double z) { return new_vector3(x, y, z).value(); }
Point3 pt(double x, double y, double z) { return new_point3(x, y, z).value(); }
SegmentationPreference manual(std::uint32_t count) { return new_manual_segmentation(count).value(); }
ObjectId copper() { return new_builtin_copper().id; }
ObjectId perfect_conductor() { return new_builtin_perfect_conductor().id; }
// A generated source names a component, a label and optionally a part. Node sources are compared
// against these.
GeneratedSource source(ObjectId id, std::string label, std::optional<std::string> part = std::nullopt) {
    return new_generated_source_from_string(id, std::move(label), std::move(part)).value();
}

const ObjectId WIRE = id_of("00000000-0000-4000-8000-0000000000a1");
const ObjectId SECOND_WIRE = id_of("00000000-0000-4000-8000-0000000000a2");
const ObjectId VERTICAL = id_of("00000000-0000-4000-8000-0000000000a3");
const ObjectId DIPOLE = id_of("00000000-0000-4000-8000-0000000000a4");
const ObjectId RADIALS = id_of("00000000-0000-4000-8000-0000000000a5");
const ObjectId YAGI = id_of("00000000-0000-4000-8000-0000000000a8");
const ObjectId REFLECTOR = id_of("00000000-0000-4000-8000-00000000d0a1");
const ObjectId DRIVEN = id_of("00000000-0000-4000-8000-00000000d0a2");
const ObjectId GAMMA_INPUT = id_of("00000000-0000-4000-8000-000000000104");
const ObjectId FEED = id_of("00000000-0000-4000-8000-00000000f0a1");
const ObjectId SECOND_FEED = id_of("00000000-0000-4000-8000-00000000f0a2");
const ObjectId LOAD = id_of("00000000-0000-4000-8000-00000000f0b1");
const ObjectId JUNCTION = id_of("00000000-0000-4000-8000-00000000f0c1");
// No document here contains STRANGER, so it tests unknown component and material ids.
const ObjectId STRANGER = id_of("00000000-0000-4000-8000-00000000ffff");

// ---------------------------------------------------------------------------
// Backends

SolverFeatureSet features_of(std::initializer_list<int> values) {
    // Turns plain numbers into SolverFeature values. RequiresTheFeaturesTheModelUses shows which
    // case needs which number.
    SolverFeatureSet set;
    for (const int v : values)
        set.insert(static_cast<SolverFeature>(v));
    return set;
}

// Built once and returned by reference. Tests compare m.identity to it, and its physical nature
// turns on the touching-conductor check.
const BackendIdentity& opennec_identity() {
    static const BackendIdentity identity =
        validate_backend_identity("opennec.onec", "OpenNEC", "2.2.0+193bbdae.openblas-0.3.33",
                                  ResultNature::PhysicalCalculation)
            .value();
    return identity;
}

// No frequency, wire-length or coordinate limits, but at most 100000 wires and segments.
// OpenNecTakesAHundredThousandSegmentsAndNoMore checks that segment limit at its edge.
const BackendCapabilities& opennec_capabilities() {
    static const BackendCapabilities capabilities =
        new_backend_capabilities(std::nullopt, 100000, 100000, std::nullopt, std::nullopt,
                                 features_of({0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 15}),
                                 CurrentDetails{true, true})
            .value();
    return capabilities;
}

// A synthetic, non-physical backend. Touching conductors are not refused for it.
const BackendIdentity& fake_identity() {
    static const BackendIdentity identity =
        validate_backend_identity("orvex-antenna.fake", "Orvex Antenna Editor Fake Solver", "1",
                                  ResultNature::SyntheticNonPhysical)
            .value();
    return identity;
}

// Has no size limits at all, so plans too large or too odd for OpenNEC can be made with it. Its
// feature list differs from OpenNEC's, which is why it builds the LC-with-Q load.
const BackendCapabilities& fake_capabilities() {
    static const BackendCapabilities capabilities =
        new_backend_capabilities(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                 features_of({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 14, 15}), std::nullopt)
            .value();
    return capabilities;
}

// ---------------------------------------------------------------------------
// Documents

template <class T>
ComponentPtr share(Result<T> component) {
    // Moves the checked component out of its Result into a shared const pointer, the form the
    // document holds.
    return std::make_shared<const T>(std::move(component).value());
}

// A 2 mm straight wire, copper unless told otherwise. The enabled flag lets a test add a disabled
// neighbour.
ComponentPtr wire(ObjectId id, Point3 start, Point3 end, SegmentationPreference segmentation,
                  ObjectId material = copper(), bool enabled = true) {
    return share(new_local_straight_wire_component(id, "Wire", enabled, true, Transform::identity(), material,
                                                   segmentation, start, end, metres(0.002)));
}

// An attachment by name, such as "Center" or "Start", which must resolve to exactly one node.
SemanticAttachment named(ObjectId component, std::string name) {
    return new_named_attachment_reference(component, std::move(name)).value();
}

// An attachment at a fraction from 0 to 1 along the conductor with this label. It must land
// exactly on a segment boundary.
SemanticAttachment along(ObjectId component, std::string_view label, double position) {
    return new_normalized_conductor_location(component, label, position).value();
}

// 2 V at 0.25. The same numbers come back in SolverFeed. The default id is FEED, so FEED_FINDING's
// subject matches.
FeedPoint feed(SemanticAttachment target, ObjectId id = FEED, bool enabled = true) {
    return new_feed_point(id, "Feed", enabled, std::move(target), new_voltage(2).value(), new_angle(0.25).value())
        .value();
}

// Resistance only, which the "series RLC load" case ties to feature 4.
LoadImpedanceModel ten_ohms() {
    return new_series_rlc_model(new_resistance(10).value(), std::nullopt, std::nullopt).value();
}

// 1 µH, 100 pF and Q 100 at FREQUENCY. OpenNEC refuses it as 'quality-factor-loads'.
LoadImpedanceModel lc_with_q() {
    return new_lc_with_q_model(new_inductance(1e-6).value(), new_capacitance(1e-10).value(), 100.0,
                               new_frequency(FREQUENCY).value())
        .value();
}

// Every load gets the id LOAD, matching LOAD_FINDING's subject.
LumpedLoad load(SemanticAttachment target, LoadImpedanceModel model = ten_ohms()) {
    return new_lumped_load(LOAD, "Load", true, std::move(target), std::move(model)).value();
}

// A default document with its components and feeds replaced. Its revision is 0 and its ground is
// free space, as CentreFedDipole checks.
AntennaDocument document_of(std::vector<ComponentPtr> components, std::vector<FeedPoint> feeds) {
    AntennaDocument d = new_default_document(DEFAULT_DISPLAY_UNITS);
    d.components = std::move(components);
    d.feed_points = std::move(feeds);
    return d;
}

// A 10 m dipole at 10 m height along X, two segments per leg, fed at its centre.
AntennaDocument centre_fed_dipole() {
    // Manual 2 per leg splits each 5 m leg into 2.5 m segments.
    return document_of({share(new_dipole_component(DIPOLE, "Dipole", vec(0, 0, 10), metres(10), metres(0.002), copper(),
                                                   DipoleGeometryMode::Straight, new_angle(2.0).value(),
                                                   Rotation::identity(), manual(2)))},
                       {feed(named(DIPOLE, "Center"))});
}

// A 10 m vertical over perfect ground, fed at its base, with four 2 m
// radials hung from the base.
AntennaDocument vertical_with_radials() {
    // A 10 m radiator of 0.01 m diameter in two 5 m segments. Four 2 m radials, one segment each,
    // hang from the radiator's base.
    AntennaDocument d =
        document_of({share(new_vertical_component(VERTICAL, "Vertical", vec(0, 0, 0), metres(10), metres(0.01),
                                                  copper(), Rotation::identity(), true, true, manual(2))),
                     share(new_radial_system_component(RADIALS, "Radials", Transform::identity(), 4, metres(2),
                                                       new_angle(0).value(), new_angle(0).value(), metres(0.002),
                                                       copper(), manual(1), base_attachment_of(VERTICAL)))},
                    {feed(named(VERTICAL, "Base"))});
    // Needed for the "perfect ground" case, which removes feature 1.
    d.simulation.ground = new_perfect_ground_settings();
    return d;
}

// A 4 m wire up the Z axis, fed at a quarter of its length and loaded at
// its middle; four segments over the three pieces those points cut.
AntennaDocument loaded_wire_with(LoadImpedanceModel model) {
    AntennaDocument d =
        document_of({wire(WIRE, pt(0, 0, 0), pt(0, 0, 4), manual(4))}, {feed(along(WIRE, "Wire", 0.25))});
    // The Feed at 0.25 and the Load at 0.5 sit at 1 m and 2 m. They cut pieces of 1, 1 and 2 m,
    // and the fourth segment goes to the 2 m piece.
    d.lumped_loads = {load(along(WIRE, "Wire", 0.5), std::move(model))};
    return d;
}

AntennaDocument loaded_wire() { return loaded_wire_with(ten_ohms()); }

// Two 1 m wires meeting at (1, 0, 0), joined there, fed at the first one's start.
AntennaDocument joined_wires(bool with_junction = true) {
    AntennaDocument d = document_of(
        {wire(WIRE, pt(0, 0, 0), pt(1, 0, 0), manual(1)), wire(SECOND_WIRE, pt(1, 0, 0), pt(1, 1, 0), manual(1))},
        {feed(named(WIRE, "Start"))});
    // Without the junction the two wire ends at (1, 0, 0) stay separate nodes. The "junction added
    // after generation" case relies on that.
    if (with_junction)
        d.junctions = {
            new_electrical_junction(JUNCTION, "Joint", {named(WIRE, "End"), named(SECOND_WIRE, "Start")}).value()};
    return d;
}

// The named attachment of the Gamma network's input, built from GAMMA_INPUT's id. The Yagi's Feed
// targets it.
std::string gamma_input_name() { return "Matching/Input/" + GAMMA_INPUT.to_string() + "/Feed"; }

// A two-element Yagi at 10 m with a Gamma match: reflector (10.5 m) behind
// a continuous 10 m Driven element, a 0.5 m rod 0.125 m beside it tapped at
// +0.5 m; three segments per conductor, fed at the network input.
AntennaDocument gamma_yagi() {
    // A 0.5 m rod of 10 mm diameter, 0.125 m from the element, tapped at 0.5 m, with 50 pF series
    // and no shunt capacitor.
    const YagiMatchingValues values{
        .rod_id = id_of("00000000-0000-4000-8000-000000000101"),
        .tap_id = id_of("00000000-0000-4000-8000-000000000102"),
        .series_capacitor_id = id_of("00000000-0000-4000-8000-000000000103"),
        .input_id = GAMMA_INPUT,
        .shunt_capacitor_id = std::nullopt,
        .rod_length = metres(0.5),
        .rod_spacing = metres(0.125),
        .rod_diameter = metres(0.01),
        .tap_position = metres(0.5),
        .series_capacitance = new_capacitance(50e-12).value(),
        .shunt_capacitance = std::nullopt,
    };
    std::vector<YagiElement> elements{
        new_passive_yagi_element(REFLECTOR, "Reflector", ElementRole::Reflector, metres(-2), metres(10.5), metres(0.02))
            .value(),
        new_uniform_yagi_element(DRIVEN, "Driven", ElementRole::Driven, YagiElementGeometry::ContinuousLinear,
                                 metres(0), metres(10), metres(0.02))
            .value(),
    };
    return document_of(
        {share(new_yagi_component(YAGI, "Yagi", vec(0, 0, 10), Rotation::identity(), std::move(elements),
                                  YagiMatchingSystem{MatchingKind::Gamma, values}, copper(), manual(3)))},
        {feed(named(YAGI, gamma_input_name()))});
}

// ---------------------------------------------------------------------------
// Inputs of one build

struct Inputs {
    // Kept together so that a test can change one part after preparation and still build from the
    // others.
    AntennaDocument document;
    GeneratedGeometry geometry;
    SegmentPlan plan;
};

// The policy uses ratio 2.0 and count 20, as in plan_of. max_segments is raised to 200000 when a
// plan must exceed OpenNEC's own limit.
SegmentPlan plan_for(const AntennaDocument& document, const GeneratedGeometry& geometry, double frequency,
                     const BackendIdentity& identity = opennec_identity(),
                     const BackendCapabilities& capabilities = opennec_capabilities(),
                     std::uint64_t max_segments = 100000) {
    const SegmentationPolicy policy = new_segmentation_policy(frequency, max_segments, 2.0, 20).value();
    auto plan = segment_document_geometry(document, geometry, identity, capabilities, policy);
    EXPECT_TRUE(plan) << plan.error().display();
    return std::move(plan).value();
}

// Planning may use a different backend from building. SizeLimits plans with the fake backend and
// builds against a limited one.
Inputs prepare(AntennaDocument document, const BackendIdentity& identity = opennec_identity(),
               const BackendCapabilities& capabilities = opennec_capabilities()) {
    auto geometry = generate_geometry(document);
    EXPECT_TRUE(geometry) << geometry.error().display();
    GeneratedGeometry g = std::move(geometry).value();
    SegmentPlan plan = plan_for(document, g, FREQUENCY, identity, capabilities);
    return Inputs{std::move(document), std::move(g), std::move(plan)};
}

// The frequency can differ from the plan's, which provokes METADATA_FINDING.
ModelBuildOutcome build(const Inputs& in, const BackendIdentity& identity = opennec_identity(),
                        const BackendCapabilities& capabilities = opennec_capabilities(),
                        double frequency = FREQUENCY) {
    return build_solver_model(in.document, in.geometry, in.plan, identity, capabilities, frequency);
}

// The builder repeats these diagnostics at the front of its findings.
std::vector<ValidationDiagnostic> validation_of(const Inputs& in) {
    return validate_generated_model(in.document, in.geometry).diagnostics;
}

// The last finding, for messages of failed expectations.
std::string last_finding(const ModelBuildOutcome& outcome) {
    // Gives failed expectations a readable cause instead of only a null model.
    if (outcome.findings.empty())
        return "no findings";
    const ValidationDiagnostic& last = outcome.findings.back();
    return last.problem + " / " + last.detail.value_or("-");
}

// Builds the exact diagnostic the builder is expected to add. It is always an error with no
// location, in SolverModel scope unless a caller says otherwise.
ValidationDiagnostic model_error(std::uint8_t check, std::string problem, std::optional<std::string> detail,
                                 std::string correction, std::optional<ObjectId> subject,
                                 DiagnosticScope scope = DiagnosticScope::SolverModel) {
    return ValidationDiagnostic{
        .problem = std::move(problem),
        .detail = std::move(detail),
        .correction = std::move(correction),
        .location = DiagnosticLocation::none(),
        .subject = subject,
        .severity = DiagnosticSeverity::Error,
        .scope = scope,
        .check_code = check,
    };
}

// Check 18 with the offending component as subject. The detail tells the mapping failures apart.
ValidationDiagnostic cannot_build(std::string detail, ObjectId component) {
    return model_error(18, "Solver Model cannot be built", std::move(detail),
                       "Regenerate and validate the model before calculation", component);
}

// Check 20. A subject of nullopt is used for objects no component owns.
ValidationDiagnostic connectivity(std::string detail, std::optional<ObjectId> subject) {
    return model_error(20, "Solver Model connectivity is invalid", std::move(detail),
                       "Regenerate geometry or repair the semantic topology", subject);
}

// REVISION_FINDING and METADATA_FINDING share check 18 and carry neither detail nor subject.
const ValidationDiagnostic REVISION_FINDING =
    model_error(18, "Solver Model inputs do not share the current document revision", std::nullopt,
                "Regenerate geometry and segmentation before building the model", std::nullopt);
const ValidationDiagnostic METADATA_FINDING =
    model_error(18, "Segmentation metadata does not match the requested calculation", std::nullopt,
                "Rebuild segmentation for the active frequency", std::nullopt);
// FEED_FINDING and LOAD_FINDING share check 19 and name the Feed or Load id.
const ValidationDiagnostic FEED_FINDING =
    model_error(19, "Feed Point does not coincide with one exact Solver Model boundary", std::nullopt,
                "Regenerate geometry or choose a valid Feed attachment", FEED);
const ValidationDiagnostic LOAD_FINDING =
    model_error(19, "Lumped Load does not coincide with one exact Solver Model boundary", std::nullopt,
                "Regenerate geometry or choose a valid Load attachment", LOAD);

// Check 21 in Backend scope. The detail names the backend and what it lacks or exceeds.
ValidationDiagnostic backend_finding(std::string detail) {
    return model_error(21, "Selected backend cannot build this Solver Model", std::move(detail),
                       "Select a compatible backend or revise the unsupported model feature", std::nullopt,
                       DiagnosticScope::Backend);
}

// (ordinal, generated node, position, attached segments) of one node.
void expect_node(const SolverModel& model, std::uint32_t ordinal, std::optional<std::uint32_t> generated,
                 const Point3& position, std::vector<std::uint32_t> segments) {
    // A failed ASSERT here returns only from this helper. The test goes on to the next
    // expectation.
    ASSERT_LT(ordinal, model.nodes.size());
    const SolverNode& node = model.nodes[ordinal];
    EXPECT_EQ(node.ordinal, ordinal);
    EXPECT_EQ(node.generated_node, generated) << "node " << ordinal;
    EXPECT_NEAR(node.position.x(), position.x(), 1e-12) << "node " << ordinal;
    EXPECT_NEAR(node.position.y(), position.y(), 1e-12) << "node " << ordinal;
    EXPECT_NEAR(node.position.z(), position.z(), 1e-12) << "node " << ordinal;
    // Segment lists are compared in order, so the order in which segments are attached to a node
    // is part of the contract.
    EXPECT_EQ(node.segments, segments) << "node " << ordinal;
}

// range_start and range_end are fractions of the conductor the segment covers.
struct SegmentShape {
    std::uint32_t start_node;
    std::uint32_t end_node;
    std::uint32_t wire_index;
    double range_start;
    double range_end;
};

// Checks each segment's ordinal against its index, so segments must be numbered densely from 0.
void expect_segments(const SolverModel& model, const std::vector<SegmentShape>& shapes) {
    ASSERT_EQ(model.segments.size(), shapes.size());
    for (std::uint32_t i = 0; i < shapes.size(); ++i) {
        const SolverSegment& s = model.segments[i];
        EXPECT_EQ(s.ordinal, i);
        EXPECT_EQ(s.start_node, shapes[i].start_node) << "segment " << i;
        EXPECT_EQ(s.end_node, shapes[i].end_node) << "segment " << i;
        EXPECT_EQ(s.wire_index, shapes[i].wire_index) << "segment " << i;
        EXPECT_NEAR(s.conductor_range.start, shapes[i].range_start, 1e-15) << "segment " << i;
        EXPECT_NEAR(s.conductor_range.end, shapes[i].range_end, 1e-15) << "segment " << i;
    }
}

// ---------------------------------------------------------------------------
// Models of real documents

TEST(BuildSolverModel, CentreFedDipole) {
    const Inputs in = prepare(centre_fed_dipole());
    const ModelBuildOutcome outcome = build(in);
    ASSERT_NE(outcome.model, nullptr) << last_finding(outcome);
    const SolverModel& m = *outcome.model;
    // On a clean build the findings are just what validation reports, with nothing added by the
    // builder.
    EXPECT_EQ(outcome.findings, validation_of(in));

    // Centre, left interior, left end, right interior, right end.
    ASSERT_EQ(m.nodes.size(), 5u);
    // The centre is numbered first and carries the first segment of each leg, 0 and 2. Interior
    // nodes have no generated node.
    expect_node(m, 0, 0, pt(0, 0, 10), {0, 2});
    expect_node(m, 1, std::nullopt, pt(-2.5, 0, 10), {0, 1});
    expect_node(m, 2, 1, pt(-5, 0, 10), {1});
    expect_node(m, 3, std::nullopt, pt(2.5, 0, 10), {2, 3});
    expect_node(m, 4, 2, pt(5, 0, 10), {3});
    // A node made from a generated node takes over that node's sources.
    EXPECT_EQ(m.nodes[0].sources, in.geometry.nodes[0].sources);
    // A node inside a leg records only the leg's label, with no part.
    EXPECT_EQ(m.nodes[1].sources, (std::vector<GeneratedSource>{source(DIPOLE, "LeftLeg")}));
    EXPECT_EQ(m.nodes[3].sources, (std::vector<GeneratedSource>{source(DIPOLE, "RightLeg")}));

    // Each leg is its own wire (0 and 1), covering the halves 0 to 0.5 and 0.5 to 1 of the leg.
    expect_segments(m, {{0, 1, 0, 0.0, 0.5}, {1, 2, 0, 0.5, 1.0}, {0, 3, 1, 0.0, 0.5}, {3, 4, 1, 0.5, 1.0}});
    for (const SolverSegment& s : m.segments) {
        // Exact equality holds because 10 m / 2 legs / 2 segments is representable: 2.5.
        EXPECT_EQ(s.length, 2.5);
        EXPECT_EQ(s.diameter, 0.002);
        EXPECT_EQ(s.material_id, copper());
        EXPECT_EQ(s.component_id, DIPOLE);
    }
    EXPECT_EQ(m.segments[0].label, "LeftLeg");
    EXPECT_EQ(m.segments[3].label, "RightLeg");

    ASSERT_EQ(m.feeds.size(), 1u);
    // The feed drives node 0, the centre, with no return node.
    EXPECT_EQ(m.feeds[0], (SolverFeed{FEED, named(DIPOLE, "Center"), 2.0, 0.25, 0, std::nullopt}));
    EXPECT_TRUE(m.loads.empty());
    EXPECT_TRUE(m.capacitors.empty());
    EXPECT_TRUE(m.junctions.empty());
    // Only materials that segments use are listed. Here that is copper alone.
    EXPECT_EQ(m.materials, (std::vector<Material>{new_builtin_copper()}));

    EXPECT_EQ(m.identity, opennec_identity());
    EXPECT_EQ(m.capabilities, opennec_capabilities());
    EXPECT_EQ(m.ground, new_free_space_ground_settings());
    EXPECT_EQ(m.segmentation_metadata, (SegmentationMetadata{2.5, 2.5, 2, 4, 4}));
    EXPECT_EQ(m.component_segmentation, (std::vector<ComponentSegmentation>{{DIPOLE, manual(2)}}));
    EXPECT_EQ(m.document_revision, 0u);
    EXPECT_EQ(m.frequency_hz, FREQUENCY);
    EXPECT_EQ(m.segmented_frequency_hz, FREQUENCY);
    // The reference impedance is 50 Ω, and the policy values follow in the model.
    EXPECT_EQ(m.reference_impedance_ohms, 50.0);
    EXPECT_EQ(m.max_segments, 100000u);
    EXPECT_EQ(m.min_length_to_radius, 2.0);
    EXPECT_EQ(m.policy_count, 20u);
}

TEST(BuildSolverModel, VerticalWithGroundRadials) {
    const Inputs in = prepare(vertical_with_radials());
    const ModelBuildOutcome outcome = build(in);
    ASSERT_NE(outcome.model, nullptr) << last_finding(outcome);
    const SolverModel& m = *outcome.model;

    // Base (radiator and all four radials), radiator middle, top, four tips.
    ASSERT_EQ(m.nodes.size(), 7u);
    // The base carries the radiator's first segment and all four radial segments, 2 to 5.
    expect_node(m, 0, 0, pt(0, 0, 0), {0, 2, 3, 4, 5});
    expect_node(m, 1, std::nullopt, pt(0, 0, 5), {0, 1});
    expect_node(m, 2, 1, pt(0, 0, 10), {1});
    // The radial tips lie 2 m out along +X, +Y, −X and −Y. Generated nodes 2 to 5 become solver
    // nodes 3 to 6.
    const double tips[4][2] = {{2, 0}, {0, 2}, {-2, 0}, {0, -2}};
    for (std::uint32_t i = 0; i < 4; ++i) {
        expect_node(m, 3 + i, 2 + i, pt(tips[i][0], tips[i][1], 0), {2 + i});
        EXPECT_EQ(m.segments[2 + i].label, "Radial/" + std::to_string(i));
        EXPECT_EQ(m.segments[2 + i].component_id, RADIALS);
    }
    EXPECT_EQ(m.nodes[0].sources.size(), 5u);
    EXPECT_EQ(m.nodes[1].sources, (std::vector<GeneratedSource>{source(VERTICAL, "Radiator")}));
    expect_segments(m, {{0, 1, 0, 0.0, 0.5},
                        {1, 2, 0, 0.5, 1.0},
                        {0, 3, 1, 0.0, 1.0},
                        {0, 4, 2, 0.0, 1.0},
                        {0, 5, 3, 0.0, 1.0},
                        {0, 6, 4, 0.0, 1.0}});
    // 10 m in manual 2 gives 5 m.
    EXPECT_EQ(m.segments[0].length, 5.0);
    EXPECT_EQ(m.segments[0].diameter, 0.01);
    EXPECT_NEAR(m.segments[2].length, 2.0, 1e-12);
    EXPECT_EQ(m.segments[2].diameter, 0.002);

    ASSERT_EQ(m.feeds.size(), 1u);
    EXPECT_EQ(m.feeds[0].signal_node, 0u);
    // A feed at a single node: no return node.
    EXPECT_FALSE(m.feeds[0].return_node);
    EXPECT_EQ(m.ground, new_perfect_ground_settings());
    EXPECT_EQ(m.component_segmentation,
              (std::vector<ComponentSegmentation>{{VERTICAL, manual(2)}, {RADIALS, manual(1)}}));
    // Five wires (radiator plus four radials) in six segments.
    EXPECT_EQ(m.segmentation_metadata.wire_count, 5u);
    EXPECT_EQ(m.segmentation_metadata.segment_count, 6u);
}

TEST(BuildSolverModel, LoadedWire) {
    const Inputs in = prepare(loaded_wire());
    const ModelBuildOutcome outcome = build(in);
    ASSERT_NE(outcome.model, nullptr) << last_finding(outcome);
    const SolverModel& m = *outcome.model;

    // The Feed and the Load cut the wire at 1 m and 2 m; the 2 m piece gets
    // the fourth segment, whose middle at 3 m is a node of its own.
    ASSERT_EQ(m.nodes.size(), 5u);
    expect_node(m, 0, 0, pt(0, 0, 0), {0});
    expect_node(m, 1, 1, pt(0, 0, 1), {0, 1});
    expect_node(m, 2, 2, pt(0, 0, 2), {1, 2});
    // The middle of the 2 m piece (3 m) exists only in the plan, so it has no generated node.
    expect_node(m, 3, std::nullopt, pt(0, 0, 3), {2, 3});
    expect_node(m, 4, 3, pt(0, 0, 4), {3});
    EXPECT_EQ(m.nodes[3].sources, (std::vector<GeneratedSource>{source(WIRE, "Wire")}));
    // Wire 2 is the 2 m piece and holds the last two segments.
    expect_segments(m, {{0, 1, 0, 0.0, 0.25}, {1, 2, 1, 0.25, 0.5}, {2, 3, 2, 0.5, 0.75}, {3, 4, 2, 0.75, 1.0}});
    for (const SolverSegment& s : m.segments)
        EXPECT_EQ(s.length, 1.0);

    ASSERT_EQ(m.feeds.size(), 1u);
    // Node 1 is at 1 m (0.25 of 4 m). The load sits on node 2 at 2 m.
    EXPECT_EQ(m.feeds[0].signal_node, 1u);
    EXPECT_FALSE(m.feeds[0].return_node);
    ASSERT_EQ(m.loads.size(), 1u);
    EXPECT_EQ(m.loads[0], (SolverLoad{LOAD, along(WIRE, "Wire", 0.5), ten_ohms(), 2}));
}

TEST(BuildSolverModel, TwoWiresJoinedByAJunction) {
    const Inputs in = prepare(joined_wires());
    const ModelBuildOutcome outcome = build(in);
    ASSERT_NE(outcome.model, nullptr) << last_finding(outcome);
    const SolverModel& m = *outcome.model;

    ASSERT_EQ(m.nodes.size(), 3u);
    expect_node(m, 0, 0, pt(0, 0, 0), {0});
    // With the junction both wire ends share node 1, which carries segments 0 and 1.
    expect_node(m, 1, 1, pt(1, 0, 0), {0, 1});
    expect_node(m, 2, 2, pt(1, 1, 0), {1});
    expect_segments(m, {{0, 1, 0, 0.0, 1.0}, {1, 2, 1, 0.0, 1.0}});
    EXPECT_EQ(m.segments[1].component_id, SECOND_WIRE);
    ASSERT_EQ(m.junctions.size(), 1u);
    EXPECT_EQ(m.junctions[0], (SolverJunction{JUNCTION, in.document.junctions[0].members, 1}));
    EXPECT_EQ(m.feeds[0].signal_node, 0u);
    EXPECT_EQ(m.component_segmentation,
              (std::vector<ComponentSegmentation>{{WIRE, manual(1)}, {SECOND_WIRE, manual(1)}}));
}

TEST(BuildSolverModel, GammaMatchedYagiHasOneTwoTerminalFeed) {
    const Inputs in = prepare(gamma_yagi());
    // The network input lies where the rod starts without touching it.
    ASSERT_EQ(in.geometry.nodes.size(), 9u);
    ASSERT_EQ(in.geometry.wires.size(), 6u);
    const ModelBuildOutcome outcome = build(in);
    ASSERT_NE(outcome.model, nullptr) << last_finding(outcome);
    const SolverModel& m = *outcome.model;
    EXPECT_EQ(outcome.findings, validation_of(in));

    // The network input is the one node without a segment, at the rod start.
    const std::uint32_t input = static_cast<std::uint32_t>(m.nodes.size() - 1);
    expect_node(m, input, 8, pt(0, 0.125, 10), {});
    // Skips segmentless nodes. At the rod start this finds the rod's own node, not the input node
    // at the same point.
    const auto node_at = [&](const Point3& p) -> std::uint32_t {
        for (const SolverNode& node : m.nodes)
            if (!node.segments.empty() && node.position == p)
                return node.ordinal;
        ADD_FAILURE() << "no node at " << p.x() << " " << p.y();
        // Returns 0 after recording the failure, so the later expectations still run.
        return 0;
    };
    const std::uint32_t rod_start = node_at(pt(0, 0.125, 10));
    const std::uint32_t centre = node_at(pt(0, 0, 10));
    EXPECT_EQ(m.nodes[rod_start].generated_node, std::optional<std::uint32_t>{6});
    EXPECT_EQ(m.nodes[centre].generated_node, std::optional<std::uint32_t>{3});

    // The series capacitor bridges the input and the rod start; the Feed
    // drives the input against the Driven centre.
    ASSERT_EQ(m.capacitors.size(), 1u);
    // The capacitor keeps its generated source and 50 pF and joins the input to the rod start.
    EXPECT_EQ(m.capacitors[0], (SolverCapacitor{in.geometry.capacitors[0].source, 50e-12, 0, input, rod_start}));
    ASSERT_EQ(m.feeds.size(), 1u);
    EXPECT_EQ(m.feeds[0].signal_node, input);
    // A two-terminal feed: signal on the input, return on the Driven centre.
    EXPECT_EQ(m.feeds[0].return_node, std::optional<std::uint32_t>{centre});
    EXPECT_EQ(m.feeds[0].target, named(YAGI, gamma_input_name()));
}

TEST(BuildSolverModel, RebuildingGivesEqualModels) {
    for (const auto& make : {centre_fed_dipole, vertical_with_radials, gamma_yagi}) {
        const Inputs in = prepare(make());
        const ModelBuildOutcome first = build(in);
        // The model is rebuilt from a clone with fresh geometry and plan. Equal models show the
        // numbering depends only on content.
        const ModelBuildOutcome second = build(prepare(clone_document(in.document)));
        ASSERT_NE(first.model, nullptr);
        ASSERT_NE(second.model, nullptr);
        EXPECT_EQ(*first.model, *second.model);
        EXPECT_EQ(first.findings, second.findings);
    }
}

// ---------------------------------------------------------------------------
// Findings that come back with a model

TEST(BuildSolverModel, WarningsOfValidationComeBackFollowedBySegmentationWarnings) {
    // Two wires 0.5 mm apart (a validation warning, yet farther apart than
    // the engine joins ends of their segments); the second is 2 mm thick in
    // five 0.8 mm segments, each shorter than its radius.
    AntennaDocument d = document_of(
        {wire(WIRE, pt(0, 0, 0), pt(0, 0, 0.1), manual(1)),
         share(new_local_straight_wire_component(SECOND_WIRE, "Wire", true, true, Transform::identity(), copper(),
                                                 manual(5), pt(0, 0, 0.1005), pt(0, 0, 0.1045), metres(0.002)))},
        {feed(named(WIRE, "Start"))});
    const Inputs in = prepare(std::move(d));
    const std::vector<ValidationDiagnostic> validation = validation_of(in);
    // The 0.5 mm gap between the wires is the one validation warning.
    ASSERT_EQ(validation.size(), 1u);
    EXPECT_EQ(validation[0].severity, DiagnosticSeverity::Warning);
    // 0.004 m in 5 segments is 0.8 mm each. Against the 1 mm radius that is a ratio of 0.8, so one
    // plan warning.
    ASSERT_EQ(in.plan.warnings.size(), 1u);

    const ModelBuildOutcome outcome = build(in);
    ASSERT_NE(outcome.model, nullptr);
    // Validation warnings come first, then the plan's warnings turned into findings.
    ASSERT_EQ(outcome.findings.size(), 2u);
    EXPECT_EQ(outcome.findings[0], validation[0]);
    const ValidationDiagnostic& warning = outcome.findings[1];
    EXPECT_EQ(warning.problem, "Planned segment is unusually short relative to conductor radius for OpenNEC");
    EXPECT_EQ(warning.correction, "Reduce the manual count or revise conductor diameter/geometry");
    // The plan's wire index appears as the location, and the component as the subject.
    EXPECT_EQ(warning.location, DiagnosticLocation::generated_wire(1));
    EXPECT_EQ(warning.subject, SECOND_WIRE);
    EXPECT_EQ(warning.severity, DiagnosticSeverity::Warning);
    EXPECT_EQ(warning.scope, DiagnosticScope::SolverModel);
    EXPECT_EQ(warning.check_code, 17);
    // The ratio in digits that read back exactly, without an exponent.
    const double ratio = in.plan.warnings[0].ratio;
    EXPECT_NEAR(ratio, 0.8, 1e-9);
    ASSERT_TRUE(warning.detail);
    const std::string& digits = *warning.detail;
    double read = 0.0;
    // from_chars must consume the whole detail and return the very same double. That proves a
    // round-trip decimal.
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), read);
    EXPECT_EQ(ec, std::errc{});
    EXPECT_EQ(end, digits.data() + digits.size());
    EXPECT_EQ(read, ratio);
    EXPECT_EQ(digits.find_first_of("eE"), std::string::npos) << digits;
}

// Conductors a physical engine would join where the model keeps them apart
// are refused, the finding carrying both components and the point; joined
// ends, ends far enough apart and a non-physical backend are not.
TEST(BuildSolverModel, TouchingSeparateConductorsAreNamedWithTheirPoint) {
    // A wire standing on the dipole's right end; the engine joins ends within
    // a five-hundredth of the dipole's 2.5 m segments.
    const auto dipole_and_wire = [](double gap, bool joined) {
        // The dipole's right end is at (5, 0, 10). The mast starts gap above it. The join distance
        // is 2.5 / 500 = 0.005 m, so 0.0005 touches and 0.01 does not.
        AntennaDocument d = centre_fed_dipole();
        d.components.push_back(share(new_local_straight_wire_component(
            WIRE, "Mast", true, true, Transform::identity(), copper(), manual(1), pt(5, 0, 10 + gap), pt(5, 0, 11),
            metres(0.002))));
        if (joined)
            d.junctions = {
                new_electrical_junction(JUNCTION, "Joint", {named(DIPOLE, "RightEnd"), named(WIRE, "Start")}).value()};
        return d;
    };
    struct Case {
        std::string_view what;
        AntennaDocument document;
        bool physical;
        std::optional<std::string_view> problem;
    };
    const Case cases[] = {
        {"touching", dipole_and_wire(0, false), true, "Separate conductors touch without an Electrical Junction"},
        {"within the engine's join distance", dipole_and_wire(0.0005, false), true,
         "Separate conductors touch without an Electrical Junction"},
        {"joined", dipole_and_wire(0, true), true, std::nullopt},
        {"far enough apart", dipole_and_wire(0.01, false), true, std::nullopt},
        {"non-physical backend", dipole_and_wire(0, false), false, std::nullopt},
    };
    for (const Case& c : cases) {
        // The same backend is used for planning and building, so the plan's metadata matches.
        const BackendIdentity& identity = c.physical ? opennec_identity() : fake_identity();
        const BackendCapabilities& capabilities = c.physical ? opennec_capabilities() : fake_capabilities();
        const ModelBuildOutcome outcome = build(prepare(c.document, identity, capabilities), identity, capabilities);
        if (!c.problem) {
            EXPECT_NE(outcome.model, nullptr) << c.what << ": " << last_finding(outcome);
            continue;
        }
        EXPECT_EQ(outcome.model, nullptr) << c.what;
        ASSERT_FALSE(outcome.findings.empty()) << c.what;
        // The touching finding is the last one, after any validation diagnostics.
        const ValidationDiagnostic& touching = outcome.findings.back();
        EXPECT_EQ(touching.problem, *c.problem) << c.what;
        EXPECT_EQ(touching.correction, "Move one of them in Properties so that they no longer touch, or join them "
                                       "with an Electrical Junction if they are meant to be one conductor")
            << c.what;
        EXPECT_EQ(touching.severity, DiagnosticSeverity::Error) << c.what;
        EXPECT_EQ(touching.check_code, MODEL_CHECK_TOUCHING_CONDUCTORS) << c.what;
        // The subject is the dipole, the partner is the mast, and the point is the dipole's end.
        EXPECT_EQ(touching.subject, DIPOLE) << c.what;
        EXPECT_EQ(touching.partner, WIRE) << c.what;
        ASSERT_TRUE(touching.point.has_value()) << c.what;
        EXPECT_NEAR(touching.point->x(), 5.0, 1e-9) << c.what;
        EXPECT_NEAR(touching.point->z(), 10.0, 1e-9) << c.what;
    }
}

// Ratios are written as the shortest decimal that reads back to the same double, never with an
// exponent. 1.0 becomes "1" and 1.5e-7 becomes "0.00000015".
TEST(BuildSolverModel, SegmentationWarningRatiosArePositionalShortestDecimals) {
    struct Case {
        double ratio;
        std::string_view detail;
    };
    const Case cases[] = {
        {1.25, "1.25"}, {1.0, "1"}, {1.5e-7, "0.00000015"}, {0.1, "0.1"}, {1.9999999999999998, "1.9999999999999998"}};
    Inputs in = prepare(centre_fed_dipole());
    for (const Case& c : cases) {
        // The plan's warnings are replaced by one made by hand, so the formatting is tested apart
        // from the planner.
        in.plan.warnings = {SegmentationWarning{"Short", "Fix", DIPOLE, c.ratio, 1}};
        const ModelBuildOutcome outcome = build(in);
        ASSERT_NE(outcome.model, nullptr);
        // The hand-made warning is the second finding.
        ASSERT_EQ(outcome.findings.size(), 2u);
        EXPECT_EQ(outcome.findings[1].problem, "Short");
        EXPECT_EQ(outcome.findings[1].correction, "Fix");
        EXPECT_EQ(outcome.findings[1].detail, std::optional<std::string>{c.detail}) << c.ratio;
    }
}

// ---------------------------------------------------------------------------
// Refusals, in the builder's order

TEST(BuildSolverModel, ValidationErrorsStopTheBuildWithoutFindingsOfItsOwn) {
    AntennaDocument d = centre_fed_dipole();
    // A disabled sole Feed is a validation error.
    d.feed_points[0].enabled = false;
    Inputs in = prepare(std::move(d));
    // The plan is stale as well; validation alone answers.
    in.plan.document_revision = 9;
    const ModelBuildOutcome outcome = build(in);
    EXPECT_EQ(outcome.model, nullptr);
    const std::vector<ValidationDiagnostic> validation = validation_of(in);
    ASSERT_FALSE(validation.empty());
    EXPECT_EQ(validation[0].problem, "The model has no enabled Feed Point");
    EXPECT_EQ(outcome.findings, validation);
}

// document builds a fresh document, and change alters the prepared inputs before building.
// expected is the single finding the builder must add.
struct Refusal {
    std::string_view what;
    std::function<AntennaDocument()> document;
    std::function<void(Inputs&)> change;
    ValidationDiagnostic expected;
    double frequency = FREQUENCY;
};

void expect_refusals(const std::vector<Refusal>& cases) {
    for (const Refusal& c : cases) {
        Inputs in = prepare(c.document());
        c.change(in);
        const ModelBuildOutcome outcome = build(in, opennec_identity(), opennec_capabilities(), c.frequency);
        EXPECT_EQ(outcome.model, nullptr) << c.what;
        // The builder must report exactly the validation diagnostics plus this one finding, and
        // nothing after it.
        std::vector<ValidationDiagnostic> expected = validation_of(in);
        expected.push_back(c.expected);
        EXPECT_EQ(outcome.findings, expected) << c.what << ": " << last_finding(outcome);
    }
}

TEST(BuildSolverModel, RefusesStaleOrMismatchedInputsBeforeMappingAnySegment) {
    // Every case also carries a plan warning and a first segment on no wire:
    // neither is reported, because these checks come first.
    const auto with_warning = [](std::function<void(Inputs&)> change) {
        // Both injected faults would be reported by later steps. Their absence shows the revision
        // and metadata checks run first and stop the build.
        return [change](Inputs& in) {
            in.plan.warnings = {SegmentationWarning{"Short", "Fix", WIRE, 1.0, 0}};
            in.plan.segments[0].wire_index = 99;
            change(in);
        };
    };
    expect_refusals({
        {"plan of an older revision", loaded_wire, with_warning([](Inputs& in) { in.plan.document_revision = 7; }),
         REVISION_FINDING},
        {"other frequency", loaded_wire, with_warning([](Inputs&) {}), METADATA_FINDING, 14'100'000.0},
        {"NaN frequency", loaded_wire, with_warning([](Inputs& in) { in.plan.frequency_hz = NaN; }), METADATA_FINDING,
         NaN},
        {"segment count", loaded_wire, with_warning([](Inputs& in) { in.plan.segment_count += 1; }), METADATA_FINDING},
        {"wire count", loaded_wire, with_warning([](Inputs& in) { in.plan.wire_count -= 1; }), METADATA_FINDING},
    });
}

TEST(BuildSolverModel, AStaleSegmentPlanIsRefusedAfterAnEdit) {
    // The edited copy has revision 1 and fresh geometry, but the plan from revision 0 is reused.
    const Inputs old = prepare(loaded_wire());
    AntennaDocument edited = clone_document(old.document);
    edited.revision = 1;
    GeneratedGeometry geometry = generate_geometry(edited).value();
    const ModelBuildOutcome outcome =
        build_solver_model(edited, geometry, old.plan, opennec_identity(), opennec_capabilities(), FREQUENCY);
    EXPECT_EQ(outcome.model, nullptr);
    ASSERT_FALSE(outcome.findings.empty());
    EXPECT_EQ(outcome.findings.back(), REVISION_FINDING);
}

TEST(BuildSolverModel, RefusesPlannedSegmentsThatDoNotMapOntoTheGeometry) {
    const char* UNKNOWN = "Planned segment references an unknown generated wire";
    const char* UNMAPPABLE = "Planned segment provenance or material cannot be mapped";
    // A disabled second wire exists in the document but has no generated wires or segments.
    const auto disabled_neighbour = [] {
        AntennaDocument d = loaded_wire();
        d.components.push_back(wire(SECOND_WIRE, pt(5, 0, 0), pt(5, 0, 1), manual(1), copper(), false));
        return d;
    };
    // The loaded wire has three generated wires (0 to 2), so wire index 3 names none.
    expect_refusals({
        {"wire index out of range", loaded_wire, [](Inputs& in) { in.plan.segments[1].wire_index = 3; },
         cannot_build(UNKNOWN, WIRE)},
        {"wire not at its place", loaded_wire, [](Inputs& in) { in.geometry.wires[1].index = 2; },
         cannot_build(UNKNOWN, WIRE)},
        {"ordinal", loaded_wire, [](Inputs& in) { in.plan.segments[1].ordinal = 2; }, cannot_build(UNMAPPABLE, WIRE)},
        {"unknown component", loaded_wire, [](Inputs& in) { in.plan.segments[2].component_id = STRANGER; },
         cannot_build(UNMAPPABLE, STRANGER)},
        {"disabled component", disabled_neighbour, [](Inputs& in) { in.plan.segments[2].component_id = SECOND_WIRE; },
         cannot_build(UNMAPPABLE, SECOND_WIRE)},
        {"material outside the catalog", loaded_wire, [](Inputs& in) { in.plan.segments[0].material_id = STRANGER; },
         cannot_build(UNMAPPABLE, WIRE)},
        {"material of another wire", loaded_wire,
         [](Inputs& in) { in.plan.segments[0].material_id = new_builtin_aluminum().id; },
         cannot_build(UNMAPPABLE, WIRE)},
        {"label", loaded_wire, [](Inputs& in) { in.plan.segments[0].label = "Other"; }, cannot_build(UNMAPPABLE, WIRE)},
        {"range beyond the wire", loaded_wire, [](Inputs& in) { in.plan.segments[0].conductor_range.end = 0.3; },
         cannot_build(UNMAPPABLE, WIRE)},
        {"range before the wire", loaded_wire, [](Inputs& in) { in.plan.segments[1].conductor_range.start = 0.2; },
         cannot_build(UNMAPPABLE, WIRE)},
        {"empty range", loaded_wire,
         [](Inputs& in) { in.plan.segments[2].conductor_range.end = in.plan.segments[2].conductor_range.start; },
         cannot_build(UNMAPPABLE, WIRE)},
        {"NaN range", loaded_wire, [](Inputs& in) { in.plan.segments[2].conductor_range.start = NaN; },
         cannot_build(UNMAPPABLE, WIRE)},
        {"endpoint names no generated node", loaded_wire, [](Inputs& in) { in.plan.segments[1].end_node = 4; },
         cannot_build("Planned endpoint has invalid generated-node provenance", WIRE)},
        {"endpoint 1e-15 m beside its generated node", loaded_wire,
         [](Inputs& in) { in.plan.segments[0].start = pt(0, 0, 1e-15); },
         cannot_build("Planned endpoint conflicts with generated-node position", WIRE)},
        {"segment from a node to itself", loaded_wire,
         [](Inputs& in) {
             // The end is moved onto node 0's position as well, so only the collapse remains to be
             // found.
             in.plan.segments[0].end_node = 0;
             in.plan.segments[0].end = pt(0, 0, 0);
         },
         connectivity("Segment endpoints collapse to one node", WIRE)},
    });
}

TEST(BuildSolverModel, RefusesCapacitorsFeedsLoadsAndJunctionsThatDoNotMap) {
    const char* INVALID_CAPACITOR = "Generated capacitor terminals or value are invalid";
    // The Yagi's generated nodes run 0 to 8, so terminal 9 names none. Terminal 8 is the input,
    // already the capacitor's other terminal.
    expect_refusals({
        {"capacitor terminal names no generated node", gamma_yagi,
         [](Inputs& in) { in.geometry.capacitors[0].terminal_b = 9; },
         connectivity("Electrical record has invalid generated-node provenance", YAGI)},
        {"capacitor across one node", gamma_yagi, [](Inputs& in) { in.geometry.capacitors[0].terminal_b = 8; },
         connectivity(INVALID_CAPACITOR, YAGI)},
        {"capacitance of zero", gamma_yagi, [](Inputs& in) { in.geometry.capacitors[0].capacitance = 0.0; },
         connectivity(INVALID_CAPACITOR, YAGI)},
        {"NaN capacitance", gamma_yagi, [](Inputs& in) { in.geometry.capacitors[0].capacitance = NaN; },
         connectivity(INVALID_CAPACITOR, YAGI)},
        {"feed port terminal names no generated node", gamma_yagi,
         [](Inputs& in) { in.geometry.feed_ports[0].terminal_b = 9; }, FEED_FINDING},
        // The geometry was cut at 0.25 and 0.5; a Feed moved to 0.3 meets no
        // boundary (the plan's are at 0, 0.25, 0.5, 0.75 and 1).
        {"Feed between boundaries", loaded_wire,
         [](Inputs& in) { in.document.feed_points[0].target = along(WIRE, "Wire", 0.3); }, FEED_FINDING},
        {"Load between boundaries", loaded_wire,
         [](Inputs& in) { in.document.lumped_loads[0].target = along(WIRE, "Wire", 0.6); }, LOAD_FINDING},
        // Generated without the junction, the two wire ends are two nodes.
        {"junction added after generation", [] { return joined_wires(false); },
         [](Inputs& in) { in.document.junctions = joined_wires().junctions; },
         connectivity("Electrical Junction members do not share one Solver Model node", JUNCTION)},
    });
}

TEST(BuildSolverModel, RefusesElectricalObjectsWithoutAConnectedSegment) {
    const char* UNCONNECTED = "Mapped electrical object has no connected segment";
    const auto load_on_input = [] {
        AntennaDocument d = gamma_yagi();
        d.lumped_loads = {load(named(YAGI, gamma_input_name()))};
        return d;
    };
    // Each case expects the connectivity finding with no subject.
    expect_refusals({
        // Without its feed port the Feed lands on the input node by name, and
        // only the capacitor touches that node.
        {"Feed on a capacitor-only node", gamma_yagi, [](Inputs& in) { in.geometry.feed_ports.clear(); },
         connectivity(UNCONNECTED, std::nullopt)},
        {"Load on a capacitor-only node", load_on_input, [](Inputs&) {}, connectivity(UNCONNECTED, std::nullopt)},
    });
}

TEST(BuildSolverModel, WithSeveralFaultsTheEarliestStepAnswers) {
    const auto lc_load_on_input = [] {
        AntennaDocument d = gamma_yagi();
        d.lumped_loads = {load(named(YAGI, gamma_input_name()), lc_with_q())};
        return d;
    };
    const auto split_junction_and_lc_load = [] {
        AntennaDocument d = joined_wires(false);
        d.lumped_loads = {load(named(WIRE, "End"), lc_with_q())};
        return d;
    };
    // The cases chain the builder's order: segments, then capacitors, Feeds, Loads, junctions, the
    // backend's features, and last the check that electrical objects touch a segment.
    expect_refusals({
        {"collapsed segment before a broken capacitor", gamma_yagi,
         [](Inputs& in) {
             // Segment 11's two ends are both moved onto generated node 7, so the segment
             // collapses to one node.
             in.plan.segments[11].start_node = 7;
             in.plan.segments[11].start = in.geometry.nodes[7].position;
             in.plan.segments[11].end_node = 7;
             in.plan.segments[11].end = in.geometry.nodes[7].position;
             in.geometry.capacitors[0].capacitance = 0.0;
         },
         connectivity("Segment endpoints collapse to one node", YAGI)},
        {"capacitor before Feed", gamma_yagi,
         [](Inputs& in) {
             in.geometry.capacitors[0].capacitance = 0.0;
             in.geometry.feed_ports[0].terminal_b = 9;
         },
         connectivity("Generated capacitor terminals or value are invalid", YAGI)},
        {"Feed before Load", loaded_wire,
         [](Inputs& in) {
             in.document.feed_points[0].target = along(WIRE, "Wire", 0.3);
             in.document.lumped_loads[0].target = along(WIRE, "Wire", 0.6);
         },
         FEED_FINDING},
        {"junction before backend", split_junction_and_lc_load,
         [](Inputs& in) { in.document.junctions = joined_wires().junctions; },
         connectivity("Electrical Junction members do not share one Solver Model node", JUNCTION)},
        {"backend before unconnected Load", lc_load_on_input, [](Inputs&) {},
         backend_finding("Solver backend 'opennec.onec' does not support feature 'quality-factor-loads'")},
    });
}

// ---------------------------------------------------------------------------
// The backend's answer to what the model requires

TEST(BuildSolverModel, OpenNecRefusesAnLcLoad) {
    // OpenNEC refuses the LC-with-Q load.
    expect_refusals({
        {"LC-with-Q load", [] { return loaded_wire_with(lc_with_q()); }, [](Inputs&) {},
         backend_finding("Solver backend 'opennec.onec' does not support feature 'quality-factor-loads'")},
    });
    // The Fake Solver calculates it.
    const Inputs in = prepare(loaded_wire_with(lc_with_q()), fake_identity(), fake_capabilities());
    // The fake backend accepts the same LC-with-Q load and builds a model.
    EXPECT_NE(build(in, fake_identity(), fake_capabilities()).model, nullptr);
}

TEST(BuildSolverModel, APlanWithoutAPositiveFrequencyIsRefusedNotFatal) {
    // The planner never makes such a plan; one made by hand that agrees with
    // the requested frequency cannot be put to the backend.
    const char* detail = "Requested solver frequency range must be positive and ordered";
    // The plan and the request agree, so the metadata check passes and the backend's
    // frequency-range check refuses.
    expect_refusals({
        {"zero", loaded_wire, [](Inputs& in) { in.plan.frequency_hz = 0.0; }, backend_finding(detail), 0.0},
        {"negative", loaded_wire, [](Inputs& in) { in.plan.frequency_hz = -1.0; }, backend_finding(detail), -1.0},
    });
}

// Everything but one feature, with the names and limits of OpenNEC.
BackendCapabilities opennec_without(int feature) {
    // Copies OpenNEC's features, drops one, and keeps OpenNEC's limits, so only that feature can
    // cause a refusal.
    SolverFeatureSet features = opennec_capabilities().features();
    features.erase(static_cast<SolverFeature>(feature));
    return new_backend_capabilities(std::nullopt, 100000, 100000, std::nullopt, std::nullopt, std::move(features),
                                    CurrentDetails{true, true})
        .value();
}

TEST(BuildSolverModel, RequiresTheFeaturesTheModelUses) {
    const auto two_feeds = [](bool second_enabled) {
        AntennaDocument d = joined_wires();
        d.feed_points.push_back(feed(named(SECOND_WIRE, "End"), SECOND_FEED, second_enabled));
        return d;
    };
    const auto in_copper = [] { return joined_wires(); };
    const auto in_perfect_conductor = [] {
        return document_of({wire(WIRE, pt(0, 0, 0), pt(0, 0, 1), manual(1), perfect_conductor())},
                           {feed(named(WIRE, "Start"))});
    };
    const auto over_real_ground = [] {
        AntennaDocument d = joined_wires();
        d.simulation.ground = new_real_ground_settings(13, new_conductivity(0.005).value()).value();
        return d;
    };
    const auto fixed_load = [] {
        return loaded_wire_with(
            new_fixed_impedance_model(new_resistance(10).value(), 5.0, new_frequency(FREQUENCY).value()).value());
    };
    struct Case {
        std::string_view what;
        std::function<AntennaDocument()> document;
        int feature;
        bool required;
    };
    // A required feature, once removed, must be refused with its own text. Otherwise the model
    // must still build. For example, removing 3 stops copper but not a perfect conductor.
    const Case cases[] = {
        {"free space", in_copper, 0, true},
        {"perfect ground", vertical_with_radials, 1, true},
        {"real ground", over_real_ground, 2, true},
        {"copper", in_copper, 3, true},
        {"perfect conductor only", in_perfect_conductor, 3, false},
        {"series RLC load", loaded_wire, 4, true},
        {"fixed-impedance load", fixed_load, 6, true},
        {"no load", in_copper, 4, false},
        {"Gamma network", gamma_yagi, 8, true},
        {"single-terminal Feed", in_copper, 8, false},
        {"two enabled Feeds", [&] { return two_feeds(true); }, 9, true},
        {"one enabled and one disabled Feed", [&] { return two_feeds(false); }, 9, false},
        {"results never required", gamma_yagi, 13, false},
    };
    for (const Case& c : cases) {
        // Built with OpenNEC's identity but the reduced capabilities.
        const Inputs in = prepare(c.document());
        const ModelBuildOutcome outcome = build(in, opennec_identity(), opennec_without(c.feature));
        if (!c.required) {
            EXPECT_NE(outcome.model, nullptr) << c.what;
            continue;
        }
        EXPECT_EQ(outcome.model, nullptr) << c.what;
        ASSERT_FALSE(outcome.findings.empty()) << c.what;
        EXPECT_EQ(outcome.findings.back(),
                  backend_finding("Solver backend 'opennec.onec' does not support feature '" +
                                  std::string{solver_feature_text(static_cast<SolverFeature>(c.feature))} + "'"))
            << c.what;
    }
}

TEST(BuildSolverModel, SizeLimitsPassAtTheirValueAndFailJustAbove) {
    // One 2 m wire up from (0, 0, 1) to (0, 0, 3) in four segments, planned
    // without limits and built against a backend with limits.
    const Inputs in =
        prepare(document_of({wire(WIRE, pt(0, 0, 1), pt(0, 0, 3), manual(4))}, {feed(named(WIRE, "Start"))}),
                fake_identity(), fake_capabilities());
    const BackendIdentity limited =
        validate_backend_identity("limited.test", "Limited", "1", ResultNature::PhysicalCalculation).value();
    struct Limits {
        std::optional<FrequencyRange> range;
        std::optional<std::uint64_t> wires;
        std::optional<std::uint64_t> segments;
        std::optional<double> length;
        std::optional<double> coordinate;
    };
    struct Case {
        std::string_view what;
        Limits limits;
        std::optional<std::string_view> detail;
    };
    // Neighbouring doubles just below and above FREQUENCY. They show the range limits are
    // inclusive: [f, f] passes and [above, 3e7] fails.
    const double below = std::nextafter(FREQUENCY, 0.0);
    const double above = std::nextafter(FREQUENCY, 1e300);
    const Case cases[] = {
        {"frequency range of one point", {FrequencyRange{FREQUENCY, FREQUENCY}, {}, {}, {}, {}}, std::nullopt},
        {"range above", {FrequencyRange{above, 3e7}, {}, {}, {}, {}}, "does not support the requested frequency range"},
        {"range below", {FrequencyRange{1e6, below}, {}, {}, {}, {}}, "does not support the requested frequency range"},
        {"one wire allowed", {{}, 1, {}, {}, {}}, std::nullopt},
        {"no wire allowed", {{}, 0, {}, {}, {}}, "maximum wire count is exceeded"},
        {"four segments allowed", {{}, {}, 4, {}, {}}, std::nullopt},
        {"three segments allowed", {{}, {}, 3, {}, {}}, "maximum segment count is exceeded"},
        {"2 m wires allowed", {{}, {}, {}, 2.0, {}}, std::nullopt},
        {"just shorter wires allowed", {{}, {}, {}, std::nextafter(2.0, 0.0), {}}, "maximum wire length is exceeded"},
        {"coordinates up to 3 m", {{}, {}, {}, {}, 3.0}, std::nullopt},
        {"coordinates just below 3 m",
         {{}, {}, {}, {}, std::nextafter(3.0, 0.0)},
         "maximum coordinate magnitude is exceeded"},
    };
    for (const Case& c : cases) {
        // Features 0 and 3, free space and copper in the required-features cases, are all this
        // model needs.
        const BackendCapabilities capabilities =
            new_backend_capabilities(c.limits.range, c.limits.wires, c.limits.segments, c.limits.length,
                                     c.limits.coordinate, features_of({0, 3}), std::nullopt)
                .value();
        const ModelBuildOutcome outcome = build(in, limited, capabilities);
        if (!c.detail) {
            ASSERT_NE(outcome.model, nullptr) << c.what;
            EXPECT_EQ(outcome.model->capabilities, capabilities);
            EXPECT_EQ(outcome.model->identity, limited);
            continue;
        }
        EXPECT_EQ(outcome.model, nullptr) << c.what;
        ASSERT_FALSE(outcome.findings.empty()) << c.what;
        EXPECT_EQ(outcome.findings.back(), backend_finding("Solver backend 'limited.test' " + std::string{*c.detail}))
            << c.what;
    }
}

TEST(BuildSolverModel, OpenNecTakesAHundredThousandSegmentsAndNoMore) {
    // 1 km wires so that no segment is short; planned without limits.
    for (const std::uint32_t extra : {1u, 2u}) {
        // 99999 segments of about 10 m on the 1 km wire, plus 1 or 2 on the second wire, give
        // 100000 or 100001 segments.
        AntennaDocument d = document_of({wire(WIRE, pt(0, 0, 0), pt(0, 0, 1000), manual(99999)),
                                         wire(SECOND_WIRE, pt(10, 0, 0), pt(10, 0, 10), manual(extra))},
                                        {feed(named(WIRE, "Start"))});
        GeneratedGeometry geometry = generate_geometry(d).value();
        // Planned against the fake backend with a 200000 limit, so only the builder's OpenNEC
        // check can refuse.
        SegmentPlan plan = plan_for(d, geometry, FREQUENCY, fake_identity(), fake_capabilities(), 200000);
        const ModelBuildOutcome outcome =
            build_solver_model(d, geometry, plan, opennec_identity(), opennec_capabilities(), FREQUENCY);
        if (extra == 1) {
            ASSERT_NE(outcome.model, nullptr);
            EXPECT_EQ(outcome.model->segments.size(), 100000u);
            // The first wire has 99999 segments, so 100000 nodes. The second wire's one segment
            // adds 2, making 100002.
            EXPECT_EQ(outcome.model->nodes.size(), 100002u);
        } else {
            EXPECT_EQ(outcome.model, nullptr);
            ASSERT_FALSE(outcome.findings.empty());
            EXPECT_EQ(outcome.findings.back(),
                      backend_finding("Solver backend 'opennec.onec' maximum segment count is exceeded"));
        }
    }
}

// ---------------------------------------------------------------------------
// Node mapping

// Two nodes of one component that both carry the name "Tip", a third node,
// and a wire from node 0 to node 2 with the label "Rod".
GeneratedGeometry registry_geometry() {
    // "Tip" is shared by nodes 0 and 1 so ambiguous names can be tested. Node 1's sources carry
    // the label "Other".
    GeneratedGeometry g;
    g.nodes = {
        GeneratedNode{0, pt(0, 0, 0), {source(WIRE, "Rod", "Tip"), source(WIRE, "Rod", "Base")}},
        GeneratedNode{1, pt(5, 0, 0), {source(WIRE, "Other", "Tip")}},
        GeneratedNode{2, pt(0, 0, 4), {source(WIRE, "Rod", "End")}},
    };
    // A single wire 0 from generated node 0 to node 2, labelled "Rod", covering the whole
    // conductor.
    g.wires = {GeneratedWire{0, 0, 2, source(WIRE, "Rod"), 0.0, 1.0, 0.002, copper()}};
    return g;
}

SolverSegment segment_between(std::uint32_t ordinal, std::uint32_t start, std::uint32_t end, double from, double to) {
    return SolverSegment{ordinal, start, end, "Rod", 1.0, 0.002, copper(), WIRE, {from, to}, 0};
}

TEST(SolverNodeRegistry, NumbersNodesInOrderOfFirstUseAndSharesBoundaries) {
    const GeneratedGeometry g = registry_geometry();
    SolverNodeRegistry registry(g);
    // The first use gets ordinal 0, even for a generated node other than 0.
    EXPECT_EQ(registry.allocate_endpoint_node({2, pt(0, 0, 4)}, 0, 1.0, "Rod", WIRE), NodeMapping{0});
    EXPECT_EQ(registry.allocate_endpoint_node({std::nullopt, pt(0, 0, 2)}, 0, 0.5, "Rod", WIRE), NodeMapping{1});
    // The same boundary of the same wire, and the same generated node.
    EXPECT_EQ(registry.allocate_endpoint_node({std::nullopt, pt(0, 0, 2)}, 0, 0.5, "Rod", WIRE), NodeMapping{1});
    EXPECT_EQ(registry.allocate_electrical_node(2), NodeMapping{0});
    // Another wire's boundary at the same position is a node of its own.
    EXPECT_EQ(registry.allocate_endpoint_node({std::nullopt, pt(0, 0, 2)}, 1, 0.5, "Rod", WIRE), NodeMapping{2});
    // Generated node 0 comes last in use, so it gets ordinal 3.
    EXPECT_EQ(registry.allocate_electrical_node(0), NodeMapping{3});

    const std::vector<SolverNode>& nodes = registry.nodes();
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_EQ(nodes[0], (SolverNode{0, pt(0, 0, 4), 2, g.nodes[2].sources, {}}));
    // An interior boundary's node records the wire's label without a part.
    EXPECT_EQ(nodes[1], (SolverNode{1, pt(0, 0, 2), std::nullopt, {source(WIRE, "Rod")}, {}}));
    EXPECT_EQ(nodes[3], (SolverNode{3, pt(0, 0, 0), 0, g.nodes[0].sources, {}}));
}

TEST(SolverNodeRegistry, RefusesEndpointsAndRecordsWithBadProvenance) {
    GeneratedGeometry g = registry_geometry();
    // Node 1 no longer sits at its own index, so any reference to it is refused.
    g.nodes[1].index = 7;
    SolverNodeRegistry registry(g);
    struct Case {
        std::string_view what;
        std::function<NodeMapping()> call;
        std::string_view text;
    };
    const Case cases[] = {
        {"endpoint beyond the nodes",
         [&] {
             return registry.allocate_endpoint_node({3, pt(0, 0, 0)}, 0, 0.0, "Rod", WIRE);
         },
         ENDPOINT_PROVENANCE_INVALID},
        {"endpoint on a node not at its place",
         [&] {
             return registry.allocate_endpoint_node({1, pt(5, 0, 0)}, 0, 0.0, "Rod", WIRE);
         },
         ENDPOINT_PROVENANCE_INVALID},
        {"endpoint 1e-15 m away",
         [&] {
             return registry.allocate_endpoint_node({0, pt(1e-15, 0, 0)}, 0, 0.0, "Rod", WIRE);
         },
         ENDPOINT_POSITION_CONFLICT},
        {"interior endpoint with an invalid label",
         [&] {
             return registry.allocate_endpoint_node({std::nullopt, pt(0, 0, 1)}, 0, 0.25, "", WIRE);
         },
         ENDPOINT_PROVENANCE_INVALID},
        {"record beyond the nodes", [&] { return registry.allocate_electrical_node(3); },
         ELECTRICAL_NODE_PROVENANCE_INVALID},
        {"record on a node not at its place", [&] { return registry.allocate_electrical_node(1); },
         ELECTRICAL_NODE_PROVENANCE_INVALID},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.call(), std::unexpected(c.text)) << c.what;
    // Refused calls allocate nothing.
    EXPECT_TRUE(registry.nodes().empty());
}

TEST(SolverNodeRegistry, OrdinalRangeEndsAtItsCapacity) {
    const GeneratedGeometry g = registry_geometry();
    // A capacity of 2 allows ordinals 0 and 1 only.
    SolverNodeRegistry registry(g, 2);
    ASSERT_EQ(registry.allocate_electrical_node(0), NodeMapping{0});
    ASSERT_EQ(registry.allocate_endpoint_node({std::nullopt, pt(0, 0, 2)}, 0, 0.5, "Rod", WIRE), NodeMapping{1});
    EXPECT_EQ(registry.allocate_electrical_node(2), std::unexpected(NODE_ORDINALS_EXHAUSTED));
    EXPECT_EQ(registry.allocate_endpoint_node({std::nullopt, pt(0, 0, 3)}, 0, 0.75, "Rod", WIRE),
              std::unexpected(NODE_ORDINALS_EXHAUSTED));
    // Nodes already numbered are still found.
    EXPECT_EQ(registry.allocate_electrical_node(0), NodeMapping{0});
    EXPECT_EQ(registry.allocate_endpoint_node({std::nullopt, pt(0, 0, 2)}, 0, 0.5, "Rod", WIRE), NodeMapping{1});
    EXPECT_EQ(registry.allocate_endpoint_node({0, pt(0, 0, 0)}, 0, 0.0, "Rod", WIRE), NodeMapping{0});
    // Lookups of existing nodes do not count against the capacity.
    EXPECT_EQ(registry.nodes().size(), 2u);
}

TEST(SolverNodeRegistry, MapsAttachmentsOntoExactlyOneNode) {
    const GeneratedGeometry g = registry_geometry();
    SolverNodeRegistry registry(g);
    const std::uint32_t start = registry.allocate_electrical_node(0).value();
    const std::uint32_t middle =
        registry.allocate_endpoint_node({std::nullopt, pt(0, 0, 2)}, 0, 0.5, "Rod", WIRE).value();
    const std::uint32_t end = registry.allocate_electrical_node(2).value();
    // Node 1 is numbered so that a name found only there ("Other" Tip) makes "Tip" ambiguous.
    const std::uint32_t elsewhere = registry.allocate_electrical_node(1).value();
    registry.attach_segment(segment_between(0, start, middle, 0.0, 0.5));
    registry.attach_segment(segment_between(1, middle, end, 0.5, 1.0));
    // The middle node collects both segments in the order they were attached.
    EXPECT_EQ(registry.nodes()[middle].segments, (std::vector<std::uint32_t>{0, 1}));

    struct Case {
        std::string_view what;
        SemanticAttachment attachment;
        NodeMapping expected;
    };
    // Locations must match a boundary exactly. One ulp past 0.5 finds nothing, and "Other" is a
    // node source label, not a wire label.
    const Case cases[] = {
        {"name of one node", named(WIRE, "Base"), start},
        {"name on two nodes", named(WIRE, "Tip"), std::unexpected(SEVERAL_BOUNDARY_NODES)},
        {"name nobody carries", named(WIRE, "Centre"), std::unexpected(NO_EXACT_BOUNDARY)},
        {"name of another component", named(SECOND_WIRE, "Base"), std::unexpected(NO_EXACT_BOUNDARY)},
        {"conductor start", along(WIRE, "Rod", 0.0), start},
        {"shared interior boundary", along(WIRE, "Rod", 0.5), middle},
        {"conductor end", along(WIRE, "Rod", 1.0), end},
        {"no boundary at the position", along(WIRE, "Rod", 0.25), std::unexpected(NO_EXACT_BOUNDARY)},
        {"a position one unit in the last place off", along(WIRE, "Rod", std::nextafter(0.5, 1.0)),
         std::unexpected(NO_EXACT_BOUNDARY)},
        {"another label", along(WIRE, "Other", 0.5), std::unexpected(NO_EXACT_BOUNDARY)},
        {"another component", along(SECOND_WIRE, "Rod", 0.5), std::unexpected(NO_EXACT_BOUNDARY)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(registry.map_attachment_to_boundary(c.attachment), c.expected) << c.what;
    EXPECT_NE(elsewhere, start);
}

TEST(SolverNodeRegistry, AJunctionNeedsEveryMemberOnOneNode) {
    const GeneratedGeometry g = registry_geometry();
    SolverNodeRegistry registry(g);
    const std::uint32_t start = registry.allocate_electrical_node(0).value();
    const std::uint32_t end = registry.allocate_electrical_node(2).value();
    registry.attach_segment(segment_between(0, start, end, 0.0, 1.0));
    struct Case {
        std::string_view what;
        std::vector<SemanticAttachment> members;
        std::optional<std::uint32_t> node;
    };
    // Every member must map, and all to one node. Two ends of one segment, an unmapped member or
    // an empty list give no node.
    const Case cases[] = {
        {"name and location of one node", {named(WIRE, "Base"), along(WIRE, "Rod", 0.0)}, start},
        {"three members", {along(WIRE, "Rod", 1.0), named(WIRE, "End"), along(WIRE, "Rod", 1.0)}, end},
        {"the two ends of one segment", {along(WIRE, "Rod", 0.0), along(WIRE, "Rod", 1.0)}, std::nullopt},
        {"a member without a boundary", {named(WIRE, "Base"), along(WIRE, "Rod", 0.5)}, std::nullopt},
        {"a first member without a boundary", {named(WIRE, "Centre"), named(WIRE, "Base")}, std::nullopt},
        {"no members", {}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(registry.map_junction(c.members), c.node) << c.what;
}

TEST(FindGeneratedFeedPort, FirstPortOfTheComponentWithThatPartLabel) {
    GeneratedGeometry g = registry_geometry();
    // Ports are matched by component and part name, not by label. Port 0 has no part, port 1
    // belongs to SECOND_WIRE, and port 3 matches too but comes after port 2.
    g.feed_ports = {
        GeneratedFeedPort{0, 0, 1, source(WIRE, "Input")},
        GeneratedFeedPort{1, 0, 1, source(SECOND_WIRE, "Input", "Feed")},
        GeneratedFeedPort{2, 0, 2, source(WIRE, "Input", "Feed")},
        GeneratedFeedPort{3, 1, 2, source(WIRE, "Input", "Feed")},
    };
    const AttachmentName feed_name = new_attachment_name("Feed").value();
    EXPECT_EQ(find_generated_feed_port(g, WIRE, feed_name), &g.feed_ports[2]);
    EXPECT_EQ(find_generated_feed_port(g, SECOND_WIRE, feed_name), &g.feed_ports[1]);
    // "Input" is these ports' label, not their part, so nothing matches.
    EXPECT_EQ(find_generated_feed_port(g, WIRE, new_attachment_name("Input").value()), nullptr);
    EXPECT_EQ(find_generated_feed_port(g, STRANGER, feed_name), nullptr);
}

}  // namespace
}  // namespace orvex::solver
