/*
 * Tests segment_document_geometry. It turns a document and its generated wire geometry into a
 * SegmentPlan of ordered segments, checked against a backend's identity and capabilities and a
 * segmentation policy. Small builders create documents, policies and capabilities. generated()
 * runs geometry generation, and plan_of() segments with full capabilities and the application
 * policy, so each test varies only what it probes. pieces_geometry builds geometry by hand so
 * joints fall exactly where a test wants them. expect_consistent checks the plan's own invariants
 * after a successful run, and refusal tests change a fresh Fixture per case and compare the exact
 * DomainError, so the order of checks is itself under test.
 */
#include "orvex/solver/contract/segmentation.hpp"

#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/domain/document/material.hpp"
#include "orvex/domain/generation/generation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace orvex::solver {
namespace {

using namespace orvex::domain;

// Used to show that the policy rejects a frequency that is not a number and that the segmenter
// rejects a NaN diameter.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// Test frequency in hertz: the wavelength 299792458 / 14.2e6 = 21.112 m underlies every
// per-segment length worked out in the comments below.
constexpr double MHZ_14_2 = 14.2e6;
// At 14.2 MHz the automatic preference below makes segments of at most
// lambda / 20 = 1.0556 m: ceil(length / 1.0556) of them per conductor.

ObjectId id_of(std::string_view text) { return parse_object_id(text).value(); }
// Each helper unwraps a domain constructor's Result with value(), so tests can read as plain
// numbers; they are only given valid inputs here.
Length metres(double value) { return new_length(value).value(); }
Angle radians(double value) { return new_angle(value).value(); }
Vector3 vec(double x, double y, double z) { return new_vector3(x, y, z).value(); }
Point3 pt(double x, double y, double z) { return new_point3(x, y, z).value(); }
ObjectId copper() { return new_builtin_copper().id; }

// The automatic preference used by every automatic case, so every worked automatic count in this
// file depends on these controls.
SegmentationPreference automatic() {
    return new_automatic_segmentation(SegmentDistribution::Uniform,
                                      new_automatic_segmentation_controls(400, 20, 2.0, 1).value())
        .value();
}
// A fixed count for the whole conductor, shared out over its generated pieces as the manual-count
// test shows.
SegmentationPreference manual(std::uint32_t count) { return new_manual_segmentation(count).value(); }

// Fixed, distinct ids; UNKNOWN is never placed in a document, so geometry that names it has no
// component behind it.
const ObjectId WIRE = id_of("00000000-0000-4000-8000-0000000000a1");
const ObjectId SECOND = id_of("00000000-0000-4000-8000-0000000000a2");
const ObjectId OFF = id_of("00000000-0000-4000-8000-0000000000a3");
const ObjectId UNKNOWN = id_of("00000000-0000-4000-8000-0000000000a4");
const ObjectId THIRD = id_of("00000000-0000-4000-8000-0000000000a5");
const ObjectId DIPOLE = id_of("00000000-0000-4000-8000-0000000000b1");
const ObjectId VERTICAL = id_of("00000000-0000-4000-8000-0000000000b2");
const ObjectId RADIALS = id_of("00000000-0000-4000-8000-0000000000b3");
const ObjectId FEED = id_of("00000000-0000-4000-8000-00000000f001");

// Moves a freshly built component out of its Result into the shared const pointer that a
// document's component list holds.
template <class T>
ComponentPtr share(Result<T> component) {
    return std::make_shared<const T>(std::move(component).value());
}

// An enabled copper wire with identity transform and a 2 mm diameter unless told otherwise;
// enabled = false gives the Fixture's disabled OFF wire.
ComponentPtr straight_wire(ObjectId id, Point3 start, Point3 end, const SegmentationPreference& segmentation,
                           double diameter = 0.002, bool enabled = true) {
    return share(new_local_straight_wire_component(id, "Wire", enabled, true, Transform::identity(), copper(),
                                                   segmentation, start, end, metres(diameter)));
}

// Replaces the default document's components wholesale; the revision, 0 unless given, is what the
// plan later reports as document_revision.
AntennaDocument document_of(std::vector<ComponentPtr> components, std::uint64_t revision = 0) {
    AntennaDocument d = new_default_document(DEFAULT_DISPLAY_UNITS);
    d.components = std::move(components);
    d.revision = revision;
    return d;
}

// On failure this records a non-fatal failure with the error text and returns an empty geometry,
// so the test goes on and fails on later expectations instead of crashing on a missing value.
GeneratedGeometry generated(const AntennaDocument& document) {
    auto geometry = generate_geometry(document);
    EXPECT_TRUE(geometry) << geometry.error().display();
    return geometry ? std::move(*geometry) : GeneratedGeometry{};
}

// Marked as a physical calculation; warnings quote its display name, "OpenNEC".
BackendIdentity opennec_identity() {
    return validate_backend_identity("opennec.onec", "OpenNEC", "2.2.0+193bbdae.openblas-0.3.33",
                                     ResultNature::PhysicalCalculation)
        .value();
}

// A second, synthetic identity, used to show that warning text follows whichever backend is passed
// in.
BackendIdentity fake_identity() {
    return validate_backend_identity("orvex-antenna.fake", "Orvex Antenna Editor Fake Solver", "1",
                                     ResultNature::SyntheticNonPhysical)
        .value();
}

// No frequency range, at most 100000 wires and 100000 segments, and no length or coordinate limit;
// features come from casting each listed integer to SolverFeature. With these, plan_of fails only
// on the policy or the geometry.
BackendCapabilities opennec_capabilities() {
    SolverFeatureSet features;
    for (int v : {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 15})
        features.insert(static_cast<SolverFeature>(v));
    return new_backend_capabilities(std::nullopt, 100000, 100000, std::nullopt, std::nullopt, features,
                                    CurrentDetails{true, true})
        .value();
}

// Every limit is optional and the feature set is empty, so a test can make one backend limit bite
// at a time.
BackendCapabilities limited_capabilities(std::optional<FrequencyRange> range, std::optional<std::uint64_t> wires,
                                         std::optional<std::uint64_t> segments, std::optional<double> length,
                                         std::optional<double> coordinate) {
    return new_backend_capabilities(range, wires, segments, length, coordinate, {}, std::nullopt).value();
}

// Keeps the application's length-to-radius ratio and policy count, and varies only the safety
// maximum and the frequency, which defaults to 14.2 MHz.
SegmentationPolicy policy_with(std::uint64_t max_segments, double frequency_hz = MHZ_14_2) {
    return new_segmentation_policy(frequency_hz, max_segments, APPLICATION_MIN_LENGTH_TO_RADIUS,
                                   APPLICATION_POLICY_COUNT)
        .value();
}

SegmentationPolicy application_policy() { return policy_with(APPLICATION_MAX_SEGMENTS); }

// On failure this adds a test failure and returns an empty plan that carries the application
// policy, so a caller that indexes segments must guard with a size check first.
SegmentPlan plan_of(const AntennaDocument& document, const GeneratedGeometry& geometry,
                    const BackendIdentity& identity = opennec_identity()) {
    auto plan = segment_document_geometry(document, geometry, identity, opennec_capabilities(), application_policy());
    if (!plan) {
        ADD_FAILURE() << plan.error().display();
        return SegmentPlan{{}, {}, 0, 0, 0, {}, {}, 0, 0.0, application_policy()};
    }
    return std::move(*plan);
}

// Segments per wire, in wire order.
std::vector<std::size_t> counts_per_wire(const SegmentPlan& plan, std::size_t wires) {
    // at() throws std::out_of_range when a segment names a wire index of `wires` or more, so a bad
    // index becomes a test error instead of undefined behaviour.
    std::vector<std::size_t> counts(wires, 0);
    for (const PlannedSegment& s : plan.segments)
        ++counts.at(s.wire_index);
    return counts;
}

void expect_range_near(const ConductorRange& actual, double start, double end, std::string_view what) {
    // The tight 1e-15 tolerance suits normalized conductor positions in [0, 1] built from
    // fractions such as k / 5.
    EXPECT_NEAR(actual.start, start, 1e-15) << what;
    EXPECT_NEAR(actual.end, end, 1e-15) << what;
}

void expect_near(const Point3& actual, double x, double y, double z, std::string_view what) {
    // Coordinates are in metres, compared to 1e-12 m.
    EXPECT_NEAR(actual.x(), x, 1e-12) << what;
    EXPECT_NEAR(actual.y(), y, 1e-12) << what;
    EXPECT_NEAR(actual.z(), z, 1e-12) << what;
}

// The plan's promises about its own list: ordinals are places, node indices
// only on wire ends, and ends of one wire meet exactly.
void expect_consistent(const SegmentPlan& plan, const GeneratedGeometry& geometry) {
    // A failed ASSERT here returns only from this helper, which skips the loop; the calling test
    // still runs on.
    ASSERT_EQ(plan.segments.size(), plan.segment_count);
    EXPECT_EQ(plan.segment_count_copy, plan.segment_count);
    EXPECT_EQ(plan.wire_count, geometry.wires.size());
    for (std::size_t i = 0; i < plan.segments.size(); ++i) {
        const PlannedSegment& s = plan.segments[i];
        const GeneratedWire& w = geometry.wires.at(s.wire_index);
        // First and last are found by a change of wire_index between neighbours, so one wire's
        // segments must be contiguous in the list.
        const bool first = i == 0 || plan.segments[i - 1].wire_index != s.wire_index;
        const bool last = i + 1 == plan.segments.size() || plan.segments[i + 1].wire_index != s.wire_index;
        EXPECT_EQ(s.ordinal, i);
        // Only a wire's first segment carries its start node and only its last carries its end
        // node; every interior boundary has nullopt.
        EXPECT_EQ(s.start_node, first ? std::optional<std::uint32_t>{w.start_node} : std::nullopt) << i;
        EXPECT_EQ(s.end_node, last ? std::optional<std::uint32_t>{w.end_node} : std::nullopt) << i;
        if (first) {
            EXPECT_EQ(s.start, geometry.nodes[w.start_node].position) << i;
            EXPECT_EQ(s.conductor_range.start, w.source_start_position) << i;
        } else {
            // Interior starts must equal the previous end exactly, not nearly, so rounding may
            // leave no gap or overlap within a wire.
            EXPECT_EQ(s.start, plan.segments[i - 1].end) << i;
            EXPECT_EQ(s.conductor_range.start, plan.segments[i - 1].conductor_range.end) << i;
        }
        if (last) {
            EXPECT_EQ(s.end, geometry.nodes[w.end_node].position) << i;
            EXPECT_EQ(s.conductor_range.end, w.source_end_position) << i;
        }
        // Strict order rules out zero-length and reversed conductor ranges.
        EXPECT_LT(s.conductor_range.start, s.conductor_range.end) << i;
        // Each segment copies the label, component, material and diameter of its generated wire.
        EXPECT_EQ(s.label, w.source.label());
        EXPECT_EQ(s.component_id, w.source.source_id());
        EXPECT_EQ(s.material_id, w.material_id);
        EXPECT_EQ(s.diameter, w.diameter);
    }
}

TEST(SegmentationPolicy, TheFrequencyMustBePositive) {
    // Negative zero is refused along with zero, negatives, NaN and minus infinity, all with the
    // same code and message.
    for (const double frequency : {0.0, -0.0, -1.0, NaN, -std::numeric_limits<double>::infinity()}) {
        const auto policy = new_segmentation_policy(frequency, 100000, 2.0, 20);
        ASSERT_FALSE(policy) << frequency;
        EXPECT_EQ(policy.error(), (DomainError{DomainErrorCode::InvalidSegmentationSettings,
                                               "Segmentation policy settings are invalid"}));
    }
    // A valid policy returns its four inputs unchanged from its accessors.
    const auto policy = new_segmentation_policy(7e6, 12, 1.5, 3);
    ASSERT_TRUE(policy);
    EXPECT_EQ(policy->frequency_hz(), 7e6);
    EXPECT_EQ(policy->max_segments(), 12u);
    EXPECT_EQ(policy->min_length_to_radius(), 1.5);
    EXPECT_EQ(policy->policy_count(), 3u);
}

TEST(SegmentDocumentGeometry, AGeometryWithoutWiresGivesAnEmptyPlan) {
    // No components, revision 9: the plan still reports the revision.
    const AntennaDocument d = document_of({}, 9);
    const SegmentPlan plan = plan_of(d, generated(d));
    EXPECT_TRUE(plan.segments.empty());
    EXPECT_TRUE(plan.warnings.empty());
    // With no segments, both the shortest and the longest are empty optionals rather than zero.
    EXPECT_FALSE(plan.shortest_segment);
    EXPECT_FALSE(plan.longest_segment);
    EXPECT_EQ(plan.wire_count, 0u);
    EXPECT_EQ(plan.segment_count, 0u);
    EXPECT_EQ(plan.segment_count_copy, 0u);
    EXPECT_EQ(plan.document_revision, 9u);
    // The frequency comes from the policy even when there is nothing to segment.
    EXPECT_EQ(plan.frequency_hz, MHZ_14_2);
    EXPECT_EQ(plan.policy, application_policy());
}

TEST(SegmentDocumentGeometry, ADipoleLegIsOneConductorOfFiveSegments) {
    // 10 m at 14.2 MHz: each 5 m leg needs ceil(5 / 1.0556) = 5 segments of 1 m.
    const AntennaDocument d = document_of(
        {share(new_dipole_component(DIPOLE, "Dipole", vec(0, 0, 10), metres(10), metres(0.002), copper(),
                                    DipoleGeometryMode::Straight, radians(2.0), Rotation::identity(), automatic()))},
        7);
    const GeneratedGeometry geometry = generated(d);
    // A straight dipole generates one wire per leg.
    ASSERT_EQ(geometry.wires.size(), 2u);
    const SegmentPlan plan = plan_of(d, geometry);
    expect_consistent(plan, geometry);
    EXPECT_EQ(plan.segment_count, 10u);
    EXPECT_EQ(plan.document_revision, 7u);
    EXPECT_TRUE(plan.warnings.empty());
    ASSERT_EQ(plan.segments.size(), 10u);
    for (std::uint32_t i = 0; i < 10; ++i) {
        const PlannedSegment& s = plan.segments[i];
        // Segments 0 to 4 are the left leg and 5 to 9 the right. k is the place within the leg and
        // side the sign of x: left segment k runs from x = -k to -(k + 1), with range k / 5 to (k
        // + 1) / 5, at height 10.
        const bool left = i < 5;
        const double k = left ? i : i - 5;
        const double side = left ? -1.0 : 1.0;
        const std::string what = "segment " + std::to_string(i);
        EXPECT_EQ(s.label, left ? "LeftLeg" : "RightLeg") << what;
        EXPECT_EQ(s.wire_index, left ? 0u : 1u) << what;
        EXPECT_EQ(s.component_id, DIPOLE);
        expect_range_near(s.conductor_range, k / 5, (k + 1) / 5, what);
        expect_near(s.start, side * k, 0, 10, what);
        expect_near(s.end, side * (k + 1), 0, 10, what);
        EXPECT_NEAR(s.length, 1.0, 1e-12) << what;
    }
    // Both legs start on the one center node.
    EXPECT_EQ(plan.segments[0].start_node, plan.segments[5].start_node);
    // Every segment is 1 m, so shortest and longest coincide.
    EXPECT_NEAR(*plan.shortest_segment, 1.0, 1e-12);
    EXPECT_NEAR(*plan.longest_segment, 1.0, 1e-12);
}

TEST(SegmentDocumentGeometry, AVerticalAndItsRadialsAreSegmentedConductorByConductor) {
    // Radiator 10 m: 10 segments; each 2.5 m radial: ceil(2.5 / 1.0556) = 3.
    const AntennaDocument d = document_of(
        {share(new_vertical_component(VERTICAL, "Vertical", vec(0, 0, 0), metres(10), metres(0.01), copper(),
                                      Rotation::identity(), true, true, automatic())),
         share(new_radial_system_component(RADIALS, "Radials", Transform::identity(), 4, metres(2.5), radians(0),
                                           radians(0), metres(0.002), copper(), automatic(),
                                           base_attachment_of(VERTICAL)))},
        3);
    const GeneratedGeometry geometry = generated(d);
    // One radiator plus four radials.
    ASSERT_EQ(geometry.wires.size(), 5u);
    const SegmentPlan plan = plan_of(d, geometry);
    expect_consistent(plan, geometry);
    // Radiator 10 / 1.0556 = 9.47, so 10 segments; radial 2.5 / 1.0556 = 2.37, so 3; total 10 + 4
    // * 3 = 22, radiator first.
    EXPECT_EQ(counts_per_wire(plan, 5), (std::vector<std::size_t>{10, 3, 3, 3, 3}));
    EXPECT_EQ(plan.segment_count, 22u);
    EXPECT_TRUE(plan.warnings.empty());
    // The radiator's start node is the base that each radial must share.
    const std::uint32_t base = geometry.wires[0].start_node;
    for (std::uint32_t z = 0; z < 10; ++z) {
        expect_near(plan.segments[z].start, 0, 0, z, "radiator");
        expect_range_near(plan.segments[z].conductor_range, z / 10.0, (z + 1) / 10.0, "radiator");
    }
    // Every radial starts at the radiator's base node.
    const double tips[4][2] = {{2.5, 0}, {0, 2.5}, {-2.5, 0}, {0, -2.5}};
    for (std::uint32_t r = 0; r < 4; ++r) {
        // Radial r follows the 10 radiator segments at 3 apiece: radial 2 starts at segment 16.
        const std::size_t first = 10 + 3 * r;
        const std::string label = "Radial/" + std::to_string(r);
        EXPECT_EQ(plan.segments[first].label, label);
        EXPECT_EQ(plan.segments[first].start_node, std::optional<std::uint32_t>{base}) << label;
        for (std::uint32_t k = 0; k < 3; ++k) {
            const PlannedSegment& s = plan.segments[first + k];
            EXPECT_NEAR(s.length, 2.5 / 3, 1e-12) << label;
            // Segment k of a radial ends (k + 1) / 3 of the way to its tip.
            expect_near(s.end, tips[r][0] * (k + 1) / 3, tips[r][1] * (k + 1) / 3, 0, label);
        }
    }
    // Shortest is a radial's 0.8333 m, longest the radiator's 1 m.
    EXPECT_NEAR(*plan.shortest_segment, 2.5 / 3, 1e-12);
    EXPECT_NEAR(*plan.longest_segment, 1.0, 1e-12);
}

// Segment lengths of the 7 m wire fed in the middle, automatic plan.
std::vector<double> fed_halves() {
    // Lengths from z = 0 upward: three whole metres in 19 each, then the half metre before the
    // Feed in 10, and the mirror image above, so 3 * 19 + 10 = 67 per half.
    std::vector<double> lengths;
    // Appends `parts` equal segments of length / parts.
    const auto add = [&](double length, int parts) { lengths.insert(lengths.end(), parts, length / parts); };
    for (int i = 0; i < 3; ++i)
        add(1.0, 19);
    add(0.5, 10);
    add(0.5, 10);
    for (int i = 0; i < 3; ++i)
        add(1.0, 19);
    return lengths;
}

TEST(SegmentDocumentGeometry, AFeedInTheMiddleIsAlwaysASegmentBoundary) {
    // A 7 m wire cut in two by its Feed at 0.5.
    struct Case {
        std::string what;
        SegmentationPreference preference;
        std::vector<double> lengths;  // of the segments, in plan order
        std::vector<std::size_t> counts;
    };
    const Case cases[] = {
        // ceil(7 / 1.0556) = 7 boundaries at 1 m steps; the joint at 3.5 m is
        // added, so each half has 1, 1, 1 and a half metre. The Feed's gap
        // wants segments of the fine interval, lambda / 400 = 0.0528 m: each
        // metre in 19, each half metre in 10.
        {"automatic", automatic(), fed_halves(), {67, 67}},
        // 10: one each and 8 extra, 4 + 4.
        {"manual 10", manual(10), std::vector<double>(10, 0.7), {5, 5}},
        // 11: 9 extra at 4.5 each; the one left over goes to the first half.
        {"manual 11", manual(11), {3.5 / 6, 3.5 / 6, 3.5 / 6, 3.5 / 6, 3.5 / 6, 3.5 / 6, 0.7, 0.7, 0.7, 0.7, 0.7},
         {6, 5}},
        // Exactly one per half.
        {"manual 2", manual(2), {3.5, 3.5}, {1, 1}},
    };
    for (const Case& c : cases) {
        // A 7 m wire up the z axis; the Feed at normalized 0.5 splits it into two generated wires
        // that meet at 3.5 m.
        AntennaDocument d = document_of({straight_wire(WIRE, pt(0, 0, 0), pt(0, 0, 7), c.preference)});
        d.feed_points = {new_feed_point(FEED, "Feed", true, new_normalized_conductor_location(WIRE, "Wire", 0.5).value(),
                                        new_voltage(1).value(), new_angle(0).value())
                             .value()};
        const GeneratedGeometry geometry = generated(d);
        ASSERT_EQ(geometry.wires.size(), 2u);
        // The first generated wire ends exactly at 0.5, which lets the boundary checks below use
        // exact equality.
        ASSERT_EQ(geometry.wires[0].source_end_position, 0.5);
        const SegmentPlan plan = plan_of(d, geometry);
        expect_consistent(plan, geometry);
        EXPECT_EQ(counts_per_wire(plan, 2), c.counts) << c.what;
        ASSERT_EQ(plan.segments.size(), c.lengths.size()) << c.what;
        // z accumulates the expected start of each segment from the listed lengths.
        double z = 0.0;
        for (std::size_t i = 0; i < c.lengths.size(); ++i) {
            const PlannedSegment& s = plan.segments[i];
            EXPECT_NEAR(s.length, c.lengths[i], 1e-12) << c.what << ' ' << i;
            expect_near(s.start, 0, 0, z, c.what);
            z += c.lengths[i];
        }
        // counts[0] is the number of segments in the first half, so these two segments straddle
        // the Feed.
        const PlannedSegment& before = plan.segments[c.counts[0] - 1];
        const PlannedSegment& after = plan.segments[c.counts[0]];
        EXPECT_EQ(before.conductor_range.end, 0.5) << c.what;
        EXPECT_EQ(after.conductor_range.start, 0.5) << c.what;
        EXPECT_EQ(before.end, pt(0, 0, 3.5)) << c.what;
        // Both sides share the node where the two generated wires join.
        EXPECT_EQ(before.end_node, after.start_node) << c.what;
    }
}

// At a bent Feed the deck lays a wire of three segments across the corner,
// as long as the segment there: that segment is twice the gap, three of the
// gap's length follow, and then the lengths grow by half each step. On a
// thick wire the gap keeps the corner's segments eight radii long.
TEST(SegmentDocumentGeometry, ABentFeedGetsAShortGapThatGrowsAway) {
    struct Case {
        std::string_view what;
        double diameter;
        double gap;
    };
    // Thin: 299792458 / 14.2e6 / 400 = 0.0528 m. Thick: eight radii of 0.005 m is 0.04 m, times 3
    // / 2 gives 0.06 m.
    const Case cases[] = {
        {"thin wire", 0.002, 299'792'458.0 / MHZ_14_2 / 400.0},
        {"thick wire", 0.01, 8 * 0.005 * 3 / 2.0},
    };
    for (const Case& c : cases) {
        // An inverted V, whose legs both start at the apex where the Feed attaches by the named
        // Center attachment.
        AntennaDocument d = document_of({share(new_dipole_component(
            DIPOLE, "Dipole", vec(0, 0, 10), metres(10), metres(c.diameter), copper(), DipoleGeometryMode::InvertedV,
            radians(2.0), Rotation::identity(), automatic()))});
        d.feed_points = {new_feed_point(FEED, "Feed", true, new_named_attachment_reference(DIPOLE, "Center").value(),
                                        new_voltage(1).value(), new_angle(0).value())
                             .value()};
        const GeneratedGeometry geometry = generated(d);
        const SegmentPlan plan = plan_of(d, geometry);
        expect_consistent(plan, geometry);
        // Both legs start at the apex.
        ASSERT_EQ(geometry.wires.size(), 2u);
        ASSERT_EQ(geometry.wires[0].start_node, geometry.wires[1].start_node);
        for (const std::uint32_t wire : {0u, 1u}) {
            // Each leg starts at the apex, so its segments in plan order run away from the Feed.
            std::vector<double> from_apex;
            for (const PlannedSegment& s : plan.segments)
                if (s.wire_index == wire)
                    from_apex.push_back(s.length);
            ASSERT_GE(from_apex.size(), 6u) << c.what;
            // For the thin wire: 0.1056 m first, then three of 0.0528 m, then 0.0792 m.
            EXPECT_NEAR(from_apex[0], 2.0 * c.gap, 1e-12) << c.what << ' ' << wire;
            for (std::size_t i = 1; i <= 3; ++i)
                EXPECT_NEAR(from_apex[i], c.gap, 1e-12) << c.what << ' ' << wire << ' ' << i;
            EXPECT_NEAR(from_apex[4], 1.5 * c.gap, 1e-12) << c.what << ' ' << wire;
            // No two neighbours differ by more than a factor of 2, with 1e-9 relative slack for
            // rounding.
            for (std::size_t i = 1; i < from_apex.size(); ++i)
                EXPECT_LE(std::max(from_apex[i], from_apex[i - 1]) / std::min(from_apex[i], from_apex[i - 1]),
                          2.0 * (1 + 1e-9))
                    << c.what << ' ' << i;
        }
    }
}

// One conductor of WIRE made of hand-placed pieces along X, each with its own
// two nodes. Pieces are given in wire order.
struct Piece {
    // x coordinates of the piece's two ends, in metres.
    double from_m;
    double to_m;
    // The normalized stretch of the conductor the piece covers; within a case, one piece's s1 is
    // the next piece's s0.
    double s0;
    double s1;
};

GeneratedGeometry pieces_geometry(const std::vector<Piece>& pieces) {
    GeneratedGeometry g;
    for (const Piece& p : pieces) {
        // Each node's index equals its place in the node list, which the segmenter checks (see
        // "start node carrying another index").
        const auto first = static_cast<std::uint32_t>(g.nodes.size());
        // Each piece gets its own two nodes, so pieces touch in space but share no node index.
        g.nodes.push_back(GeneratedNode{first, pt(p.from_m, 0, 0), {}});
        g.nodes.push_back(GeneratedNode{first + 1, pt(p.to_m, 0, 0), {}});
        // Every piece belongs to WIRE under the label "Wire", as a 2 mm copper conductor; the
        // geometry's revision is left at its default.
        g.wires.push_back(GeneratedWire{
            .index = static_cast<std::uint32_t>(g.wires.size()),
            .start_node = first,
            .end_node = first + 1,
            .source = new_generated_source(WIRE, "Wire").value(),
            .source_start_position = p.s0,
            .source_end_position = p.s1,
            .diameter = 0.002,
            .material_id = copper(),
        });
    }
    return g;
}

TEST(SegmentDocumentGeometry, AManualCountIsSharedByLengthWithLargestRemaindersFirst) {
    struct Case {
        std::string what;
        std::vector<Piece> pieces;
        std::uint32_t count;
        std::vector<std::size_t> counts;  // per wire, in wire order
    };
    const Case cases[] = {
        // Extra 3: 0.75 and 2.25 -> 1 + 0 and 1 + 2, the missing one to 0.75.
        {"1 m and 3 m, count 5", {{0, 1, 0, 0.25}, {1, 4, 0.25, 1}}, 5, {2, 3}},
        {"the same listed in reverse", {{1, 4, 0.25, 1}, {0, 1, 0, 0.25}}, 5, {3, 2}},
        // Extra 1: fractions all 1/3, the first piece along the conductor wins.
        {"three equal pieces, count 4", {{0, 1, 0, 1.0 / 3}, {1, 2, 1.0 / 3, 2.0 / 3}, {2, 3, 2.0 / 3, 1}}, 4,
         {2, 1, 1}},
        {"three equal pieces listed in reverse", {{2, 3, 2.0 / 3, 1}, {1, 2, 1.0 / 3, 2.0 / 3}, {0, 1, 0, 1.0 / 3}},
         4, {1, 1, 2}},
        {"one each", {{0, 1, 0, 0.25}, {1, 4, 0.25, 1}}, 2, {1, 1}},
        // Extra 7: 5.25 and 1.75 -> 1 + 5 and 1 + 1, the missing one to 0.75.
        {"3 m and 1 m, count 9", {{0, 3, 0, 0.75}, {3, 4, 0.75, 1}}, 9, {6, 3}},
    };
    for (const Case& c : cases) {
        // The document's wire is 4 m with a manual count; the geometry is the hand-made pieces,
        // not generated from it.
        const AntennaDocument d = document_of({straight_wire(WIRE, pt(0, 0, 0), pt(4, 0, 0), manual(c.count))});
        const GeneratedGeometry geometry = pieces_geometry(c.pieces);
        const SegmentPlan plan = plan_of(d, geometry);
        expect_consistent(plan, geometry);
        EXPECT_EQ(counts_per_wire(plan, c.pieces.size()), c.counts) << c.what;
        // The pieces' counts always add up to the manual count.
        EXPECT_EQ(plan.segment_count, c.count) << c.what;
    }
}

TEST(SegmentDocumentGeometry, AnAutomaticBoundaryNearAJointBecomesTheJoint) {
    // 10 m in two pieces meeting near 5 m: the plan has 10 boundaries at
    // 1 m steps and the joint tolerance is 10 m x 1e-12 = 1e-11 m.
    struct Case {
        std::string what;
        double offset;  // of the joint from 5 m
        std::vector<std::size_t> counts;
        double shortest;
    };
    const Case cases[] = {
        {"joint just after the boundary", 4e-12, {5, 5}, 1.0 - 4e-12},
        {"joint just before the boundary", -4e-12, {5, 5}, 1.0 - 4e-12},
        // Beyond it, the sliver the joint would leave merges into its neighbour.
        {"joint beyond the tolerance after", 4e-11, {5, 5}, 1.0 - 4e-11},
        {"joint beyond the tolerance before", -4e-11, {5, 5}, 1.0 - 4e-11},
    };
    for (const Case& c : cases) {
        // The joint is at 5 m plus this case's offset.
        const double joint = 5.0 + c.offset;
        const AntennaDocument d = document_of({straight_wire(WIRE, pt(0, 0, 0), pt(10, 0, 0), automatic())});
        const GeneratedGeometry geometry = pieces_geometry({{0, joint, 0, 0.5}, {joint, 10, 0.5, 1}});
        const SegmentPlan plan = plan_of(d, geometry);
        expect_consistent(plan, geometry);
        EXPECT_EQ(counts_per_wire(plan, 2), c.counts) << c.what;
        EXPECT_NEAR(*plan.shortest_segment, c.shortest, 1e-14) << c.what;
        // The segment after the joint reaches the next 1 m boundary.
        const PlannedSegment& after_joint = plan.segments[c.counts[0]];
        EXPECT_EQ(after_joint.start, pt(joint, 0, 0)) << c.what;
        // The check of the next boundary is made for every case except the last one, whose offset
        // is -4e-11.
        if (c.offset > -1e-11) {
            EXPECT_NEAR(after_joint.end.x(), 6.0, 1e-12) << c.what;
        }
    }
}

// The largest length ratio of neighbouring segments along one conductor laid
// out in plan order.
double largest_neighbour_ratio_of(const SegmentPlan& plan) {
    // Starts at 1, so a plan of zero or one segment gives 1.
    double largest = 1.0;
    // Compares neighbours across wires too, which is meaningful here because the pieces lie in
    // order along one conductor.
    for (std::size_t i = 1; i < plan.segments.size(); ++i) {
        const double a = plan.segments[i - 1].length;
        const double b = plan.segments[i].length;
        largest = std::max(largest, std::max(a, b) / std::min(a, b));
    }
    return largest;
}

TEST(SegmentDocumentGeometry, AutomaticPlansMergeSliversAndTaperTowardsShortPieces) {
    // 10 m along X in pieces; the plan's boundaries fall every metre.
    struct Case {
        std::string what;
        std::vector<Piece> pieces;
        std::vector<std::size_t> counts;
    };
    const Case cases[] = {
        // The 0.3 m left before the joint joins the metre before it.
        {"joint at 5.3 m", {{0, 5.3, 0, 0.53}, {5.3, 10, 0.53, 1}}, {5, 5}},
        {"joint at 4.9 m", {{0, 4.9, 0, 0.49}, {4.9, 10, 0.49, 1}}, {5, 5}},
        // A 0.1 m piece cannot merge: its neighbours halve down towards it.
        {"short piece", {{0, 5, 0, 0.5}, {5, 5.1, 0.5, 0.51}, {5.1, 10, 0.51, 1}}, {8, 1, 9}},
    };
    for (const Case& c : cases) {
        const AntennaDocument d = document_of({straight_wire(WIRE, pt(0, 0, 0), pt(10, 0, 0), automatic())});
        const GeneratedGeometry geometry = pieces_geometry(c.pieces);
        const SegmentPlan plan = plan_of(d, geometry);
        expect_consistent(plan, geometry);
        EXPECT_EQ(counts_per_wire(plan, c.pieces.size()), c.counts) << c.what;
        // Merging and tapering keep every neighbour ratio within a factor of 2, so an automatic
        // plan raises no warning.
        EXPECT_LE(largest_neighbour_ratio_of(plan), 2.0 * (1 + 1e-9)) << c.what;
        EXPECT_TRUE(plan.warnings.empty()) << c.what;
    }
}

TEST(SegmentDocumentGeometry, ManualCountsThatLeaveUnevenNeighboursWarn) {
    // The message ends with the backend's display name.
    const std::string prefix = "Neighbouring planned segments differ in length by more than a factor of 2 for ";
    const AntennaDocument uneven = document_of({straight_wire(WIRE, pt(0, 0, 0), pt(5.1, 0, 0), manual(2))});
    // Pieces of 5 m and 0.1 m of the 5.1 m wire; manual 2 gives one segment each, a ratio of 5 /
    // 0.1 = 50.
    const GeneratedGeometry geometry = pieces_geometry({{0, 5, 0, 5 / 5.1}, {5, 5.1, 5 / 5.1, 1}});
    const SegmentPlan plan = plan_of(uneven, geometry);
    ASSERT_EQ(plan.warnings.size(), 1u);
    const SegmentationWarning& w = plan.warnings[0];
    EXPECT_EQ(w.kind, SegmentationWarningKind::NeighbourRatio);
    EXPECT_EQ(w.problem, prefix + "OpenNEC");
    EXPECT_EQ(w.correction, "Use automatic segmentation or a manual count that keeps neighbouring segments alike");
    EXPECT_NEAR(w.ratio, 50.0, 1e-9);
    EXPECT_EQ(w.wire_index, 0u);  // the wire holding the longer of the two
    EXPECT_EQ(w.component_id, WIRE);

    // 52 segments share the length evenly enough.
    const AntennaDocument even = document_of({straight_wire(WIRE, pt(0, 0, 0), pt(5.1, 0, 0), manual(52))});
    EXPECT_TRUE(plan_of(even, geometry).warnings.empty());
}

TEST(SegmentDocumentGeometry, ShortSegmentsWarnOncePerWireNamingTheBackend) {
    const std::string prefix = "Planned segment is unusually short relative to conductor radius for ";
    // 2 mm wires: 1.9 mm long is a ratio of 1.9, 2 mm exactly 2.0.
    const AntennaDocument d = document_of({
        straight_wire(WIRE, pt(0, 0, 0), pt(0, 0, 0.0019), manual(1)),
        straight_wire(SECOND, pt(1, 0, 0), pt(1, 0, 0.002), manual(1)),
        straight_wire(THIRD, pt(2, 0, 0), pt(2, 0, 0.0038), manual(4)),
    });
    // Generated once and reused, so only the backend differs between the two runs.
    const GeneratedGeometry geometry = generated(d);
    for (const BackendIdentity& identity : {opennec_identity(), fake_identity()}) {
        const SegmentPlan plan = plan_of(d, geometry, identity);
        // SECOND's ratio of exactly 2.0 raises no warning; only WIRE and THIRD warn.
        ASSERT_EQ(plan.warnings.size(), 2u) << identity.display_name();
        const SegmentationWarning& first = plan.warnings[0];
        EXPECT_EQ(first.problem, prefix + identity.display_name());
        EXPECT_EQ(first.correction, "Reduce the manual count or revise conductor diameter/geometry");
        EXPECT_EQ(first.component_id, WIRE);
        // The ratio is segment length over radius: 1.9 mm / 1 mm.
        EXPECT_DOUBLE_EQ(first.ratio, 1.9);
        EXPECT_EQ(first.wire_index, 0u);
        // Four segments of 0.95 mm: one warning for the wire, ratio 0.95.
        EXPECT_EQ(plan.warnings[1].component_id, THIRD);
        EXPECT_EQ(plan.warnings[1].wire_index, 2u);
        EXPECT_DOUBLE_EQ(plan.warnings[1].ratio, 0.95);
        // 1 + 1 + 4 segments.
        EXPECT_EQ(plan.segment_count, 6u);
    }
    // plan_of's default identity is OpenNEC.
    EXPECT_EQ(plan_of(d, geometry).warnings[0].problem, prefix + "OpenNEC");
}

TEST(SegmentDocumentGeometry, TheSafetyMaximumCountsTheWholePlan) {
    // A 100 m wire and a 1 m wire, each with its own manual count.
    const auto document = [](std::uint32_t first, std::uint32_t second) {
        return document_of({straight_wire(WIRE, pt(0, 0, 0), pt(100, 0, 0), manual(first)),
                            straight_wire(SECOND, pt(0, 1, 0), pt(1, 1, 0), manual(second))});
    };
    // 99999 + 1 = 100000 segments pass the application policy; ordinals run 0 to 99999, and the
    // last one is on the second wire.
    const AntennaDocument fits = document(99999, 1);
    const GeneratedGeometry fits_geometry = generated(fits);
    const SegmentPlan plan = plan_of(fits, fits_geometry);
    EXPECT_EQ(plan.segment_count, 100000u);
    EXPECT_EQ(plan.segments.back().ordinal, 99999u);
    EXPECT_EQ(plan.segments.back().wire_index, 1u);

    // 100000 + 1 = 100001 is refused; segment_document_geometry is called directly so the error
    // can be inspected.
    const AntennaDocument over = document(100000, 1);
    const auto refused = segment_document_geometry(over, generated(over), opennec_identity(),
                                                   opennec_capabilities(), application_policy());
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), (DomainError{DomainErrorCode::SegmentationLimitExceeded,
                                            "Segmentation exceeds the safety maximum"}));
}

