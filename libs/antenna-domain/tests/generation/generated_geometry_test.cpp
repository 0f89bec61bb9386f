/*
 * Exercises the geometry builder and the two value types it records: GeneratedSource, which
 * identifies what produced a node or wire, and GeneratedReuseKey, which names an attachment so
 * later requests can find the same node. Each test starts from a new builder, either empty or from
 * builder_with_test_nodes. It then calls the free resolve, push and alias functions and checks the
 * index returned or the exact error code and detail. Indices follow push order from zero, and
 * failed calls leave the builder's lists as they were. The wire, capacitor and feed-port tests
 * give inputs that break several rules at once, so the reported error shows which check runs
 * first. finish_generated_geometry then hands the lists and the revision over as
 * GeneratedGeometry.
 */
#include "orvex/domain/generation/generation.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace orvex::domain {
namespace {

// Fixed identifiers shared by all tests. A and B serve as two different owners or sources, and
// COPPER is passed as a wire's material id.
const ObjectId A = parse_object_id("00000000-0000-4000-8000-00000000000a").value();
const ObjectId B = parse_object_id("00000000-0000-4000-8000-00000000000b").value();
const ObjectId COPPER = parse_object_id("00000000-0000-4000-8000-000000000001").value();
// NaN and INF drive the checks on diameters, capacitances and source positions that reject
// non-finite values.
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double INF = std::numeric_limits<double>::infinity();

// Error details reused by several tests. They are compared character for character, so they must
// match the builder's text exactly.
constexpr std::string_view CONFLICT = "One semantic attachment resolved to conflicting generated positions";
constexpr std::string_view OUTSIDE = "Generated wire references a node outside this builder";

// Unwraps new_point3, with y and z defaulting to zero, so pt(1.0) is (1, 0, 0).
Point3 pt(double x, double y = 0.0, double z = 0.0) { return new_point3(x, y, z).value(); }

// Builds a source owned by A with no part label unless told otherwise. Unwrapping assumes the
// label is valid.
GeneratedSource src(std::string_view label, std::optional<std::string_view> part = std::nullopt, ObjectId id = A) {
    return new_generated_source(id, label, part).value();
}

// Reuse keys default to owner A, so key("Center") and key("Center", B) are different keys.
GeneratedReuseKey key(std::string_view name, ObjectId owner = A) { return new_generated_reuse_key(owner, name).value(); }

// Appends n in decimal without locale effects, so numbered("Radial/", 12) gives "Radial/12".
// Twenty-four chars hold the 20 digits of the largest 64-bit value, and the ptr from to_chars
// marks where the digits end.
std::string numbered(std::string_view prefix, std::size_t n) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    return std::string(prefix) + std::string(digits, end);
}

// Checks the code and the detail separately. On a code mismatch it prints the whole error through
// display().
void expect_error(const DomainError& error, DomainErrorCode code, std::string_view detail) {
    EXPECT_EQ(error.code, code) << error.display();
    EXPECT_EQ(error.detail, detail);
}

// The string_view and owned-string constructors must accept and reject the same inputs. Labels and
// present part labels accept up to 128 characters and reject 129, and text made only of space,
// TAB, LF or CR is refused. An absent part label is allowed.
TEST(GeneratedSource, LabelRules) {
    struct Case { std::string label; std::optional<std::string> part; bool accepted; };
    const Case cases[] = {
        {std::string(128, 'w'), std::nullopt, true},
        {std::string(129, 'w'), std::nullopt, false},
        {"", std::nullopt, false},
        {" \t \t", std::nullopt, false},
        {"\r\n", std::nullopt, false},
        {"Wire", std::string(128, 'p'), true},
        {"Wire", std::string(129, 'p'), false},
        {"Wire", "", false},
        {"Wire", " \t", false},
        {"Element/x/Rod", "Center", true},
        {"\v", std::nullopt, true},  // only space, TAB, LF and CR are invisible
    };
    for (const auto& c : cases) {
        // The view constructor takes an optional view, so the owned part is re-wrapped. part_view
        // points into c.part, which outlives both calls.
        std::optional<std::string_view> part_view;
        if (c.part)
            part_view = *c.part;
        const auto viewed = new_generated_source(A, c.label, part_view);
        const auto owned = new_generated_source_from_string(A, c.label, c.part);
        ASSERT_EQ(viewed.has_value(), c.accepted) << c.label;
        ASSERT_EQ(owned.has_value(), c.accepted) << c.label;
        if (c.accepted) {
            // An accepted source keeps its label, part label and id unchanged, and both
            // constructors produce equal values.
            EXPECT_EQ(*viewed, *owned);
            EXPECT_EQ(viewed->label(), c.label);
            EXPECT_EQ(viewed->part_label(), c.part);
            EXPECT_EQ(viewed->source_id(), A);
        } else {
            // On rejection, both constructors report the same code and detail.
            for (const auto* r : {&viewed, &owned})
                expect_error(r->error(), DomainErrorCode::InvalidGeneratedSource,
                             "Generated source labels must contain bounded visible text");
        }
    }
}

