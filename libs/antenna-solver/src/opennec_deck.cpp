/*
 * Translates a SolverModel and run settings into OpenNEC input text, plus a table that maps each
 * generated NEC segment back to a solver segment or to the matching source branch. write_nec_deck
 * first rejects what the deck cannot express, including an optional Gamma/Omega matching topology
 * and distinct conducting nodes at bit-identical positions. lay_ports then picks a wire tag for
 * each single-terminal Feed and each Load node. Where such a port sits mid-conductor, it trims the
 * two collinear segments and bridges the gap with a short wire. build_wires turns segments,
 * bridges and any source branch into NEC wires in that fixed order, and the cards are appended
 * through append_deck_line, which enforces the byte limit on every write.
 */
#include "orvex/solver/opennec_deck.hpp"

#include "orvex/domain/text.hpp"
#include "orvex/domain/electrical.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <complex>
#include <limits>
#include <map>
#include <numbers>
#include <set>
#include <system_error>
#include <variant>

namespace orvex::solver {

using domain::DomainErrorCode;
using domain::fail;
using domain::Point3;

namespace {

// Wire tags must fit a 32-bit signed integer; write_nec_deck checks each 1-based tag against this
// before writing its GW card.
constexpr std::uint64_t MAX_WIRE_TAG = 2147483647;
// Cap on NEC segment rows when current distribution output is requested; checked once every GW
// card has been laid.
constexpr std::size_t MAX_CURRENT_SAMPLES = 100000;
// Direction vectors shorter than this cannot be normalized and make the geometry helpers fail.
constexpr double MIN_DIRECTION_LENGTH = 1e-15;
// A trimmed wire must be longer than this, or build_wires reports the adjacent segment as
// exhausted.
constexpr double MIN_WIRE_LENGTH = 1e-15;
// Threshold on the dot product of the two unit vectors pointing from a port node to its
// neighbours' far ends; at or below it the segments run almost exactly opposite, so they pass
// straight through the node.
constexpr double COLLINEAR_DOT = -0.999999999;
// Relative diameter tolerance, scaled by the larger diameter but never by less than 1.0, so thin
// wires are compared with an absolute 1e-12.
constexpr double DIAMETER_TOLERANCE = 1e-12;

// Header written first into every deck; it carries no text taken from the project.
constexpr std::string_view COMMENT_LINES =
    "CM Orvex Antenna Editor generated OpenNEC input; no project text\nCE\n";

// An ordinal is usable only if it indexes model.nodes and the node stored there carries that same
// ordinal; lookups below go through this or segment_valid before indexing.
bool node_valid(const SolverModel& model, std::uint32_t ordinal) {
    return ordinal < model.nodes.size() && model.nodes[ordinal].ordinal == ordinal;
}

bool segment_valid(const SolverModel& model, std::uint32_t ordinal) {
    return ordinal < model.segments.size() && model.segments[ordinal].ordinal == ordinal;
}

// Both terminals of the segment, the one that is not the node.
std::uint32_t far_node_of(const SolverSegment& segment, std::uint32_t node) {
    return segment.start_node == node ? segment.end_node : segment.start_node;
}

// The component a Feed or Load is meant to sit on. Sub-element labels are
// texts, never component identities, so a conductor location is judged by
// its component as well: otherwise a port at a junction would always fall
// back to the first attached segment, possibly another component's.
const domain::ObjectId& target_component(const domain::SemanticAttachment& target) { return target.component_id; }

// One NEC wire to be written as a GW card. kind separates solver-segment wires from the matching
// source branch. position (a 0..1 fraction) and orientation (-1 when the wire runs against the
// solver segment) are copied into every NecSegmentMapping row of the wire.
struct NecWire {
    std::uint32_t kind = NEC_WIRE_SOLVER_SEGMENT;
    std::uint32_t solver_segment = 0;
    Point3 start;
    Point3 end;
    double diameter = 0.0;
    domain::ObjectId material_id;
    double position = 0.0;
    double orientation = 1.0;
    std::uint32_t segment_count = 1;
};

// Where a centered port trims a solver segment: at its start node, its end node, or both.
struct SegmentCut {
    std::optional<PortCut> start;
    std::optional<PortCut> end;
};

struct CapacitorRole {
    bool shunt = false;
    std::uint32_t terminal = 0;  // the terminal other than the signal node
};

// A capacitor must touch the signal node. It counts as shunt when its other terminal is the return
// node; otherwise it is series, with that terminal as the conductor side.
Result<CapacitorRole> capacitor_role(const SolverCapacitor& capacitor, std::uint32_t signal_node,
                                     std::uint32_t return_node) {
    std::uint32_t other = 0;
    if (capacitor.first_node == signal_node)
        other = capacitor.second_node;
    else if (capacitor.second_node == signal_node)
        other = capacitor.first_node;
    else
        return fail(DomainErrorCode::UnsupportedSolverCapability,
                    "OpenNEC Gamma/Omega capacitors must share the Feed signal node");
    return CapacitorRole{other == return_node, other};
}

Status check_conductor_terminal_present(const SolverModel& model, std::uint32_t terminal) {
    if (!node_valid(model, terminal))
        return fail(DomainErrorCode::SolverExecutionFailed, "OpenNEC matching conductor node is absent");
    return {};
}

// One segment ends there, and it lies exactly at the signal node (numeric
// equality, so -0.0 matches 0.0).
Status check_coincident_terminal(const SolverModel& model, std::uint32_t terminal, std::uint32_t signal_node) {
    // Callers run check_conductor_terminal_present first, because terminal is indexed here without
    // a bounds check.
    const SolverNode& t = model.nodes[terminal];
    const Point3& s = model.nodes[signal_node].position;
    if (t.segments.size() != 1 || t.position.x() != s.x() || t.position.y() != s.y() || t.position.z() != s.z())
        return fail(DomainErrorCode::UnsupportedSolverCapability,
                    "OpenNEC Gamma/Omega series capacitor needs one coincident conductor terminal");
    return {};
}

}  // namespace

// Writes scientific notation with 17 fraction digits and an exponent that always has a sign and at
// least two digits. For 1.5 the exponent text +00 loses its plus, parses as 0, is padded to 00 and
// comes back as e+00; an exponent of -5 becomes e-05, and 300 stays e+300. A to_chars failure
// yields an empty string.
std::string format_nec_real(double value) {
    std::array<char, 64> buffer{};
    const auto [end, ec] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific, 17);
    if (ec != std::errc{})
        return {};
    const std::string_view text(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    const std::size_t e = text.find('e');
    if (e == std::string_view::npos)
        return std::string(text);  // not finite: never given
    std::string_view exponent_text = text.substr(e + 1);
    if (!exponent_text.empty() && exponent_text.front() == '+')
        exponent_text.remove_prefix(1);  // from_chars takes no plus sign
    std::int32_t exponent = 0;
    std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);
    std::string digits = domain::decimal_text(static_cast<std::uint64_t>(exponent < 0 ? -std::int64_t{exponent} : exponent));
    if (digits.size() < 2)
        digits.insert(0, 2 - digits.size(), '0');
    std::string result(text.substr(0, e + 1));
    result += exponent < 0 ? '-' : '+';
    result += digits;
    return result;
}

