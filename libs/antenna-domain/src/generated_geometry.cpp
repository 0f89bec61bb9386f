/*
 * Accumulates generated geometry in a GeometryBuilder: nodes, wires, capacitors and feed ports.
 * Each push returns the new entry's index, which equals its position in its list. Nodes can be
 * shared through reuse keys. resolve_generated_node returns the existing node for a known key
 * after checking that the new position lies within the builder's tolerance.
 * alias_generated_reuse_key binds an extra key to an existing node. Wires, capacitors and feed
 * ports refer to nodes by index, so their nodes must be pushed first. finish_generated_geometry
 * moves the lists out together with the builder's document revision, and empties the builder.
 */
#include "orvex/domain/generation.hpp"

#include "orvex/domain/text.hpp"

#include <algorithm>
#include <cmath>

namespace orvex::domain {

namespace {

bool is_generated_label(std::string_view text) noexcept {
    // Labels, part labels and reuse-key names all share GENERATED_LABEL_MAX_BYTES as their bound.
    return is_bounded_visible_text(text, GENERATED_LABEL_MAX_BYTES);
}

bool is_valid_node_reference(const std::vector<GeneratedNode>& nodes, std::uint32_t node) noexcept {
    // A node reference is valid when it lies in range and the stored node's own index matches its
    // position. push_generated_node always stores them equal.
    return node < nodes.size() && nodes[node].index == node;
}

std::unexpected<DomainError> node_outside_builder() {
    return fail(DomainErrorCode::GeneratedGeometryConflict, "Generated wire references a node outside this builder");
}

bool is_normalized_position(double position) noexcept {
    // A closed interval, so 0.0 and 1.0 pass while NaN and infinities fail.
    return std::isfinite(position) && position >= 0.0 && position <= 1.0;
}

}  // namespace

Result<GeneratedSource> new_generated_source(ObjectId source_id, std::string_view label,
                                             std::optional<std::string_view> part_label) {
    // Check before copying so a rejected label costs no allocation.
    if (!is_generated_label(label) || (part_label && !is_generated_label(*part_label)))
        return fail(DomainErrorCode::InvalidGeneratedSource, "Generated source labels must contain bounded visible text");
    // The optional part label is copied into an owned string only after both labels have passed.
    std::optional<std::string> owned_part;
    if (part_label)
        owned_part.emplace(*part_label);
    // The owning factory checks the copies again, so a label passed through this path is checked
    // twice.
    return new_generated_source_from_string(source_id, std::string(label), std::move(owned_part));
}

Result<GeneratedSource> new_generated_source_from_string(ObjectId source_id, std::string label,
                                                         std::optional<std::string> part_label) {
    if (!is_generated_label(label) || (part_label && !is_generated_label(*part_label)))
        return fail(DomainErrorCode::InvalidGeneratedSource, "Generated source labels must contain bounded visible text");
    return GeneratedSource{source_id, std::move(label), std::move(part_label)};
}

Result<GeneratedReuseKey> new_generated_reuse_key(ObjectId owner_id, std::string_view name) {
    if (!is_generated_label(name))
        return fail(DomainErrorCode::InvalidAttachment, "Generated reuse key requires a bounded visible attachment name");
    // Delegates to the owning factory after the same check, mirroring the source-label pair above.
    return new_generated_reuse_key_from_string(owner_id, std::string(name));
}

Result<GeneratedReuseKey> new_generated_reuse_key_from_string(ObjectId owner_id, std::string name) {
    if (!is_generated_label(name))
        return fail(DomainErrorCode::InvalidAttachment, "Generated reuse key requires a bounded visible attachment name");
    return GeneratedReuseKey{owner_id, std::move(name)};
}

Result<std::uint32_t> push_generated_node(GeometryBuilder& builder, const Point3& position, GeneratedSource source) {
    // The limit is checked before pushing, so the new index always fits the count that was
    // checked.
    if (builder.nodes_.size() >= GENERATED_NODE_LIMIT)
        return fail(DomainErrorCode::GeneratedGeometryLimitExceeded, "Generated node count exceeds 100000");
    // The index is the size before the push. For example, with 3 nodes the new node gets index 3.
    const auto index = static_cast<std::uint32_t>(builder.nodes_.size());
    std::vector<GeneratedSource> sources;
    // The given source becomes the node's first and only source. Later resolutions through a reuse
    // key may add more.
    sources.push_back(std::move(source));
    builder.nodes_.push_back(GeneratedNode{index, position, std::move(sources)});
    return index;
}

Result<std::uint32_t> resolve_generated_node(GeometryBuilder& builder, const Point3& position,
                                             GeneratedSource source, GeneratedReuseKey key) {
    if (const auto found = builder.reuse_map_.find(key); found != builder.reuse_map_.end()) {
        const std::uint32_t index = found->second;
        // A key pointing past the node list is reported as a history invariant violation instead
        // of indexing out of range.
        if (index >= builder.nodes_.size())
            return fail(DomainErrorCode::HistoryInvariantViolation,
                        "Generated reuse key points outside the current node collection");
        GeneratedNode& node = builder.nodes_[index];
        const double distance = ORVEX_TRY(distance_between_points(node.position, position));
        // For example, with a tolerance of 0.001, a second position 0.002 away from the stored
        // node fails.
        if (distance > builder.reuse_tolerance_)
            return fail(DomainErrorCode::GeneratedGeometryConflict,
                        "One semantic attachment resolved to conflicting generated positions");
        // A source is added only if it is not already listed, so resolving the same attachment
        // again does not grow the list.
        if (std::find(node.sources.begin(), node.sources.end(), source) == node.sources.end())
            node.sources.push_back(std::move(source));
        return index;
    }
    // Make room for the key first, so that a node is never left without the
    // key it was created for.
    builder.reuse_map_.reserve(builder.reuse_map_.size() + 1);
    // If the push fails, nothing is added, and the reserved room goes unused.
    const std::uint32_t index = ORVEX_TRY(push_generated_node(builder, position, std::move(source)));
    builder.reuse_map_.emplace(std::move(key), index);
    return index;
}

Status alias_generated_reuse_key(GeometryBuilder& builder, std::uint32_t node, GeneratedReuseKey key) {
    // Only existing nodes can be aliased. Unlike resolve, no position is compared.
    if (!is_valid_node_reference(builder.nodes_, node))
        return node_outside_builder();
    if (const auto found = builder.reuse_map_.find(key); found != builder.reuse_map_.end()) {
        // Binding a key again to the node it already names is a no-op. A key is never moved to a
        // different node.
        if (found->second == node)
            return {};
        return fail(DomainErrorCode::GeneratedGeometryConflict, "Generated reuse alias already identifies another node");
    }
    builder.reuse_map_.emplace(std::move(key), node);
    return {};
}

Result<std::uint32_t> push_generated_wire(GeometryBuilder& builder, std::uint32_t start_node, std::uint32_t end_node,
                                          double diameter, ObjectId material_id, GeneratedSource source,
                                          double source_start_position, double source_end_position) {
    if (!is_valid_node_reference(builder.nodes_, start_node))
        return node_outside_builder();
    if (!is_valid_node_reference(builder.nodes_, end_node))
        return node_outside_builder();
    // Equal indices are rejected here. Distinct nodes at the same position are caught by the
    // length test below.
    if (start_node == end_node)
        return fail(DomainErrorCode::GeneratedGeometryConflict, "Generated wire endpoints must be distinct");
    const Vector3 span =
        ORVEX_TRY(vector_between_points(builder.nodes_[start_node].position, builder.nodes_[end_node].position));
    const auto length = vector_length(span);
    // An empty length means the computation overflowed, which is reported separately from zero
    // length.
    if (!length)
        return fail(DomainErrorCode::NumericOverflow, "Vector length overflowed");
    // Written as !(x > 0) so that a NaN length fails as well as zero.
    if (!(*length > 0.0))
        return fail(DomainErrorCode::GeneratedGeometryConflict, "Generated wire endpoints must be distinct");
    if (!(diameter > 0.0))
        return fail(DomainErrorCode::GeneratedGeometryConflict, "Generated wire diameter must be positive");
    // The start must be strictly below the end. For example, 0.25 to 0.75 passes, but 0.5 to 0.5
    // fails.
    if (!is_normalized_position(source_start_position) || !is_normalized_position(source_end_position) ||
        !(source_start_position < source_end_position))
        return fail(DomainErrorCode::GeneratedGeometryConflict,
                    "Generated source positions must be finite, ordered and normalized");
    // The limit is checked after the content checks, so a malformed wire reports its own error
    // even when the list is full.
    if (builder.wires_.size() >= GENERATED_WIRE_LIMIT)
        return fail(DomainErrorCode::GeneratedGeometryLimitExceeded, "Generated wire count exceeds 100000");
    const auto index = static_cast<std::uint32_t>(builder.wires_.size());
    builder.wires_.push_back(GeneratedWire{index, start_node, end_node, std::move(source), source_start_position,
                                           source_end_position, diameter, material_id});
    return index;
}

Result<std::uint32_t> push_generated_capacitor(GeometryBuilder& builder, std::uint32_t terminal_a,
                                               std::uint32_t terminal_b, double capacitance,
                                               GeneratedSource source) {
    if (!is_valid_node_reference(builder.nodes_, terminal_a))
        return node_outside_builder();
    if (!is_valid_node_reference(builder.nodes_, terminal_b))
        return node_outside_builder();
    if (terminal_a == terminal_b || !(capacitance > 0.0))
        return fail(DomainErrorCode::GeneratedGeometryConflict,
                    "Generated capacitor requires distinct terminals and positive capacitance");
    // A linear scan per push. Each source identity may produce at most one capacitor.
    const bool duplicate = std::any_of(builder.capacitors_.begin(), builder.capacitors_.end(),
                                       [&](const GeneratedCapacitor& c) { return c.source == source; });
    if (duplicate)
        return fail(DomainErrorCode::GeneratedGeometryConflict, "Generated capacitor source identity must be unique");
    if (builder.capacitors_.size() >= GENERATED_CAPACITOR_LIMIT)
        return fail(DomainErrorCode::GeneratedGeometryLimitExceeded, "Generated capacitor count exceeds 10000");
    const auto index = static_cast<std::uint32_t>(builder.capacitors_.size());
    builder.capacitors_.push_back(GeneratedCapacitor{index, terminal_a, terminal_b, capacitance, std::move(source)});
    return index;
}

Result<std::uint32_t> push_generated_feed_port(GeometryBuilder& builder, std::uint32_t terminal_a,
                                               std::uint32_t terminal_b, GeneratedSource source) {
    if (!is_valid_node_reference(builder.nodes_, terminal_a))
        return node_outside_builder();
    if (!is_valid_node_reference(builder.nodes_, terminal_b))
        return node_outside_builder();
    if (terminal_a == terminal_b)
        return fail(DomainErrorCode::GeneratedGeometryConflict, "Generated feed port terminals must be distinct");
    // The same uniqueness rule applies to feed ports, scanned linearly over the existing ports.
    const bool duplicate = std::any_of(builder.feed_ports_.begin(), builder.feed_ports_.end(),
                                       [&](const GeneratedFeedPort& p) { return p.source == source; });
    if (duplicate)
        return fail(DomainErrorCode::GeneratedGeometryConflict, "Generated feed-port source identity must be unique");
    // As with wires, the count limit is checked only after the terminals and the source identity
    // pass.
    if (builder.feed_ports_.size() >= GENERATED_FEED_PORT_LIMIT)
        return fail(DomainErrorCode::GeneratedGeometryLimitExceeded, "Generated feed-port count exceeds 10000");
    const auto index = static_cast<std::uint32_t>(builder.feed_ports_.size());
    builder.feed_ports_.push_back(GeneratedFeedPort{index, terminal_a, terminal_b, std::move(source)});
    return index;
}

GeneratedGeometry finish_generated_geometry(GeometryBuilder&& builder) {
    // The reuse tolerance is not moved out. Only the four lists and the document revision go into
    // the result.
    GeneratedGeometry geometry{std::move(builder.nodes_), std::move(builder.wires_), std::move(builder.capacitors_),
                               std::move(builder.feed_ports_), builder.document_revision_};
    // The moved-from vectors are cleared explicitly, so the builder is left in a known empty
    // state.
    builder.nodes_.clear();
    builder.wires_.clear();
    builder.capacitors_.clear();
    builder.feed_ports_.clear();
    // Reuse keys are dropped too, so none can point at a node that has now left the builder.
    builder.reuse_map_.clear();
    return geometry;
}

}  // namespace orvex::domain