// Equality is case-sensitive and takes in the id, the label, and whether a part label is present
// and what it says. A clone compares equal to its original.
TEST(GeneratedSource, SamenessNeedsIdLabelAndPartLabel) {
    EXPECT_EQ(src("Wire", "Start"), src("Wire", "Start"));
    EXPECT_NE(src("Wire", "Start"), src("Wire"));
    EXPECT_NE(src("Wire", "Start"), src("Wire", "start"));
    EXPECT_NE(src("Wire"), src("wire"));
    EXPECT_NE(src("Wire", std::nullopt, A), src("Wire", std::nullopt, B));
    EXPECT_EQ(clone_generated_source(src("Wire", "End")), src("Wire", "End"));
}

// Reuse-key names follow the same 128-character and visible-text bound as labels, but a failure is
// reported as InvalidAttachment. Each name is tried under both owners.
TEST(GeneratedReuseKey, NameRules) {
    struct Case { std::string name; bool accepted; };
    const Case cases[] = {
        {"Junction", true},
        {std::string(128, 'k'), true},
        {std::string(129, 'k'), false},
        {"", false},
        {" \r\n\t", false},
    };
    for (const auto& c : cases) {
        for (const ObjectId& owner : {A, B}) {
            const auto viewed = new_generated_reuse_key(owner, c.name);
            const auto owned = new_generated_reuse_key_from_string(owner, c.name);
            ASSERT_EQ(viewed.has_value(), c.accepted) << c.name;
            ASSERT_EQ(owned.has_value(), c.accepted) << c.name;
            if (c.accepted) {
                EXPECT_EQ(*viewed, *owned);
                EXPECT_EQ(viewed->name(), c.name);
                EXPECT_EQ(viewed->owner_id(), owner);
            } else {
                for (const auto* r : {&viewed, &owned})
                    expect_error(r->error(), DomainErrorCode::InvalidAttachment,
                                 "Generated reuse key requires a bounded visible attachment name");
            }
        }
    }
}

// A request at distance d from a node under the same key reuses it while d <= 1e-9, the default
// tolerance. The stored position stays the first one, and each distinct source is appended once.
TEST(GeometryBuilder, ReuseWithinToleranceKeepsFirstPositionAndListsSourcesOnce) {
    GeometryBuilder builder(7);
    ASSERT_EQ(builder.reuse_tolerance(), 1e-9);
    const auto first = resolve_generated_node(builder, pt(1.0), src("LeftLeg", "Center"), key("Center"));
    ASSERT_EQ(first, 0u);
    // Here d = 0.5e-9, below the tolerance, so the key returns node 0 instead of conflicting.
    const auto second = resolve_generated_node(builder, pt(1.0 + 0.5e-9), src("RightLeg", "Center"), key("Center"));
    ASSERT_EQ(second, 0u);
    // Same source again: nothing is added.
    ASSERT_EQ(resolve_generated_node(builder, pt(1.0), src("LeftLeg", "Center"), key("Center")), 0u);
    // Exactly at the tolerance still counts as the same point.
    ASSERT_EQ(resolve_generated_node(builder, pt(1.0, 1e-9), src("RightLeg", "Center"), key("Center")), 0u);

    // Four resolves produced one node with two sources, because repeated sources are ignored.
    ASSERT_EQ(builder.nodes().size(), 1u);
    const GeneratedNode& node = builder.nodes()[0];
    EXPECT_EQ(node.index, 0u);
    EXPECT_EQ(node.position, pt(1.0));
    EXPECT_EQ(node.sources, (std::vector{src("LeftLeg", "Center"), src("RightLeg", "Center")}));
}