// Appends only when the combined size stays within limit; the first comparison catches wrap-around
// of the sum, and on failure deck is left unchanged.
Status append_deck_line(std::string& deck, std::string_view line, std::uint64_t limit) {
    const std::uint64_t length = std::uint64_t{deck.size()} + std::uint64_t{line.size()};
    if (length < deck.size() || length > limit)
        return fail(DomainErrorCode::SolverOutputLimitExceeded,
                    "Generated OpenNEC input exceeded the configured byte limit");
    deck.append(line);
    return {};
}

// Finds where a centered port trims segment, which is one of the pair first and second meeting at
// port_node. The cut lies c, a quarter of the shorter length, from the node towards segment's far
// end, so both sides lose the same distance. With lengths 2 and 1, c is 0.25; on the length-1
// segment that is fraction 0.25 if it starts at the node, or 0.75 if it ends there.
Result<PortCut> compute_port_cut(const SolverModel& model, const SolverNode& port_node, const SolverSegment& first,
                                 const SolverSegment& second, const SolverSegment& segment) {
    const double c = 0.25 * std::min(first.length, second.length);
    const std::uint32_t far = far_node_of(segment, port_node.ordinal);
    if (!node_valid(model, far))
        return fail(DomainErrorCode::SolverExecutionFailed, "OpenNEC adjacent endpoint is absent");
    const auto towards = ORVEX_TRY(domain::vector_between_points(port_node.position, model.nodes[far].position));
    const auto unit = ORVEX_TRY(domain::normalize_vector(towards, MIN_DIRECTION_LENGTH));
    const auto step = ORVEX_TRY(domain::scale_vector(unit, c));
    const Point3 point = ORVEX_TRY(domain::translate_point(port_node.position, step));
    const bool at_start = segment.start_node == port_node.ordinal;
    const double position = at_start ? c / segment.length : 1.0 - c / segment.length;
    return PortCut{point, position, at_start};
}

