/*
 * Holds the checked building blocks of generated geometry. Factories accept source labels and
 * reuse-key names only as bounded visible text. GeometryBuilder adds nodes, wires, capacitors and
 * feed ports, each numbered by its place in its list and capped by a limit. A reuse map lets
 * repeated keys return one node as long as the positions agree within a tolerance. Node sources
 * are deduplicated by scanning a short list and through a hash index once the list grows, and
 * capacitors and feed ports need unique sources. finish_generated_geometry moves the lists out and
 * clears the builder.
 */
#include "orvex/domain/generation/generated_geometry.hpp"

#include "orvex/domain/values/text.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>

namespace orvex::domain {

namespace {

bool is_generated_label(std::string_view text) noexcept {
    // Label text must be visible text of at most GENERATED_LABEL_MAX_BYTES bytes.
    return is_bounded_visible_text(text, GENERATED_LABEL_MAX_BYTES);
}

bool is_valid_node_reference(const std::vector<GeneratedNode>& nodes, std::uint32_t node) noexcept {
    // A node stored at place n carries index n, since push_generated_node sets the index to the
    // list size.
    return node < nodes.size() && nodes[node].index == node;
}

std::unexpected<DomainError> node_outside_builder() {
    return fail(DomainErrorCode::GeneratedGeometryConflict, "Generated wire references a node outside this builder");
}

bool is_normalized_position(double position) noexcept {
    return std::isfinite(position) && position >= 0.0 && position <= 1.0;
}

using SourcePlaces = std::unordered_multimap<std::size_t, std::uint32_t>;

// Node source lists up to this long are scanned; longer ones get an index.
constexpr std::size_t SCANNED_NODE_SOURCES = 8;

std::size_t mix(std::size_t seed, std::size_t value) noexcept {
    return seed ^ (value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2));
}

// Over exactly what sameness compares: identity, label and part label.
std::size_t source_hash(const GeneratedSource& source) noexcept {
    std::size_t h = std::hash<ObjectId>{}(source.source_id());
    h = mix(h, std::hash<std::string>{}(source.label()));
    const auto& part = source.part_label();
    // A present part label is mixed with 1 first, so it hashes apart from an absent one, which
    // adds 0.
    return mix(h, part ? mix(1, std::hash<std::string>{}(*part)) : 0);
}

// Whether an equal source is listed; `source_at(place)` reads the list.
template <class SourceAt>
bool is_listed(const SourcePlaces& places, std::size_t hash, const GeneratedSource& source, SourceAt source_at) {
    // Hashes can collide, so each entry under the hash is compared to the source in full.
    const auto [first, last] = places.equal_range(hash);
    return std::any_of(first, last, [&](const auto& entry) { return source_at(entry.second) == source; });
}

// Appends the source to a node's list unless an equal one is listed,
// keeping arrival order.
void add_node_source(std::unordered_map<std::uint32_t, SourcePlaces>& indexes, std::uint32_t node,
                     std::vector<GeneratedSource>& sources, GeneratedSource source) {
    const auto source_at = [&](std::uint32_t place) -> const GeneratedSource& { return sources[place]; };
    // Below SCANNED_NODE_SOURCES a linear scan is used. When the list reaches that size, every
    // entry is indexed at once, and from then on only the index is used.
    if (sources.size() < SCANNED_NODE_SOURCES) {
        if (std::find(sources.begin(), sources.end(), source) != sources.end())
            return;
        sources.push_back(std::move(source));
        if (sources.size() == SCANNED_NODE_SOURCES) {
            SourcePlaces& places = indexes[node];
            places.reserve(2 * SCANNED_NODE_SOURCES);
            for (std::uint32_t place = 0; place < sources.size(); ++place)
                places.emplace(source_hash(sources[place]), place);
        }
        return;
    }
    SourcePlaces& places = indexes[node];
    const std::size_t hash = source_hash(source);
    if (is_listed(places, hash, source, source_at))
        return;
    // The place is recorded before the push, so it equals the new source's position in the list.
    places.emplace(hash, static_cast<std::uint32_t>(sources.size()));
    sources.push_back(std::move(source));
}

// Both terminals of a capacitor or feed port are nodes of the builder.
Status check_terminals(const std::vector<GeneratedNode>& nodes, std::uint32_t terminal_a, std::uint32_t terminal_b) {
    if (!is_valid_node_reference(nodes, terminal_a))
        return node_outside_builder();
    if (!is_valid_node_reference(nodes, terminal_b))
        return node_outside_builder();
    return {};
}

// The place a new capacitor or feed port takes in its list: its source must
// not be listed yet, then the list must have room. The place is remembered
// under the source; the caller appends the record there.
template <class Record>
Result<std::uint32_t> claim_place(const std::vector<Record>& records, SourcePlaces& places,
                                  const GeneratedSource& source, std::size_t limit, const char* duplicate,
                                  const char* too_many) {
    // A duplicate source is reported before the count limit is checked.
    const std::size_t hash = source_hash(source);
    if (is_listed(places, hash, source,
                  [&](std::uint32_t place) -> const GeneratedSource& { return records[place].source; }))
        return fail(DomainErrorCode::GeneratedGeometryConflict, duplicate);
    if (records.size() >= limit)
        return fail(DomainErrorCode::GeneratedGeometryLimitExceeded, too_many);
    const auto index = static_cast<std::uint32_t>(records.size());
    places.emplace(hash, index);
    return index;
}

}  // namespace