// Sources are listed in first-arrival order and deduplicated across 1002 distinct sources. A
// second pass in reverse order neither adds nor reorders any.
TEST(GeometryBuilder, ANodeSharedByManySourcesListsEachOnceInArrivalOrder) {
    // A base node shared by a thousand radials and everything attached there.
    GeometryBuilder builder(0);
    std::vector<GeneratedSource> expected;
    for (std::size_t i = 0; i < 1000; ++i)
        expected.push_back(src(numbered("Radial/", i), "Center"));
    // Equal but for the part label or the identity: distinct sources.
    expected.push_back(src("Radial/5"));
    // This has the same label and part as the A-owned "Radial/5", but owner B makes it a distinct
    // source.
    expected.push_back(src("Radial/5", "Center", B));
    for (const GeneratedSource& source : expected)
        ASSERT_EQ(resolve_generated_node(builder, pt(0.0), source, key("Base")), 0u);
    // Every one again, the other way round: nothing is added.
    for (auto it = expected.rbegin(); it != expected.rend(); ++it)
        ASSERT_EQ(resolve_generated_node(builder, pt(0.0), *it, key("Base")), 0u);
    ASSERT_EQ(builder.nodes().size(), 1u);
    // expected still holds all 1002 sources in first-pass order, which is the order the node must
    // keep.
    EXPECT_EQ(builder.nodes()[0].sources, expected);
}

// Lookup goes by key, not by position. Owner B and the lowercase name each get a new node at the
// same point. push_generated_node always appends, and it registers no key, so the later Start/B
// request still returns node 1.
TEST(GeometryBuilder, KeysDifferingInOwnerOrNameGetTheirOwnNodes) {
    GeometryBuilder builder(0);
    EXPECT_EQ(resolve_generated_node(builder, pt(0.0), src("Wire"), key("Start", A)), 0u);
    EXPECT_EQ(resolve_generated_node(builder, pt(0.0), src("Wire"), key("Start", B)), 1u);
    EXPECT_EQ(resolve_generated_node(builder, pt(0.0), src("Wire"), key("start", A)), 2u);
    EXPECT_EQ(push_generated_node(builder, pt(0.0), src("Wire")), 3u);
    EXPECT_EQ(resolve_generated_node(builder, pt(0.0), src("Wire"), key("Start", B)), 1u);
    EXPECT_EQ(builder.nodes().size(), 4u);
}

// 2e-9 exceeds the 1e-9 tolerance, so reusing the "Base" key fails instead of creating a second
// node.
TEST(GeometryBuilder, ConflictingPositionFailsAndChangesNothing) {
    GeometryBuilder builder(0);
    ASSERT_TRUE(resolve_generated_node(builder, pt(0.0), src("Radiator", "Base"), key("Base")));
    const auto before = builder.nodes();

    const auto r = resolve_generated_node(builder, pt(2e-9), src("Radial/0", "Center"), key("Base"));
    ASSERT_FALSE(r);
    expect_error(r.error(), DomainErrorCode::GeneratedGeometryConflict, CONFLICT);
    // Comparing against the saved copy shows the refused source was not appended.
    EXPECT_EQ(builder.nodes(), before);
}

// The reuse distance is computed first as a point difference and then as a length, and each step
// can overflow on its own. 1e308 - (-1e308) = 2e308 exceeds the double maximum of about 1.8e308.
// In the second case the difference (1.5e308, 1.5e308, 0) is finite but its length is about
// 2.12e308.
TEST(GeometryBuilder, ReuseDistanceOverflowIsReported) {
    struct Case { Point3 stored; Point3 requested; std::string_view detail; };
    const Case cases[] = {
        {pt(1e308), pt(-1e308), "Point difference overflowed"},
        {pt(1.5e308, 1.5e308), pt(0.0), "Vector length overflowed"},
    };
    for (const auto& c : cases) {
        GeometryBuilder builder(0);
        ASSERT_TRUE(resolve_generated_node(builder, c.stored, src("Wire"), key("End")));
        const auto r = resolve_generated_node(builder, c.requested, src("Other"), key("End"));
        ASSERT_FALSE(r);
        expect_error(r.error(), DomainErrorCode::NumericOverflow, c.detail);
        // After an overflow the stored node keeps only its original source.
        EXPECT_EQ(builder.nodes()[0].sources.size(), 1u);
    }
}