// Needs at least one Feed and one capacitor, which write_nec_deck confirms before calling. The
// signal node must carry no segments and the return node at least one. One capacitor must be
// series and at most one shunt. The series capacitor's other terminal must be a single-segment
// conductor node at the signal node's position, lying apart from the return node.
Result<GammaOmegaTopology> check_gamma_omega_topology(const SolverModel& model) {
    const SolverFeed& feed = model.feeds.front();
    const std::uint32_t signal = feed.signal_node;
    const std::uint32_t ret = feed.return_node.value_or(0);
    if (!node_valid(model, signal))
        return fail(DomainErrorCode::SolverExecutionFailed, "OpenNEC matching signal node is absent");
    if (!feed.return_node || !node_valid(model, ret))
        return fail(DomainErrorCode::SolverExecutionFailed, "OpenNEC matching return node is absent");
    if (!model.nodes[signal].segments.empty() || model.nodes[ret].segments.empty())
        return fail(DomainErrorCode::UnsupportedSolverCapability,
                    "OpenNEC Gamma/Omega Feed requires an electrical-only signal and conductive return");

    const SolverCapacitor& first = model.capacitors.front();
    const CapacitorRole first_role = ORVEX_TRY(capacitor_role(first, signal, ret));
    // A shunt capacitor's terminal is the return node, already validated, so terminal checks run
    // here only for a series first capacitor.
    if (!first_role.shunt) {
        ORVEX_CHECK(check_conductor_terminal_present(model, first_role.terminal));
        ORVEX_CHECK(check_coincident_terminal(model, first_role.terminal, signal));
    }

    GammaOmegaTopology topology;
    topology.signal_node = signal;
    topology.return_node = ret;
    if (model.capacitors.size() == 1) {
        if (first_role.shunt)
            return fail(DomainErrorCode::UnsupportedSolverCapability,
                        "OpenNEC Gamma/Omega topology lacks a series capacitor");
        topology.conductor_terminal = first_role.terminal;
        topology.series_capacitor = first.capacitor_index;
    } else {
        // With two capacitors the accepted orders are series then shunt, or shunt then series; two
        // shunts or two series capacitors are rejected.
        const SolverCapacitor& second = model.capacitors[1];
        const CapacitorRole second_role = ORVEX_TRY(capacitor_role(second, signal, ret));
        if (second_role.shunt) {
            if (first_role.shunt)
                return fail(DomainErrorCode::UnsupportedSolverCapability,
                            "OpenNEC Gamma/Omega topology has more than one shunt capacitor");
            topology.conductor_terminal = first_role.terminal;
            topology.series_capacitor = first.capacitor_index;
            topology.shunt_capacitor = second.capacitor_index;
        } else {
            ORVEX_CHECK(check_conductor_terminal_present(model, second_role.terminal));
            if (!first_role.shunt)
                return fail(DomainErrorCode::UnsupportedSolverCapability,
                            "OpenNEC Gamma/Omega series capacitor needs one coincident conductor terminal");
            ORVEX_CHECK(check_coincident_terminal(model, second_role.terminal, signal));
            topology.conductor_terminal = second_role.terminal;
            topology.series_capacitor = second.capacitor_index;
            topology.shunt_capacitor = first.capacitor_index;
        }
    }

    // The coincident check leaves this node with exactly one segment, which becomes the conductor
    // the shunt network card attaches to.
    topology.matching_conductor_segment = model.nodes[topology.conductor_terminal].segments.front();
    const double separation = ORVEX_TRY(
        domain::distance_between_points(model.nodes[ret].position, model.nodes[topology.conductor_terminal].position));
    // The negated comparison also rejects a NaN distance.
    if (!(separation > 0.0))
        return fail(DomainErrorCode::UnsupportedSolverCapability,
                    "OpenNEC Gamma/Omega source branch needs distinct conductive terminals");
    return topology;
}

