#pragma once

#include "orvex/domain/components/attachment.hpp"
#include "orvex/domain/components/electrical.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/domain/document/material.hpp"
#include "orvex/domain/document/settings.hpp"
#include "orvex/domain/generation/generation.hpp"
#include "orvex/domain/generation/model_validation.hpp"
#include "orvex/domain/values/geometry.hpp"
#include "orvex/domain/values/object_id.hpp"
#include "orvex/domain/values/segmentation.hpp"
#include "orvex/solver/contract/backend.hpp"
#include "orvex/solver/contract/segmentation.hpp"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace orvex::solver {

// ---------------------------------------------------------------------------
// Solver Model: the immutable electrical model of one calculation. Built once
// per run and shared read-only (std::shared_ptr<const SolverModel>) by the
// backend call, the output checks, the sessions and the optimizer.
// ---------------------------------------------------------------------------

// One topology node; `ordinal` is its place in the model's node list.
struct SolverNode {
    std::uint32_t ordinal = 0;
    domain::Point3 position;
    // Absent for a node made at a segment boundary inside a wire.
    std::optional<std::uint32_t> generated_node;
    // The generated node's sources, or for an interior boundary one source:
    // the segment's label and component, no part label.
    std::vector<domain::GeneratedSource> sources;
    // Segments that start or end here, in the order they were attached.
    std::vector<std::uint32_t> segments;
    friend bool operator==(const SolverNode&, const SolverNode&) = default;
};

struct SolverSegment {
    std::uint32_t ordinal = 0;  // place in the model's segment list = planned ordinal
    std::uint32_t start_node = 0;
    std::uint32_t end_node = 0;  // never equal to start_node
    std::string label;           // source label of the generated wire
    double length = 0.0;         // metres
    double diameter = 0.0;       // metres
    domain::ObjectId material_id;
    domain::ObjectId component_id;
    ConductorRange conductor_range;  // start < end
    std::uint32_t wire_index = 0;
    friend bool operator==(const SolverSegment&, const SolverSegment&) = default;
};

struct SolverFeed {
    domain::ObjectId feed_id;
    domain::SemanticAttachment target;
    double magnitude_volts = 0.0;
    double phase_radians = 0.0;
    std::uint32_t signal_node = 0;
    // Present for a two-terminal Feed on a generated feed port (Gamma and
    // Omega matching).
    std::optional<std::uint32_t> return_node;
    friend bool operator==(const SolverFeed&, const SolverFeed&) = default;
};

struct SolverLoad {
    domain::ObjectId load_id;
    domain::SemanticAttachment target;
    domain::LoadImpedanceModel model;
    std::uint32_t node = 0;
    friend bool operator==(const SolverLoad&, const SolverLoad&) = default;
};

struct SolverCapacitor {
    domain::GeneratedSource source;
    double capacitance_farads = 0.0;  // above 0
    std::uint32_t capacitor_index = 0;
    std::uint32_t first_node = 0;
    std::uint32_t second_node = 0;  // never equal to first_node
    friend bool operator==(const SolverCapacitor&, const SolverCapacitor&) = default;
};

struct SolverJunction {
    domain::ObjectId junction_id;
    std::vector<domain::SemanticAttachment> members;
    std::uint32_t node = 0;  // the one node every member maps to
    friend bool operator==(const SolverJunction&, const SolverJunction&) = default;
};

// The plan's five figures, copied unchanged.
struct SegmentationMetadata {
    std::optional<double> shortest_segment;
    std::optional<double> longest_segment;
    std::uint64_t wire_count = 0;
    std::uint64_t segment_count = 0;
    std::uint64_t segment_count_copy = 0;
    friend bool operator==(const SegmentationMetadata&, const SegmentationMetadata&) = default;
};

struct ComponentSegmentation {
    domain::ObjectId component_id;
    domain::SegmentationPreference preference;
    friend bool operator==(const ComponentSegmentation&, const ComponentSegmentation&) = default;
};