// An alias binds a key to an existing node index without adding a source. Re-binding a key to the
// node it already names succeeds, binding it to another node fails, and an index past the last
// node (2 of 0..1) is outside the builder.
TEST(GeometryBuilder, AliasRules) {
    GeometryBuilder builder(0);
    ASSERT_EQ(resolve_generated_node(builder, pt(0.0), src("LeftLeg", "Center"), key("Junction", B)), 0u);
    ASSERT_EQ(push_generated_node(builder, pt(1.0), src("LeftLeg", "LeftEnd")), 1u);

    ASSERT_TRUE(alias_generated_reuse_key(builder, 0, key("Center")));
    // Aliasing again to the node it already names is accepted.
    EXPECT_TRUE(alias_generated_reuse_key(builder, 0, key("Center")));
    EXPECT_TRUE(alias_generated_reuse_key(builder, 0, key("Junction", B)));

    const auto other = alias_generated_reuse_key(builder, 1, key("Center"));
    ASSERT_FALSE(other);
    expect_error(other.error(), DomainErrorCode::GeneratedGeometryConflict,
                 "Generated reuse alias already identifies another node");

    const auto outside = alias_generated_reuse_key(builder, 2, key("Fresh"));
    ASSERT_FALSE(outside);
    expect_error(outside.error(), DomainErrorCode::GeneratedGeometryConflict, OUTSIDE);

    // The alias leads to the node without having touched its sources.
    EXPECT_EQ(builder.nodes()[0].sources.size(), 1u);
    // The aliased "Center" key now reaches node 0, and the new source is appended there.
    EXPECT_EQ(resolve_generated_node(builder, pt(0.0), src("RightLeg", "Center"), key("Center")), 0u);
    EXPECT_EQ(builder.nodes()[0].sources.size(), 2u);
    // The failed alias did not register "Fresh".
    EXPECT_EQ(resolve_generated_node(builder, pt(5.0), src("Wire"), key("Fresh")), 2u);
}

