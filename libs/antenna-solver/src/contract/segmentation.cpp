#include "orvex/solver/contract/segmentation.hpp"

#include "matching_segmentation.hpp"
#include "planned_wire.hpp"

#include "orvex/domain/components/component.hpp"
#include "orvex/domain/components/conductor_labels.hpp"
#include "orvex/domain/components/yagi.hpp"
#include "orvex/domain/document/resolution.hpp"
#include "orvex/domain/values/quantity.hpp"
#include "orvex/domain/values/segmentation.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <compare>
#include <cstddef>
#include <limits>
#include <map>
#include <numeric>
#include <unordered_map>
#include <utility>

namespace orvex::solver {

using domain::DomainErrorCode;
using domain::fail;
using domain::GeneratedGeometry;
using domain::GeneratedNode;
using domain::GeneratedWire;
using domain::ObjectId;
using domain::Point3;
using domain::SemanticComponent;

namespace {

constexpr const char* POLICY_INVALID = "Segmentation policy settings are invalid";
constexpr const char* REVISION_MISMATCH = "Generated geometry revision does not match the document";
constexpr const char* START_NODE_MISSING = "Generated wire start node is missing";
constexpr const char* END_NODE_MISSING = "Generated wire end node is missing";
constexpr const char* COMPONENT_MISSING = "Generated wire component is missing";
constexpr const char* NON_CONDUCTIVE = "Generated wire belongs to a non-conductive component";
constexpr const char* DEGENERATE = "Generated conductor is degenerate";
constexpr const char* MANUAL_COUNT_TOO_SMALL = "Manual count is smaller than required generated pieces";
constexpr const char* ABOVE_SAFETY_MAXIMUM = "Segmentation exceeds the safety maximum";
constexpr const char* ORDINAL_OVERFLOW = "Segment ordinal overflow";

constexpr double SPEED_OF_LIGHT = 299'792'458.0;

// A boundary this close to a joint between pieces is that joint.
constexpr double JOINT_TOLERANCE_FRACTION = 1e-12;

std::unexpected<DomainError> segmentation_failed(const char* detail) {
    return fail(DomainErrorCode::SegmentationFailed, detail);
}

// The wires of one component that share one source label, by their place in
// the geometry.
struct Conductor {
    const SemanticComponent* component = nullptr;
    std::vector<std::size_t> pieces;
};

// Ordered by the identity bytes, then the label bytes.
using ConductorKey = std::pair<ObjectId, std::string>;

const GeneratedNode* node_at(const GeneratedGeometry& geometry, std::uint32_t index) {
    if (index >= geometry.nodes.size() || geometry.nodes[index].index != index)
        return nullptr;
    return &geometry.nodes[index];
}

double largest_magnitude(const Point3& p) {
    return std::max({std::fabs(p.x()), std::fabs(p.y()), std::fabs(p.z())});
}

// k equal local segments: i / k, then exactly 1.
std::vector<double> uniform_boundaries(std::uint64_t count) {
    std::vector<double> boundaries;
    boundaries.reserve(count + 1);
    const auto denominator = static_cast<double>(count);
    for (std::uint64_t i = 0; i < count; ++i)
        boundaries.push_back(static_cast<double>(i) / denominator);
    boundaries.push_back(1.0);
    return boundaries;
}

// A manual count spread over the pieces: one each, the rest shared by length
// with the largest remainders first (ties in piece order).
Result<std::vector<std::uint64_t>> share_manual_count(std::uint64_t count, const std::vector<double>& lengths) {
    const std::size_t pieces = lengths.size();
    if (count < pieces)
        return segmentation_failed(MANUAL_COUNT_TOO_SMALL);
    std::vector<std::uint64_t> counts(pieces, 1);
    const std::uint64_t extra = count - pieces;
    if (extra == 0)
        return counts;

    const double total = std::accumulate(lengths.begin(), lengths.end(), 0.0);
    const auto extra_value = static_cast<double>(extra);
    std::vector<double> remainders(pieces, 0.0);
    std::uint64_t shared = 0;
    for (std::size_t j = 0; j < pieces; ++j) {
        const double quota = lengths[j] * extra_value / total;
        const double whole = std::floor(quota);
        // Only lengths near the top of the double range get here otherwise;
        // their share then goes out one by one below.
        if (!(whole >= 0.0 && whole <= extra_value))
            continue;
        const auto added = static_cast<std::uint64_t>(whole);
        counts[j] += added;
        shared += added;
        remainders[j] = quota - whole;
    }

    std::vector<std::size_t> order(pieces);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::ranges::stable_sort(order, [&](std::size_t a, std::size_t b) { return remainders[a] > remainders[b]; });
    std::uint64_t missing = shared < extra ? extra - shared : 0;
    for (std::size_t k = 0; missing > 0; k = (k + 1) % pieces, --missing)
        ++counts[order[k]];
    return counts;
}

// The conductor's plan mapped onto its pieces. A plan boundary within the
// tolerance of a joint becomes the joint, so every joint is a boundary and
// every piece has at least one segment.
void split_plan_over_pieces(const std::vector<double>& plan, double total_length,
                            std::vector<PlannedWire>& records, const std::vector<std::size_t>& pieces) {
    const std::size_t last = plan.size() - 1;
    const double tolerance = std::max(total_length * JOINT_TOLERANCE_FRACTION, JOINT_TOLERANCE_FRACTION);
    double piece_start = 0.0;
    std::size_t cursor = 1;
    for (const std::size_t place : pieces) {
        PlannedWire& record = records[place];
        const double piece_end = piece_start + record.length;
        record.boundaries.assign(1, 0.0);
        while (cursor < last) {
            const double at = plan[cursor] * total_length;
            if (at < piece_end - tolerance) {
                if (at > piece_start + tolerance)
                    record.boundaries.push_back((at - piece_start) / record.length);
                ++cursor;
                continue;
            }
            if (at <= piece_end + tolerance)
                ++cursor;
            break;
        }
        record.boundaries.push_back(1.0);
        piece_start = piece_end;
    }
}

// Where local boundary t of a wire lies along its conductor. Both segments
// that meet at a boundary get it from here, so they agree to the bit.
double conductor_position(const GeneratedWire& wire, double t) {
    const double s0 = wire.source_start_position;
    const double s1 = wire.source_end_position;
    return s0 + (s1 - s0) * t;
}

SegmentationWarning short_segment_warning(const BackendIdentity& identity, const GeneratedWire& wire,
                                          double ratio) {
    std::string problem{SHORT_SEGMENT_PROBLEM_PREFIX};
    problem += identity.display_name();
    return SegmentationWarning{
        .problem = std::move(problem),
        .correction = std::string{SHORT_SEGMENT_CORRECTION},
        .component_id = wire.source.source_id(),
        .ratio = ratio,
        .wire_index = wire.index,
    };
}

SegmentationWarning neighbour_ratio_warning(const BackendIdentity& identity, const GeneratedWire& wire,
                                            double ratio) {
    std::string problem{NEIGHBOUR_RATIO_PROBLEM_PREFIX};
    problem += identity.display_name();
    return SegmentationWarning{
        .problem = std::move(problem),
        .correction = std::string{NEIGHBOUR_RATIO_CORRECTION},
        .component_id = wire.source.source_id(),
        .ratio = ratio,
        .wire_index = wire.index,
        .kind = SegmentationWarningKind::NeighbourRatio,
    };
}

// The wires whose segments a Feed's gap needs short, with the longest segment
// each may keep: in automatic mode, the two wires of the Feed's own component
// that meet at a Feed with nothing else there get the fine interval of their
// component's controls. NEC-2's impedance depends on the length of the
// source segment, and settles only once it is short; the taper then brings
// the segment lengths back up. A Feed at a junction of more wires is left
// alone: short segments there upset NEC-2's power balance.
// Two wires the engine's deck joins into one conductor through a port: one
// material and one diameter.
bool one_conductor(const PlannedWire& a, const PlannedWire& b) {
    const double scale = std::max({a.wire->diameter, b.wire->diameter, 1.0});
    return a.wire->material_id == b.wire->material_id &&
           std::fabs(a.wire->diameter - b.wire->diameter) <= scale * 1e-12;
}

// Two wires meeting at `at` that continue each other in a straight line.
bool continue_straight(const PlannedWire& a, const PlannedWire& b, const Point3& at) {
    const Point3& far_a = a.start == at ? a.end : a.start;
    const Point3& far_b = b.start == at ? b.end : b.start;
    const auto ua = domain::vector_between_points(at, far_a);
    const auto ub = domain::vector_between_points(at, far_b);
    if (!ua || !ub)
        return false;
    const double dot = (ua->x() * ub->x() + ua->y() * ub->y() + ua->z() * ub->z()) / (a.length * b.length);
    return dot <= -0.999999999;
}

// The segment at a bend Feed, in gaps: the deck lays a wire of three
// segments as long as it across the corner, with the source in the middle,
// so that segments at the corner come out near the gap. Then segments as
// long as the gap, and the factor by which they grow beyond them.
constexpr double CORNER_SEGMENT = NEIGHBOUR_LENGTH_RATIO_LIMIT;
constexpr int GAP_FLANK = 3;
constexpr double GAP_GROWTH = 1.5;

// How a wire at a Feed is cut so that the source's gap is short.
struct FeedGap {
    double fine = 0.0;       // metres
    bool graded = false;     // else the whole wire is cut no coarser
    bool at_start = false;   // the Feed is at the wire's start (graded only)
    double first = CORNER_SEGMENT;  // the segment at the Feed, in gaps (graded only)
};

// A Feed where wires of two components meet (a lead drawn to a long wire):
// the deck puts the source on the Feed's own wire at the joint. Its gap is
// fine against the shorter wire too, for the source sits at the end of it,
// but never below the few radii NEC-2's thin wire holds for; both wires
// then grow gently away from it.
constexpr double JOINED_FEED_PARTS = 32.0;

struct JoinedWire {
    std::size_t place = 0;
    std::optional<double> fine;  // metres; absent for a manual wire, which keeps its count
};

void add_joined_feed_gaps(const std::vector<PlannedWire>& records, const Point3& at,
                          const std::array<JoinedWire, 2>& wires, std::map<std::size_t, FeedGap>& gaps) {
    const PlannedWire& a = records[wires[0].place];
    const PlannedWire& b = records[wires[1].place];
    const bool straight = continue_straight(a, b, at);
    // Through a straight joint the source is the middle half of the two gaps.
    const double floor = THIN_WIRE_RADII * a.wire->diameter / 2.0 * (straight ? 2.0 : 1.0);
    const double shorter = std::min(a.length, b.length) / JOINED_FEED_PARTS;
    for (const JoinedWire& joined : wires) {
        if (!joined.fine)
            continue;
        const double gap_length = std::max(floor, std::min(*joined.fine, shorter));
        const FeedGap gap{gap_length, true, records[joined.place].start == at, 1.0};
        if (!gaps.contains(joined.place) || gaps[joined.place].fine > gap_length)
            gaps[joined.place] = gap;
    }
}

// The wires whose segments a Feed's gap needs short: in automatic mode, the
// two wires of the Feed's own component that meet at a Feed with nothing else
// there, cut to the fine interval of their component's controls. NEC-2's
// impedance depends on the length of the source segment, and settles only
// once it is short. Through a straight Feed the engine's deck lays the run
// out in equal segments, so the whole of both wires is cut fine; at a bend
// the source goes across the corner, and the segments grow gently away from
// it, after a few as short as the gap, for NEC-2's power balance. A Feed at a
// junction of more wires is left alone: short segments there upset NEC-2's
// junction.
std::map<std::size_t, FeedGap> feed_gaps(const domain::AntennaDocument& document,
                                         const std::vector<PlannedWire>& records,
                                         const std::unordered_map<ObjectId, const SemanticComponent*>& components,
                                         double frequency_hz) {
    std::map<std::size_t, FeedGap> gaps;
    // A wire's fine interval when its component is segmented automatically.
    const auto fine_of = [&](const PlannedWire& record) -> std::optional<double> {
        const auto owner = components.find(record.wire->source.source_id());
        if (owner == components.end())
            return std::nullopt;
        const domain::SegmentationPreference preference = owner->second->segmentation();
        if (preference.mode != domain::SegmentationMode::Automatic || !preference.controls)
            return std::nullopt;
        return SPEED_OF_LIGHT / frequency_hz / preference.controls->fine_denominator;
    };
    for (const domain::FeedPoint& feed : document.feed_points) {
        if (!feed.enabled)
            continue;
        const auto component = components.find(feed.target.component_id);
        if (component == components.end())
            continue;
        const auto at = domain::resolve_attachment_position(document, feed.target);
        if (!at)
            continue;
        std::vector<std::size_t> own;
        std::vector<std::size_t> here;
        for (std::size_t place = 0; place < records.size(); ++place) {
            const PlannedWire& record = records[place];
            if (!(record.start == *at || record.end == *at))
                continue;
            here.push_back(place);
            if (record.wire->source.source_id() == feed.target.component_id)
                own.push_back(place);
        }
        if (here.size() != 2 || !one_conductor(records[here[0]], records[here[1]]))
            continue;
        if (own.size() == 1) {
            add_joined_feed_gaps(records, *at,
                                 {JoinedWire{here[0], fine_of(records[here[0]])},
                                  JoinedWire{here[1], fine_of(records[here[1]])}},
                                 gaps);
            continue;
        }
        const domain::SegmentationPreference preference = component->second->segmentation();
        if (own.size() != 2 || preference.mode != domain::SegmentationMode::Automatic || !preference.controls)
            continue;
        const double fine = SPEED_OF_LIGHT / frequency_hz / preference.controls->fine_denominator;
        const bool straight = continue_straight(records[own[0]], records[own[1]], *at);
        // Segments of a few radii beside a bend lose NEC-2's power balance:
        // the wire across the corner keeps segments the thin-wire model holds for.
        const double radius = records[own[0]].wire->diameter / 2.0;
        const double gap_length =
            straight ? fine : std::max(fine, THIN_WIRE_RADII * radius * BEND_PORT_SEGMENTS / CORNER_SEGMENT);
        for (const std::size_t place : own) {
            const FeedGap gap{gap_length, !straight, records[place].start == *at};
            if (!gaps.contains(place) || gaps[place].fine > gap_length)
                gaps[place] = gap;
        }
    }
    return gaps;
}

// From the Feed's end: the corner segment, a few segments of the gap's
// length, then growing gently up to the longest segment the wire had, which
// the rest keeps.
void grade_from_feed(PlannedWire& piece, const FeedGap& gap) {
    double longest = 0.0;
    for (std::size_t i = 0; i + 1 < piece.boundaries.size(); ++i)
        longest = std::max(longest, (piece.boundaries[i + 1] - piece.boundaries[i]) * piece.length);
    if (!(gap.fine < longest))
        return;
    std::vector<double> from_feed{0.0, gap.first * gap.fine};
    double size = gap.fine;
    for (int k = 0; from_feed.back() < piece.length; ++k) {
        if (k >= GAP_FLANK)
            size = std::min(size * GAP_GROWTH, longest);
        if (size >= longest) {
            const double rest = piece.length - from_feed.back();
            const double parts = std::max(1.0, std::ceil(rest / longest - 1e-9));
            for (double j = 1; j < parts; ++j)
                from_feed.push_back(from_feed.back() + rest / parts);
            break;
        }
        from_feed.push_back(from_feed.back() + size);
    }
    // The last stretch ends at the wire's far end; a sliver merges back.
    while (from_feed.size() > 1 && from_feed.back() >= piece.length * (1.0 - 1e-12))
        from_feed.pop_back();
    if (from_feed.size() > 2 && piece.length - from_feed.back() < 0.5 * (from_feed.back() - from_feed[from_feed.size() - 2]))
        from_feed.pop_back();
    std::vector<double> boundaries;
    for (const double x : from_feed)
        boundaries.push_back(gap.at_start ? x / piece.length : 1.0 - x / piece.length);
    boundaries.push_back(gap.at_start ? 1.0 : 0.0);
    std::ranges::sort(boundaries);
    boundaries.front() = 0.0;
    boundaries.back() = 1.0;
    piece.boundaries = std::move(boundaries);
}

// Every segment longer than `longest` cut into equal parts no longer.
void split_longer_segments(PlannedWire& piece, double longest) {
    std::vector<double> boundaries{0.0};
    const std::vector<double>& t = piece.boundaries;
    for (std::size_t i = 0; i + 1 < t.size(); ++i) {
        const double length = (t[i + 1] - t[i]) * piece.length;
        const double parts = std::min(std::ceil(length / longest - 1e-9), 1e6);
        for (double k = 1; k < parts; ++k)
            boundaries.push_back(t[i] + (t[i + 1] - t[i]) * k / parts);
        boundaries.push_back(t[i + 1]);
    }
    piece.boundaries = std::move(boundaries);
}

std::vector<PlannedWire*> pieces_of(std::vector<PlannedWire>& records, const std::vector<std::size_t>& places) {
    std::vector<PlannedWire*> pieces;
    pieces.reserve(places.size());
    for (const std::size_t place : places)
        pieces.push_back(&records[place]);
    return pieces;
}

// The Driven element, rod and strap of every Gamma or Omega Yagi laid out
// again as one network. Returns, by wire place, the segment length of each
// network's source branch, which the engine's deck adds in the gap.
Result<std::map<std::size_t, double>> lay_out_matching_networks(const domain::AntennaDocument& document,
                                                                std::vector<PlannedWire>& records,
                                                                const std::map<ConductorKey, Conductor>& conductors,
                                                                const SegmentationPolicy& policy) {
    std::map<std::size_t, double> gaps;
    for (const domain::ComponentPtr& component : document.components) {
        const auto* yagi = dynamic_cast<const domain::YagiComponent*>(component.get());
        if (yagi == nullptr || !yagi->takes_part_in_generation() || !yagi->matching().values)
            continue;
        const domain::YagiMatchingValues& values = *yagi->matching().values;
        const auto driven = std::ranges::find(yagi->elements(), domain::ElementRole::Driven, &domain::YagiElement::role);
        if (driven == yagi->elements().end())
            continue;
        const std::string rod_label = domain::yagi_matching_part_label(domain::YagiMatchingPart::Rod, values.rod_id);
        const std::string strap_label = domain::yagi_matching_part_label(domain::YagiMatchingPart::Tap, values.tap_id);
        MatchingWires wires;
        const double longest = SPEED_OF_LIGHT / policy.frequency_hz() / MATCHED_YAGI_WAVELENGTH_DIVISOR;
        for (const auto& [key, conductor] : conductors) {
            if (key.first != yagi->id())
                continue;
            std::vector<PlannedWire*> pieces = pieces_of(records, conductor.pieces);
            const auto element = domain::split_element_text(key.second);
            const bool driven_element = element && element->element_id == driven->id();
            for (PlannedWire* piece : pieces)
                split_longer_segments(*piece, std::max(driven_element ? longest / 2.0 : longest,
                                                       THIN_WIRE_RADII * piece->wire->diameter / 2.0));
            auto& list = key.second == rod_label     ? wires.rod
                         : key.second == strap_label ? wires.strap
                         : driven_element            ? wires.driven
                                                     : pieces;
            if (&list != &pieces)
                list.insert(list.end(), pieces.begin(), pieces.end());
        }
        const double gap =
            ORVEX_TRY(lay_out_matching_network(*yagi, wires, static_cast<std::size_t>(policy.max_segments()),
                                               policy.min_length_to_radius()));
        if (gap > 0.0 && !wires.rod.empty())
            gaps[static_cast<std::size_t>(wires.rod.front() - records.data())] = gap;
    }
    return gaps;
}

// Where wires of different components meet, the engine joins their ends by
// reach: an end within a thousandth of a segment's length of another is
// joined to it. An automatic wire beside a much shorter wire of another
// component is cut finer towards the joint, by halvings as along one
// conductor, until its segment there is at most twice the other's; then it
// reaches no end but the joint's. Manual wires keep their count.
void taper_towards_other_components(std::vector<PlannedWire>& records,
                                    const std::map<ConductorKey, Conductor>& conductors, std::size_t most_segments) {
    struct End {
        std::size_t place = 0;
        bool at_start = false;
    };
    std::map<std::uint32_t, std::vector<End>> ends;  // by generated node
    for (std::size_t place = 0; place < records.size(); ++place) {
        ends[records[place].wire->start_node].push_back({place, true});
        ends[records[place].wire->end_node].push_back({place, false});
    }
    const auto end_segment = [&](const End& end) {
        const std::vector<double>& t = records[end.place].boundaries;
        const double share = end.at_start ? t[1] - t[0] : t[t.size() - 1] - t[t.size() - 2];
        return share * records[end.place].length;
    };
    const auto cap_at = [&](std::uint32_t node, const ObjectId& own) {
        double shortest = std::numeric_limits<double>::infinity();
        for (const End& end : ends[node])
            if (records[end.place].wire->source.source_id() != own)
                shortest = std::min(shortest, end_segment(end));
        return NEIGHBOUR_LENGTH_RATIO_LIMIT * shortest;
    };
    for (bool changed = true; changed;) {
        changed = false;
        for (const auto& [key, conductor] : conductors) {
            if (conductor.component->segmentation().mode != domain::SegmentationMode::Automatic)
                continue;
            std::vector<PieceCaps> caps;
            bool capped = false;
            for (const std::size_t place : conductor.pieces) {
                const GeneratedWire& wire = *records[place].wire;
                caps.push_back({cap_at(wire.start_node, key.first), cap_at(wire.end_node, key.first)});
                capped = capped || std::isfinite(caps.back().at_start) || std::isfinite(caps.back().at_end);
            }
            if (capped && taper_neighbouring_segments(pieces_of(records, conductor.pieces), most_segments, caps))
                changed = true;
        }
    }
}

}  // namespace

Result<SegmentationPolicy> new_segmentation_policy(double frequency_hz, std::uint64_t max_segments,
                                                   double min_length_to_radius, std::uint32_t policy_count) {
    if (!(frequency_hz > 0.0))
        return fail(DomainErrorCode::InvalidSegmentationSettings, POLICY_INVALID);
    return SegmentationPolicy{frequency_hz, max_segments, min_length_to_radius, policy_count};
}

Result<SegmentPlan> segment_document_geometry(const domain::AntennaDocument& document,
                                              const GeneratedGeometry& geometry, const BackendIdentity& identity,
                                              const BackendCapabilities& capabilities,
                                              const SegmentationPolicy& policy) {
    if (geometry.document_revision != document.revision)
        return segmentation_failed(REVISION_MISMATCH);

    // The first component of an identity answers for it.
    std::unordered_map<ObjectId, const SemanticComponent*> components;
    components.reserve(document.components.size());
    for (const domain::ComponentPtr& component : document.components)
        components.try_emplace(component->id(), component.get());

    // Wires: check each one, measure it and file it under its conductor.
    std::vector<PlannedWire> records;
    records.reserve(geometry.wires.size());
    std::map<ConductorKey, Conductor> conductors;
    std::optional<double> longest_wire;
    std::optional<double> largest_coordinate;
    for (std::size_t place = 0; place < geometry.wires.size(); ++place) {
        const GeneratedWire& wire = geometry.wires[place];
        const GeneratedNode* start = node_at(geometry, wire.start_node);
        if (start == nullptr)
            return segmentation_failed(START_NODE_MISSING);
        const GeneratedNode* end = node_at(geometry, wire.end_node);
        if (end == nullptr)
            return segmentation_failed(END_NODE_MISSING);
        const auto found = components.find(wire.source.source_id());
        if (found == components.end())
            return segmentation_failed(COMPONENT_MISSING);
        const SemanticComponent& component = *found->second;
        if (!component.takes_part_in_generation())
            return segmentation_failed(NON_CONDUCTIVE);
        const domain::Vector3 direction = ORVEX_TRY(domain::vector_between_points(start->position, end->position));
        const double length = ORVEX_TRY(domain::vector_length(direction));
        if (!(length > 0.0) || !(wire.diameter > 0.0))
            return segmentation_failed(DEGENERATE);

        records.push_back(PlannedWire{&wire, start->position, end->position, length, {}});
        Conductor& conductor = conductors[ConductorKey{component.id(), wire.source.label()}];
        conductor.component = &component;
        conductor.pieces.push_back(place);
        const double magnitude = std::max(largest_magnitude(start->position), largest_magnitude(end->position));
        largest_coordinate = std::max(largest_coordinate.value_or(magnitude), magnitude);
        longest_wire = std::max(longest_wire.value_or(length), length);
    }

    const std::map<std::size_t, FeedGap> gaps_at_feeds = feed_gaps(document, records, components, policy.frequency_hz());

    // Conductors: local boundaries of every piece.
    for (auto& [key, conductor] : conductors) {
        std::vector<std::size_t>& pieces = conductor.pieces;
        std::ranges::sort(pieces, [&](std::size_t a, std::size_t b) {
            const GeneratedWire& wa = *records[a].wire;
            const GeneratedWire& wb = *records[b].wire;
            const std::strong_ordering by_position =
                std::strong_order(wa.source_start_position, wb.source_start_position);
            if (by_position != 0)
                return by_position < 0;
            return wa.index < wb.index;
        });
        std::vector<double> lengths;
        lengths.reserve(pieces.size());
        for (const std::size_t place : pieces)
            lengths.push_back(records[place].length);

        const domain::SegmentationPreference preference = conductor.component->segmentation();
        if (preference.mode == domain::SegmentationMode::Manual) {
            const std::vector<std::uint64_t> counts =
                ORVEX_TRY(share_manual_count(preference.segment_count.value_or(0), lengths));
            for (std::size_t j = 0; j < pieces.size(); ++j)
                records[pieces[j]].boundaries = uniform_boundaries(counts[j]);
        } else {
            const double sum = std::accumulate(lengths.begin(), lengths.end(), 0.0);
            const double total_length = ORVEX_TRY(domain::new_length(sum)).meters();
            const domain::SegmentationPlan plan = ORVEX_TRY(
                domain::plan_segmentation(total_length, policy.frequency_hz(), preference, policy.max_segments()));
            split_plan_over_pieces(plan.boundaries, total_length, records, pieces);
            for (const std::size_t place : pieces)
                if (const auto gap = gaps_at_feeds.find(place); gap != gaps_at_feeds.end()) {
                    if (gap->second.graded)
                        grade_from_feed(records[place], gap->second);
                    else
                        split_longer_segments(records[place], gap->second.fine);
                }
            // A joint between pieces can leave a short segment beside a long one.
            merge_slivers_at_joints(pieces_of(records, pieces));
            taper_neighbouring_segments(pieces_of(records, pieces), static_cast<std::size_t>(policy.max_segments()));
        }
    }

    const std::map<std::size_t, double> gaps =
        ORVEX_TRY(lay_out_matching_networks(document, records, conductors, policy));
    taper_towards_other_components(records, conductors, static_cast<std::size_t>(policy.max_segments()));

    // Segment counts within the safety maximum, and the worst neighbour
    // ratio of every conductor.
    std::uint64_t planned = 0;
    std::map<std::size_t, double> ratios;  // by wire place
    for (const auto& [key, conductor] : conductors) {
        const std::vector<std::size_t>& pieces = conductor.pieces;
        for (const std::size_t place : pieces) {
            const std::uint64_t count = records[place].boundaries.size() - 1;
            const std::uint64_t room = policy.max_segments() > planned ? policy.max_segments() - planned : 0;
            if (count > room)
                return fail(DomainErrorCode::SegmentationLimitExceeded, ABOVE_SAFETY_MAXIMUM);
            planned += count;
        }
        const NeighbourRatio worst = largest_neighbour_ratio(pieces_of(records, pieces));
        if (worst.ratio > NEIGHBOUR_LENGTH_RATIO_LIMIT * (1.0 + 1e-9))
            ratios[pieces[worst.piece]] = worst.ratio;
    }

    // Size against the backend's limits.
    ModelSizeFigures figures{
        .longest_wire = longest_wire,
        .largest_coordinate = std::nullopt,
        .wire_count = records.size(),
        .segment_count = planned,
    };
    if (largest_coordinate)
        figures.largest_coordinate = ORVEX_TRY(domain::new_length(*largest_coordinate)).meters();
    const CapabilityRequest request =
        ORVEX_TRY(build_segmentation_capability_request(policy.frequency_hz(), policy.frequency_hz(), figures));
    ORVEX_CHECK(check_backend_limits(identity.backend_id(), capabilities, request));

    // Segments, wire by wire in geometry order.
    SegmentPlan plan{
        .shortest_segment = std::nullopt,
        .longest_segment = std::nullopt,
        .wire_count = records.size(),
        .segment_count = planned,
        .segment_count_copy = planned,
        .segments = {},
        .warnings = {},
        .document_revision = geometry.document_revision,
        .frequency_hz = policy.frequency_hz(),
        .policy = policy,
    };
    plan.segments.reserve(planned);
    for (std::size_t place = 0; place < records.size(); ++place) {
        const PlannedWire& record = records[place];
        const GeneratedWire& wire = *record.wire;
        const std::vector<double>& t = record.boundaries;
        const std::size_t count = t.size() - 1;

        double shortest_step = 1.0;
        for (std::size_t i = 0; i < count; ++i)
            shortest_step = std::min(shortest_step, t[i + 1] - t[i]);
        // A step taken as a fraction of the wire may come back a few last
        // bits short of the length it was cut to.
        const auto too_short = [&](double ratio) { return policy.min_length_to_radius() > ratio * (1.0 + 1e-12); };
        const double ratio = shortest_step * record.length / (wire.diameter * 0.5);
        if (too_short(ratio))
            plan.warnings.push_back(short_segment_warning(identity, wire, ratio));
        // The source branch in a match's gap is segmented by the engine's deck.
        if (const auto gap = gaps.find(place); gap != gaps.end()) {
            const double gap_ratio = gap->second / (wire.diameter * 0.5);
            if (too_short(gap_ratio))
                plan.warnings.push_back(short_segment_warning(identity, wire, gap_ratio));
        }
        if (const auto uneven = ratios.find(place); uneven != ratios.end())
            plan.warnings.push_back(neighbour_ratio_warning(identity, wire, uneven->second));

        for (std::size_t i = 0; i < count; ++i) {
            const bool first = i == 0;
            const bool last = i + 1 == count;
            const Point3 start = first ? record.start
                                       : ORVEX_TRY(domain::interpolate_between_points(record.start, record.end, t[i]));
            const Point3 end =
                last ? record.end : ORVEX_TRY(domain::interpolate_between_points(record.start, record.end, t[i + 1]));
            const double length = ORVEX_TRY(domain::distance_between_points(start, end));
            if (plan.segments.size() > std::numeric_limits<std::uint32_t>::max())
                return fail(DomainErrorCode::SegmentationLimitExceeded, ORDINAL_OVERFLOW);
            plan.segments.push_back(PlannedSegment{
                .label = wire.source.label(),
                .start_node = first ? std::optional<std::uint32_t>{wire.start_node} : std::nullopt,
                .start = start,
                .end_node = last ? std::optional<std::uint32_t>{wire.end_node} : std::nullopt,
                .end = end,
                .length = length,
                .diameter = wire.diameter,
                .material_id = wire.material_id,
                .component_id = wire.source.source_id(),
                .conductor_range = {conductor_position(wire, t[i]), conductor_position(wire, t[i + 1])},
                .ordinal = static_cast<std::uint32_t>(plan.segments.size()),
                .wire_index = wire.index,
            });
            plan.shortest_segment = std::min(plan.shortest_segment.value_or(length), length);
            plan.longest_segment = std::max(plan.longest_segment.value_or(length), length);
        }
    }
    return plan;
}

}  // namespace orvex::solver
