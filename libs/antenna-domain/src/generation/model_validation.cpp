/*
 * Checks an antenna document and, optionally, its generated geometry, and gathers the findings as
 * ValidationDiagnostic entries in a ValidationReport. validate_electrical_objects runs only the
 * semantic checks, in a fixed order: Feed Points, Loads, Junctions, then simulation settings.
 * validate_generated_model runs those checks and then the geometry checks: the revision match,
 * node coordinate scale and depth, and, when the pair count stays within PAIR_LIMIT, the quadratic
 * close-endpoint and overlapping-wire checks. The close-endpoint check relies on a union-find
 * forest built from the wires, so it only compares nodes that no wire path already joins. When no
 * check finds anything, one Information entry is added, so validate_generated_model never returns
 * an empty list.
 */
#include "orvex/domain/generation/model_validation.hpp"

#include "orvex/domain/document/resolution.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace orvex::domain {

namespace {

// Check codes, numbered as users and the Solver Model builder know them.
constexpr std::uint8_t CHECK_NO_FINDINGS = 0;
constexpr std::uint8_t CHECK_NO_ENABLED_FEED = 1;
constexpr std::uint8_t CHECK_FEED_TARGET_UNAVAILABLE = 2;
constexpr std::uint8_t CHECK_FEED_POSITION_UNRESOLVED = 3;
constexpr std::uint8_t CHECK_LOAD_TARGET_UNAVAILABLE = 4;
constexpr std::uint8_t CHECK_JUNCTION_UNRESOLVED = 6;
constexpr std::uint8_t CHECK_FREQUENCY = 7;
constexpr std::uint8_t CHECK_REFERENCE_IMPEDANCE = 8;
constexpr std::uint8_t CHECK_GROUND_PERMITTIVITY = 9;
constexpr std::uint8_t CHECK_GROUND_CONDUCTIVITY = 10;
constexpr std::uint8_t CHECK_GEOMETRY_REVISION = 11;
constexpr std::uint8_t CHECK_BELOW_GROUND = 12;
constexpr std::uint8_t CHECK_COORDINATE_SCALE = 13;
constexpr std::uint8_t CHECK_PAIR_LIMIT = 14;
constexpr std::uint8_t CHECK_CLOSE_ENDPOINTS = 15;
constexpr std::uint8_t CHECK_OVERLAPPING_WIRES = 16;

// The quadratic pair checks visit at most this many node and wire pairs.
constexpr std::uint64_t PAIR_LIMIT = 2'000'000;
// Disconnected nodes at most this far apart are probably meant to touch.
constexpr double CLOSE_ENDPOINT_DISTANCE_M = 0.001;
// Nodes between ground and this depth still count as on the ground.
constexpr double BELOW_GROUND_TOLERANCE_M = 1e-9;
// A node is reported when any coordinate's magnitude is above this. The correction text in
// check_nodes writes the same number out, so the two must change together.
constexpr double COORDINATE_LIMIT_M = 1'000'000.0;
// Unit directions whose cross product is at most this long are parallel.
constexpr double PARALLEL_TOLERANCE = 1e-6;
// An end point at most this far from a line lies on it.
constexpr double COLLINEAR_DISTANCE_M = 1e-6;
// Shared stretches up to this length are a touch, not an overlap.
constexpr double OVERLAP_LENGTH_M = 1e-9;

// Plain arithmetic for the pair checks: they skip a pair on any non-finite
// value instead of failing, so the checked vector operations do not fit.
struct Vec {
    // The fields start at zero, so a default WireLine has a zero direction until wire_line fills
    // it in.
    double x = 0.0, y = 0.0, z = 0.0;
};

// Plain component-wise subtraction with no checks. Overflow shows up as infinities, which callers
// test with finite().
Vec difference(const Point3& to, const Point3& from) noexcept {
    return Vec{to.x() - from.x(), to.y() - from.y(), to.z() - from.z()};
}
Vec minus(const Vec& a, const Vec& b) noexcept { return Vec{a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec scaled(const Vec& v, double factor) noexcept { return Vec{v.x * factor, v.y * factor, v.z * factor}; }
double dot(const Vec& a, const Vec& b) noexcept { return (a.x * b.x + a.y * b.y) + a.z * b.z; }
// For two unit directions, the length of this cross product is the sine of the angle between them.
// overlap_middle compares that sine with PARALLEL_TOLERANCE, and opposite directions also give
// zero.
Vec cross(const Vec& a, const Vec& b) noexcept {
    return Vec{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// The same length as the domain's checked vector length.
double length(const Vec& v) noexcept { return std::hypot(std::hypot(v.x, v.y), v.z); }
// True only when all three components are finite, so both NaN and infinity fail.
bool finite(const Vec& v) noexcept { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The first recorded source becomes the diagnostic's subject. A node with no sources gives no
// subject instead of failing.
std::optional<ObjectId> first_source_id(const GeneratedNode& node) {
    if (node.sources.empty())
        return std::nullopt;
    return node.sources.front().source_id();
}

// The index must be in range, and the node stored at that slot must carry the same index. A
// geometry whose nodes are renumbered or out of order therefore makes the wire unusable.
bool is_valid_node_reference(const GeneratedGeometry& geometry, std::uint32_t node) noexcept {
    return node < geometry.nodes.size() && geometry.nodes[node].index == node;
}

// n(n - 1), held at the largest value when it overflows, then halved.
std::uint64_t pair_count_of(std::uint64_t n) noexcept {
    if (n < 2)
        return 0;
    // n < 2 returns early, so n - 1 never wraps at zero. For example, n = 3 gives 3 * 2 / 2 = 3
    // pairs. A saturated product halves to about 9.2e18, which is still far above PAIR_LIMIT, so
    // the limit still trips.
    std::uint64_t product = 0;
    if (__builtin_mul_overflow(n, n - 1, &product))
        product = std::numeric_limits<std::uint64_t>::max();
    return product / 2;
}

// The component a Feed Point or Load acts on, when it takes part.
const SemanticComponent* enabled_target(const ComponentIndex& components, const SemanticAttachment& target) {
    // Only enabled() is tested here. A target that is missing from the index gives the same null
    // as a disabled one.
    const SemanticComponent* component = components.find(target.component_id);
    if (component == nullptr || !component->enabled())
        return nullptr;
    return component;
}

// Disabled feeds are ignored entirely. An enabled feed with a missing target gets only code 2, and
// its position is never resolved, so each feed yields at most one diagnostic. The no-feed
// diagnostic is pushed after the loop, and it also appears when only disabled feeds exist.
void check_feed_points(const ComponentIndex& components, std::vector<ValidationDiagnostic>& out) {
    bool any_enabled = false;
    for (const FeedPoint& feed : components.document().feed_points) {
        if (!feed.enabled)
            continue;
        any_enabled = true;
        if (enabled_target(components, feed.target) == nullptr) {
            push_semantic_diagnostic(out, CHECK_FEED_TARGET_UNAVAILABLE,
                                     "Enabled Feed Point target is unavailable or disabled", std::nullopt, feed.id,
                                     "Retarget the Feed Point to an enabled conductor");
            continue;
        }
        // The resolution error's display text goes into the diagnostic's detail.
        if (const auto position = resolve_attachment_position(components, feed.target); !position)
            push_semantic_diagnostic(out, CHECK_FEED_POSITION_UNRESOLVED,
                                     "Enabled Feed Point position cannot be resolved", position.error().display(),
                                     feed.id, "Choose a valid semantic attachment");
    }
    if (!any_enabled)
        push_semantic_diagnostic(out, CHECK_NO_ENABLED_FEED, "The model has no enabled Feed Point", std::nullopt,
                                 std::nullopt, "Add or enable a Feed Point before calculation");
}

// Both failures share one code, and the resolution error is discarded, so Load diagnostics carry
// no detail.
void check_lumped_loads(const ComponentIndex& components, std::vector<ValidationDiagnostic>& out) {
    for (const LumpedLoad& load : components.document().lumped_loads) {
        if (!load.enabled)
            continue;
        // An unresolvable attachment reads the same as a missing target here.
        if (enabled_target(components, load.target) == nullptr ||
            !resolve_attachment_position(components, load.target))
            push_semantic_diagnostic(out, CHECK_LOAD_TARGET_UNAVAILABLE,
                                     "Enabled Load target is unavailable or disabled", std::nullopt, load.id,
                                     "Retarget the Load to an enabled conductor");
    }
}

// Every junction is checked, with no enabled test. A failed resolution puts its error text in the
// detail.
void check_junctions(const ComponentIndex& components, std::vector<ValidationDiagnostic>& out) {
    for (const ElectricalJunction& junction : components.document().junctions) {
        if (const auto position = resolve_junction_position(components, junction); !position)
            push_semantic_diagnostic(out, CHECK_JUNCTION_UNRESOLVED,
                                     "Junction members do not resolve to one position", position.error().display(),
                                     junction.id, "Reconnect valid coincident locations");
    }
}

void check_simulation_settings(const SimulationSettings& settings, std::vector<ValidationDiagnostic>& out) {
    // The negated comparisons also catch NaN: !(NaN > 0.0) is true, so a NaN frequency is reported
    // just like 0 or -5 Hz.
    if (!(settings.active_frequency.hertz() > 0.0))
        push_semantic_diagnostic(out, CHECK_FREQUENCY, "Simulation frequency must be positive", std::nullopt,
                                 std::nullopt, "Enter a positive simulation frequency");
    if (!(settings.reference_impedance.ohms() > 0.0))
        push_semantic_diagnostic(out, CHECK_REFERENCE_IMPEDANCE, "Reference impedance must be positive",
                                 std::nullopt, std::nullopt, "Enter a positive reference impedance");
    const GroundSettings& ground = settings.ground;
    // Ground values are checked only for RealGround. In any other mode they may be absent or
    // invalid without a finding.
    if (ground.mode != GroundMode::RealGround)
        return;
    // A missing value, a value below 1, or NaN is reported. A permittivity of exactly 1 passes, as
    // does a conductivity of exactly 0.
    if (!ground.relative_permittivity || !(*ground.relative_permittivity >= 1.0))
        push_semantic_diagnostic(out, CHECK_GROUND_PERMITTIVITY, "Real-ground permittivity is invalid",
                                 std::nullopt, std::nullopt, "Enter relative permittivity of at least 1");
    if (!ground.conductivity || !(ground.conductivity->siemens_per_meter() >= 0.0))
        push_semantic_diagnostic(out, CHECK_GROUND_CONDUCTIVITY, "Real-ground conductivity is invalid",
                                 std::nullopt, std::nullopt, "Enter non-negative ground conductivity");
}

void check_nodes(const AntennaDocument& document, const GeneratedGeometry& geometry,
                 std::vector<ValidationDiagnostic>& out) {
    // Every mode other than FreeSpace counts as having a ground, so the below-ground check applies
    // to each of them.
    const bool has_ground = document.simulation.ground.mode != GroundMode::FreeSpace;
    for (std::size_t i = 0; i < geometry.nodes.size(); ++i) {
        const GeneratedNode& node = geometry.nodes[i];
        const Point3& p = node.position;
        // For example, a node at (-1'500'000, 0, 0) has largest = 1.5e6, which is above the limit
        // and is reported.
        const double largest = std::max({std::fabs(p.x()), std::fabs(p.y()), std::fabs(p.z())});
        if (largest > COORDINATE_LIMIT_M) {
            push_geometry_diagnostic(out, CHECK_COORDINATE_SCALE, "Generated coordinate exceeds the supported scale",
                                     first_source_id(node), static_cast<std::uint32_t>(i),
                                     "Move or resize the model within 1000000 m");
            // push_geometry_diagnostic sets no point, so the node's position is attached to the
            // entry just pushed through back().
            out.back().point = p;
        }
        // z = -1e-10 still passes, while z = -1e-6 is reported. One node can receive both this
        // diagnostic and the scale diagnostic.
        if (has_ground && p.z() < -BELOW_GROUND_TOLERANCE_M) {
            push_geometry_diagnostic(out, CHECK_BELOW_GROUND, "A conductor node lies below ground",
                                     first_source_id(node), static_cast<std::uint32_t>(i),
                                     "Move the conductor to Z>=0 or select Free Space");
            out.back().point = p;
        }
    }
}

// Nodes joined through wires share a root; capacitors and feed ports do not
// join anything here.
std::vector<std::uint32_t> connectivity_roots(const GeneratedGeometry& geometry) {
    // Each node starts as its own parent. Each wire then hangs the root of its end node under the
    // root of its start node, merging the two sets.
    const std::size_t count = geometry.nodes.size();
    std::vector<std::uint32_t> parents(count);
    for (std::size_t i = 0; i < count; ++i)
        parents[i] = static_cast<std::uint32_t>(i);
    for (const GeneratedWire& wire : geometry.wires) {
        // The builder never makes such a wire; a foreign geometry must not
        // make the forest read outside itself.
        if (wire.start_node >= count || wire.end_node >= count)
            continue;
        const std::uint32_t start_root = find_connectivity_root(parents, wire.start_node);
        const std::uint32_t end_root = find_connectivity_root(parents, wire.end_node);
        if (start_root != end_root)
            parents[end_root] = start_root;
    }
    // Every node's final root is computed once here, so callers compare sets with plain equality.
    std::vector<std::uint32_t> roots(count);
    for (std::size_t i = 0; i < count; ++i)
        roots[i] = find_connectivity_root(parents, static_cast<std::uint32_t>(i));
    return roots;
}

// The node pairs a capacitor or a feed port stands between. A matching
// network puts its input node on purpose right beside the rod start; warning
// about that pair would flag every matched Yagi.
std::vector<std::pair<std::uint32_t, std::uint32_t>> network_terminal_pairs(const GeneratedGeometry& geometry) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
    // Storing the smaller index first lets (5, 2) and (2, 5) match the same key. Duplicate pairs
    // stay in the list and do not disturb the binary search.
    const auto add = [&](std::uint32_t a, std::uint32_t b) { pairs.emplace_back(std::min(a, b), std::max(a, b)); };
    for (const GeneratedCapacitor& capacitor : geometry.capacitors)
        add(capacitor.terminal_a, capacitor.terminal_b);
    for (const GeneratedFeedPort& port : geometry.feed_ports)
        add(port.terminal_a, port.terminal_b);
    std::ranges::sort(pairs);
    return pairs;
}

void check_close_endpoints(const GeneratedGeometry& geometry, std::vector<ValidationDiagnostic>& out) {
    // Each unordered node pair is visited once. A warning, the only Warning this file emits, is
    // raised when the nodes are not joined by wires, lie within 1 mm, and are not a capacitor or
    // feed-port terminal pair. It is placed at node a, with node b's source as the partner.
    const std::vector<std::uint32_t> roots = connectivity_roots(geometry);
    const auto network_pairs = network_terminal_pairs(geometry);
    const std::size_t count = geometry.nodes.size();
    for (std::size_t a = 0; a < count; ++a) {
        for (std::size_t b = a + 1; b < count; ++b) {
            // The two ends of one wire, and nodes joined through a chain of wires, are never
            // flagged however close they are.
            if (roots[a] == roots[b])
                continue;
            const Vec d = difference(geometry.nodes[b].position, geometry.nodes[a].position);
            const double distance = length(d);
            // A pair with a non-finite difference or distance is skipped silently, with no
            // diagnostic.
            if (!finite(d) || !std::isfinite(distance))
                continue;
            // binary_search needs the list sorted with the smaller index first, which
            // network_terminal_pairs provides. Because a < b here, the key is already in that
            // order.
            if (distance <= CLOSE_ENDPOINT_DISTANCE_M &&
                !std::ranges::binary_search(network_pairs, std::pair{static_cast<std::uint32_t>(a),
                                                                     static_cast<std::uint32_t>(b)})) {
                out.push_back(make_diagnostic(
                    DiagnosticSeverity::Warning, DiagnosticScope::Geometry, CHECK_CLOSE_ENDPOINTS,
                    DiagnosticLocation::generated_node(static_cast<std::uint32_t>(a)),
                    first_source_id(geometry.nodes[a]), "Disconnected conductor endpoints are suspiciously close",
                    std::nullopt, "Create an explicit Junction if they should connect"));
                out.back().point = geometry.nodes[a].position;
                out.back().partner = first_source_id(geometry.nodes[b]);
            }
        }
    }
}

// One wire as a line: start point, unit direction and length. Only wires
// with valid node references and a finite positive length take part.
struct WireLine {
    // usable starts false, so every early return in wire_line leaves the wire out of the overlap
    // check.
    bool usable = false;
    Point3 start;
    Point3 end;
    Vec direction;
    double length = 0.0;
};

// Out-of-range node references, non-finite spans and zero-length wires (both nodes at one
// position) all return an unusable line.
WireLine wire_line(const GeneratedGeometry& geometry, const GeneratedWire& wire) {
    WireLine line;
    if (!is_valid_node_reference(geometry, wire.start_node) || !is_valid_node_reference(geometry, wire.end_node))
        return line;
    line.start = geometry.nodes[wire.start_node].position;
    line.end = geometry.nodes[wire.end_node].position;
    const Vec span = difference(line.end, line.start);
    line.length = length(span);
    if (!finite(span) || !std::isfinite(line.length) || !(line.length > 0.0))
        return line;
    // Divided, not scaled by the reciprocal, which overflows for the
    // shortest lengths.
    line.direction = Vec{span.x / line.length, span.y / line.length, span.z / line.length};
    // The line is marked usable only when all three direction components came out finite.
    line.usable = finite(line.direction);
    return line;
}

// The distance of `offset` (a point relative to the line's start) from the
// line, or NaN when it cannot be computed.
double distance_from_line(const Vec& offset, const Vec& direction, double along) noexcept {
    // The projection along the direction is removed from the offset, and what remains is the
    // perpendicular part, whose length is returned.
    const Vec off_line = minus(offset, scaled(direction, along));
    if (!finite(off_line))
        return std::numeric_limits<double>::quiet_NaN();
    return length(off_line);
}

// Where along wire A the middle of the stretch it shares with wire B lies,
// when B runs along the line of A and shares more than a touch with it.
std::optional<double> overlap_middle(const WireLine& a, const WireLine& b) noexcept {
    // B must be parallel or antiparallel to A, and both of B's ends must lie within 1 µm of A's
    // line. B's projections are then clipped to A's extent [0, a.length]. Any non-finite step
    // gives nullopt.
    const Vec turn = cross(a.direction, b.direction);
    const double sine = length(turn);
    if (!finite(turn) || !std::isfinite(sine) || sine > PARALLEL_TOLERANCE)
        return std::nullopt;

    const Vec to_start = difference(b.start, a.start);
    const double hs = dot(to_start, a.direction);
    if (!finite(to_start) || !std::isfinite(hs))
        return std::nullopt;
    const double start_off = distance_from_line(to_start, a.direction, hs);
    if (!std::isfinite(start_off) || start_off > COLLINEAR_DISTANCE_M)
        return std::nullopt;

    const Vec to_end = difference(b.end, a.start);
    const double he = dot(to_end, a.direction);
    if (!finite(to_end) || !std::isfinite(he))
        return std::nullopt;
    const double end_off = distance_from_line(to_end, a.direction, he);
    if (!std::isfinite(end_off) || end_off > COLLINEAR_DISTANCE_M)
        return std::nullopt;

    // For example, A runs from x = 0 to x = 2 m and B from x = 1.5 to x = 3. Then hs = 1.5 and he
    // = 3, begins = 1.5 and ends = 2. The overlap is 0.5 and the middle is 1.75. A B that only
    // touches A at x = 2 gives an overlap of 0 and returns nullopt.
    const double begins = std::max(std::min(hs, he), 0.0);
    const double ends = std::min(std::max(hs, he), a.length);
    const double overlap = ends - begins;
    if (!std::isfinite(overlap) || !(overlap > OVERLAP_LENGTH_M))
        return std::nullopt;
    return begins + overlap / 2.0;
}

// The lines keep the wire order, so index a names both lines[a] and geometry.wires[a]. Each usable
// pair a < b is tested once and reported as an Error at wire a, with wire b's source as the
// partner.
void check_overlapping_wires(const GeneratedGeometry& geometry, std::vector<ValidationDiagnostic>& out) {
    std::vector<WireLine> lines;
    lines.reserve(geometry.wires.size());
    for (const GeneratedWire& wire : geometry.wires)
        lines.push_back(wire_line(geometry, wire));
    for (std::size_t a = 0; a < lines.size(); ++a) {
        if (!lines[a].usable)
            continue;
        for (std::size_t b = a + 1; b < lines.size(); ++b) {
            if (!lines[b].usable)
                continue;
            const std::optional<double> middle = overlap_middle(lines[a], lines[b]);
            if (!middle)
                continue;
            out.push_back(make_diagnostic(DiagnosticSeverity::Error, DiagnosticScope::Geometry, CHECK_OVERLAPPING_WIRES,
                                          DiagnosticLocation::generated_wire(static_cast<std::uint32_t>(a)),
                                          geometry.wires[a].source.source_id(),
                                          "Conductive paths overlap over a positive length", std::nullopt,
                                          "Separate the conductors or remove the duplicate path"));
            // The point is interpolated at the fraction middle / length along A, 1.75 / 2 = 0.875
            // in the example above. If the interpolation fails, the diagnostic is kept without a
            // point.
            if (const Result<Point3> at =
                    interpolate_between_points(lines[a].start, lines[a].end, *middle / lines[a].length))
                out.back().point = *at;
            out.back().partner = geometry.wires[b].source.source_id();
        }
    }
}

}  // namespace

// Designated initializers must follow ValidationDiagnostic's declaration order, so reordering its
// fields means reordering this list. point and partner stay default-initialized for callers to
// set.
ValidationDiagnostic make_diagnostic(DiagnosticSeverity severity, DiagnosticScope scope, std::uint8_t check_code,
                                     DiagnosticLocation location, std::optional<ObjectId> subject, std::string problem,
                                     std::optional<std::string> detail, std::optional<std::string> correction) {
    return ValidationDiagnostic{
        .problem = std::move(problem),
        .detail = std::move(detail),
        .correction = std::move(correction),
        .location = location,
        .subject = subject,
        .severity = severity,
        .scope = scope,
        .check_code = check_code,
    };
}

// Semantic findings here are always Errors with no location, so the subject ID is the only link to
// the object.
void push_semantic_diagnostic(std::vector<ValidationDiagnostic>& diagnostics, std::uint8_t check_code,
                              std::string problem, std::optional<std::string> detail,
                              std::optional<ObjectId> subject, std::string correction) {
    diagnostics.push_back(make_diagnostic(DiagnosticSeverity::Error, DiagnosticScope::Semantic, check_code,
                                          DiagnosticLocation::none(), subject, std::move(problem), std::move(detail),
                                          std::move(correction)));
}

// Always an Error placed at a generated node, with no detail text.
void push_geometry_diagnostic(std::vector<ValidationDiagnostic>& diagnostics, std::uint8_t check_code,
                              std::string problem, std::optional<ObjectId> subject, std::uint32_t node_index,
                              std::string correction) {
    diagnostics.push_back(make_diagnostic(DiagnosticSeverity::Error, DiagnosticScope::Geometry, check_code,
                                          DiagnosticLocation::generated_node(node_index), subject, std::move(problem),
                                          std::nullopt, std::move(correction)));
}

// The caller chooses severity and scope. The entry has no location and no detail.
void push_model_diagnostic(std::vector<ValidationDiagnostic>& diagnostics, DiagnosticSeverity severity,
                           DiagnosticScope scope, std::uint8_t check_code, std::string problem,
                           std::optional<ObjectId> subject, std::string correction) {
    diagnostics.push_back(make_diagnostic(severity, scope, check_code, DiagnosticLocation::none(), subject,
                                          std::move(problem), std::nullopt, std::move(correction)));
}

// The first walk finds the root. The second points every node on the path straight at it, so later
// lookups are shorter. index must be below parents.size(), and every parent chain must end at a
// node that is its own parent, as connectivity_roots sets up.
std::uint32_t find_connectivity_root(std::vector<std::uint32_t>& parents, std::uint32_t index) {
    std::uint32_t root = index;
    while (parents[root] != root)
        root = parents[root];
    while (parents[index] != root) {
        const std::uint32_t next = parents[index];
        parents[index] = root;
        index = next;
    }
    return root;
}

ValidationReport validate_electrical_objects(const AntennaDocument& document) {
    ValidationReport report;
    report.document_revision = document.revision;
    // false records that only the semantic checks ran. validate_generated_model sets it to true.
    report.geometry_validated = false;
    const ComponentIndex components(document);
    check_feed_points(components, report.diagnostics);
    check_lumped_loads(components, report.diagnostics);
    check_junctions(components, report.diagnostics);
    check_simulation_settings(document.simulation, report.diagnostics);
    return report;
}

ValidationReport validate_generated_model(const AntennaDocument& document, const GeneratedGeometry& geometry) {
    // The semantic diagnostics come first. A revision mismatch is reported, but the geometry
    // checks still run on the geometry as given.
    ValidationReport report = validate_electrical_objects(document);
    report.geometry_validated = true;
    std::vector<ValidationDiagnostic>& out = report.diagnostics;

    if (geometry.document_revision != document.revision)
        push_model_diagnostic(out, DiagnosticSeverity::Error, DiagnosticScope::Geometry, CHECK_GEOMETRY_REVISION,
                              "Generated geometry belongs to another document revision", std::nullopt,
                              "Regenerate geometry from the current document");

    check_nodes(document, geometry, out);

    // For example, 1500 nodes give 1,124,250 pairs and 1500 wires give the same again. The total
    // of 2,248,500 exceeds the limit, so both pair checks are skipped and only code 14 is reported
    // for them.
    const std::uint64_t pairs = pair_count_of(geometry.nodes.size()) + pair_count_of(geometry.wires.size());
    if (pairs > PAIR_LIMIT) {
        push_model_diagnostic(out, DiagnosticSeverity::Error, DiagnosticScope::Geometry, CHECK_PAIR_LIMIT,
                              "Connectivity validation pair limit exceeded", std::nullopt,
                              "Reduce generated geometry before validation");
    } else {
        check_close_endpoints(geometry, out);
        check_overlapping_wires(geometry, out);
    }

    // Added only when no earlier check pushed anything. It uses code 0 and Information severity.
    if (out.empty())
        push_model_diagnostic(out, DiagnosticSeverity::Information, DiagnosticScope::Semantic, CHECK_NO_FINDINGS,
                              "Model validation completed without diagnostics", std::nullopt,
                              "No correction is required");
    return report;
}

}  // namespace orvex::domain
