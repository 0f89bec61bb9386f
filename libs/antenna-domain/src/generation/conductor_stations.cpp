/*
 * Maps attachments onto conductor positions and cuts each requested conductor into a chain of
 * nodes and wires. A named attachment is turned into (owner, label, position) locations by a
 * function for each component type, while a normalized attachment passes straight through.
 * JunctionGroups joins electrical junctions whose members meet at one location, using union-find,
 * and ConductorAttachments records which names and positions feed points, loads and junctions
 * attach to. GenerationContext builds both once for a document. emit_conductor then plans the
 * stations (start, end, extras, attachments), merges close ones, gives each station a node through
 * station_node, and joins consecutive stations with wires.
 */
#include "orvex/domain/generation/conductor_stations.hpp"

#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/components/loop_components.hpp"
#include "orvex/domain/components/yagi.hpp"
#include "orvex/domain/values/total_order.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>

namespace orvex::domain {

namespace {

// ---------------------------------------------------------------------------
// Named attachment -> locations, one function per component type.

using Locations = std::vector<ConductorLocation>;

// The start name maps to position 0 and the end name to 1 on the single conductor; any other name
// adds nothing.
void straight_wire_locations(const StraightWireComponent& wire, std::string_view name, Locations& out) {
    if (name == STRAIGHT_WIRE_START_NAME)
        out.push_back(make_conductor_location(wire.id(), STRAIGHT_WIRE_CONDUCTOR_LABEL, 0.0));
    else if (name == STRAIGHT_WIRE_END_NAME)
        out.push_back(make_conductor_location(wire.id(), STRAIGHT_WIRE_CONDUCTOR_LABEL, 1.0));
}

void vertical_locations(const VerticalComponent& vertical, std::string_view name, Locations& out) {
    if (name == VERTICAL_BASE_NAME)
        out.push_back(make_conductor_location(vertical.id(), VERTICAL_CONDUCTOR_LABEL, 0.0));
    else if (name == VERTICAL_TOP_NAME)
        out.push_back(make_conductor_location(vertical.id(), VERTICAL_CONDUCTOR_LABEL, 1.0));
}

// The center gives two locations, position 0 on each leg, because both legs are emitted starting
// at the center.
void dipole_locations(const DipoleComponent& dipole, std::string_view name, Locations& out) {
    if (name == DIPOLE_CENTER_NAME) {
        out.push_back(make_conductor_location(dipole.id(), DIPOLE_LEFT_LEG_LABEL, 0.0));
        out.push_back(make_conductor_location(dipole.id(), DIPOLE_RIGHT_LEG_LABEL, 0.0));
    } else if (name == DIPOLE_LEFT_END_NAME) {
        out.push_back(make_conductor_location(dipole.id(), DIPOLE_LEFT_LEG_LABEL, 1.0));
    } else if (name == DIPOLE_RIGHT_END_NAME) {
        out.push_back(make_conductor_location(dipole.id(), DIPOLE_RIGHT_LEG_LABEL, 1.0));
    }
}

// Only the center attachment is known here, and it lies at position 0 on every radial; room for
// all of them is reserved first.
void radial_system_locations(const RadialSystemComponent& radial, std::string_view name, Locations& out) {
    if (name != RADIAL_CENTER_ATTACHMENT)
        return;
    out.reserve(out.size() + radial.count());
    for (std::uint32_t i = 0; i < radial.count(); ++i)
        out.push_back(ConductorLocation{radial_conductor_label(i), radial.id(), 0.0});
}

// Edge k runs from corner k to the next corner, wrapping at the last one, so a corner name matches
// the start of one edge and the end of the edge before it. With N corners, corner 0 is the end of
// edge N-1 because (N-1+1) % N is 0.
void loop_locations(const LoopComponent& loop, std::string_view name, Locations& out) {
    for (std::size_t k = 0; k < LOOP_POINTS.size(); ++k) {
        if (name == loop_point_name(loop.shape(), LOOP_POINTS[k]))
            out.push_back(make_conductor_location(loop.id(), loop_edge_label(loop.shape(), k), 0.0));
        if (name == loop_point_name(loop.shape(), LOOP_POINTS[(k + 1) % LOOP_POINTS.size()]))
            out.push_back(make_conductor_location(loop.id(), loop_edge_label(loop.shape(), k), 1.0));
    }
}

void loop_array_locations(const LoopArrayComponent& array, std::string_view name, Locations& out) {
    // Element corners are named as element text (element id plus rest), and edge labels are built
    // the same way for each element.
    const std::optional<ElementText> parsed = split_element_text(name);
    // Corner 0 of the Driven element is plainly "Feed".
    const auto names_corner = [&](const LoopArrayElement& element, std::size_t corner) {
        // The driven element's corner 0 matches only the plain feed name, never an
        // element-prefixed corner name.
        if (corner == 0 && element.role == ElementRole::Driven)
            return name == loop_point_name(array.shape(), LoopPoint::Feed);
        return parsed && parsed->element_id == element.id &&
               parsed->rest == loop_point_name(array.shape(), LOOP_POINTS[corner]);
    };
    for (const LoopArrayElement& element : array.elements()) {
        for (std::size_t k = 0; k < LOOP_POINTS.size(); ++k) {
            if (names_corner(element, k))
                out.push_back(ConductorLocation{element_text(element.id, loop_edge_label(array.shape(), k)),
                                                array.id(), 0.0});
            if (names_corner(element, (k + 1) % LOOP_POINTS.size()))
                out.push_back(ConductorLocation{element_text(element.id, loop_edge_label(array.shape(), k)),
                                                array.id(), 1.0});
        }
    }
}

// Each side of a stepped element is split into one section per diameter profile entry. Section i
// runs from the center (i = 0) or boundary i to boundary i+1, or to that side's end for the last
// section. With three sections, left boundary 1 gives section 0 at 1.0 and section 1 at 0.0, and
// the center gives section 0 at 0.0 on both sides.
void stepped_yagi_element_locations(const YagiComponent& yagi, const YagiElement& element, std::string_view rest,
                                    Locations& out) {
    const std::size_t sections = element.diameter_profile().size();
    for (const YagiSide side : {YagiSide::Left, YagiSide::Right}) {
        for (std::size_t i = 0; i < sections; ++i) {
            const std::string start = i == 0 ? std::string{DIPOLE_CENTER_NAME} : yagi_boundary_rest(side, i);
            const std::string end = i + 1 < sections ? yagi_boundary_rest(side, i + 1)
                                    : side == YagiSide::Left ? std::string{DIPOLE_LEFT_END_NAME}
                                                             : std::string{DIPOLE_RIGHT_END_NAME};
            const bool at_start = rest == start;
            const bool at_end = rest == end;
            // The label string is only built for a section whose start or end matches.
            if (!at_start && !at_end)
                continue;
            const std::string label = element_text(element.id(), yagi_section_rest(side, i));
            if (at_start)
                out.push_back(ConductorLocation{label, yagi.id(), 0.0});
            if (at_end)
                out.push_back(ConductorLocation{label, yagi.id(), 1.0});
        }
    }
}

void yagi_locations(const YagiComponent& yagi, std::string_view name, Locations& out) {
    const std::optional<ElementText> parsed = split_element_text(name);
    // Yagi names always carry an element prefix, so a name that doesn't split matches nothing.
    if (!parsed)
        return;
    const std::string_view rest = parsed->rest;
    for (const YagiElement& element : yagi.elements()) {
        if (element.id() != parsed->element_id)
            continue;
        // An element is handled in one of three shapes: stepped sections, two legs for a driven
        // element with no matching, or one rod.
        if (element.diameter_profile().size() > 1) {
            stepped_yagi_element_locations(yagi, element, rest, out);
        } else if (element.role() == ElementRole::Driven && yagi.matching().kind == MatchingKind::None) {
            // The two legs both start at the center, so the center name yields two locations at
            // position 0.
            const std::string left = element_text(element.id(), yagi_leg_rest(YagiSide::Left));
            const std::string right = element_text(element.id(), yagi_leg_rest(YagiSide::Right));
            if (rest == DIPOLE_CENTER_NAME)
                out.push_back(ConductorLocation{left, yagi.id(), 0.0});
            if (rest == DIPOLE_LEFT_END_NAME)
                out.push_back(ConductorLocation{left, yagi.id(), 1.0});
            if (rest == DIPOLE_CENTER_NAME)
                out.push_back(ConductorLocation{right, yagi.id(), 0.0});
            if (rest == DIPOLE_RIGHT_END_NAME)
                out.push_back(ConductorLocation{right, yagi.id(), 1.0});
        } else {
            // A single rod runs from the left end (0) to the right end (1); the center name
            // matches nothing on it.
            const std::string rod = element_text(element.id(), YAGI_ROD_REST);
            if (rest == DIPOLE_LEFT_END_NAME)
                out.push_back(ConductorLocation{rod, yagi.id(), 0.0});
            if (rest == DIPOLE_RIGHT_END_NAME)
                out.push_back(ConductorLocation{rod, yagi.id(), 1.0});
        }
    }
}

// A component of any other type, or a name its function doesn't know, gives an empty list.
Locations named_locations(const SemanticComponent& component, std::string_view name) {
    Locations out;
    const ComponentView view = component.as_any();
    if (const auto* wire = view.get<StraightWireComponent>())
        straight_wire_locations(*wire, name, out);
    else if (const auto* vertical = view.get<VerticalComponent>())
        vertical_locations(*vertical, name, out);
    else if (const auto* dipole = view.get<DipoleComponent>())
        dipole_locations(*dipole, name, out);
    else if (const auto* radial = view.get<RadialSystemComponent>())
        radial_system_locations(*radial, name, out);
    else if (const auto* loop = view.get<LoopComponent>())
        loop_locations(*loop, name, out);
    else if (const auto* array = view.get<LoopArrayComponent>())
        loop_array_locations(*array, name, out);
    else if (const auto* yagi = view.get<YagiComponent>())
        yagi_locations(*yagi, name, out);
    return out;
}

template <class FindComponent>
Locations locations_of(const SemanticAttachment& attachment, FindComponent find) {
    // A normalized location needs no component lookup; a named one needs the component, and an id
    // that isn't found gives no locations.
    if (const auto* location = std::get_if<NormalizedConductorLocation>(&attachment.location))
        return {make_conductor_location(attachment.component_id, location->sub_element_id,
                                        location->normalized_position)};
    const SemanticComponent* component = find(attachment.component_id);
    if (component == nullptr)
        return {};
    return named_locations(*component, std::get<AttachmentName>(attachment.location).text());
}

// ---------------------------------------------------------------------------
// Stations

struct ConductorStation {
    std::optional<std::string> name;
    std::optional<GeneratedReuseKey> key;
    double position = 0.0;
};

std::unexpected<DomainError> length_overflow() {
    return fail(DomainErrorCode::NumericOverflow, "Vector length overflowed");
}

// No name gives an empty key rather than an error; a name that isn't valid label text fails.
Result<std::optional<GeneratedReuseKey>> key_of_name(const ObjectId& owner_id,
                                                     const std::optional<std::string>& name) {
    if (!name)
        return std::optional<GeneratedReuseKey>{};
    return ORVEX_TRY(new_generated_reuse_key(owner_id, *name));
}

// Stations of step order: start, end, extras, then everything attached.
std::vector<ConductorStation> collect_stations(const ConductorAttachments& attachments, ConductorRequest& request,
                                               std::optional<GeneratedReuseKey> start_key,
                                               std::optional<GeneratedReuseKey> end_key) {
    // The span views storage owned by the attachments object, so it stays valid only while that
    // object lives.
    const std::span<const double> normalized = attachments.positions_on(request.owner_id, request.label);
    std::vector<ConductorStation> stations;
    // Four covers start, end and the two plain stations a named start or end can add.
    stations.reserve(4 + request.extra_stations.size() + normalized.size());
    stations.push_back(ConductorStation{request.start_name, std::move(start_key), 0.0});
    stations.push_back(ConductorStation{request.end_name, std::move(end_key), 1.0});
    // Each extra's key is moved out of the request, so a request's extras are consumed by planning
    // it.
    for (ExtraStation& extra : request.extra_stations)
        stations.push_back(ConductorStation{std::nullopt, std::move(extra.key), extra.position});
    // A Named target meets the start when it names the start, else the end.
    // Targets without a name or key of their own differ only by position, so
    // one station per named end is all the merge below would keep anyway.
    const bool named_start = request.start_name && attachments.names(request.owner_id, *request.start_name);
    const bool named_end = request.end_name && request.end_name != request.start_name &&
                           attachments.names(request.owner_id, *request.end_name);
    // Stations with no name or key carry only a position, which is enough to keep a cut there if
    // nothing else lands on it.
    if (named_start)
        stations.push_back(ConductorStation{std::nullopt, std::nullopt, 0.0});
    if (named_end)
        stations.push_back(ConductorStation{std::nullopt, std::nullopt, 1.0});
    for (const double position : normalized)
        stations.push_back(ConductorStation{std::nullopt, std::nullopt, position});
    return stations;
}

// Sorted, then each station within `tolerance` of the last retained one is
// folded into it; the retained station keeps its position and only takes a
// name or key it lacks.
std::vector<ConductorStation> merge_stations(std::vector<ConductorStation> stations, double tolerance) {
    // The stable sort keeps collection order among equal positions, so start, end and extras come
    // before plain attachment stations and are the ones retained. An attachment at 0.0 folds into
    // the start station, which keeps its name and key.
    std::stable_sort(stations.begin(), stations.end(), [](const ConductorStation& a, const ConductorStation& b) {
        return total_order_key(a.position) < total_order_key(b.position);
    });
    std::vector<ConductorStation> retained;
    retained.reserve(stations.size());
    for (ConductorStation& station : stations) {
        // The distance is measured to the retained station, not to the last one folded. With a
        // tolerance of 0.1, stations at 0, 0.08 and 0.15 give two stations: 0.08 folds into 0, and
        // 0.15 is 0.15 from 0 and stays.
        if (!retained.empty() && std::fabs(station.position - retained.back().position) <= tolerance) {
            ConductorStation& into = retained.back();
            if (!into.name)
                into.name = std::move(station.name);
            if (!into.key)
                into.key = std::move(station.key);
            continue;
        }
        retained.push_back(std::move(station));
    }
    return retained;
}

// The conductor cut into its stations, before anything is emitted.
struct ConductorPlan {
    Vector3 span;
    double tolerance = 0.0;  // normalized merge distance
    std::vector<ConductorStation> stations;
};

// The request is taken by reference because its start key and extra keys are moved out while
// planning.
Result<ConductorPlan> plan_conductor(const ConductorAttachments& attachments, ConductorRequest& request) {
    const Vector3 span = ORVEX_TRY(vector_between_points(request.start, request.end));
    const auto length = vector_length(span);
    // A missing or non-finite length fails as an overflow before any station is planned.
    if (!length || !std::isfinite(*length))
        return length_overflow();

    // A start key given by the caller replaces the one derived from the start name; the end key
    // always comes from the end name.
    std::optional<GeneratedReuseKey> start_key = std::move(request.start_key);
    if (!start_key)
        start_key = ORVEX_TRY(key_of_name(request.owner_id, request.start_name));
    std::optional<GeneratedReuseKey> end_key = ORVEX_TRY(key_of_name(request.owner_id, request.end_name));

    // 1 nm along the conductor; a conductor of zero length merges everything.
    const double tolerance = STATION_MERGE_DISTANCE_M / *length;
    std::vector<ConductorStation> stations =
        merge_stations(collect_stations(attachments, request, std::move(start_key), std::move(end_key)), tolerance);
    return ConductorPlan{span, tolerance, std::move(stations)};
}

std::optional<std::size_t> own_junction(const GenerationContext& context, const ConductorRequest& request,
                                        double tolerance, const ConductorStation& station) {
    // This finds a junction whose members lie on this conductor within the tolerance of the
    // station's position.
    return context.junction_groups().junction_at(request.owner_id, request.label, station.position, tolerance);
}

Result<std::uint32_t> station_node(GeometryBuilder& builder, const GenerationContext& context,
                                   const ConductorRequest& request, const Vector3& span, double tolerance,
                                   ConductorStation& station) {
    // The station's point is start + span × position; with position 0.5 it is the midpoint.
    const Vector3 offset = ORVEX_TRY(scale_vector(span, station.position));
    const Point3 point = ORVEX_TRY(translate_point(request.start, offset));
    GeneratedSource source = ORVEX_TRY(
        station.name ? new_generated_source(request.owner_id, request.label, std::string_view{*station.name})
                     : new_generated_source(request.owner_id, request.label));
    // A junction on this conductor takes precedence; only without one is a junction shared through
    // the station's key looked up.
    std::optional<std::size_t> junction = own_junction(context, request, tolerance, station);
    if (!junction && station.key)
        junction = context.shared_key_junction(*station.key);
    if (junction) {
        const JunctionGroups& groups = context.junction_groups();
        // Every station in one junction group resolves through one key, (group owner,
        // JUNCTION_REUSE_KEY_NAME), so they all land on one node. The station's own key is then
        // aliased to that node, which fails if the key already names another node.
        GeneratedReuseKey group_key =
            ORVEX_TRY(new_generated_reuse_key(groups.group_owner(*junction), JUNCTION_REUSE_KEY_NAME));
        const std::uint32_t node =
            ORVEX_TRY(resolve_generated_node(builder, point, std::move(source), std::move(group_key)));
        if (station.key)
            ORVEX_CHECK(alias_generated_reuse_key(builder, node, std::move(*station.key)));
        return node;
    }
    // A key with no junction reuses the node already made for it, or creates one under it.
    if (station.key)
        return resolve_generated_node(builder, point, std::move(source), std::move(*station.key));
    // A station with neither junction nor key always gets a fresh node.
    return push_generated_node(builder, point, std::move(source));
}

}  // namespace

ConductorLocation make_conductor_location(ObjectId owner_id, std::string_view label, double position) {
    return ConductorLocation{std::string(label), owner_id, position};
}

std::vector<ConductorLocation> attachment_conductor_locations(const AntennaDocument& document,
                                                              const SemanticAttachment& attachment) {
    // Both overloads share locations_of and differ only in how a component id is looked up.
    return locations_of(attachment, [&](const ObjectId& id) { return find_component_by_id(document, id); });
}

std::vector<ConductorLocation> attachment_conductor_locations(const ComponentIndex& components,
                                                              const SemanticAttachment& attachment) {
    return locations_of(attachment, [&](const ObjectId& id) { return components.find(id); });
}

std::size_t ConductorKeyHash::operator()(const ConductorKeyView& key) const noexcept {
    const std::size_t h = std::hash<ObjectId>{}(key.owner_id);
    // The owner hash is mixed with the label hash plus shifted copies of itself.
    return h ^ (std::hash<std::string_view>{}(key.label) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
}

// ---------------------------------------------------------------------------
// Junction groups

std::size_t JunctionGroups::root_of(std::size_t junction) const noexcept {
    // No path compression happens here because this is const; prepare_junction_groups leaves every
    // parent pointing straight at its root.
    while (parents_[junction] != junction)
        junction = parents_[junction];
    return junction;
}

std::optional<std::size_t> JunctionGroups::junction_at(const ObjectId& owner_id, std::string_view label,
                                                       double position, double tolerance) const {
    const auto found = by_conductor_.find(ConductorKeyView{owner_id, label});
    if (found == by_conductor_.end())
        return std::nullopt;
    // The locations within the tolerance form one run of the sorted list.
    const std::vector<LocatedJunction>& located = found->second;
    // The per-conductor list is sorted by position, so this finds the first entry no more than the
    // tolerance below the position.
    auto it = std::partition_point(located.begin(), located.end(), [&](const LocatedJunction& entry) {
        return entry.position - position < -tolerance;
    });
    std::optional<std::size_t> first;
    for (; it != located.end() && it->position - position <= tolerance; ++it) {
        // The smallest junction index in the run is returned, so the answer doesn't depend on the
        // order of equal positions.
        if (!first || it->junction < *first)
            first = it->junction;
    }
    return first;
}

JunctionGroups prepare_junction_groups(const AntennaDocument& document) {
    return prepare_junction_groups(ComponentIndex{document});
}

JunctionGroups prepare_junction_groups(const ComponentIndex& components) {
    const std::vector<ElectricalJunction>& junctions = components.document().junctions;
    JunctionGroups groups;
    groups.junction_ids_.reserve(junctions.size());
    groups.member_locations_.reserve(junctions.size());
    // Junction j in every table below is the j-th junction of the document.
    for (const ElectricalJunction& junction : junctions) {
        groups.junction_ids_.push_back(junction.id);
        std::vector<ConductorLocation> locations;
        for (const SemanticAttachment& member : junction.members) {
            std::vector<ConductorLocation> more = attachment_conductor_locations(components, member);
            locations.insert(locations.end(), std::make_move_iterator(more.begin()),
                             std::make_move_iterator(more.end()));
        }
        groups.member_locations_.push_back(std::move(locations));
    }

    // Each member location is filed under its (owner, label) conductor together with its position
    // and junction index.
    for (std::size_t j = 0; j < groups.member_locations_.size(); ++j) {
        for (const ConductorLocation& location : groups.member_locations_[j])
            groups.by_conductor_[ConductorKey{location.owner_id, location.label}].push_back(
                JunctionGroups::LocatedJunction{location.position, j});
    }

    // Junctions sharing a location are joined. Within one conductor's sorted
    // list, two locations are within the tolerance exactly when every step
    // between them is, so joining neighbours gives the same groups as
    // comparing every pair, without the quadratic cost.
    std::vector<std::size_t>& parents = groups.parents_;
    // Every junction starts as its own root.
    parents.resize(junctions.size());
    for (std::size_t i = 0; i < parents.size(); ++i)
        parents[i] = i;
    // Path halving: each visited node is pointed at its grandparent, which shortens later
    // searches.
    const auto find_root = [&](std::size_t i) {
        while (parents[i] != i) {
            parents[i] = parents[parents[i]];
            i = parents[i];
        }
        return i;
    };
    for (auto& [key, located] : groups.by_conductor_) {
        std::stable_sort(located.begin(), located.end(), [](const auto& a, const auto& b) {
            return total_order_key(a.position) < total_order_key(b.position);
        });
        for (std::size_t k = 1; k < located.size(); ++k) {
            // The negated test also leaves a NaN difference unjoined.
            if (!(located[k].position - located[k - 1].position <= JUNCTION_LOCATION_TOLERANCE))
                continue;
            const std::size_t a = find_root(located[k - 1].junction);
            const std::size_t b = find_root(located[k].junction);
            if (a != b)
                parents[std::max(a, b)] = std::min(a, b);
        }
    }

    // Linking the larger root under the smaller keeps every root the first
    // junction of its group; flattening leaves one forest whatever order the
    // joins came in.
    for (std::size_t j = 0; j < parents.size(); ++j)
        parents[j] = find_root(j);
    // Each root first gathers the least junction id of its group, and then every member copies its
    // root's value. If junctions 0 and 2 are joined, both get the smaller of their two ids, and
    // junction 1 keeps its own.
    groups.group_owners_ = groups.junction_ids_;
    for (std::size_t j = 0; j < parents.size(); ++j)
        groups.group_owners_[parents[j]] = std::min(groups.group_owners_[parents[j]], groups.junction_ids_[j]);
    for (std::size_t j = 0; j < parents.size(); ++j)
        groups.group_owners_[j] = groups.group_owners_[parents[j]];
    return groups;
}

// ---------------------------------------------------------------------------
// Attachments and context

ConductorAttachments::ConductorAttachments(const AntennaDocument& document) {
    // Normalized targets record their position under their conductor; named targets record only
    // the (component, name) pair.
    const auto add = [&](const SemanticAttachment& target) {
        if (const auto* location = std::get_if<NormalizedConductorLocation>(&target.location))
            normalized_[ConductorKey{target.component_id, location->sub_element_id}].push_back(
                location->normalized_position);
        else
            named_.insert(ConductorKey{target.component_id, std::get<AttachmentName>(target.location).text()});
    };
    // Feed points, lumped loads and every junction member all count as attachments.
    for (const FeedPoint& feed_point : document.feed_points)
        add(feed_point.target);
    for (const LumpedLoad& load : document.lumped_loads)
        add(load.target);
    for (const ElectricalJunction& junction : document.junctions) {
        for (const SemanticAttachment& member : junction.members)
            add(member);
    }
}

bool ConductorAttachments::names(const ObjectId& owner_id, std::string_view attachment_name) const {
    return named_.find(ConductorKeyView{owner_id, attachment_name}) != named_.end();
}

// A conductor with no normalized attachments gives an empty span.
std::span<const double> ConductorAttachments::positions_on(const ObjectId& owner_id, std::string_view label) const {
    const auto found = normalized_.find(ConductorKeyView{owner_id, label});
    if (found == normalized_.end())
        return {};
    return found->second;
}

GenerationContext::GenerationContext(const AntennaDocument& document)
    : components_(document), junction_groups_(prepare_junction_groups(components_)), attachments_(document) {}

// The request is copied because planning moves keys out of it. A plan that fails is ignored, and
// the first junction found at a station carrying this key is kept.
void GenerationContext::share_key_junction(const GeneratedReuseKey& key, ConductorRequest request) {
    // The first junction stays, so a key that has one needs no more planning.
    if (junction_groups_.junction_ids().empty() || shared_key_junctions_.contains(key))
        return;
    const Result<ConductorPlan> plan = plan_conductor(attachments_, request);
    if (!plan)
        return;
    for (const ConductorStation& station : plan->stations) {
        if (station.key != key)
            continue;
        if (const auto junction = own_junction(*this, request, plan->tolerance, station)) {
            shared_key_junctions_.emplace(key, *junction);
            return;
        }
    }
}

// The empty check avoids hashing the key when no key was ever shared.
std::optional<std::size_t> GenerationContext::shared_key_junction(const GeneratedReuseKey& key) const {
    if (shared_key_junctions_.empty())
        return std::nullopt;
    const auto found = shared_key_junctions_.find(key);
    if (found == shared_key_junctions_.end())
        return std::nullopt;
    return found->second;
}

// ---------------------------------------------------------------------------
// emit_conductor

ConductorRequest component_conductor(const SemanticComponent& component, std::string label, const Point3& start,
                                     const Point3& end, std::optional<std::string_view> start_name,
                                     std::optional<std::string_view> end_name, double diameter,
                                     std::optional<GeneratedReuseKey> start_key,
                                     std::vector<ExtraStation> extra_stations) {
    return ConductorRequest{
        .owner_id = component.id(),
        .material_id = component.material_id(),
        .label = std::move(label),
        .start = start,
        .end = end,
        .start_name = start_name ? std::optional<std::string>{*start_name} : std::nullopt,
        .end_name = end_name ? std::optional<std::string>{*end_name} : std::nullopt,
        .start_key = std::move(start_key),
        .diameter = diameter,
        .extra_stations = std::move(extra_stations),
    };
}

// Nodes are made in sorted station order and then consecutive stations are wired. Stations at 0,
// 0.5 and 1 give two wires, while a conductor merged down to one station gives none.
Result<std::vector<EmittedStation>> emit_conductor(GeometryBuilder& builder, const GenerationContext& context,
                                                   ConductorRequest request) {
    ConductorPlan plan = ORVEX_TRY(plan_conductor(context.attachments(), request));

    std::vector<EmittedStation> emitted;
    emitted.reserve(plan.stations.size());
    for (ConductorStation& station : plan.stations) {
        const std::uint32_t node =
            ORVEX_TRY(station_node(builder, context, request, plan.span, plan.tolerance, station));
        emitted.push_back(EmittedStation{station.position, node});
    }

    // Every segment of the conductor shares one source; push_generated_wire fails if two
    // consecutive stations resolved to the same node.
    const GeneratedSource wire_source = ORVEX_TRY(new_generated_source(request.owner_id, request.label));
    for (std::size_t k = 0; k + 1 < emitted.size(); ++k) {
        ORVEX_CHECK(push_generated_wire(builder, emitted[k].node, emitted[k + 1].node, request.diameter,
                                        request.material_id, wire_source, emitted[k].position,
                                        emitted[k + 1].position));
    }
    return emitted;
}

}  // namespace orvex::domain
