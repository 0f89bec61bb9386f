#include "orvex/solver/backends/opennec_deck.hpp"

#include "orvex/domain/components/electrical.hpp"
#include "orvex/domain/values/text.hpp"
#include "orvex/solver/contract/segmentation.hpp"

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

constexpr std::uint64_t MAX_WIRE_TAG = 2147483647;
constexpr std::size_t MAX_CURRENT_SAMPLES = 100000;
constexpr double MIN_DIRECTION_LENGTH = 1e-15;
constexpr double COLLINEAR_DOT = -0.999999999;
constexpr double DIAMETER_TOLERANCE = 1e-12;

constexpr std::string_view COMMENT_LINES =
    "CM Orvex Antenna Editor generated OpenNEC input; no project text\nCE\n";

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

// What one NEC-2 segment of a wire stands for in the Solver Model.
struct SegmentTarget {
    std::uint32_t solver_segment = 0;
    double position = 0.0;
    double orientation = 1.0;
    std::uint32_t kind = NEC_WIRE_SOLVER_SEGMENT;
};

struct NecWire {
    Point3 start;
    Point3 end;
    double diameter = 0.0;
    domain::ObjectId material_id;
    std::uint32_t segment_count = 1;
    std::vector<SegmentTarget> targets;  // one per segment
    // The Solver segment whose conductor the wire belongs to, for its
    // segments that stand for none.
    std::uint32_t owner = 0;
};

struct CapacitorRole {
    bool shunt = false;
    std::uint32_t terminal = 0;  // the terminal other than the signal node
};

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
    const SolverNode& t = model.nodes[terminal];
    const Point3& s = model.nodes[signal_node].position;
    if (t.segments.size() != 1 || t.position.x() != s.x() || t.position.y() != s.y() || t.position.z() != s.z())
        return fail(DomainErrorCode::UnsupportedSolverCapability,
                    "OpenNEC Gamma/Omega series capacitor needs one coincident conductor terminal");
    return {};
}

}  // namespace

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

Status append_deck_line(std::string& deck, std::string_view line, std::uint64_t limit) {
    const std::uint64_t length = std::uint64_t{deck.size()} + std::uint64_t{line.size()};
    if (length < deck.size() || length > limit)
        return fail(DomainErrorCode::SolverOutputLimitExceeded,
                    "Generated OpenNEC input exceeded the configured byte limit");
    deck.append(line);
    return {};
}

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

    topology.matching_conductor_segment = model.nodes[topology.conductor_terminal].segments.front();
    const double separation = ORVEX_TRY(
        domain::distance_between_points(model.nodes[ret].position, model.nodes[topology.conductor_terminal].position));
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

bool has_matching_network(const SolverModel& model) {
    if (!model.capacitors.empty())
        return true;
    return std::ranges::any_of(model.feeds, [](const SolverFeed& feed) { return feed.return_node.has_value(); });
}

// Two Solver nodes that close would be joined behind the model's back.
Status check_no_coincident_nodes(const SolverModel& model) {
    if (find_touching_separate_nodes(model.nodes, model.segments))
        return fail(DomainErrorCode::UnsupportedSolverCapability,
                    "OpenNEC cannot represent coordinate-coincident disconnected Solver nodes");
    return {};
}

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
    if (a.material_id != b.material_id)
        return false;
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

// Two segments of one material and diameter that meet at an angle.
Result<bool> is_bend(const SolverSegment& a, const SolverSegment& b) {
    if (a.material_id != b.material_id)
        return false;
    const double scale = std::max({std::fabs(a.diameter), std::fabs(b.diameter), 1.0});
    return std::fabs(a.diameter - b.diameter) <= scale * DIAMETER_TOLERANCE;
}

// A straight run of Solver segments through one or more centred ports. NEC-2
// wants the source on a segment no shorter than its neighbours, in a run of
// equal segments: the run is laid out again as equal segments, one centred
// on each port node, and every deck segment is mapped back to the Solver
// segment under its centre.
struct Run {
    std::vector<std::uint32_t> segments;  // along the run
    std::vector<std::uint32_t> nodes;     // segments.size() + 1, along the run
    std::vector<double> arc;              // distance along the run of each node
    std::vector<std::size_t> port_places; // places in nodes of the centred ports
};

// A port at a bend of one conductor: the source or load goes on the middle
// of three segments of a straight wire across the corner, which the two
// segments at the corner now run to. NEC-2's source is right only with
// neighbours in line with it: a source beside a bend (on a segment at the
// corner, or alone across it) gets the power wrong, and more so as the
// segments shorten.
struct Bend {
    std::uint32_t first = 0;   // the segment the port wire's current is reported on
    std::uint32_t second = 0;
    Point3 on_first;           // the port wire's end the first segment runs to
    Point3 on_second;
};

struct Ports {
    std::set<std::uint32_t> centred;
    std::map<std::uint32_t, std::uint32_t> preferred;  // other port nodes -> their segment
    std::map<std::uint32_t, Bend> bends;               // port node -> its corner
    std::vector<Run> runs;
    std::map<std::uint32_t, std::size_t> run_of_segment;
};

// A node a run passes through: two segments continuing each other, not a
// terminal the Gamma/Omega network is wired to. Other faults are found later.
bool passes_straight(const SolverModel& model, const SolverNode& node, const std::set<std::uint32_t>& fixed) {
    if (node.segments.size() != 2 || fixed.contains(node.ordinal) || !segment_valid(model, node.segments[0]) ||
        !segment_valid(model, node.segments[1]))
        return false;
    const SolverSegment& a = model.segments[node.segments[0]];
    const SolverSegment& b = model.segments[node.segments[1]];
    // A run stays on one component: another's segments may be far longer.
    if (a.component_id != b.component_id)
        return false;
    const auto straight = is_centered_port(model, node, a, b);
    return straight && *straight;
}