// The loop pushes GENERATED_NODE_LIMIT - 1 nodes, so the resolve makes index 99'999 and the count
// reaches the 100000 in the error text. After that, creating any node fails, whether by push or by
// resolving a new key.
TEST(GeometryBuilder, NodeLimit) {
    GeometryBuilder builder(0);
    for (std::size_t i = 0; i + 1 < GENERATED_NODE_LIMIT; ++i)
        ASSERT_TRUE(push_generated_node(builder, pt(static_cast<double>(i)), src("Wire")));
    ASSERT_EQ(resolve_generated_node(builder, pt(-1.0), src("Wire"), key("Last")), 99'999u);

    const auto pushed = push_generated_node(builder, pt(-2.0), src("Wire"));
    const auto resolved = resolve_generated_node(builder, pt(-2.0), src("Wire"), key("Beyond"));
    for (const auto* r : {&pushed, &resolved}) {
        ASSERT_FALSE(*r);
        expect_error(r->error(), DomainErrorCode::GeneratedGeometryLimitExceeded, "Generated node count exceeds 100000");
    }
    // A registered key is still served at the limit.
    EXPECT_EQ(resolve_generated_node(builder, pt(-1.0), src("Other"), key("Last")), 99'999u);
    EXPECT_EQ(builder.nodes().size(), GENERATED_NODE_LIMIT);
}

// Nodes 0 and 1 one metre apart; node 2 stands on node 0; nodes 3 and 4 are
// too far apart to subtract; nodes 5 and 6 have a difference too long to measure.
GeometryBuilder builder_with_test_nodes() {
    GeometryBuilder builder(0);
    // Seven nodes, indices 0..6, so indices 7 and 9 in later tests fall outside. EXPECT_TRUE is
    // used because gtest's ASSERT macros cannot return from a function that returns a value.
    for (const Point3& p : {pt(0.0), pt(1.0), pt(0.0), pt(1e308), pt(-1e308), pt(1.5e308, 1.5e308), pt(0.0, 0.0, 1.0)})
        EXPECT_TRUE(push_generated_node(builder, p, src("Wire")));
    return builder;
}

// Each case breaks one rule while every later field is also invalid: diameter zero and NaN
// positions. The expected error therefore shows the check order. The order is endpoint range,
// distinct endpoint positions (nodes 0 and 2 coincide), length overflow, a positive diameter that
// also rejects NaN, and finally positions that are finite with 0 <= from < to <= 1.
TEST(GeometryBuilder, WireChecksInOrder) {
    struct Case {
        std::uint32_t start, end;
        double diameter, from, to;
        DomainErrorCode code;
        std::string_view detail;
    };
    constexpr auto C = DomainErrorCode::GeneratedGeometryConflict;
    constexpr std::string_view SAME = "Generated wire endpoints must be distinct";
    constexpr std::string_view DIAMETER = "Generated wire diameter must be positive";
    constexpr std::string_view POSITIONS = "Generated source positions must be finite, ordered and normalized";
    const Case cases[] = {
        {7, 1, 0.0, NaN, NaN, C, OUTSIDE},
        {0, 7, 0.0, NaN, NaN, C, OUTSIDE},
        {0, 0, 0.0, NaN, NaN, C, SAME},
        {0, 2, 0.0, NaN, NaN, C, SAME},
        {3, 4, 0.0, NaN, NaN, DomainErrorCode::NumericOverflow, "Point difference overflowed"},
        {5, 6, 0.0, NaN, NaN, DomainErrorCode::NumericOverflow, "Vector length overflowed"},
        {0, 1, 0.0, NaN, NaN, C, DIAMETER},
        {0, 1, -1e-3, 0.0, 1.0, C, DIAMETER},
        {0, 1, NaN, 0.0, 1.0, C, DIAMETER},
        {0, 1, 1e-3, 0.3, 0.3, C, POSITIONS},
        {0, 1, 1e-3, 0.0, 1.5, C, POSITIONS},
        {0, 1, 1e-3, -0.1, 0.5, C, POSITIONS},
        {0, 1, 1e-3, 0.7, 0.2, C, POSITIONS},
        {0, 1, 1e-3, NaN, 1.0, C, POSITIONS},
        {0, 1, 1e-3, 0.0, INF, C, POSITIONS},
    };
    // One builder serves every case, which relies on failed pushes adding nothing. The empty wire
    // list afterwards confirms this.
    GeometryBuilder builder = builder_with_test_nodes();
    for (const auto& c : cases) {
        const auto r = push_generated_wire(builder, c.start, c.end, c.diameter, COPPER, src("Wire"), c.from, c.to);
        ASSERT_FALSE(r) << c.start << ' ' << c.end << ' ' << c.diameter << ' ' << c.from << ' ' << c.to;
        expect_error(r.error(), c.code, c.detail);
    }
    EXPECT_TRUE(builder.wires().empty());

    // Valid wires take indices in push order and store every field as given. The second wire spans
    // 0.5..1.0 of its source.
    ASSERT_EQ(push_generated_wire(builder, 0, 1, 1e-3, COPPER, src("Wire"), 0.0, 0.5), 0u);
    ASSERT_EQ(push_generated_wire(builder, 1, 6, 2e-3, COPPER, src("Wire"), 0.5, 1.0), 1u);
    const GeneratedWire& wire = builder.wires()[1];
    EXPECT_EQ(wire.index, 1u);
    EXPECT_EQ(wire.start_node, 1u);
    EXPECT_EQ(wire.end_node, 6u);
    EXPECT_EQ(wire.diameter, 2e-3);
    EXPECT_EQ(wire.material_id, COPPER);
    EXPECT_EQ(wire.source, src("Wire"));
    EXPECT_EQ(wire.source_start_position, 0.5);
    EXPECT_EQ(wire.source_end_position, 1.0);
}

// The loop fills GENERATED_WIRE_LIMIT wires (100000). A wire with zero diameter then still reports
// the diameter error, which shows validation runs before the count limit.
TEST(GeometryBuilder, WireLimitComesAfterTheOtherChecks) {
    GeometryBuilder builder = builder_with_test_nodes();
    for (std::size_t i = 0; i < GENERATED_WIRE_LIMIT; ++i)
        ASSERT_TRUE(push_generated_wire(builder, 0, 1, 1e-3, COPPER, src("Wire"), 0.0, 1.0));
    EXPECT_EQ(builder.wires().back().index, 99'999u);

    const auto bad = push_generated_wire(builder, 0, 1, 0.0, COPPER, src("Wire"), 0.0, 1.0);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().detail, "Generated wire diameter must be positive");
    const auto beyond = push_generated_wire(builder, 0, 1, 1e-3, COPPER, src("Wire"), 0.0, 1.0);
    ASSERT_FALSE(beyond);
    expect_error(beyond.error(), DomainErrorCode::GeneratedGeometryLimitExceeded, "Generated wire count exceeds 100000");
    EXPECT_EQ(builder.wires().size(), GENERATED_WIRE_LIMIT);
}

// The range check comes first, even when the capacitance is also invalid. Terminals must differ by
// index, and capacitance must be positive, which rejects zero and NaN.
TEST(GeometryBuilder, CapacitorChecksInOrder) {
    constexpr std::string_view TERMINALS = "Generated capacitor requires distinct terminals and positive capacitance";
    GeometryBuilder builder = builder_with_test_nodes();
    struct Case { std::uint32_t a, b; double farads; std::string_view detail; };
    const Case cases[] = {
        {9, 1, -1.0, OUTSIDE},
        {0, 9, -1.0, OUTSIDE},
        {1, 1, 1e-12, TERMINALS},
        {0, 1, 0.0, TERMINALS},
        {0, 1, NaN, TERMINALS},
    };
    for (const auto& c : cases) {
        const auto r = push_generated_capacitor(builder, c.a, c.b, c.farads, src("Matching/SeriesCapacitor/x"));
        ASSERT_FALSE(r) << c.a << ' ' << c.b << ' ' << c.farads;
        expect_error(r.error(), DomainErrorCode::GeneratedGeometryConflict, c.detail);
    }
    // Terminals at one position are fine: a capacitor needs no length.
    ASSERT_EQ(push_generated_capacitor(builder, 0, 2, 1e-12, src("Series")), 0u);
    // GeneratedCapacitor aggregates as index, terminal_a, terminal_b, capacitance, source, so this
    // is the second capacitor, from node 0 to node 1.
    ASSERT_EQ(push_generated_capacitor(builder, 0, 1, 2e-12, src("Series", "Other")), 1u);
    EXPECT_EQ(builder.capacitors()[1],
              (GeneratedCapacitor{1, 0, 1, 2e-12, src("Series", "Other")}));
}

// Uniqueness goes by source alone. Reversed terminals and a different capacitance still collide
// with "Cap/0", and that is reported ahead of the 10000-capacitor limit. A new source then hits
// the limit.
TEST(GeometryBuilder, CapacitorUniquenessComesBeforeTheLimit) {
    GeometryBuilder builder = builder_with_test_nodes();
    for (std::size_t i = 0; i < GENERATED_CAPACITOR_LIMIT; ++i)
        ASSERT_TRUE(push_generated_capacitor(builder, 0, 1, 1e-12, src(numbered("Cap/", i))));

    const auto duplicate = push_generated_capacitor(builder, 1, 0, 5e-12, src("Cap/0"));
    ASSERT_FALSE(duplicate);
    expect_error(duplicate.error(), DomainErrorCode::GeneratedGeometryConflict,
                 "Generated capacitor source identity must be unique");
    const auto beyond = push_generated_capacitor(builder, 0, 1, 1e-12, src("Cap/new"));
    ASSERT_FALSE(beyond);
    expect_error(beyond.error(), DomainErrorCode::GeneratedGeometryLimitExceeded,
                 "Generated capacitor count exceeds 10000");
    EXPECT_EQ(builder.capacitors().size(), GENERATED_CAPACITOR_LIMIT);
    EXPECT_EQ(builder.capacitors().back().index, 9'999u);
}

// The range is checked before distinctness. Nodes 0 and 2 share a position but are different
// indices, so a feed port between them is accepted.
TEST(GeometryBuilder, FeedPortChecksInOrder) {
    GeometryBuilder builder = builder_with_test_nodes();
    struct Case { std::uint32_t a, b; std::string_view detail; };
    const Case cases[] = {
        {9, 9, OUTSIDE},
        {0, 9, OUTSIDE},
        {2, 2, "Generated feed port terminals must be distinct"},
    };
    for (const auto& c : cases) {
        const auto r = push_generated_feed_port(builder, c.a, c.b, src("Input", "Feed"));
        ASSERT_FALSE(r) << c.a << ' ' << c.b;
        expect_error(r.error(), DomainErrorCode::GeneratedGeometryConflict, c.detail);
    }
    ASSERT_EQ(push_generated_feed_port(builder, 0, 2, src("Input", "Feed")), 0u);
    EXPECT_EQ(builder.feed_ports()[0], (GeneratedFeedPort{0, 0, 2, src("Input", "Feed")}));
}

// "Input/9999" with part "Feed" repeats the last source pushed, so it is a duplicate even with
// swapped terminals. "Input" with no part label is new and so reaches the 10000 limit.
TEST(GeometryBuilder, FeedPortUniquenessComesBeforeTheLimit) {
    GeometryBuilder builder = builder_with_test_nodes();
    for (std::size_t i = 0; i < GENERATED_FEED_PORT_LIMIT; ++i)
        ASSERT_TRUE(push_generated_feed_port(builder, 0, 1, src(numbered("Input/", i), "Feed")));

    const auto duplicate = push_generated_feed_port(builder, 1, 0, src("Input/9999", "Feed"));
    ASSERT_FALSE(duplicate);
    expect_error(duplicate.error(), DomainErrorCode::GeneratedGeometryConflict,
                 "Generated feed-port source identity must be unique");
    const auto beyond = push_generated_feed_port(builder, 0, 1, src("Input"));
    ASSERT_FALSE(beyond);
    expect_error(beyond.error(), DomainErrorCode::GeneratedGeometryLimitExceeded,
                 "Generated feed-port count exceeds 10000");
    EXPECT_EQ(builder.feed_ports().size(), GENERATED_FEED_PORT_LIMIT);
}

TEST(GeometryBuilder, FinishedGeometryCarriesListsAndRevision) {
    // An empty builder finishes to a default GeneratedGeometry, so its revision must be zero.
    EXPECT_EQ(finish_generated_geometry(GeometryBuilder(0)), GeneratedGeometry{});

    // The constructor argument becomes document_revision in the finished geometry.
    GeometryBuilder builder(42);
    const auto start = resolve_generated_node(builder, pt(0.0), src("Wire", "Start"), key("Start")).value();
    const auto end = resolve_generated_node(builder, pt(0.0, 0.0, 10.0), src("Wire", "End"), key("End")).value();
    ASSERT_TRUE(push_generated_wire(builder, start, end, 2e-3, COPPER, src("Wire"), 0.0, 1.0));
    const auto input = push_generated_node(builder, pt(0.0, 0.1), src("Matching/Input/x", "Feed")).value();
    ASSERT_TRUE(push_generated_capacitor(builder, input, start, 1e-10, src("Matching/SeriesCapacitor/x")));
    ASSERT_TRUE(push_generated_feed_port(builder, input, end, src("Matching/Input/x", "Feed")));

    // The builder is moved into finish_generated_geometry and must not be used afterwards.
    const GeneratedGeometry geometry = finish_generated_geometry(std::move(builder));
    EXPECT_EQ(geometry.document_revision, 42u);
    ASSERT_EQ(geometry.nodes.size(), 3u);
    for (std::uint32_t i = 0; i < geometry.nodes.size(); ++i)
        EXPECT_EQ(geometry.nodes[i].index, i);
    EXPECT_EQ(geometry.nodes[1].position, pt(0.0, 0.0, 10.0));
    EXPECT_EQ(geometry.nodes[1].sources, std::vector{src("Wire", "End")});
    ASSERT_EQ(geometry.wires.size(), 1u);
    EXPECT_EQ(geometry.wires[0].end_node, 1u);
    ASSERT_EQ(geometry.capacitors.size(), 1u);
    // The input node was the third node created, so its index is 2.
    EXPECT_EQ(geometry.capacitors[0].terminal_a, 2u);
    ASSERT_EQ(geometry.feed_ports.size(), 1u);
    EXPECT_EQ(geometry.feed_ports[0].terminal_b, 1u);
}

}  // namespace
}  // namespace orvex::domain
