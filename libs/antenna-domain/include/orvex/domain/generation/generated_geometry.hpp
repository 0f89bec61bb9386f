#pragma once

#include "orvex/domain/values/error.hpp"
#include "orvex/domain/values/geometry.hpp"
#include "orvex/domain/values/object_id.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orvex::domain {

// ---------------------------------------------------------------------------
// Generated geometry: the plain wire model of one document revision.
// ---------------------------------------------------------------------------

inline constexpr std::size_t GENERATED_LABEL_MAX_BYTES = 128;
inline constexpr std::size_t GENERATED_NODE_LIMIT = 100'000;
inline constexpr std::size_t GENERATED_WIRE_LIMIT = 100'000;
inline constexpr std::size_t GENERATED_CAPACITOR_LIMIT = 10'000;
inline constexpr std::size_t GENERATED_FEED_PORT_LIMIT = 10'000;
// Two requests for one attachment point farther apart than this are a conflict.
inline constexpr double GENERATED_NODE_REUSE_TOLERANCE_M = 1e-9;

// Where a generated item came from. Equal means the same source: same
// identity, same label, and part labels both absent or byte-for-byte equal.
class GeneratedSource {
public:
    [[nodiscard]] const std::string& label() const noexcept { return label_; }
    [[nodiscard]] const std::optional<std::string>& part_label() const noexcept { return part_label_; }
    [[nodiscard]] const ObjectId& source_id() const noexcept { return source_id_; }
    friend bool operator==(const GeneratedSource&, const GeneratedSource&) = default;

private:
    GeneratedSource(ObjectId source_id, std::string label, std::optional<std::string> part_label)
        : label_(std::move(label)), part_label_(std::move(part_label)), source_id_(source_id) {}
    std::string label_;
    std::optional<std::string> part_label_;
    ObjectId source_id_;
    friend Result<GeneratedSource> new_generated_source_from_string(ObjectId, std::string,
                                                                    std::optional<std::string>);
};

// Labels are 1..128 bytes of visible text.
Result<GeneratedSource> new_generated_source(ObjectId source_id, std::string_view label,
                                             std::optional<std::string_view> part_label = std::nullopt);
Result<GeneratedSource> new_generated_source_from_string(ObjectId source_id, std::string label,
                                                         std::optional<std::string> part_label = std::nullopt);
[[nodiscard]] inline GeneratedSource clone_generated_source(const GeneratedSource& source) { return source; }

// The identity of one semantic attachment point: every request under an equal
// key gets the same node.
class GeneratedReuseKey {
public:
    [[nodiscard]] const std::string& name() const noexcept { return name_; }
    [[nodiscard]] const ObjectId& owner_id() const noexcept { return owner_id_; }
    friend bool operator==(const GeneratedReuseKey&, const GeneratedReuseKey&) = default;

private:
    GeneratedReuseKey(ObjectId owner_id, std::string name) : name_(std::move(name)), owner_id_(owner_id) {}
    std::string name_;
    ObjectId owner_id_;
    friend Result<GeneratedReuseKey> new_generated_reuse_key_from_string(ObjectId, std::string);
};

// The name is 1..128 bytes of visible text.
Result<GeneratedReuseKey> new_generated_reuse_key(ObjectId owner_id, std::string_view name);
Result<GeneratedReuseKey> new_generated_reuse_key_from_string(ObjectId owner_id, std::string name);

}  // namespace orvex::domain

template <>
struct std::hash<orvex::domain::GeneratedReuseKey> {
    std::size_t operator()(const orvex::domain::GeneratedReuseKey& key) const noexcept {
        const std::size_t h = std::hash<orvex::domain::ObjectId>{}(key.owner_id());
        return h ^ (std::hash<std::string>{}(key.name()) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
    }
};

namespace orvex::domain {

// Every index below equals the item's place in its list; node references are
// indices into the node list. The records are plain so that readers (and
// their tests) can hold any geometry, including one a builder never makes.
struct GeneratedNode {
    std::uint32_t index = 0;
    Point3 position;
    std::vector<GeneratedSource> sources;  // distinct, in arrival order; the creator first
    friend bool operator==(const GeneratedNode&, const GeneratedNode&) = default;
};

struct GeneratedWire {
    std::uint32_t index = 0;
    std::uint32_t start_node = 0;
    std::uint32_t end_node = 0;
    GeneratedSource source;
    // The stretch of the source conductor this wire covers, 0 <= start < end <= 1.
    double source_start_position = 0.0;
    double source_end_position = 1.0;
    double diameter = 0.0;  // metres
    ObjectId material_id;
    friend bool operator==(const GeneratedWire&, const GeneratedWire&) = default;
};

struct GeneratedCapacitor {
    std::uint32_t index = 0;
    std::uint32_t terminal_a = 0;
    std::uint32_t terminal_b = 0;
    double capacitance = 0.0;  // farads
    GeneratedSource source;
    friend bool operator==(const GeneratedCapacitor&, const GeneratedCapacitor&) = default;
};

struct GeneratedFeedPort {
    std::uint32_t index = 0;
    std::uint32_t terminal_a = 0;
    std::uint32_t terminal_b = 0;
    GeneratedSource source;
    friend bool operator==(const GeneratedFeedPort&, const GeneratedFeedPort&) = default;
};

// The result of one generation run; never changed afterwards (share it as
// const).
struct GeneratedGeometry {
    std::vector<GeneratedNode> nodes;
    std::vector<GeneratedWire> wires;
    std::vector<GeneratedCapacitor> capacitors;
    std::vector<GeneratedFeedPort> feed_ports;
    std::uint64_t document_revision = 0;
    friend bool operator==(const GeneratedGeometry&, const GeneratedGeometry&) = default;
};

// ---------------------------------------------------------------------------
// Geometry builder: the accumulator that every generator of one run fills.
// Each operation either succeeds or leaves the builder exactly as it was.
// ---------------------------------------------------------------------------

class GeometryBuilder {
public:
    explicit GeometryBuilder(std::uint64_t document_revision) noexcept : document_revision_(document_revision) {}