TEST(SegmentDocumentGeometry, TheBackendLimitsApplyToTheWholePlan) {
    // Eleven 2.5 m radials of three segments each at 14.2 MHz.
    const AntennaDocument d = document_of(
        {share(new_radial_system_component(RADIALS, "Radials", Transform::identity(), 11, metres(2.5), radians(0),
                                           radians(0), metres(0.002), copper(), automatic(), std::nullopt))});
    // No base attachment: eleven free radials, 11 * 3 = 33 segments.
    const GeneratedGeometry geometry = generated(d);
    ASSERT_EQ(geometry.wires.size(), 11u);
    // The wire-length limit sits just above 2.5 m, while a coordinate limit of exactly 2.5 passes
    // in the first case.
    constexpr double JUST_ABOVE = 2.5 + 1e-9;
    struct Case {
        std::string what;
        BackendCapabilities capabilities;
        const char* detail;  // nullptr: accepted
    };
    const Case cases[] = {
        {"every limit met exactly", limited_capabilities(FrequencyRange{MHZ_14_2, MHZ_14_2}, 11, 33, JUST_ABOVE, 2.5),
         nullptr},
        {"range below", limited_capabilities(FrequencyRange{1e6, 14e6}, 11, 33, 3, 3),
         "does not support the requested frequency range"},
        {"10 wires", limited_capabilities(std::nullopt, 10, 5, 1, 1), "maximum wire count is exceeded"},
        {"32 segments", limited_capabilities(std::nullopt, 11, 32, 1, 1), "maximum segment count is exceeded"},
        {"2.4 m wires", limited_capabilities(std::nullopt, 11, 33, 2.4, 1), "maximum wire length is exceeded"},
        {"2.4 m coordinates", limited_capabilities(std::nullopt, 11, 33, JUST_ABOVE, 2.4),
         "maximum coordinate magnitude is exceeded"},
    };
    for (const Case& c : cases) {
        const auto plan =
            segment_document_geometry(d, geometry, opennec_identity(), c.capabilities, application_policy());
        // nullptr marks a case that must be accepted.
        if (c.detail == nullptr) {
            ASSERT_TRUE(plan) << c.what << ": " << plan.error().display();
            EXPECT_EQ(plan->segment_count, 33u);
        } else {
            ASSERT_FALSE(plan) << c.what;
            // The message names the backend's id, not its display name.
            EXPECT_EQ(plan.error(), (DomainError{DomainErrorCode::UnsupportedSolverCapability,
                                                 std::string{"Solver backend 'opennec.onec' "} + c.detail}))
                << c.what;
        }
    }
}