Result<GeneratedSource> new_generated_source(ObjectId source_id, std::string_view label,
                                             std::optional<std::string_view> part_label) {
    // Check before copying so a rejected label costs no allocation.
    if (!is_generated_label(label) || (part_label && !is_generated_label(*part_label)))
        return fail(DomainErrorCode::InvalidGeneratedSource, "Generated source labels must contain bounded visible text");
    std::optional<std::string> owned_part;
    if (part_label)
        owned_part.emplace(*part_label);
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
    return new_generated_reuse_key_from_string(owner_id, std::string(name));
}

Result<GeneratedReuseKey> new_generated_reuse_key_from_string(ObjectId owner_id, std::string name) {
    if (!is_generated_label(name))
        return fail(DomainErrorCode::InvalidAttachment, "Generated reuse key requires a bounded visible attachment name");
    return GeneratedReuseKey{owner_id, std::move(name)};
}

void reserve_generated_geometry(GeometryBuilder& builder, std::size_t nodes, std::size_t wires) {
    // Reservations are capped at the limits, so a large request cannot reserve more than can ever
    // be pushed.
    builder.nodes_.reserve(std::min(nodes, GENERATED_NODE_LIMIT));
    builder.wires_.reserve(std::min(wires, GENERATED_WIRE_LIMIT));
}

Result<std::uint32_t> push_generated_node(GeometryBuilder& builder, const Point3& position, GeneratedSource source) {
    // The new node's index is its place in the list, which keeps is_valid_node_reference true for
    // it.
    if (builder.nodes_.size() >= GENERATED_NODE_LIMIT)
        return fail(DomainErrorCode::GeneratedGeometryLimitExceeded, "Generated node count exceeds 100000");
    const auto index = static_cast<std::uint32_t>(builder.nodes_.size());
    std::vector<GeneratedSource> sources;
    sources.push_back(std::move(source));
    builder.nodes_.push_back(GeneratedNode{index, position, std::move(sources)});
    return index;
}

Result<std::uint32_t> resolve_generated_node(GeometryBuilder& builder, const Point3& position,
                                             GeneratedSource source, GeneratedReuseKey key) {
    // For a known key, the existing node keeps its position and only gains the source, provided
    // the new position lies within reuse_tolerance_.
    if (const auto found = builder.reuse_map_.find(key); found != builder.reuse_map_.end()) {
        const std::uint32_t index = found->second;
        if (index >= builder.nodes_.size())
            return fail(DomainErrorCode::HistoryInvariantViolation,
                        "Generated reuse key points outside the current node collection");
        GeneratedNode& node = builder.nodes_[index];
        const double distance = ORVEX_TRY(distance_between_points(node.position, position));
        if (distance > builder.reuse_tolerance_)
            return fail(DomainErrorCode::GeneratedGeometryConflict,
                        "One semantic attachment resolved to conflicting generated positions");
        add_node_source(builder.node_sources_, index, node.sources, std::move(source));
        return index;
    }
    // Make room for the key first, so that a node is never left without the
    // key it was created for.
    builder.reuse_map_.reserve(builder.reuse_map_.size() + 1);
    const std::uint32_t index = ORVEX_TRY(push_generated_node(builder, position, std::move(source)));
    builder.reuse_map_.emplace(std::move(key), index);
    return index;
}

