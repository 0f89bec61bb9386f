/*
 * Builds the solver's node table from generated geometry and works out which node an attachment
 * refers to. Nodes arrive by two routes: a generated node index, deduplicated through
 * by_generated_node_, or a point inside a wire, deduplicated by wire index and conductor position.
 * Both routes share one capacity bound and append through append_node, which also indexes each new
 * node under the part labels its sources carry. attach_segment must run for each segment before
 * map_attachment_to_boundary or map_junction can resolve conductor locations, because it is what
 * fills by_conductor_ with segment end nodes keyed by conductor and position.
 */
#include "orvex/solver/contract/model.hpp"

#include <algorithm>
#include <bit>
#include <variant>

namespace orvex::solver {

using domain::GeneratedGeometry;
using domain::GeneratedNode;
using domain::GeneratedSource;
using domain::ObjectId;
using domain::Point3;

namespace {

// Returns null both for an index past the end and for an entry whose own index field differs from
// its slot, so a caller gets a node only when the table is dense and self-consistent at that
// point.
const GeneratedNode* generated_node_at(const GeneratedGeometry& geometry, std::uint32_t index) {
    if (index >= geometry.nodes.size() || geometry.nodes[index].index != index)
        return nullptr;
    return &geometry.nodes[index];
}

// Point3 compares with ==, so a NaN never equals and -0 equals +0.
bool same_point(const Point3& a, const Point3& b) noexcept { return a == b; }

// Conductor positions meet when they compare equal, so -0 and +0 share a key.
std::uint64_t location_bits(double position) noexcept {
    // NaN is not equal to 0.0, so it passes through with its own bits. The lookup in
    // map_attachment_to_boundary rejects NaN before it gets this far.
    return std::bit_cast<std::uint64_t>(position == 0.0 ? 0.0 : position);
}

}  // namespace

// The requested capacity is clamped to SOLVER_NODE_CAPACITY, so no caller can raise the bound
// above that constant.
SolverNodeRegistry::SolverNodeRegistry(const GeneratedGeometry& geometry, std::uint64_t capacity)
    : geometry_(geometry), capacity_(std::min(capacity, SOLVER_NODE_CAPACITY)) {}

// The ordinal is the current size of nodes_, so each ordinal equals the node's index in nodes_.
// Sources without a part label are kept on the node but are not indexed by label.
std::uint32_t SolverNodeRegistry::append_node(Point3 position, std::optional<std::uint32_t> generated_node,
                                              std::vector<GeneratedSource> sources) {
    const auto ordinal = static_cast<std::uint32_t>(nodes_.size());
    for (const GeneratedSource& source : sources) {
        if (!source.part_label())
            continue;
        // The key is the source's id together with its part label. Every node whose sources carry
        // that pair ends up in the same list, and map_attachment_to_boundary later treats more
        // than one entry as ambiguous.
        std::vector<std::uint32_t>& carriers = by_part_label_[LabelKey{source.source_id(), *source.part_label()}];
        // A node lists each carried name once, however many sources carry it.
        if (carriers.empty() || carriers.back() != ordinal)
            carriers.push_back(ordinal);
    }
    nodes_.push_back(SolverNode{
        .ordinal = ordinal,
        .position = position,
        .generated_node = generated_node,
        .sources = std::move(sources),
        .segments = {},
    });
    return ordinal;
}

// The lookup runs before any validity or capacity check. A generated node already mapped therefore
// returns its existing ordinal even when the table is full, and a node is never allocated twice.
NodeMapping SolverNodeRegistry::allocate_electrical_node(std::uint32_t generated_node) {
    if (const auto found = by_generated_node_.find(generated_node); found != by_generated_node_.end())
        return found->second;
    const GeneratedNode* node = generated_node_at(geometry_, generated_node);
    if (node == nullptr)
        return std::unexpected(ELECTRICAL_NODE_PROVENANCE_INVALID);
    // The capacity check comes after the reuse check and before append_node, so a failed
    // allocation leaves nodes_ and every index unchanged.
    if (nodes_.size() >= capacity_)
        return std::unexpected(NODE_ORDINALS_EXHAUSTED);
    const std::uint32_t ordinal = append_node(node->position, generated_node, node->sources);
    by_generated_node_.emplace(generated_node, ordinal);
    return ordinal;
}

// An endpoint that names a generated node must name a valid one whose stored position equals the
// planned point exactly. Only then does it go through allocate_electrical_node and share that
// node. Otherwise the endpoint is an interior wire point, keyed by wire index and conductor
// position.
NodeMapping SolverNodeRegistry::allocate_endpoint_node(const PlannedEndpoint& endpoint, std::uint32_t wire_index,
                                                       double conductor_position, const std::string& label,
                                                       const ObjectId& component_id) {
    if (endpoint.generated_node) {
        const GeneratedNode* node = generated_node_at(geometry_, *endpoint.generated_node);
        if (node == nullptr)
            return std::unexpected(ENDPOINT_PROVENANCE_INVALID);
        if (!same_point(node->position, endpoint.point))
            return std::unexpected(ENDPOINT_POSITION_CONFLICT);
        return allocate_electrical_node(*endpoint.generated_node);
    }

    // Both segments that meet inside a wire got this position from the same
    // plan boundary by the same formula, so the bits agree.
    const std::pair<std::uint32_t, std::uint64_t> key{wire_index, std::bit_cast<std::uint64_t>(conductor_position)};
    if (const auto found = by_wire_position_.find(key); found != by_wire_position_.end())
        return found->second;
    if (nodes_.size() >= capacity_)
        return std::unexpected(NODE_ORDINALS_EXHAUSTED);
    // The builder checked the label against its generated wire, whose source
    // passed the same rules; a label that does not is no valid provenance.
    auto source = domain::new_generated_source_from_string(component_id, label, std::nullopt);
    if (!source)
        return std::unexpected(ENDPOINT_PROVENANCE_INVALID);
    // An interior node carries exactly one source: the component's label, with no part label. So
    // it never enters by_part_label_.
    std::vector<GeneratedSource> sources;
    sources.push_back(std::move(*source));
    const std::uint32_t ordinal = append_node(endpoint.point, std::nullopt, std::move(sources));
    by_wire_position_.emplace(key, ordinal);
    return ordinal;
}

// at() throws for a start or end ordinal outside nodes_. Both end nodes record the segment, so a
// node shared by two segments lists both.
void SolverNodeRegistry::attach_segment(const SolverSegment& segment) {
    nodes_.at(segment.start_node).segments.push_back(segment.ordinal);
    nodes_.at(segment.end_node).segments.push_back(segment.ordinal);
    // The by_conductor_ entry is looked up again only when the component id or label changes. Runs
    // of segments on the same conductor reuse last_conductor_.
    if (!last_key_ || last_key_->first != segment.component_id || last_key_->second != segment.label) {
        last_key_ = LabelKey{segment.component_id, segment.label};
        last_conductor_ = &by_conductor_[*last_key_];
    }
    // Segments that share an end node register it under the same position only once. The list
    // therefore grows past one entry only when different nodes sit at the same conductor position.
    const auto add = [this](double position, std::uint32_t node) {
        std::vector<std::uint32_t>& nodes = (*last_conductor_)[location_bits(position)];
        if (std::find(nodes.begin(), nodes.end(), node) == nodes.end())
            nodes.push_back(node);
    };
    add(segment.conductor_range.start, segment.start_node);
    add(segment.conductor_range.end, segment.end_node);
}

// A named location resolves through the part-label index, and a normalized location through the
// conductor index at the exact position bits. Either way, exactly one candidate node is required:
// none gives NO_EXACT_BOUNDARY and several give SEVERAL_BOUNDARY_NODES.
NodeMapping SolverNodeRegistry::map_attachment_to_boundary(const domain::SemanticAttachment& attachment) const {
    const std::vector<std::uint32_t>* candidates = nullptr;
    if (const auto* name = std::get_if<domain::AttachmentName>(&attachment.location)) {
        const auto found = by_part_label_.find(LabelKey{attachment.component_id, name->text()});
        if (found != by_part_label_.end())
            candidates = &found->second;
    } else {
        const auto& location = std::get<domain::NormalizedConductorLocation>(attachment.location);
        const double position = location.normalized_position;
        const auto conductor = by_conductor_.find(LabelKey{attachment.component_id, location.sub_element_id});
        // A NaN equals no boundary.
        if (conductor != by_conductor_.end() && position == position) {
            const auto found = conductor->second.find(location_bits(position));
            if (found != conductor->second.end())
                candidates = &found->second;
        }
    }
    if (candidates == nullptr || candidates->empty())
        return std::unexpected(NO_EXACT_BOUNDARY);
    if (candidates->size() > 1)
        return std::unexpected(SEVERAL_BOUNDARY_NODES);
    return candidates->front();
}

// Every member must resolve to the same single node. An empty list, any member that fails to
// resolve, or two members on different nodes all give nullopt, and the reason is not kept.
std::optional<std::uint32_t> SolverNodeRegistry::map_junction(
    const std::vector<domain::SemanticAttachment>& members) const {
    if (members.empty())
        return std::nullopt;
    const NodeMapping first = map_attachment_to_boundary(members.front());
    if (!first)
        return std::nullopt;
    for (std::size_t i = 1; i < members.size(); ++i) {
        const NodeMapping other = map_attachment_to_boundary(members[i]);
        if (!other || *other != *first)
            return std::nullopt;
    }
    return *first;
}

// This is a linear scan in feed_ports order. The first port whose source has the component id and
// the part label equal to the name is returned, or null when none matches.
const domain::GeneratedFeedPort* find_generated_feed_port(const GeneratedGeometry& geometry,
                                                          const ObjectId& component_id,
                                                          const domain::AttachmentName& name) {
    for (const domain::GeneratedFeedPort& port : geometry.feed_ports) {
        const GeneratedSource& source = port.source;
        if (source.source_id() == component_id && source.part_label() && *source.part_label() == name.text())
            return &port;
    }
    return nullptr;
}

}  // namespace orvex::solver