// A valid start: WIRE (2 m, manual 2, nodes 0 and 1, wire 0) and SECOND
// (3 m, automatic, nodes 2 and 3, wire 1); OFF is disabled.
struct Fixture {
    // Default member initialisers, so each `Fixture f;` builds a fresh valid set to change.
    AntennaDocument document = document_of({
        straight_wire(WIRE, pt(0, 0, 0), pt(0, 0, 2), manual(2)),
        straight_wire(SECOND, pt(1, 0, 0), pt(1, 0, 3), automatic()),
        straight_wire(OFF, pt(2, 0, 0), pt(2, 0, 1), manual(1), 0.002, false),
    });
    // Declared after document so that it is initialised from the already built document; swapping
    // the two members would read it before construction.
    GeneratedGeometry geometry = generated(document);
    BackendCapabilities capabilities = opennec_capabilities();
    SegmentationPolicy policy = application_policy();
};

// An extra generated wire of `source` between two existing nodes, covering 0.5 to 1.0 of its
// conductor; its index is the current wire count, so it fits when pushed to the back.
GeneratedWire extra_piece(const Fixture& f, ObjectId source, std::uint32_t start, std::uint32_t end) {
    return GeneratedWire{
        .index = static_cast<std::uint32_t>(f.geometry.wires.size()),
        .start_node = start,
        .end_node = end,
        .source = new_generated_source(source, "Wire").value(),
        .source_start_position = 0.5,
        .source_end_position = 1.0,
        .diameter = 0.002,
        .material_id = copper(),
    };
}