Status check_segment_nodes(const SolverModel& model, const SolverSegment& s) {
    if (!node_valid(model, s.start_node))
        return fail(DomainErrorCode::SolverExecutionFailed, "OpenNEC segment start is absent");
    if (!node_valid(model, s.end_node))
        return fail(DomainErrorCode::SolverExecutionFailed, "OpenNEC segment end is absent");
    return {};
}

// From the port node outwards along one of its segments, to the first node
// the run cannot pass.
Result<std::vector<std::pair<std::uint32_t, std::uint32_t>>> walk_from(const SolverModel& model, std::uint32_t port,
                                                                        std::uint32_t first,
                                                                        const std::set<std::uint32_t>& fixed) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> steps;  // segment, node reached
    std::uint32_t node = port;
    std::uint32_t segment = first;
    for (;;) {
        ORVEX_CHECK(check_segment_nodes(model, model.segments[segment]));
        const std::uint32_t next = far_node_of(model.segments[segment], node);
        steps.emplace_back(segment, next);
        const SolverNode& reached = model.nodes[next];
        if (next == port || steps.size() > model.segments.size() || !passes_straight(model, reached, fixed))
            return steps;
        node = next;
        segment = reached.segments[0] == segment ? reached.segments[1] : reached.segments[0];
    }
}

// A centred port where two components meet.
bool joins_components(const SolverModel& model, const SolverNode& port) {
    return model.segments[port.segments[0]].component_id != model.segments[port.segments[1]].component_id;
}

// The first step from the port along one of its segments.
Result<std::vector<std::pair<std::uint32_t, std::uint32_t>>> step_from(const SolverModel& model, std::uint32_t port,
                                                                        std::uint32_t segment) {
    ORVEX_CHECK(check_segment_nodes(model, model.segments[segment]));
    return std::vector<std::pair<std::uint32_t, std::uint32_t>>{{segment, far_node_of(model.segments[segment], port)}};
}

Result<Run> trace_run(const SolverModel& model, const SolverNode& port, const std::set<std::uint32_t>& fixed,
                      const std::set<std::uint32_t>& centred) {
    // Where two components meet, the run is the port's two segments alone.
    const bool joined = joins_components(model, port);
    const auto back = ORVEX_TRY(joined ? step_from(model, port.ordinal, port.segments[0])
                                       : walk_from(model, port.ordinal, port.segments[0], fixed));
    const auto ahead = ORVEX_TRY(joined ? step_from(model, port.ordinal, port.segments[1])
                                        : walk_from(model, port.ordinal, port.segments[1], fixed));
    Run run;
    run.nodes.push_back(back.back().second);
    for (std::size_t i = back.size(); i-- > 0;) {
        run.segments.push_back(back[i].first);
        run.nodes.push_back(i == 0 ? port.ordinal : back[i - 1].second);
    }
    for (const auto& [segment, node] : ahead) {
        run.segments.push_back(segment);
        run.nodes.push_back(node);
    }
    run.arc.push_back(0.0);
    for (std::size_t i = 1; i < run.nodes.size(); ++i) {
        const double step = ORVEX_TRY(domain::distance_between_points(model.nodes[run.nodes[i - 1]].position,
                                                                      model.nodes[run.nodes[i]].position));
        run.arc.push_back(run.arc.back() + step);
    }
    for (std::size_t i = 1; i + 1 < run.nodes.size(); ++i)
        if (centred.contains(run.nodes[i]))
            run.port_places.push_back(i);
    return run;
}

// Plain coordinates, for the corner's small geometry.
using Triple = std::array<double, 3>;

Triple triple_of(const Point3& p) { return {p.x(), p.y(), p.z()}; }

Triple along_by(const Triple& from, const Triple& direction, double length) {
    return {from[0] + direction[0] * length, from[1] + direction[1] * length, from[2] + direction[2] * length};
}

