/*
 * Builds the viewport scene from a document, its generated geometry and an optional solver model,
 * and answers queries on that scene. build_viewport_lines first checks the line budget. It then
 * emits one design line per wire of a visible component and collects each distinct wire end
 * attachment through EndpointList. Next it adds one solver line per segment and resolves marker
 * positions for feed points, lumped loads and junctions. view_lines picks the design or solver
 * set, and bounds_of_points, component_centroid and format_scene_table read lines and markers with
 * an optional selection filter.
 */
#include "orvex/app/viewport/viewport_scene.hpp"

#include "orvex/app/text/table_cell_text.hpp"
#include "orvex/domain/components/electrical.hpp"
#include "orvex/domain/document/resolution.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <set>

namespace orvex::app {
namespace {

using domain::DomainErrorCode;
using domain::ObjectId;
using domain::Point3;
using domain::Result;
using domain::SemanticAttachment;
using domain::Vector3;

// Short form for the InvalidArgument failures raised throughout this file.
std::unexpected<domain::DomainError> invalid(const char* detail) {
    return domain::fail(DomainErrorCode::InvalidArgument, detail);
}

// The node at `index`, when the index is in range and the node agrees.
template <class Node, class Index>
const Node* node_at(const std::vector<Node>& nodes, Index index, Index Node::*own_index) noexcept {
    // Rejects out-of-range indices and nodes whose own index field differs from their position, so
    // a misnumbered node list fails instead of yielding the wrong node.
    if (index >= nodes.size() || nodes[index].*own_index != index)
        return nullptr;
    return &nodes[index];
}

// Endpoint attachments are the same when owner, variant and contents agree
// (an equal position, so -0 and +0 agree, as SemanticAttachment's == does).
std::uint64_t endpoint_hash(const ObjectId& owner, const SemanticAttachment& attachment) noexcept {
    // Seeds the hash from the owner and the attached component, shifting the latter so that
    // swapping the two changes the hash.
    std::uint64_t h = std::hash<ObjectId>{}(owner) ^ (std::hash<ObjectId>{}(attachment.component_id) << 1);
    const auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 0x9E3779B97F4A7C15ull; };
    if (const auto* name = std::get_if<domain::AttachmentName>(&attachment.location)) {
        mix(std::hash<std::string>{}(name->text()));
    } else {
        const auto& location = std::get<domain::NormalizedConductorLocation>(attachment.location);
        // The comparison maps -0 to +0, so the bit patterns mixed in below agree whenever the
        // positions compare equal.
        const double position = location.normalized_position == 0.0 ? 0.0 : location.normalized_position;
        mix(std::hash<std::string>{}(location.sub_element_id));
        mix(std::bit_cast<std::uint64_t>(position) + 1);
    }
    // Folds high bits down, because add keeps only the low 32 bits and masks them again to choose
    // a slot.
    return h ^ (h >> 29);
}

// The distinct endpoint attachments in order of first appearance: an
// open-addressing table of places in the list, each with its hash, so a
// wire end costs one hash and, on a match, one comparison.
class EndpointList {
public:
    // Capacity is the smallest power of two, at least 16, that reaches most plus half of most. For
    // example, most = 20 grows 16 to 32, since 16 < 30. A power of two lets add wrap with a mask.
    EndpointList(std::vector<EndpointAttachment>& endpoints, std::size_t most) : endpoints_(endpoints) {
        // At most two thirds full, so probes stay short.
        std::size_t capacity = 16;
        while (capacity < most + most / 2)
            capacity *= 2;
        slots_.assign(capacity, Slot{});
    }

    // Linear probing from the hash's slot. An empty slot records the next place and appends the
    // entry. A slot with a matching hash and an equal owner and attachment makes the call a no-op,
    // so the first position seen is kept. Probing ends as long as callers add no more entries than
    // the constructor was given.
    void add(SemanticAttachment attachment, const Point3& position, const ObjectId& owner) {
        const auto hash = static_cast<std::uint32_t>(endpoint_hash(owner, attachment));
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& slot = slots_[i];
            if (slot.place == EMPTY) {
                // The place is the index the new entry is about to take in the list.
                slot = Slot{hash, static_cast<std::uint32_t>(endpoints_.size())};
                endpoints_.push_back(EndpointAttachment{std::move(attachment), position, owner});
                return;
            }
            const EndpointAttachment& known = endpoints_[slot.place];
            // The stored hash is checked first, so entries with unequal hashes skip the owner and
            // attachment comparison.
            if (slot.hash == hash && known.owner == owner && known.attachment == attachment)
                return;
        }
    }

private:
    // Sentinel place marking a free slot.
    static constexpr std::uint32_t EMPTY = 0xFFFFFFFF;
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t place = EMPTY;
    };
    // Not owned: the referenced list must outlive this table, since slot places index into it.
    std::vector<EndpointAttachment>& endpoints_;
    std::vector<Slot> slots_;
};