// Created complete by build_solver_model and never changed afterwards.
struct SolverModel {
    // The backend contract the model was built for; a backend refuses a
    // model whose copies differ from its own.
    BackendCapabilities capabilities;
    BackendIdentity identity;
    domain::GroundSettings ground;
    SegmentationMetadata segmentation_metadata;
    // Every component that takes part in generation, in document order.
    std::vector<ComponentSegmentation> component_segmentation;
    std::vector<SolverNode> nodes;        // ordinal = place
    std::vector<SolverSegment> segments;  // plan order; ordinal = place
    // Catalog entries used by at least one segment, in catalog order.
    std::vector<domain::Material> materials;
    std::vector<SolverFeed> feeds;            // enabled Feed Points, document order
    std::vector<SolverLoad> loads;            // enabled Lumped Loads, document order
    std::vector<SolverCapacitor> capacitors;  // generated capacitors, geometry order
    std::vector<SolverJunction> junctions;    // document order
    std::uint64_t document_revision = 0;
    double frequency_hz = 0.0;
    double reference_impedance_ohms = 0.0;
    // Top of the frequency range this model may be calculated at.
    double segmented_frequency_hz = 0.0;
    // The plan's segmentation policy values.
    std::uint64_t max_segments = 0;
    double min_length_to_radius = 0.0;
    std::uint32_t policy_count = 0;
    friend bool operator==(const SolverModel&, const SolverModel&) = default;
};

// The findings of one build, in the order they arose, with the model or
// without one when a validation error or one of the builder's own checks
// below refused it.
struct ModelBuildOutcome {
    std::shared_ptr<const SolverModel> model;
    std::vector<domain::ValidationDiagnostic> findings;
};

// The builder's own check codes.
inline constexpr std::uint8_t MODEL_CHECK_SHORT_SEGMENT = 17;
inline constexpr std::uint8_t MODEL_CHECK_INPUTS = 18;
inline constexpr std::uint8_t MODEL_CHECK_ATTACHMENT = 19;
inline constexpr std::uint8_t MODEL_CHECK_CONNECTIVITY = 20;
inline constexpr std::uint8_t MODEL_CHECK_BACKEND = 21;
inline constexpr std::uint8_t MODEL_CHECK_SEGMENT_RATIO = 22;
inline constexpr std::uint8_t MODEL_CHECK_TOUCHING_CONDUCTORS = 23;
// The backend's own check of a built model (SolverBackend::check_model).
inline constexpr std::uint8_t MODEL_CHECK_ENGINE_JOIN = 24;

// A NEC-2 engine joins segment ends that lie closer than a thousandth of a
// segment (summing the three coordinate differences); with a margin, since
// the engine's segments differ a little from the Solver segments.
inline constexpr double SEGMENT_END_JOIN_FRACTION = 2e-3;

// The first two distinct nodes, each the end of at least one segment, that
// lie within SEGMENT_END_JOIN_FRACTION of the longest segment at either of
// them: a physical engine joins what the model keeps apart. Nodes without
// segments (the input of a matching network) take no part.
[[nodiscard]] std::optional<std::pair<std::uint32_t, std::uint32_t>> find_touching_separate_nodes(
    const std::vector<SolverNode>& nodes, const std::vector<SolverSegment>& segments);

// A long segment beside a much shorter one on one joined conductor path: a
// NEC-2 engine, which joins ends by reach, would join the wrong ones.
inline constexpr std::string_view SEGMENT_REACH_PROBLEM =
    "A long segment reaches past the short segment beside it, so the engine would join the wrong ends";
inline constexpr std::string_view SEGMENT_REACH_CORRECTION =
    "Give the long conductor more segments (a higher Manual count, or Automatic) or lengthen the short one";

// The problem of the finding that refuses a model the backend cannot take.
inline constexpr std::string_view BACKEND_CANNOT_BUILD_PROBLEM = "Selected backend cannot build this Solver Model";

// The feature a backend needs for the ground mode.
[[nodiscard]] SolverFeature ground_feature(domain::GroundMode mode) noexcept;

// Never fails with an error: every refusal is a finding. The model keeps the
// findings of validation and of the plan's short segments.
[[nodiscard]] ModelBuildOutcome build_solver_model(const domain::AntennaDocument& document,
                                                   const domain::GeneratedGeometry& geometry, const SegmentPlan& plan,
                                                   const BackendIdentity& identity,
                                                   const BackendCapabilities& capabilities, double frequency_hz);

// ---------------------------------------------------------------------------
// Node mapping: the registry that numbers Solver nodes in order of first use
// and lands attachments on exact segment boundaries. Nothing is matched by
// distance.
// ---------------------------------------------------------------------------

// One end of a planned segment.
struct PlannedEndpoint {
    std::optional<std::uint32_t> generated_node;
    domain::Point3 point;
};

[[nodiscard]] inline PlannedEndpoint planned_start(const PlannedSegment& segment) {
    return PlannedEndpoint{segment.start_node, segment.start};
}
[[nodiscard]] inline PlannedEndpoint planned_end(const PlannedSegment& segment) {
    return PlannedEndpoint{segment.end_node, segment.end};
}

// A node ordinal, or the text of why there is none (static storage).
using NodeMapping = std::expected<std::uint32_t, std::string_view>;