double distance_of(const Triple& a, const Triple& b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

// The unit vector of a + sign b, or nothing where that is too short to point.
std::optional<Triple> unit_of_sum(const Triple& a, const Triple& b, double sign) {
    const Triple sum{a[0] + sign * b[0], a[1] + sign * b[1], a[2] + sign * b[2]};
    const double length = std::hypot(sum[0], sum[1], sum[2]);
    if (!(length > 1e-12))
        return std::nullopt;
    return Triple{sum[0] / length, sum[1] / length, sum[2] / length};
}

// The wire across a bend port's corner: as long as the shorter segment there
// (half of it where a segment has a port at both ends), no wider than the
// corner opens at that distance, square to the corner's bisector, and as far
// in from the corner as keeps the conductor around it as long as the model's:
// the source then sits among segments alike, on a loop or leg of the model's
// length, and the cut vanishes as the segments shrink.
Status lay_across_corner(const SolverModel& model, std::uint32_t node, const std::map<std::uint32_t, int>& cuts,
                         Bend& bend) {
    const SolverNode& corner = model.nodes[node];
    const Triple p = triple_of(corner.position);
    const auto side = [&](std::uint32_t s) -> Result<std::pair<Triple, double>> {
        const SolverNode* far = ORVEX_TRY(far_node(model, model.segments[s], node));
        const domain::Vector3 u = ORVEX_TRY(unit_towards(corner.position, far->position));
        const auto cut = cuts.find(s);
        const double share = cut != cuts.end() && cut->second > 1 ? 0.5 : 1.0;
        return std::pair{Triple{u.x(), u.y(), u.z()}, model.segments[s].length * share};
    };
    const auto [ua, la] = ORVEX_TRY(side(bend.first));
    const auto [ub, lb] = ORVEX_TRY(side(bend.second));
    const double cosine = ua[0] * ub[0] + ua[1] * ub[1] + ua[2] * ub[2];
    const double half_angle_sine = std::sqrt(std::clamp((1.0 - cosine) / 2.0, 0.0, 1.0));
    const double room = std::min(la, lb);
    const double half = 0.5 * std::min(room, 2.0 * room * half_angle_sine);
    const std::optional<Triple> across = unit_of_sum(ub, ua, -1.0);
    if (!across || !(half > 0.0))
        return fail(DomainErrorCode::UnsupportedSolverCapability, "OpenNEC centered port exhausted an adjacent segment");
    const Triple inward = unit_of_sum(ua, ub, 1.0).value_or(Triple{0.0, 0.0, 0.0});
    const Triple far_a = along_by(p, ua, la);
    const Triple far_b = along_by(p, ub, lb);
    const auto ends = [&](double depth) {
        const Triple middle = along_by(p, inward, depth);
        return std::pair{along_by(middle, *across, -half), along_by(middle, *across, half)};
    };
    // Through the corner point the way round is never shorter than the
    // model's, with both ends on the segments never longer.
    double shallow = 0.0;
    double deep = half_angle_sine > 0.0 ? half * std::sqrt(1.0 - half_angle_sine * half_angle_sine) / half_angle_sine
                                        : 0.0;
    for (int step = 0; step < 100; ++step) {
        const double depth = (shallow + deep) / 2.0;
        const auto [a, b] = ends(depth);
        if (distance_of(far_a, a) + distance_of(far_b, b) + 2.0 * half > la + lb)
            shallow = depth;
        else
            deep = depth;
    }
    const auto [a, b] = ends((shallow + deep) / 2.0);
    bend.on_first = ORVEX_TRY(domain::new_point3(a[0], a[1], a[2]));
    bend.on_second = ORVEX_TRY(domain::new_point3(b[0], b[1], b[2]));
    return {};
}

// Where a point lies along a segment, 0 at its start and 1 at its end.
double fraction_along(const Point3& start, const Point3& end, const Point3& q) {
    const Triple s = triple_of(start);
    const Triple d{end.x() - s[0], end.y() - s[1], end.z() - s[2]};
    const double squared = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    const double t = ((q.x() - s[0]) * d[0] + (q.y() - s[1]) * d[1] + (q.z() - s[2]) * d[2]) / squared;
    return std::clamp(t, 0.0, 1.0);
}

Result<Ports> lay_ports(const SolverModel& model, const std::optional<GammaOmegaTopology>& topology) {
    std::set<std::uint32_t> port_nodes;
    for (const SolverFeed& feed : model.feeds)
        if (!feed.return_node)
            port_nodes.insert(feed.signal_node);
    for (const SolverLoad& load : model.loads)
        port_nodes.insert(load.node);
    std::set<std::uint32_t> fixed;
    if (topology)
        fixed = {topology->signal_node, topology->return_node, topology->conductor_terminal};

    Ports ports;
    for (const std::uint32_t n : port_nodes) {
        if (!node_valid(model, n))
            return fail(DomainErrorCode::SolverExecutionFailed, "OpenNEC port node is absent");
        const SolverNode& node = model.nodes[n];
        if (node.segments.empty())
            return fail(DomainErrorCode::UnsupportedSolverCapability,
                        "OpenNEC Feed/Load requires an adjacent conductor");
        bool centered = false;
        if (node.segments.size() == 2) {
            if (!segment_valid(model, node.segments[0]) || !segment_valid(model, node.segments[1]))
                return fail(DomainErrorCode::SolverExecutionFailed, "OpenNEC adjacent segment is absent");
            centered = ORVEX_TRY(
                is_centered_port(model, node, model.segments[node.segments[0]], model.segments[node.segments[1]]));
        }
        if (centered && !fixed.contains(n))
            ports.centred.insert(n);
        else
            ports.preferred[n] = preferred_segment(model, node);
        // Across a bend between two components the source stays on its
        // owner's wire, as a lead drawn to a long wire is fed at its end.
        if (!centered && !fixed.contains(n) && node.segments.size() == 2 &&
            model.segments[node.segments[0]].component_id == model.segments[node.segments[1]].component_id &&
            ORVEX_TRY(is_bend(model.segments[node.segments[0]], model.segments[node.segments[1]])))
            ports.bends[n] = Bend{node.segments[0], node.segments[1], {}, {}};
    }
    const auto add_run = [&](Run run) {
        for (const std::uint32_t s : run.segments)
            ports.run_of_segment[s] = ports.runs.size();
        ports.runs.push_back(std::move(run));
    };
    std::vector<std::uint32_t> joints;
    for (const std::uint32_t n : ports.centred) {
        if (joins_components(model, model.nodes[n])) {
            joints.push_back(n);
            continue;
        }
        if (ports.run_of_segment.contains(model.nodes[n].segments[0]))
            continue;
        add_run(ORVEX_TRY(trace_run(model, model.nodes[n], fixed, ports.centred)));
    }
    // A port where two components meet sits across the joint, unless a run
    // of its own component already lays one of its segments out: then on
    // the segment of its owner.
    for (const std::uint32_t n : joints) {
        const SolverNode& node = model.nodes[n];
        if (ports.run_of_segment.contains(node.segments[0]) || ports.run_of_segment.contains(node.segments[1])) {
            ports.centred.erase(n);
            ports.preferred[n] = preferred_segment(model, node);
            continue;
        }
        add_run(ORVEX_TRY(trace_run(model, node, fixed, ports.centred)));
    }
    std::map<std::uint32_t, int> cuts_of_segment;
    for (auto bend = ports.bends.begin(); bend != ports.bends.end();) {
        const Bend& b = bend->second;
        if (ports.run_of_segment.contains(b.first) || ports.run_of_segment.contains(b.second)) {
            bend = ports.bends.erase(bend);
            continue;
        }
        ++cuts_of_segment[b.first];
        ++cuts_of_segment[b.second];
        ++bend;
    }
    for (auto& [node, b] : ports.bends)
        ORVEX_CHECK(lay_across_corner(model, node, cuts_of_segment, b));
    return ports;
}

// A stretch of a run written as one wire of equal segments.
struct Piece {
    double from = 0.0;
    double to = 0.0;
    std::uint32_t count = 1;
};

// Equal segments of about length / count, one centred on each port.
std::vector<Piece> pieces_of(const Run& run, std::size_t count) {
    const double length = run.arc.back();
    const double step = length / static_cast<double>(count);
    std::vector<Piece> pieces;
    const auto gap = [&](double from, double to) {
        if (!(to - from > 1e-12 * length))
            return;
        const double equal = std::max(1.0, std::round((to - from) / step));
        pieces.push_back({from, to, static_cast<std::uint32_t>(std::min(equal, 1e9))});
    };
    double at = 0.0;
    for (const std::size_t p : run.port_places) {
        const double x = run.arc[p];
        // Never past the neighbouring nodes, so ports never overlap.
        const double half = 0.5 * std::min({step, x - run.arc[p - 1], run.arc[p + 1] - x});
        gap(at, x - half);
        pieces.push_back({x - half, x + half, 1});
        at = x + half;
    }
    gap(at, length);
    return pieces;
}

double shortest_of(const std::vector<Piece>& pieces) {
    double shortest = std::numeric_limits<double>::infinity();
    for (const Piece& piece : pieces)
        shortest = std::min(shortest, (piece.to - piece.from) / piece.count);
    return shortest;
}

// One more segment than the run had per port keeps their length close to the
// plan's; fewer only where that would break the short-segment rule the plan
// itself kept.
std::vector<Piece> lay_out_run(const SolverModel& model, const Run& run) {
    // Two components' segments keep their lengths; the port takes a quarter
    // of the shorter from each.
    if (model.segments[run.segments.front()].component_id != model.segments[run.segments.back()].component_id) {
        const double x = run.arc[1];
        const double c = 0.25 * std::min(run.arc[1] - run.arc[0], run.arc[2] - run.arc[1]);
        return {{0.0, x - c, 1}, {x - c, x + c, 1}, {x + c, run.arc.back(), 1}};
    }
    const double radius = model.segments[run.segments.front()].diameter / 2.0;
    const auto passes = [&](double length) { return length / radius >= model.min_length_to_radius; };
    double planned = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i + 1 < run.arc.size(); ++i)
        planned = std::min(planned, run.arc[i + 1] - run.arc[i]);
    const std::size_t first = run.segments.size() + run.port_places.size();
    std::vector<Piece> pieces = pieces_of(run, first);
    if (!passes(planned) || passes(shortest_of(pieces)))
        return pieces;
    for (std::size_t count = first; count > 2;) {
        count -= 2;
        std::vector<Piece> fewer = pieces_of(run, count);
        if (passes(shortest_of(fewer)))
            return fewer;
    }
    return pieces;
}