Result<SemanticAttachment> end_attachment(const domain::GeneratedNode& node, const domain::GeneratedWire& wire,
                                          double end_position) {
    // If the node has a source with the wire's own id and a part label, that label names the
    // attachment. Otherwise the end is located by the wire's label and its position along the
    // source.
    const ObjectId& owner = wire.source.source_id();
    const auto source = std::find_if(node.sources.begin(), node.sources.end(),
                                     [&](const domain::GeneratedSource& s) { return s.source_id() == owner; });
    if (source != node.sources.end() && source->part_label().has_value()) {
        // An invalid part label fails the whole scene build.
        domain::AttachmentName name = ORVEX_TRY(domain::new_attachment_name(*source->part_label()));
        return SemanticAttachment{owner, std::move(name)};
    }
    return domain::new_normalized_conductor_location(owner, wire.source.label(), end_position);
}

// Coordinates as a vertex key: -0 is +0, then the bit patterns.
using VertexKey = std::array<std::uint64_t, 3>;

VertexKey vertex_key(const Point3& p) noexcept {
    // -0 is folded to +0 before the cast, so points equal by value share one key.
    const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v == 0.0 ? 0.0 : v); };
    return {bits(p.x()), bits(p.y()), bits(p.z())};
}

// Neighbours are keys in a set, so an edge met twice adds its neighbour once.
struct Vertex {
    Point3 position;
    std::set<VertexKey> neighbours;
};

// Corners and free ends: vertices that are not the joint of a straight run.
Result<std::vector<Point3>> structural_vertices(const std::map<VertexKey, Vertex>& vertices) {
    std::vector<Point3> out;
    for (const auto& [key, vertex] : vertices) {
        // Vertices with one neighbour, or with three or more, are ends or branches and are always
        // kept.
        if (vertex.neighbours.size() != 2) {
            out.push_back(vertex.position);
            continue;
        }
        const Point3& first = vertices.at(*vertex.neighbours.begin()).position;
        const Point3& second = vertices.at(*std::next(vertex.neighbours.begin())).position;
        // Unit directions to both neighbours; a zero-length direction fails normalization, and the
        // error is returned.
        const Vector3 d1 = ORVEX_TRY(domain::normalize_vector(
            ORVEX_TRY(domain::vector_between_points(vertex.position, first)), 1e-15));
        const Vector3 d2 = ORVEX_TRY(domain::normalize_vector(
            ORVEX_TRY(domain::vector_between_points(vertex.position, second)), 1e-15));
        // With unit directions, the cross product's length is the sine of the angle between them.
        // Opposite neighbours (1,0,0) and (-1,0,0) give 0, and the vertex is dropped as a joint.
        // Neighbours (1,0,0) and (0,1,0) give 1, and the vertex is kept.
        const double c = ORVEX_TRY(domain::vector_length(ORVEX_TRY(domain::cross_product(d1, d2))));
        if (c > 1e-12)
            out.push_back(vertex.position);
    }
    return out;
}

void append_fixed_17(std::string& out, double value) {
    // 17 decimals of the exact binary value; to_chars keeps the sign of -0.
    char buffer[340];
    // The buffer fits the widest finite double in fixed form with 17 decimals, which is about 330
    // characters.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 17);
    out.append(buffer, result.ptr);
}

}  // namespace

std::string_view viewport_line_kind_text(ViewportLineKind kind) noexcept {
    // Any kind other than SolverSegment is written as DesignWire.
    return kind == ViewportLineKind::SolverSegment ? "SolverSegment" : "DesignWire";
}

const std::vector<ViewportLine>& view_lines(const ViewportScene& scene, ViewportView view) noexcept {
    return view == ViewportView::Solver ? scene.solver_lines : scene.design_lines;
}