Status alias_generated_reuse_key(GeometryBuilder& builder, std::uint32_t node, GeneratedReuseKey key) {
    // Re-aliasing a key to the node it already names succeeds and changes nothing.
    if (!is_valid_node_reference(builder.nodes_, node))
        return node_outside_builder();
    if (const auto found = builder.reuse_map_.find(key); found != builder.reuse_map_.end()) {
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
    if (start_node == end_node)
        return fail(DomainErrorCode::GeneratedGeometryConflict, "Generated wire endpoints must be distinct");
    const Vector3 span =
        ORVEX_TRY(vector_between_points(builder.nodes_[start_node].position, builder.nodes_[end_node].position));
    const auto length = vector_length(span);
    if (!length)
        return fail(DomainErrorCode::NumericOverflow, "Vector length overflowed");
    // The negated test also rejects a NaN length, and a zero length means two nodes at one point.
    if (!(*length > 0.0))
        return fail(DomainErrorCode::GeneratedGeometryConflict, "Generated wire endpoints must be distinct");
    if (!(diameter > 0.0))
        return fail(DomainErrorCode::GeneratedGeometryConflict, "Generated wire diameter must be positive");
    // Source positions must lie in [0, 1] and strictly increase, matching the order of stations on
    // a conductor.
    if (!is_normalized_position(source_start_position) || !is_normalized_position(source_end_position) ||
        !(source_start_position < source_end_position))
        return fail(DomainErrorCode::GeneratedGeometryConflict,
                    "Generated source positions must be finite, ordered and normalized");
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
    ORVEX_CHECK(check_terminals(builder.nodes_, terminal_a, terminal_b));
    // The negated test rejects zero, negative and NaN capacitance.
    if (terminal_a == terminal_b || !(capacitance > 0.0))
        return fail(DomainErrorCode::GeneratedGeometryConflict,
                    "Generated capacitor requires distinct terminals and positive capacitance");
    const std::uint32_t index = ORVEX_TRY(
        claim_place(builder.capacitors_, builder.capacitor_sources_, source, GENERATED_CAPACITOR_LIMIT,
                    "Generated capacitor source identity must be unique", "Generated capacitor count exceeds 10000"));
    builder.capacitors_.push_back(GeneratedCapacitor{index, terminal_a, terminal_b, capacitance, std::move(source)});
    return index;
}

Result<std::uint32_t> push_generated_feed_port(GeometryBuilder& builder, std::uint32_t terminal_a,
                                               std::uint32_t terminal_b, GeneratedSource source) {
    ORVEX_CHECK(check_terminals(builder.nodes_, terminal_a, terminal_b));
    if (terminal_a == terminal_b)
        return fail(DomainErrorCode::GeneratedGeometryConflict, "Generated feed port terminals must be distinct");
    const std::uint32_t index = ORVEX_TRY(
        claim_place(builder.feed_ports_, builder.feed_port_sources_, source, GENERATED_FEED_PORT_LIMIT,
                    "Generated feed-port source identity must be unique", "Generated feed-port count exceeds 10000"));
    builder.feed_ports_.push_back(GeneratedFeedPort{index, terminal_a, terminal_b, std::move(source)});
    return index;
}

GeneratedGeometry finish_generated_geometry(GeometryBuilder&& builder) {
    // The lists are moved into the result and the document revision is copied. The builder and its
    // indexes are cleared, so finishing leaves it empty.
    GeneratedGeometry geometry{std::move(builder.nodes_), std::move(builder.wires_), std::move(builder.capacitors_),
                               std::move(builder.feed_ports_), builder.document_revision_};
    builder.nodes_.clear();
    builder.wires_.clear();
    builder.capacitors_.clear();
    builder.feed_ports_.clear();
    builder.reuse_map_.clear();
    builder.node_sources_.clear();
    builder.capacitor_sources_.clear();
    builder.feed_port_sources_.clear();
    return geometry;
}

}  // namespace orvex::domain