Result<Point3> point_along(const SolverModel& model, const Run& run, double at) {
    const auto above = std::ranges::lower_bound(run.arc, at);
    if (above != run.arc.end() && *above == at)
        return model.nodes[run.nodes[static_cast<std::size_t>(above - run.arc.begin())]].position;
    const std::size_t j = std::min<std::size_t>(std::max<std::ptrdiff_t>(above - run.arc.begin(), 1), run.arc.size() - 1);
    const Point3& a = model.nodes[run.nodes[j - 1]].position;
    const Point3& b = model.nodes[run.nodes[j]].position;
    const double f = (at - run.arc[j - 1]) / (run.arc[j] - run.arc[j - 1]);
    return domain::new_point3(a.x() + (b.x() - a.x()) * f, a.y() + (b.y() - a.y()) * f, a.z() + (b.z() - a.z()) * f);
}

// The Solver segment under a distance along the run, and the place on it.
SegmentTarget target_at(const SolverModel& model, const Run& run, double at) {
    const auto above = std::ranges::lower_bound(run.arc, at);
    const std::size_t j =
        std::min<std::size_t>(std::max<std::ptrdiff_t>(above - run.arc.begin(), 1), run.arc.size() - 1) - 1;
    const double t = std::clamp((at - run.arc[j]) / (run.arc[j + 1] - run.arc[j]), 0.0, 1.0);
    const std::uint32_t s = run.segments[j];
    const bool forward = model.segments[s].start_node == run.nodes[j];
    return SegmentTarget{s, forward ? t : 1.0 - t, forward ? 1.0 : -1.0};
}

// A current sample for a Solver segment under no deck segment's centre.
struct ExtraSample {
    std::size_t wire = 0;
    std::uint32_t segment_number = 0;
    SegmentTarget target;
};