Result<ViewportScene> build_viewport_lines(const domain::AntennaDocument& document,
                                           const domain::GeneratedGeometry& geometry,
                                           const solver::SolverModel* solver_model) {
    // The budget comes first, counting hidden components' wires too.
    const std::uint64_t n_design = geometry.wires.size();
    const std::uint64_t n_solver = solver_model != nullptr ? solver_model->segments.size() : 0;
    // The sum is checked for overflow before it is compared with the budget.
    if (n_solver > std::numeric_limits<std::uint64_t>::max() - n_design)
        return domain::fail(DomainErrorCode::GeneratedGeometryLimitExceeded, "Viewport line count overflowed");
    // An over-budget scene fails before anything is reserved or built.
    if (n_design + n_solver > VIEWPORT_LINE_BUDGET)
        return domain::fail(DomainErrorCode::GeneratedGeometryLimitExceeded, "Viewport line count exceeds 120000");

    ViewportScene scene;
    scene.design_lines.reserve(n_design);
    // The first component of an ID wins, as a scan in document order would.
    const domain::ComponentIndex components(document);
    // Each wire end adds at most one: the table never fills, the list never moves.
    scene.endpoints.reserve(2 * n_design);
    EndpointList endpoints(scene.endpoints, 2 * n_design);

    for (const domain::GeneratedWire& wire : geometry.wires) {
        const ObjectId& owner = wire.source.source_id();
        // Wires of unknown or hidden components count toward the budget but produce no line or
        // endpoint.
        const domain::SemanticComponent* component = components.find(owner);
        if (component == nullptr || !component->common().visible_in_design_view())
            continue;
        // Both ends must resolve through node_at; a bad index fails the whole scene.
        const auto* start = node_at(geometry.nodes, wire.start_node, &domain::GeneratedNode::index);
        if (start == nullptr)
            return invalid("Generated viewport wire has no start node");
        const auto* end = node_at(geometry.nodes, wire.end_node, &domain::GeneratedNode::index);
        if (end == nullptr)
            return invalid("Generated viewport wire has no end node");
        // Design lines have no ordinal and keep the wire's source start and end positions.
        scene.design_lines.push_back(ViewportLine{wire.source.label(), std::nullopt, start->position, end->position,
                                                  owner, wire.source_start_position, wire.source_end_position,
                                                  ViewportLineKind::DesignWire});
        const std::pair<const domain::GeneratedNode*, double> ends[] = {{start, wire.source_start_position},
                                                                        {end, wire.source_end_position}};
        // Each end yields one attachment, deduplicated by owner and attachment; the first
        // occurrence keeps its node position.
        for (const auto& [node, position] : ends) {
            endpoints.add(ORVEX_TRY(end_attachment(*node, wire, position)), node->position, owner);
        }
    }

    // Solver lines span the full source range 0 to 1 and carry the segment ordinal. Their nodes
    // are matched on the ordinal field.
    if (solver_model != nullptr && !solver_model->segments.empty()) {
        scene.solver_lines.reserve(solver_model->segments.size());
        for (const solver::SolverSegment& segment : solver_model->segments) {
            const auto* start = node_at(solver_model->nodes, segment.start_node, &solver::SolverNode::ordinal);
            if (start == nullptr)
                return invalid("Solver viewport segment has no start node");
            const auto* end = node_at(solver_model->nodes, segment.end_node, &solver::SolverNode::ordinal);
            if (end == nullptr)
                return invalid("Solver viewport segment has no end node");
            scene.solver_lines.push_back(ViewportLine{segment.label, segment.ordinal, start->position, end->position,
                                                      segment.component_id, 0.0, 1.0,
                                                      ViewportLineKind::SolverSegment});
        }
    }

    // Markers come in a fixed order: feed points, then lumped loads, then junctions. A position
    // that cannot be resolved fails the build.
    scene.markers.reserve(document.feed_points.size() + document.lumped_loads.size() + document.junctions.size());
    for (const domain::FeedPoint& feed : document.feed_points) {
        const Point3 position = ORVEX_TRY(domain::resolve_attachment_position(components, feed.target));
        scene.markers.push_back(ViewportMarker{feed.name, position, feed.id, ViewportMarkerKind::FeedPoint});
    }
    for (const domain::LumpedLoad& load : document.lumped_loads) {
        const Point3 position = ORVEX_TRY(domain::resolve_attachment_position(components, load.target));
        scene.markers.push_back(ViewportMarker{load.name, position, load.id, ViewportMarkerKind::LumpedLoad});
    }
    for (const domain::ElectricalJunction& junction : document.junctions) {
        const Point3 position = ORVEX_TRY(domain::resolve_junction_position(components, junction));
        scene.markers.push_back(
            ViewportMarker{junction.name, position, junction.id, ViewportMarkerKind::ElectricalJunction});
    }
    // Copies the geometry's document revision into the scene.
    scene.revision = geometry.document_revision;
    return scene;
}