TEST(SegmentDocumentGeometry, RefusesInOrder) {
    using Code = DomainErrorCode;
    struct Case {
        std::string what;
        std::function<void(Fixture&)> change;
        Code code;
        std::string detail;
    };
    const Case cases[] = {
        {"geometry of another revision", [](Fixture& f) { f.geometry.document_revision = 1; },
         Code::SegmentationFailed, "Generated geometry revision does not match the document"},
        {"start node past the list", [](Fixture& f) { f.geometry.wires[1].start_node = 9; },
         Code::SegmentationFailed, "Generated wire start node is missing"},
        {"start node carrying another index", [](Fixture& f) { f.geometry.nodes[2].index = 3; },
         Code::SegmentationFailed, "Generated wire start node is missing"},
        {"end node past the list", [](Fixture& f) { f.geometry.wires[1].end_node = 4; }, Code::SegmentationFailed,
         "Generated wire end node is missing"},
        {"both ends missing", [](Fixture& f) { f.geometry.wires[0].start_node = f.geometry.wires[0].end_node = 9; },
         Code::SegmentationFailed, "Generated wire start node is missing"},
        {"unknown component",
         [](Fixture& f) { f.geometry.wires[1].source = new_generated_source(UNKNOWN, "Wire").value(); },
         Code::SegmentationFailed, "Generated wire component is missing"},
        {"disabled component",
         [](Fixture& f) { f.geometry.wires[1].source = new_generated_source(OFF, "Wire").value(); },
         Code::SegmentationFailed, "Generated wire belongs to a non-conductive component"},
        {"ends too far apart to subtract",
         [](Fixture& f) {
             // The x difference of 2e308 overflows a double.
             f.geometry.nodes[2].position = pt(-1e308, 0, 0);
             f.geometry.nodes[3].position = pt(1e308, 0, 0);
         },
         Code::NumericOverflow, "Point difference overflowed"},
        {"length beyond the float range",
         [](Fixture& f) { f.geometry.nodes[3].position = pt(1.5e308, 1.5e308, 0); }, Code::NumericOverflow,
         "Vector length overflowed"},
        {"zero length", [](Fixture& f) { f.geometry.wires[1].end_node = 2; }, Code::SegmentationFailed,
         "Generated conductor is degenerate"},
        {"zero diameter", [](Fixture& f) { f.geometry.wires[1].diameter = 0.0; }, Code::SegmentationFailed,
         "Generated conductor is degenerate"},
        {"NaN diameter", [](Fixture& f) { f.geometry.wires[1].diameter = NaN; }, Code::SegmentationFailed,
         "Generated conductor is degenerate"},
        {"three pieces for a manual count of 2",
         [](Fixture& f) {
             // WIRE now has three generated pieces, the original plus two extras, against a manual
             // count of 2.
             f.geometry.wires.push_back(extra_piece(f, WIRE, 1, 0));
             f.geometry.wires.push_back(extra_piece(f, WIRE, 0, 1));
         },
         Code::SegmentationFailed, "Manual count is smaller than required generated pieces"},
        {"every wire is checked before any conductor",
         [](Fixture& f) {
             // As above, plus a wire of UNKNOWN pushed after: the missing-component error wins, so
             // all wires are validated before any conductor's count.
             f.geometry.wires.push_back(extra_piece(f, WIRE, 1, 0));
             f.geometry.wires.push_back(extra_piece(f, WIRE, 0, 1));
             f.geometry.wires.push_back(extra_piece(f, UNKNOWN, 0, 1));
         },
         Code::SegmentationFailed, "Generated wire component is missing"},
        {"automatic plan above the safety maximum", [](Fixture& f) { f.policy = policy_with(2); },
         Code::InvalidSegmentationSettings, "Segmentation count exceeds the safety maximum"},
        {"automatic conductor past what is left", [](Fixture& f) { f.policy = policy_with(4); },
         Code::SegmentationLimitExceeded, "Segmentation exceeds the safety maximum"},
        {"automatic conductor too long to add up",
         [](Fixture& f) {
             // SECOND becomes about 1e308 long, and the extra piece from node 3 back to 2 adds
             // another 1e308; the total overflows to infinity and is refused as a non-finite
             // Length.
             f.geometry.nodes[3].position = pt(1, 0, 1e308);
             f.geometry.wires.push_back(extra_piece(f, SECOND, 3, 2));
         },
         Code::NonFiniteValue, "Length must contain a finite SI value"},
        {"backend limit after planning",
         [](Fixture& f) { f.capabilities = limited_capabilities(std::nullopt, 1, std::nullopt, 1, 1); },
         Code::UnsupportedSolverCapability, "Solver backend 'opennec.onec' maximum wire count is exceeded"},
        {"backend limit checked at the policy frequency",
         [](Fixture& f) {
             // The range is 1 to 30 MHz and the policy asks for 50 MHz, so the frequency checked
             // is the policy's.
             f.capabilities = limited_capabilities(FrequencyRange{1e6, 30e6}, std::nullopt, std::nullopt,
                                                   std::nullopt, std::nullopt);
             f.policy = policy_with(100000, 50e6);
         },
         Code::UnsupportedSolverCapability,
         "Solver backend 'opennec.onec' does not support the requested frequency range"},
    };
    {
        // A baseline showing the unchanged Fixture plans, so each refusal below comes from its own
        // change.
        const Fixture untouched;
        const auto plan = segment_document_geometry(untouched.document, untouched.geometry, opennec_identity(),
                                                    untouched.capabilities, untouched.policy);
        ASSERT_TRUE(plan) << plan.error().display();
        // 2 manual + ceil(3 / 1.0556) = 3 automatic.
        EXPECT_EQ(counts_per_wire(*plan, 2), (std::vector<std::size_t>{2, 3}));
    }
    for (const Case& c : cases) {
        // A fresh Fixture per case, so the changes never accumulate.
        Fixture f;
        c.change(f);
        const auto plan =
            segment_document_geometry(f.document, f.geometry, opennec_identity(), f.capabilities, f.policy);
        ASSERT_FALSE(plan) << c.what;
        EXPECT_EQ(plan.error(), (DomainError{c.code, c.detail})) << c.what;
    }
}

TEST(SegmentDocumentGeometry, EqualInputsGiveEqualPlans) {
    const AntennaDocument d = document_of(
        {share(new_vertical_component(VERTICAL, "Vertical", vec(0, 0, 0), metres(10), metres(0.01), copper(),
                                      Rotation::identity(), true, true, automatic())),
         share(new_radial_system_component(RADIALS, "Radials", Transform::identity(), 8, metres(2.5), radians(0.3),
                                           radians(-0.2), metres(0.002), copper(), manual(4),
                                           base_attachment_of(VERTICAL)))});
    // A cloned document with separately generated geometry gives an equal plan; the radials use
    // non-zero angles and manual 4 to exercise more of the plan.
    EXPECT_EQ(plan_of(d, generated(d)), plan_of(clone_document(d), generated(clone_document(d))));
}

}  // namespace
}  // namespace orvex::solver