// Where a port's source or load goes.
struct PortSegment {
    std::uint64_t tag = 0;
    std::uint32_t segment = 1;  // within the tag
};

struct Wires {
    std::vector<NecWire> wires;
    std::map<std::uint32_t, PortSegment> port_tags;  // port node -> its segment
    std::optional<std::uint64_t> matching_tag;          // Gamma/Omega matching conductor
    std::vector<ExtraSample> extra_samples;
};

struct RunTags {
    std::uint64_t start = 0;  // wire whose segment 1 touches the run's first node
    std::uint64_t end = 0;    // wire whose segment 1 touches the run's last node
};

Result<RunTags> append_run(const SolverModel& model, const Run& run, Wires& out, std::map<std::uint32_t, PortSegment>& port_tags) {
    const std::vector<Piece> pieces = lay_out_run(model, run);
    const SolverSegment& first = model.segments[run.segments.front()];
    RunTags tags;
    std::map<std::uint32_t, bool> covered;
    const std::size_t first_wire = out.wires.size();
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const Piece& piece = pieces[k];
        // The last wire starts at the run's end, so that its segment 1 is the
        // one there, as a port or matching network at that end expects.
        const bool reversed = k + 1 == pieces.size() && pieces.size() > 1;
        NecWire wire{
            .start = ORVEX_TRY(point_along(model, run, reversed ? piece.to : piece.from)),
            .end = ORVEX_TRY(point_along(model, run, reversed ? piece.from : piece.to)),
            .diameter = first.diameter,
            .material_id = first.material_id,
            .segment_count = piece.count,
            .targets = {},
        };
        const double step = (piece.to - piece.from) / piece.count;
        for (std::uint32_t i = 0; i < piece.count; ++i) {
            const std::uint32_t along = reversed ? piece.count - 1 - i : i;
            SegmentTarget target = target_at(model, run, piece.from + (along + 0.5) * step);
            if (reversed)
                target.orientation = -target.orientation;
            covered[target.solver_segment] = true;
            wire.targets.push_back(target);
        }
        out.wires.push_back(std::move(wire));
        const std::uint64_t tag = out.wires.size();
        if (k == 0)
            tags.start = tag;
        tags.end = tag;
        if (piece.count == 1)
            for (const std::size_t p : run.port_places)
                if (run.arc[p] > piece.from && run.arc[p] < piece.to)
                    port_tags[run.nodes[p]] = PortSegment{tag, 1};
    }
    for (std::size_t j = 0; j < run.segments.size(); ++j) {
        if (covered.contains(run.segments[j]))
            continue;
        const double middle = (run.arc[j] + run.arc[j + 1]) / 2.0;
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            const Piece& piece = pieces[k];
            if (middle < piece.from || middle > piece.to)
                continue;
            const bool reversed = k + 1 == pieces.size() && pieces.size() > 1;
            const double step = (piece.to - piece.from) / piece.count;
            const auto along = static_cast<std::uint32_t>(
                std::min<double>(std::floor((middle - piece.from) / step), piece.count - 1));
            SegmentTarget target = target_at(model, run, middle);
            target.position = 0.5;
            if (reversed)
                target.orientation = -target.orientation;
            out.extra_samples.push_back(
                {first_wire + k, reversed ? piece.count - along : along + 1, target});
            break;
        }
    }
    return tags;
}