    [[nodiscard]] const std::vector<GeneratedNode>& nodes() const noexcept { return nodes_; }
    [[nodiscard]] const std::vector<GeneratedWire>& wires() const noexcept { return wires_; }
    [[nodiscard]] const std::vector<GeneratedCapacitor>& capacitors() const noexcept { return capacitors_; }
    [[nodiscard]] const std::vector<GeneratedFeedPort>& feed_ports() const noexcept { return feed_ports_; }
    [[nodiscard]] std::uint64_t document_revision() const noexcept { return document_revision_; }
    [[nodiscard]] double reuse_tolerance() const noexcept { return reuse_tolerance_; }

private:
    // Source hash -> place in a list: answers "is this source listed already"
    // without scanning the list.
    using SourcePlaces = std::unordered_multimap<std::size_t, std::uint32_t>;

    std::vector<GeneratedNode> nodes_;
    std::vector<GeneratedWire> wires_;
    std::vector<GeneratedCapacitor> capacitors_;
    std::vector<GeneratedFeedPort> feed_ports_;
    // The maps below are looked up only, never iterated, so their order
    // cannot leak into a result.
    std::unordered_map<GeneratedReuseKey, std::uint32_t> reuse_map_;
    // Only for nodes whose source list has grown long (a shared base node
    // with a thousand radials); short lists are scanned.
    std::unordered_map<std::uint32_t, SourcePlaces> node_sources_;
    SourcePlaces capacitor_sources_;
    SourcePlaces feed_port_sources_;
    std::uint64_t document_revision_ = 0;
    double reuse_tolerance_ = GENERATED_NODE_REUSE_TOLERANCE_M;

    friend void reserve_generated_geometry(GeometryBuilder&, std::size_t, std::size_t);
    friend Result<std::uint32_t> push_generated_node(GeometryBuilder&, const Point3&, GeneratedSource);
    friend Result<std::uint32_t> resolve_generated_node(GeometryBuilder&, const Point3&, GeneratedSource,
                                                        GeneratedReuseKey);
    friend Status alias_generated_reuse_key(GeometryBuilder&, std::uint32_t, GeneratedReuseKey);
    friend Result<std::uint32_t> push_generated_wire(GeometryBuilder&, std::uint32_t, std::uint32_t, double,
                                                     ObjectId, GeneratedSource, double, double);
    friend Result<std::uint32_t> push_generated_capacitor(GeometryBuilder&, std::uint32_t, std::uint32_t, double,
                                                          GeneratedSource);
    friend Result<std::uint32_t> push_generated_feed_port(GeometryBuilder&, std::uint32_t, std::uint32_t,
                                                          GeneratedSource);
    friend GeneratedGeometry finish_generated_geometry(GeometryBuilder&&);
};

// Makes room for this many nodes and wires in all (each capped at its limit),
// so that a large run does not regrow its lists. Changes nothing else.
void reserve_generated_geometry(GeometryBuilder& builder, std::size_t nodes, std::size_t wires);

// Appends a node of its own, not registered under any key.
Result<std::uint32_t> push_generated_node(GeometryBuilder& builder, const Point3& position, GeneratedSource source);

// The node registered under the key, or a new one registered under it. A
// reused node keeps the first requester's position.
Result<std::uint32_t> resolve_generated_node(GeometryBuilder& builder, const Point3& position,
                                             GeneratedSource source, GeneratedReuseKey key);

// Registers a further key for an existing node.
Status alias_generated_reuse_key(GeometryBuilder& builder, std::uint32_t node, GeneratedReuseKey key);

Result<std::uint32_t> push_generated_wire(GeometryBuilder& builder, std::uint32_t start_node, std::uint32_t end_node,
                                          double diameter, ObjectId material_id, GeneratedSource source,
                                          double source_start_position, double source_end_position);

Result<std::uint32_t> push_generated_capacitor(GeometryBuilder& builder, std::uint32_t terminal_a,
                                               std::uint32_t terminal_b, double capacitance,
                                               GeneratedSource source);

Result<std::uint32_t> push_generated_feed_port(GeometryBuilder& builder, std::uint32_t terminal_a,
                                               std::uint32_t terminal_b, GeneratedSource source);

// Ends the run: drops the reuse map and hands over the four lists with the
// document revision.
[[nodiscard]] GeneratedGeometry finish_generated_geometry(GeometryBuilder&& builder);

}  // namespace orvex::domain