Result<SceneBounds> bounds_of_points(const ViewportScene& scene, ViewportView view,
                                     const std::optional<ObjectId>& selected) {
    // Bounds start inverted at +inf and -inf and close in on the included points; the any flag
    // catches the empty case.
    constexpr double INF = std::numeric_limits<double>::infinity();
    std::array<double, 3> lo{INF, INF, INF};
    std::array<double, 3> hi{-INF, -INF, -INF};
    bool any = false;
    const auto include = [&](const Point3& p) {
        const std::array<double, 3> c{p.x(), p.y(), p.z()};
        for (std::size_t axis = 0; axis < 3; ++axis) {
            lo[axis] = std::min(lo[axis], c[axis]);
            hi[axis] = std::max(hi[axis], c[axis]);
        }
        any = true;
    };
    // With a selection, only lines it owns and markers with a matching id count. For example, a
    // selected feed point yields a box of a single point.
    for (const ViewportLine& line : view_lines(scene, view)) {
        if (selected && line.owner != *selected)
            continue;
        include(line.start);
        include(line.end);
    }
    for (const ViewportMarker& marker : scene.markers) {
        if (selected && marker.id != *selected)
            continue;
        include(marker.position);
    }
    if (!any)
        return invalid("Cannot build bounds from an empty point set");
    // A failure from new_point3 is returned as is.
    const Point3 min = ORVEX_TRY(domain::new_point3(lo[0], lo[1], lo[2]));
    const Point3 max = ORVEX_TRY(domain::new_point3(hi[0], hi[1], hi[2]));
    return SceneBounds{min, max};
}

Result<Point3> component_centroid(const ViewportScene& scene, const ObjectId& component) {
    // Builds an adjacency map from this component's design lines only, whichever view is shown;
    // coinciding endpoints merge through vertex_key.
    std::map<VertexKey, Vertex> vertices;
    for (const ViewportLine& line : scene.design_lines) {
        if (line.owner != component)
            continue;
        const VertexKey start = vertex_key(line.start);
        const VertexKey end = vertex_key(line.end);
        vertices.try_emplace(start, Vertex{line.start, {}}).first->second.neighbours.insert(end);
        vertices.try_emplace(end, Vertex{line.end, {}}).first->second.neighbours.insert(start);
    }
    if (vertices.empty())
        return invalid("Component centroid requires visible generated design vertices");
    // Only corners and free ends enter the average. For example, (0,0,0)–(1,0,0)–(2,0,0) drops the
    // middle vertex and gives (1,0,0), while an L through (0,0,0), (1,0,0) and (1,1,0) keeps all
    // three and gives (2/3, 1/3, 0).
    const std::vector<Point3> structural = ORVEX_TRY(structural_vertices(vertices));
    if (structural.empty())
        return invalid("Component centroid has no structural design vertices");

    double sx = 0.0;
    double sy = 0.0;
    double sz = 0.0;
    for (const Point3& p : structural) {
        sx += p.x();
        sy += p.y();
        sz += p.z();
        // Checked after each addition, so a sum that overflows fails instead of yielding an
        // infinite centroid.
        if (!std::isfinite(sx) || !std::isfinite(sy) || !std::isfinite(sz))
            return domain::fail(DomainErrorCode::NumericOverflow, "Component centroid accumulation overflowed");
    }
    // Each structural vertex counts once, however many lines meet there.
    const auto count = static_cast<double>(structural.size());
    return domain::new_point3(sx / count, sy / count, sz / count);
}

std::string format_scene_table(const ViewportScene& scene, ViewportView view,
                               const std::optional<ObjectId>& selected) {
    // Header row. Each row below holds the kind, owner, escaped source label and six coordinates,
    // separated by tabs.
    std::string out = "kind\tsemanticOwner\tsource\tstartX_m\tstartY_m\tstartZ_m\tendX_m\tendY_m\tendZ_m\n";
    for (const ViewportLine& line : view_lines(scene, view)) {
        // With a selection, only lines it owns are listed; markers never appear in the table.
        if (selected && line.owner != *selected)
            continue;
        out.append(viewport_line_kind_text(line.kind));
        out.push_back('\t');
        out.append(line.owner.to_string());
        out.push_back('\t');
        out.append(tab_separated_text_field(line.source_label));
        for (const double value : {line.start.x(), line.start.y(), line.start.z(), line.end.x(), line.end.y(),
                                   line.end.z()}) {
            out.push_back('\t');
            // Every coordinate uses the same fixed form with 17 decimals and no exponent.
            append_fixed_17(out, value);
        }
        out.push_back('\n');
    }
    return out;
}

}  // namespace orvex::app