Result<Wires> build_wires(const SolverModel& model, const Ports& ports,
                          const std::optional<GammaOmegaTopology>& topology) {
    Wires out;
    out.wires.reserve(model.segments.size() + 1);
    std::map<std::uint32_t, std::uint64_t> segment_tags;
    std::vector<std::optional<RunTags>> run_tags(ports.runs.size());
    for (const SolverSegment& s : model.segments) {
        ORVEX_CHECK(check_segment_nodes(model, s));
        if (const auto in_run = ports.run_of_segment.find(s.ordinal); in_run != ports.run_of_segment.end()) {
            if (!run_tags[in_run->second])
                run_tags[in_run->second] = ORVEX_TRY(append_run(model, ports.runs[in_run->second], out, out.port_tags));
            continue;
        }
        // A segment ending at a bend port runs to the wire across the corner.
        const Point3& start_node = model.nodes[s.start_node].position;
        const Point3& end_node = model.nodes[s.end_node].position;
        const auto at_bend = [&](std::uint32_t node, const Point3& otherwise) -> const Point3& {
            const auto bend = ports.bends.find(node);
            if (bend == ports.bends.end())
                return otherwise;
            return bend->second.first == s.ordinal ? bend->second.on_first : bend->second.on_second;
        };
        const Point3& start = at_bend(s.start_node, start_node);
        const Point3& end = at_bend(s.end_node, end_node);
        if (!(ORVEX_TRY(domain::distance_between_points(start, end)) > 1e-15))
            return fail(DomainErrorCode::UnsupportedSolverCapability, "OpenNEC centered port exhausted an adjacent segment");
        const Point3 middle = ORVEX_TRY(domain::interpolate_between_points(start, end, 0.5));
        out.wires.push_back(NecWire{
            .start = start,
            .end = end,
            .diameter = s.diameter,
            .material_id = s.material_id,
            .segment_count = 1,
            .targets = {SegmentTarget{s.ordinal, fraction_along(start_node, end_node, middle), 1.0}},
        });
        segment_tags[s.ordinal] = out.wires.size();
    }
    // The port wires across the corners, in node order. The middle segment
    // reports the current at the corner on the first segment; the outer ones
    // stand for no Solver segment.
    for (const auto& [node, bend] : ports.bends) {
        const SolverSegment& a = model.segments[bend.first];
        const bool a_ends_here = a.end_node == node;
        const SegmentTarget across{0, 0.5, 1.0, NEC_WIRE_SOURCE_BRANCH};
        out.wires.push_back(NecWire{
            .start = bend.on_first,
            .end = bend.on_second,
            .diameter = a.diameter,
            .material_id = a.material_id,
            .segment_count = BEND_PORT_SEGMENTS,
            .targets = {across, SegmentTarget{bend.first, a_ends_here ? 1.0 : 0.0, a_ends_here ? 1.0 : -1.0}, across},
            .owner = bend.first,
        });
        out.port_tags[node] = PortSegment{out.wires.size(), (BEND_PORT_SEGMENTS + 1) / 2};
    }
    // The wire at a node of a segment: its own, or the run's end wire there.
    const auto tag_at = [&](std::uint32_t segment, std::uint32_t node) -> std::optional<std::uint64_t> {
        if (const auto own = segment_tags.find(segment); own != segment_tags.end())
            return own->second;
        const auto in_run = ports.run_of_segment.find(segment);
        if (in_run == ports.run_of_segment.end() || !run_tags[in_run->second])
            return std::nullopt;
        const Run& run = ports.runs[in_run->second];
        if (run.nodes.front() == node)
            return run_tags[in_run->second]->start;
        if (run.nodes.back() == node)
            return run_tags[in_run->second]->end;
        return std::nullopt;
    };
    for (const auto& [node, segment] : ports.preferred)
        if (!ports.bends.contains(node))
            if (const auto tag = tag_at(segment, node))
                out.port_tags[node] = PortSegment{*tag, 1};
    if (topology) {
        const std::uint32_t matching = topology->matching_conductor_segment;
        if (!segment_valid(model, matching))
            return fail(DomainErrorCode::SolverExecutionFailed, "OpenNEC adjacent segment is absent");
        out.matching_tag = tag_at(matching, topology->conductor_terminal);
        const Point3& from = model.nodes[topology->return_node].position;
        const Point3& to = model.nodes[topology->conductor_terminal].position;
        // Segments like the rod's beside it; an odd count keeps the source
        // off both junctions.
        const std::uint32_t count = source_branch_segment_count(ORVEX_TRY(domain::distance_between_points(from, to)),
                                                                model.segments[matching].length);
        out.wires.push_back(NecWire{
            .start = from,
            .end = to,
            .diameter = model.segments[matching].diameter,
            .material_id = model.segments[matching].material_id,
            .segment_count = count,
            .targets = std::vector<SegmentTarget>(count, SegmentTarget{0, 0.5, 1.0, NEC_WIRE_SOURCE_BRANCH}),
            .owner = matching,
        });
    }
    return out;
}

// nec2c joins a segment's end to the first other end it finds within a
// thousandth of the segment's length (the three coordinate differences
// summed); ends that coincide are the ones meant to be joined. A long segment
// that reaches past a short neighbour to its far end connects the wrong
// ends, and nec2c then loops without end, its memory growing, or stops.
constexpr double NEC2C_JOIN_REACH = 1e-3;
// A hair more: the adapter may write the coordinates with fewer digits.
constexpr double JOIN_REACH_MARGIN = 1.01;

// A point where deck segments end, and the longest and shortest of them.
struct DeckPoint {
    Point3 at;
    double longest = 0.0;
    double shortest = std::numeric_limits<double>::infinity();
    std::uint32_t longest_owner = 0;   // Solver segment of the longest
    std::uint32_t shortest_owner = 0;  // Solver segment of the shortest
};

// Coordinates as nec2c compares them: 0.0 and -0.0 are one point.
std::array<double, 3> point_key(const Point3& p) {
    return {p.x() + 0.0, p.y() + 0.0, p.z() + 0.0};
}