namespace {

const SolverCapacitor* capacitor_by_index(const SolverModel& model, std::uint32_t index) {
    for (const SolverCapacitor& capacitor : model.capacitors)
        if (capacitor.capacitor_index == index)
            return &capacitor;
    return nullptr;
}

// The run frequency may not exceed the frequency the model was segmented for, and the reference
// impedance must match exactly; the negated equality also treats NaN as a mismatch. A power budget
// needs a single Feed to attribute power to.
Status check_preconditions(const SolverModel& model, const RunSettings& settings) {
    if (model.feeds.empty())
        return fail(DomainErrorCode::UnsupportedSolverCapability, "OpenNEC requires at least one enabled Feed");
    if (settings.frequency_hz > model.segmented_frequency_hz ||
        !(settings.reference_impedance_ohms == model.reference_impedance_ohms))
        return fail(DomainErrorCode::SolverExecutionFailed,
                    "OpenNEC received mismatched Solver Model and run settings");
    if (settings.power_budget && model.feeds.size() != 1)
        return fail(DomainErrorCode::UnsupportedSolverCapability,
                    "OpenNEC power-budget output cannot be attributed to multiple enabled Feeds");
    return {};
}

// Any capacitor or any Feed with a return node sends the model through the Gamma/Omega checks.
bool has_matching_network(const SolverModel& model) {
    if (!model.capacitors.empty())
        return true;
    return std::ranges::any_of(model.feeds, [](const SolverFeed& feed) { return feed.return_node.has_value(); });
}

// Keys are bit patterns, so -0.0 and 0.0 are distinct here, unlike the numeric test in
// check_coincident_terminal. Nodes without segments are skipped, which lets an electrical-only
// signal node share a point with its series capacitor's conductor terminal.
Status check_no_coincident_nodes(const SolverModel& model) {
    std::set<std::array<std::uint64_t, 3>> seen;
    for (const SolverNode& node : model.nodes) {
        if (node.segments.empty())
            continue;
        const std::array<std::uint64_t, 3> bits{std::bit_cast<std::uint64_t>(node.position.x()),
                                                std::bit_cast<std::uint64_t>(node.position.y()),
                                                std::bit_cast<std::uint64_t>(node.position.z())};
        if (!seen.insert(bits).second)
            return fail(DomainErrorCode::UnsupportedSolverCapability,
                        "OpenNEC cannot represent coordinate-coincident disconnected Solver nodes");
    }
    return {};
}

// The owning component comes from the first Feed on the node, else from the first Load, and the
// lowest-ordinal valid segment of that component wins. With no owner or no match, the node's first
// listed segment is used, so node.segments must not be empty.
std::uint32_t preferred_segment(const SolverModel& model, const SolverNode& node) {
    const domain::ObjectId* owner = nullptr;
    for (const SolverFeed& feed : model.feeds)
        if (feed.signal_node == node.ordinal) {
            owner = &target_component(feed.target);
            break;
        }
    if (owner == nullptr)
        for (const SolverLoad& load : model.loads)
            if (load.node == node.ordinal) {
                owner = &target_component(load.target);
                break;
            }
    std::optional<std::uint32_t> best;
    if (owner != nullptr)
        for (const std::uint32_t s : node.segments)
            if (segment_valid(model, s) && model.segments[s].component_id == *owner && (!best || s < *best))
                best = s;
    return best.value_or(node.segments.front());
}

// Far end of an adjacent segment, for the collinearity test.
Result<const SolverNode*> far_node(const SolverModel& model, const SolverSegment& segment, std::uint32_t node) {
    const std::uint32_t far = far_node_of(segment, node);
    if (!node_valid(model, far))
        return fail(DomainErrorCode::SolverExecutionFailed, "OpenNEC adjacent endpoint is absent");
    return &model.nodes[far];
}

Result<domain::Vector3> unit_towards(const Point3& from, const Point3& to) {
    const auto v = ORVEX_TRY(domain::vector_between_points(from, to));
    return domain::normalize_vector(v, MIN_DIRECTION_LENGTH);
}

// Two segments of one material and diameter that continue each other
// straight through the node.
Result<bool> is_centered_port(const SolverModel& model, const SolverNode& node, const SolverSegment& a,
                              const SolverSegment& b) {
    // Differing materials or diameters give false, not an error, so the node falls back to an
    // uncentered port.
    if (a.material_id != b.material_id)
        return false;
    // Diameters 0.002 and 0.002 + 1e-15 use scale 1.0 and pass; 5.0 and 5.0 + 1e-11 use scale 5.0,
    // a tolerance of 5e-12, and fail.
    const double scale = std::max({std::fabs(a.diameter), std::fabs(b.diameter), 1.0});
    if (!(std::fabs(a.diameter - b.diameter) <= scale * DIAMETER_TOLERANCE))
        return false;
    const SolverNode* far_a = ORVEX_TRY(far_node(model, a, node.ordinal));
    const SolverNode* far_b = ORVEX_TRY(far_node(model, b, node.ordinal));
    const auto ua = ORVEX_TRY(unit_towards(node.position, far_a->position));
    const auto ub = ORVEX_TRY(unit_towards(node.position, far_b->position));
    const double dot = ORVEX_TRY(domain::dot_product(ua, ub));
    return dot <= COLLINEAR_DOT;
}

// Shared by lay_ports and build_wires: tags of centered ports are filled in only by build_wires,
// once the bridge's place in the wire list is known.
struct Ports {
    std::map<std::uint32_t, std::uint64_t> tags;   // port node -> wire tag
    std::map<std::uint32_t, SegmentCut> cuts;      // segment -> its cuts
    std::map<std::uint32_t, NecWire> port_wires;  // port node -> centered port wire
};

// Ports are the signal nodes of single-terminal Feeds plus every Load node, deduplicated and
// visited in ordinal order. A node with exactly two collinear, matching segments gets a centered
// port; any other node gets the tag of its preferred segment's wire.
Result<Ports> lay_ports(const SolverModel& model) {
    std::set<std::uint32_t> port_nodes;
    for (const SolverFeed& feed : model.feeds)
        if (!feed.return_node)
            port_nodes.insert(feed.signal_node);
    for (const SolverLoad& load : model.loads)
        port_nodes.insert(load.node);

    Ports ports;
    for (const std::uint32_t n : port_nodes) {
        if (!node_valid(model, n))
            return fail(DomainErrorCode::SolverExecutionFailed, "OpenNEC port node is absent");
        const SolverNode& node = model.nodes[n];
        if (node.segments.empty())
            return fail(DomainErrorCode::UnsupportedSolverCapability,
                        "OpenNEC Feed/Load requires an adjacent conductor");
        const std::uint32_t preferred = preferred_segment(model, node);
        bool centered = false;
        if (node.segments.size() == 2) {
            if (!segment_valid(model, node.segments[0]) || !segment_valid(model, node.segments[1]))
                return fail(DomainErrorCode::SolverExecutionFailed, "OpenNEC adjacent segment is absent");
            centered = ORVEX_TRY(
                is_centered_port(model, node, model.segments[node.segments[0]], model.segments[node.segments[1]]));
        }
        if (!centered) {
            // build_wires emits the segment wires first, one per model segment in order, which
            // makes tag s + 1 the wire of segment s.
            ports.tags[n] = std::uint64_t{preferred} + 1;
            continue;
        }
        const SolverSegment& a = model.segments[node.segments[0]];
        const SolverSegment& b = model.segments[node.segments[1]];
        const PortCut cut_a = ORVEX_TRY(compute_port_cut(model, node, a, b, a));
        const PortCut cut_b = ORVEX_TRY(compute_port_cut(model, node, a, b, b));
        // A segment can collect one cut at each end when both of its nodes are centered ports.
        for (const auto& [segment, cut] : {std::pair{a.ordinal, cut_a}, std::pair{b.ordinal, cut_b}}) {
            SegmentCut& entry = ports.cuts[segment];
            (cut.at_start ? entry.start : entry.end) = cut;
        }
        // The bridge runs from the cut on a to the cut on b. That is against a's direction when a
        // starts at the node, giving orientation -1 and position 0; when a ends there they are +1
        // and 1.
        ports.port_wires.insert_or_assign(n, NecWire{
            .kind = NEC_WIRE_SOLVER_SEGMENT,
            .solver_segment = a.ordinal,
            .start = cut_a.point,
            .end = cut_b.point,
            .diameter = a.diameter,
            .material_id = a.material_id,
            .position = cut_a.at_start ? 0.0 : 1.0,
            .orientation = cut_a.at_start ? -1.0 : 1.0,
            .segment_count = 1,
        });
    }
    return ports;
}

// Wire order is fixed: one wire per model segment, then each centered-port bridge in node order,
// then the source branch if topology is set. write_nec_deck relies on that order for tag = index +
// 1 and for branch_tag being the final count.
Result<std::vector<NecWire>> build_wires(const SolverModel& model, Ports& ports,
                                         const std::optional<GammaOmegaTopology>& topology) {
    std::vector<NecWire> wires;
    wires.reserve(model.segments.size() + ports.port_wires.size() + 1);
    for (const SolverSegment& s : model.segments) {
        if (!node_valid(model, s.start_node))
            return fail(DomainErrorCode::SolverExecutionFailed, "OpenNEC segment start is absent");
        if (!node_valid(model, s.end_node))
            return fail(DomainErrorCode::SolverExecutionFailed, "OpenNEC segment end is absent");
        Point3 start = model.nodes[s.start_node].position;
        Point3 end = model.nodes[s.end_node].position;
        double start_position = 0.0;
        double end_position = 1.0;
        if (const auto cut = ports.cuts.find(s.ordinal); cut != ports.cuts.end()) {
            if (cut->second.start) {
                start = cut->second.start->point;
                start_position = cut->second.start->position;
            }
            if (cut->second.end) {
                end = cut->second.end->point;
                end_position = cut->second.end->position;
            }
        }
        // A trimmed segment keeps the stretch between its cuts, and position records the midpoint
        // of the kept fraction: a start cut at 0.25 and no end cut gives (0.25 + 1) / 2 = 0.625.
        const double length = ORVEX_TRY(domain::distance_between_points(start, end));
        if (!(length > MIN_WIRE_LENGTH))
            return fail(DomainErrorCode::UnsupportedSolverCapability,
                        "OpenNEC centered port exhausted an adjacent segment");
        wires.push_back(NecWire{
            .kind = NEC_WIRE_SOLVER_SEGMENT,
            .solver_segment = s.ordinal,
            .start = start,
            .end = end,
            .diameter = s.diameter,
            .material_id = s.material_id,
            .position = (start_position + end_position) / 2.0,
            .orientation = 1.0,
            .segment_count = 1,
        });
    }
    for (const auto& [node, wire] : ports.port_wires) {
        wires.push_back(wire);
        // The tag is the 1-based index of the bridge just appended; lay_ports gave centered nodes
        // no tag.
        ports.tags[node] = wires.size();
    }
    if (topology) {
        const std::uint32_t matching = topology->matching_conductor_segment;
        if (!segment_valid(model, matching))
            return fail(DomainErrorCode::SolverExecutionFailed, "OpenNEC adjacent segment is absent");
        // The branch spans the return node to the conductor terminal in two NEC segments: the Feed
        // excites segment 1 and the series capacitor loads segment 2. Its solver_segment is 0, and
        // only kind marks it as the branch.
        wires.push_back(NecWire{
            .kind = NEC_WIRE_SOURCE_BRANCH,
            .solver_segment = 0,
            .start = model.nodes[topology->return_node].position,
            .end = model.nodes[topology->conductor_terminal].position,
            .diameter = model.segments[matching].diameter,
            .material_id = model.segments[matching].material_id,
            .position = 0.5,
            .orientation = 1.0,
            .segment_count = 2,
        });
    }
    return wires;
}

// Real Ground needs both permittivity and conductivity; if either is missing, incomplete is set
// and nothing is returned, for the caller to reject.
std::string ground_cards(const SolverModel& model, bool& incomplete) {
    incomplete = false;
    switch (model.ground.mode) {
        case domain::GroundMode::FreeSpace:
            return "GE 0\nGN -1\n";
        case domain::GroundMode::PerfectGround:
            return "GE 1\nGN 1\n";
        case domain::GroundMode::RealGround:
            break;
    }
    if (!model.ground.relative_permittivity || !model.ground.conductivity) {
        incomplete = true;
        return {};
    }
    return "GE 1\nGN 2 0 0 0 " + format_nec_real(*model.ground.relative_permittivity) + " " +
           format_nec_real(model.ground.conductivity->siemens_per_meter()) + "\n";
}

// Series RLC maps to an LD 0 card, with absent parts written as 0. Fixed and Laplace models are
// evaluated at the run frequency and written as LD 4 resistance and reactance; a failed evaluation
// or a negative resistance is rejected. Each card loads only segment 1 of the tagged wire.
Result<std::string> load_card(const SolverLoad& load, std::uint64_t tag, double frequency_hz) {
    const domain::LoadImpedanceModel& m = load.model;
    switch (m.kind) {
        case domain::LoadModelKind::SeriesRlc:
            return "LD 0 " + domain::decimal_text(tag) + " 1 1 " + format_nec_real(m.resistance ? m.resistance->ohms() : 0.0) +
                   " " + format_nec_real(m.inductance ? m.inductance->henries() : 0.0) + " " +
                   format_nec_real(m.capacitance ? m.capacitance->farads() : 0.0) + "\n";
        case domain::LoadModelKind::LcWithQ:
            return fail(DomainErrorCode::UnsupportedSolverCapability,
                        "OpenNEC does not support LC-with-Q Load semantics");
        case domain::LoadModelKind::FixedImpedance:
        case domain::LoadModelKind::LaplacePolynomial:
            break;
    }
    const auto impedance = domain::evaluate_load_impedance(m, frequency_hz);
    if (!impedance)
        return fail(DomainErrorCode::UnsupportedSolverCapability,
                    "OpenNEC advanced Load impedance is invalid at this frequency");
    if (impedance->real() < 0.0)
        return fail(DomainErrorCode::UnsupportedSolverCapability, "OpenNEC advanced Load resistance is negative");
    return "LD 4 " + domain::decimal_text(tag) + " 1 1 " + format_nec_real(impedance->real()) + " " +
           format_nec_real(impedance->imag()) + " 0\n";
}

}  // namespace