inline constexpr std::string_view ELECTRICAL_NODE_PROVENANCE_INVALID =
    "Electrical record has invalid generated-node provenance";
inline constexpr std::string_view NODE_ORDINALS_EXHAUSTED = "Solver Model node ordinal range is exhausted";
inline constexpr std::string_view ENDPOINT_PROVENANCE_INVALID =
    "Planned endpoint has invalid generated-node provenance";
inline constexpr std::string_view ENDPOINT_POSITION_CONFLICT =
    "Planned endpoint conflicts with generated-node position";
inline constexpr std::string_view NO_EXACT_BOUNDARY = "No exact segment boundary matches the semantic attachment";
inline constexpr std::string_view SEVERAL_BOUNDARY_NODES = "Semantic attachment maps to more than one topology node";

// Ordinals are unsigned 32-bit: at most 2^32 nodes.
inline constexpr std::uint64_t SOLVER_NODE_CAPACITY = std::uint64_t{1} << 32;

// Owned by one build; reads the geometry it was made with, which must
// outlive it. Every operation either succeeds or leaves the registry as it
// was.
class SolverNodeRegistry {
public:
    // A smaller capacity than the ordinal range only serves tests of the edge.
    explicit SolverNodeRegistry(const domain::GeneratedGeometry& geometry,
                                std::uint64_t capacity = SOLVER_NODE_CAPACITY);

    [[nodiscard]] const std::vector<SolverNode>& nodes() const noexcept { return nodes_; }
    [[nodiscard]] std::vector<SolverNode> take_nodes() && { return std::move(nodes_); }

    // The node standing for a generated node, made on first use.
    [[nodiscard]] NodeMapping allocate_electrical_node(std::uint32_t generated_node);

    // The node of one end of a planned segment: its generated node when it
    // names one (at exactly that position), else the boundary node of the
    // wire at that conductor position.
    [[nodiscard]] NodeMapping allocate_endpoint_node(const PlannedEndpoint& endpoint, std::uint32_t wire_index,
                                                     double conductor_position, const std::string& label,
                                                     const domain::ObjectId& component_id);

    // Lists the segment on its start node, then on its end node, and makes
    // its two boundaries findable by conductor location. Both nodes must be
    // nodes of this registry.
    void attach_segment(const SolverSegment& segment);

    // The one node an attachment lands on: by the part label of a node's
    // sources, or by an attached segment boundary at exactly the position.
    [[nodiscard]] NodeMapping map_attachment_to_boundary(const domain::SemanticAttachment& attachment) const;

    // The node every member maps to; nothing when a member fails, lands
    // elsewhere, or there are no members.
    [[nodiscard]] std::optional<std::uint32_t> map_junction(
        const std::vector<domain::SemanticAttachment>& members) const;

private:
    // Component identity and a label: the part label of a node's source, or
    // the label of the segments of one conductor.
    using LabelKey = std::pair<domain::ObjectId, std::string>;
    // The nodes at one exact conductor position (compared as equal floats).
    using BoundaryNodes = std::unordered_map<std::uint64_t, std::vector<std::uint32_t>>;

    struct WirePositionHash {
        std::size_t operator()(const std::pair<std::uint32_t, std::uint64_t>& key) const noexcept {
            return std::hash<std::uint64_t>{}(key.second * 0x9e3779b97f4a7c15ull ^ key.first);
        }
    };

    std::uint32_t append_node(domain::Point3 position, std::optional<std::uint32_t> generated_node,
                              std::vector<domain::GeneratedSource> sources);

    const domain::GeneratedGeometry& geometry_;
    std::uint64_t capacity_;
    std::vector<SolverNode> nodes_;
    // Lookups only: their order never reaches a result.
    std::unordered_map<std::uint32_t, std::uint32_t> by_generated_node_;
    std::unordered_map<std::pair<std::uint32_t, std::uint64_t>, std::uint32_t, WirePositionHash> by_wire_position_;
    std::map<LabelKey, std::vector<std::uint32_t>> by_part_label_;
    std::map<LabelKey, BoundaryNodes> by_conductor_;
    // The conductor of the last attached segment: consecutive segments
    // mostly share one.
    std::optional<LabelKey> last_key_;
    BoundaryNodes* last_conductor_ = nullptr;
};

// The first feed port of the geometry, in geometry order, whose source is
// the component and whose part label is the name; nullptr when none is.
[[nodiscard]] const domain::GeneratedFeedPort* find_generated_feed_port(const domain::GeneratedGeometry& geometry,
                                                                        const domain::ObjectId& component_id,
                                                                        const domain::AttachmentName& name);

}  // namespace orvex::solver