Result<std::optional<NecJoinBreak>> find_join_break(const std::vector<NecWire>& wires) {
    std::vector<DeckPoint> points;
    std::map<std::array<double, 3>, std::size_t> wire_ends;
    // Wire ends at one point are one point; a wire's inner points are its own.
    const auto point_at = [&](const Point3& at, bool wire_end) {
        if (wire_end) {
            const auto [found, added] = wire_ends.try_emplace(point_key(at), points.size());
            if (!added)
                return found->second;
        }
        points.push_back(DeckPoint{.at = at});
        return points.size() - 1;
    };
    const auto note = [&](std::size_t index, double length, std::uint32_t owner) {
        DeckPoint& point = points[index];
        if (length > point.longest) {
            point.longest = length;
            point.longest_owner = owner;
        }
        if (length < point.shortest) {
            point.shortest = length;
            point.shortest_owner = owner;
        }
    };
    for (const NecWire& wire : wires) {
        const double m = wire.segment_count;
        const double length = ORVEX_TRY(domain::distance_between_points(wire.start, wire.end)) / m;
        std::size_t from = point_at(wire.start, true);
        for (std::uint32_t i = 0; i < wire.segment_count; ++i) {
            const bool last = i + 1 == wire.segment_count;
            const Point3 to_point =
                last ? wire.end : ORVEX_TRY(domain::interpolate_between_points(wire.start, wire.end, (i + 1) / m));
            const std::size_t to = point_at(to_point, last);
            const SegmentTarget& target = wire.targets[i];
            const std::uint32_t owner = target.kind == NEC_WIRE_SOLVER_SEGMENT ? target.solver_segment : wire.owner;
            note(from, length, owner);
            note(to, length, owner);
            from = to;
        }
    }
    if (points.empty())
        return std::nullopt;
    // Swept along the axis the points spread furthest on.
    std::array<double, 3> low = point_key(points.front().at);
    std::array<double, 3> high = low;
    for (const DeckPoint& point : points) {
        const std::array<double, 3> c = point_key(point.at);
        for (int k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], c[k]);
            high[k] = std::max(high[k], c[k]);
        }
    }
    int axis = 0;
    for (int k = 1; k < 3; ++k)
        if (high[k] - low[k] > high[axis] - low[axis])
            axis = k;
    std::vector<std::size_t> order(points.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    const auto along_axis = [&](std::size_t i) { return point_key(points[i].at)[axis]; };
    std::ranges::sort(order, [&](std::size_t a, std::size_t b) {
        return along_axis(a) != along_axis(b) ? along_axis(a) < along_axis(b) : a < b;
    });
    std::vector<double> sorted(order.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        sorted[i] = along_axis(order[i]);
    for (std::size_t n = 0; n < points.size(); ++n) {
        const DeckPoint& point = points[n];
        const double reach = NEC2C_JOIN_REACH * JOIN_REACH_MARGIN * point.longest;
        const std::array<double, 3> c = point_key(point.at);
        const auto from = std::ranges::lower_bound(sorted, c[axis] - reach);
        std::optional<std::size_t> nearest;
        double nearest_apart = 0.0;
        for (auto it = from; it != sorted.end() && *it <= c[axis] + reach; ++it) {
            const std::size_t m = order[static_cast<std::size_t>(it - sorted.begin())];
            if (m == n)
                continue;
            const std::array<double, 3> o = point_key(points[m].at);
            const double apart = std::fabs(c[0] - o[0]) + std::fabs(c[1] - o[1]) + std::fabs(c[2] - o[2]);
            if (apart <= reach && (!nearest || apart < nearest_apart)) {
                nearest = m;
                nearest_apart = apart;
            }
        }
        if (nearest)
            return NecJoinBreak{
                .long_segment = point.longest_owner,
                .reached_segment = points[*nearest].shortest_owner,
                .at = point.at,
                .long_length = point.longest,
                .reached_length = points[*nearest].shortest,
            };
    }
    return std::nullopt;
}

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

Result<std::string> load_card(const SolverLoad& load, const PortSegment& port, double frequency_hz) {
    const domain::LoadImpedanceModel& m = load.model;
    const std::string segment = domain::decimal_text(port.segment);
    const std::string at = domain::decimal_text(port.tag) + " " + segment + " " + segment + " ";
    switch (m.kind) {
        case domain::LoadModelKind::SeriesRlc:
            return "LD 0 " + at + format_nec_real(m.resistance ? m.resistance->ohms() : 0.0) +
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
    return "LD 4 " + at + format_nec_real(impedance->real()) + " " +
           format_nec_real(impedance->imag()) + " 0\n";
}

// The wires of the deck, laid out for the model: the network, the ports,
// then every wire, and the wires must join no ends but those that coincide.
struct LaidOut {
    std::optional<GammaOmegaTopology> topology;
    Wires built;
    std::optional<NecJoinBreak> join_break;
};

Result<LaidOut> lay_out_deck(const SolverModel& model) {
    LaidOut out;
    if (has_matching_network(model)) {
        if (model.feeds.size() != 1 || !model.feeds.front().return_node || model.capacitors.empty() ||
            model.capacitors.size() > 2)
            return fail(DomainErrorCode::UnsupportedSolverCapability,
                        "OpenNEC supports one Gamma/Omega two-terminal Feed with one series and optional shunt "
                        "capacitor");
        out.topology = ORVEX_TRY(check_gamma_omega_topology(model));
    }
    // NEC-2 joins wire ends by position, so distinct nodes must not share
    // one; then the ports and the wires.
    ORVEX_CHECK(check_no_coincident_nodes(model));
    const Ports ports = ORVEX_TRY(lay_ports(model, out.topology));
    out.built = ORVEX_TRY(build_wires(model, ports, out.topology));
    out.join_break = ORVEX_TRY(find_join_break(out.built.wires));
    return out;
}

}  // namespace

Result<std::optional<NecJoinBreak>> find_nec_join_break(const SolverModel& model) {
    if (model.feeds.empty())
        return std::nullopt;
    return ORVEX_TRY(lay_out_deck(model)).join_break;
}

Result<NecDeck> write_nec_deck(const SolverModel& model, const RunSettings& settings, std::uint64_t byte_limit) {
    // What the deck can express at all.
    ORVEX_CHECK(check_preconditions(model, settings));
    const LaidOut laid_out = ORVEX_TRY(lay_out_deck(model));
    if (laid_out.join_break)
        return fail(DomainErrorCode::UnsupportedSolverCapability, std::string{NEC_JOIN_BREAK_DETAIL});
    const std::optional<GammaOmegaTopology>& topology = laid_out.topology;
    const Wires& built = laid_out.built;
    const std::vector<NecWire>& wires = built.wires;
    const std::optional<std::uint64_t> branch_tag =
        topology ? std::optional<std::uint64_t>{wires.size()} : std::nullopt;
    // The source, the series capacitor and the shunt all sit on the branch's middle segment.
    const std::uint32_t branch_middle = topology ? (wires.back().segment_count + 1) / 2 : 1;
    const std::string middle = domain::decimal_text(branch_middle);

    // The cards.
    NecDeck deck;
    deck.text = COMMENT_LINES;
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
        const double length = ORVEX_TRY(domain::distance_between_points(wire.start, wire.end));
        const double m = wire.segment_count;
        first_row_of_wire.push_back(static_cast<std::uint32_t>(deck.segments.size() + 1));
        for (std::uint32_t i = 1; i <= wire.segment_count; ++i) {
            const SegmentTarget& target = wire.targets[i - 1];
            const double f = i - 0.5;
            const Point3 centre =
                ORVEX_TRY(domain::new_point3(wire.start.x() + (wire.end.x() - wire.start.x()) * f / m,
                                             wire.start.y() + (wire.end.y() - wire.start.y()) * f / m,
                                             wire.start.z() + (wire.end.z() - wire.start.z()) * f / m));
            deck.segments.push_back(NecSegmentMapping{
                .kind = target.kind,
                .solver_segment = target.solver_segment,
                .position = target.position,
                .centre = centre,
                .length = length / m,
                .orientation = target.orientation,
                .row = static_cast<std::uint32_t>(deck.segments.size() + 1),
                .tag = static_cast<std::uint32_t>(tag),
                .segment_number = i,
            });
        }
    }
    for (const ExtraSample& extra : built.extra_samples)
        deck.extra_current_samples.push_back(NecCurrentSample{
            .row = first_row_of_wire[extra.wire] + extra.segment_number - 1,
            .solver_segment = extra.target.solver_segment,
            .position = extra.target.position,
            .orientation = extra.target.orientation,
        });
    if (settings.current_distribution && deck.segments.size() > MAX_CURRENT_SAMPLES)
        return fail(DomainErrorCode::UnsupportedSolverCapability,
                    "OpenNEC current output would exceed the common sample limit");

    bool ground_incomplete = false;
    const std::string ground = ground_cards(model, ground_incomplete);
    if (ground_incomplete)
        return fail(DomainErrorCode::SolverExecutionFailed, "OpenNEC Real Ground is incomplete");
    ORVEX_CHECK(append_deck_line(deck.text, ground, byte_limit));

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

    for (const SolverLoad& load : model.loads) {
        const auto port = built.port_tags.find(load.node);
        if (port == built.port_tags.end())
            return fail(DomainErrorCode::SolverExecutionFailed, "OpenNEC Load lacks an exact backend segment");
        const std::string card = ORVEX_TRY(load_card(load, port->second, settings.frequency_hz));
        ORVEX_CHECK(append_deck_line(deck.text, card, byte_limit));
    }

    const SolverCapacitor* series = topology ? capacitor_by_index(model, topology->series_capacitor) : nullptr;
    const SolverCapacitor* shunt =
        topology && topology->shunt_capacitor ? capacitor_by_index(model, *topology->shunt_capacitor) : nullptr;
    if (series != nullptr)
        ORVEX_CHECK(append_deck_line(
            deck.text, "LD 0 " + domain::decimal_text(*branch_tag) + " " + middle + " " + middle + " 0 0 " + format_nec_real(series->capacitance_farads) + "\n",
            byte_limit));

    ORVEX_CHECK(append_deck_line(deck.text, "FR 0 1 0 0 " + format_nec_real(settings.frequency_hz / 1e6) + "\n",
                                 byte_limit));

    if (shunt != nullptr) {
        if (!built.matching_tag)
            return fail(DomainErrorCode::SolverExecutionFailed, "OpenNEC adjacent segment is absent");
        const double susceptance = 2.0 * std::numbers::pi * settings.frequency_hz * shunt->capacitance_farads;
        ORVEX_CHECK(append_deck_line(deck.text,
                                     "NT " + domain::decimal_text(*branch_tag) + " " + middle + " " +
                                         domain::decimal_text(*built.matching_tag) + " 1 0 " +
                                         format_nec_real(susceptance) + " 0 0 " + format_nec_real(1e10) + " 0\n",
                                     byte_limit));
    }

    for (const SolverFeed& feed : model.feeds) {
        std::uint64_t tag = 0;
        std::uint32_t segment = 1;
        if (feed.return_node) {
            if (!branch_tag)
                return fail(DomainErrorCode::SolverExecutionFailed,
                            "OpenNEC two-terminal Feed lacks its matching source branch");
            tag = *branch_tag;
            segment = branch_middle;
        } else {
            const auto port = built.port_tags.find(feed.signal_node);
            if (port == built.port_tags.end())
                return fail(DomainErrorCode::SolverExecutionFailed, "OpenNEC Feed lacks an exact backend segment");
            tag = port->second.tag;
            segment = port->second.segment;
        }
        ORVEX_CHECK(append_deck_line(deck.text,
                                     "EX 0 " + domain::decimal_text(tag) + " " + domain::decimal_text(segment) + " 0 " +
                                         format_nec_real(feed.magnitude_volts * std::cos(feed.phase_radians)) + " " +
                                         format_nec_real(feed.magnitude_volts * std::sin(feed.phase_radians)) + "\n",
                                     byte_limit));
        if (tag == 0 || tag > first_row_of_wire.size())
            return fail(DomainErrorCode::SolverExecutionFailed, "OpenNEC Feed source segment lacks an output mapping");
        deck.feed_ports.push_back(
            NecFeedPort{feed.feed_id, static_cast<std::uint32_t>(tag), first_row_of_wire[tag - 1] + segment - 1});
    }

    ORVEX_CHECK(append_deck_line(deck.text, "XQ\n", byte_limit));
    if (settings.radiation_pattern)
        ORVEX_CHECK(append_deck_line(deck.text, "RP 0 37 72 1000 0 0 5 5 0 0\n", byte_limit));
    ORVEX_CHECK(append_deck_line(deck.text, "EN\n", byte_limit));
    return deck;
}

}  // namespace orvex::solver