Result<NecDeck> write_nec_deck(const SolverModel& model, const RunSettings& settings, std::uint64_t byte_limit) {
    // Step 1: what the deck can express at all.
    ORVEX_CHECK(check_preconditions(model, settings));
    std::optional<GammaOmegaTopology> topology;
    if (has_matching_network(model)) {
        // A matching network is accepted only as a single two-terminal Feed with one or two
        // capacitors.
        if (model.feeds.size() != 1 || !model.feeds.front().return_node || model.capacitors.empty() ||
            model.capacitors.size() > 2)
            return fail(DomainErrorCode::UnsupportedSolverCapability,
                        "OpenNEC supports one Gamma/Omega two-terminal Feed with one series and optional shunt "
                        "capacitor");
        topology = ORVEX_TRY(check_gamma_omega_topology(model));
    }

    // Steps 2 to 5: NEC-2 joins wire ends by position, so distinct nodes
    // must not share one.
    ORVEX_CHECK(check_no_coincident_nodes(model));
    Ports ports = ORVEX_TRY(lay_ports(model));
    const std::vector<NecWire> wires = ORVEX_TRY(build_wires(model, ports, topology));
    // The source branch is always the last wire, so its tag equals the wire count.
    const std::optional<std::uint64_t> branch_tag =
        topology ? std::optional<std::uint64_t>{wires.size()} : std::nullopt;

    // Step 6: the cards.
    NecDeck deck;
    deck.text = COMMENT_LINES;
    // first_row_of_wire[w] is the 1-based NEC row of wire w's first segment: segment counts 1, 1
    // and 2 give rows 1, 2 and 3, with the branch's second segment on row 4.
    std::vector<std::uint32_t> first_row_of_wire;
    first_row_of_wire.reserve(wires.size());
    for (std::size_t w = 0; w < wires.size(); ++w) {
        const NecWire& wire = wires[w];
        const std::uint64_t tag = std::uint64_t{w} + 1;
        if (tag > MAX_WIRE_TAG)
            return fail(DomainErrorCode::UnsupportedSolverCapability, "OpenNEC wire-tag range was exceeded");
        ORVEX_CHECK(append_deck_line(
            deck.text,
            "GW " + domain::decimal_text(tag) + " " + domain::decimal_text(wire.segment_count) + " " + format_nec_real(wire.start.x()) + " " +
                format_nec_real(wire.start.y()) + " " + format_nec_real(wire.start.z()) + " " +
                format_nec_real(wire.end.x()) + " " + format_nec_real(wire.end.y()) + " " +
                format_nec_real(wire.end.z()) + " " + format_nec_real(wire.diameter / 2.0) + "\n",
            byte_limit));
        // Segment centres sit at (i - 0.5) / m along the wire; the 2-segment branch gets centres
        // at one quarter and three quarters of its length, each segment of length / 2.
        const double length = ORVEX_TRY(domain::distance_between_points(wire.start, wire.end));
        const double m = wire.segment_count;
        first_row_of_wire.push_back(static_cast<std::uint32_t>(deck.segments.size() + 1));
        for (std::uint32_t i = 1; i <= wire.segment_count; ++i) {
            const double f = i - 0.5;
            const Point3 centre =
                ORVEX_TRY(domain::new_point3(wire.start.x() + (wire.end.x() - wire.start.x()) * f / m,
                                             wire.start.y() + (wire.end.y() - wire.start.y()) * f / m,
                                             wire.start.z() + (wire.end.z() - wire.start.z()) * f / m));
            deck.segments.push_back(NecSegmentMapping{
                .kind = wire.kind,
                .solver_segment = wire.solver_segment,
                .position = wire.position,
                .centre = centre,
                .length = length / m,
                .orientation = wire.orientation,
                .row = static_cast<std::uint32_t>(deck.segments.size() + 1),
                .tag = static_cast<std::uint32_t>(tag),
                .segment_number = i,
            });
        }
    }
    if (settings.current_distribution && deck.segments.size() > MAX_CURRENT_SAMPLES)
        return fail(DomainErrorCode::UnsupportedSolverCapability,
                    "OpenNEC current output would exceed the common sample limit");

    bool ground_incomplete = false;
    const std::string ground = ground_cards(model, ground_incomplete);
    if (ground_incomplete)
        return fail(DomainErrorCode::SolverExecutionFailed, "OpenNEC Real Ground is incomplete");
    ORVEX_CHECK(append_deck_line(deck.text, ground, byte_limit));

    // Each wire of a lossy material gets an LD 5 conductivity card over all its segments, using
    // tag w + 1 as in the GW loop.
    for (std::size_t w = 0; w < wires.size(); ++w) {
        const auto material = std::ranges::find(model.materials, wires[w].material_id, &domain::Material::id);
        if (material == model.materials.end())
            return fail(DomainErrorCode::SolverExecutionFailed, "OpenNEC wire material is absent");
        if (!material->conductivity)
            continue;  // the ideal conductor has no loss
        ORVEX_CHECK(append_deck_line(deck.text,
                                     "LD 5 " + domain::decimal_text(w + 1) + " 1 " + domain::decimal_text(wires[w].segment_count) + " " +
                                         format_nec_real(material->conductivity->siemens_per_meter()) + "\n",
                                     byte_limit));
    }

    // A Load uses the tag set in lay_ports or, for a centered port, in build_wires.
    for (const SolverLoad& load : model.loads) {
        const auto port = ports.tags.find(load.node);
        if (port == ports.tags.end())
            return fail(DomainErrorCode::SolverExecutionFailed, "OpenNEC Load lacks an exact backend segment");
        const std::string card = ORVEX_TRY(load_card(load, port->second, settings.frequency_hz));
        ORVEX_CHECK(append_deck_line(deck.text, card, byte_limit));
    }

    // Only the series capacitor becomes a lumped load, on segment 2 of the branch; the shunt
    // capacitor enters later through a network card.
    const SolverCapacitor* series = topology ? capacitor_by_index(model, topology->series_capacitor) : nullptr;
    const SolverCapacitor* shunt =
        topology && topology->shunt_capacitor ? capacitor_by_index(model, *topology->shunt_capacitor) : nullptr;
    if (series != nullptr)
        ORVEX_CHECK(append_deck_line(
            deck.text, "LD 0 " + domain::decimal_text(*branch_tag) + " 2 2 0 0 " + format_nec_real(series->capacitance_farads) + "\n",
            byte_limit));

    // Frequency is written in MHz, so 14e6 Hz becomes 14.
    ORVEX_CHECK(append_deck_line(deck.text, "FR 0 1 0 0 " + format_nec_real(settings.frequency_hz / 1e6) + "\n",
                                 byte_limit));

    if (shunt != nullptr) {
        // Susceptance is B = 2πfC; at 14e6 Hz and 100e-12 F that is about 8.8e-3 S. The card ties
        // segment 1 of the branch to segment 1 of the matching conductor segment's wire, whose tag
        // is that segment's ordinal + 1.
        const double susceptance = 2.0 * std::numbers::pi * settings.frequency_hz * shunt->capacitance_farads;
        ORVEX_CHECK(append_deck_line(deck.text,
                                     "NT " + domain::decimal_text(*branch_tag) + " 1 " +
                                         domain::decimal_text(std::uint64_t{topology->matching_conductor_segment} + 1) + " 1 0 " +
                                         format_nec_real(susceptance) + " 0 0 " + format_nec_real(1e10) + " 0\n",
                                     byte_limit));
    }

    // Two-terminal Feeds drive the source branch and other Feeds drive their port wire. The EX
    // voltage is magnitude times the cosine and sine of the phase, so 1 V at phase π/2 gives about
    // 0 and 1.
    for (const SolverFeed& feed : model.feeds) {
        std::uint64_t tag = 0;
        if (feed.return_node) {
            if (!branch_tag)
                return fail(DomainErrorCode::SolverExecutionFailed,
                            "OpenNEC two-terminal Feed lacks its matching source branch");
            tag = *branch_tag;
        } else {
            const auto port = ports.tags.find(feed.signal_node);
            if (port == ports.tags.end())
                return fail(DomainErrorCode::SolverExecutionFailed, "OpenNEC Feed lacks an exact backend segment");
            tag = port->second;
        }
        ORVEX_CHECK(append_deck_line(deck.text,
                                     "EX 0 " + domain::decimal_text(tag) + " 1 0 " +
                                         format_nec_real(feed.magnitude_volts * std::cos(feed.phase_radians)) + " " +
                                         format_nec_real(feed.magnitude_volts * std::sin(feed.phase_radians)) + "\n",
                                     byte_limit));
        // The tag is checked against the wire count after its EX card is written. feed_ports
        // records the wire's first row, which for the branch is the excited segment 1.
        if (tag == 0 || tag > first_row_of_wire.size())
            return fail(DomainErrorCode::SolverExecutionFailed, "OpenNEC Feed source segment lacks an output mapping");
        deck.feed_ports.push_back(
            NecFeedPort{feed.feed_id, static_cast<std::uint32_t>(tag), first_row_of_wire[tag - 1]});
    }

    ORVEX_CHECK(append_deck_line(deck.text, "XQ\n", byte_limit));
    if (settings.radiation_pattern)
        ORVEX_CHECK(append_deck_line(deck.text, "RP 0 37 72 1000 0 0 5 5 0 0\n", byte_limit));
    ORVEX_CHECK(append_deck_line(deck.text, "EN\n", byte_limit));
    return deck;
}

}  // namespace orvex::solver
