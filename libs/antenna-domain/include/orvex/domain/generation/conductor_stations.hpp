#pragma once

#include "orvex/domain/components/attachment.hpp"
#include "orvex/domain/components/component.hpp"
#include "orvex/domain/components/conductor_labels.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/domain/document/resolution.hpp"
#include "orvex/domain/generation/generated_geometry.hpp"
#include "orvex/domain/values/error.hpp"
#include "orvex/domain/values/geometry.hpp"
#include "orvex/domain/values/object_id.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace orvex::domain {

// ---------------------------------------------------------------------------
// Names shared by the generators and the attachment mapping below (the
// conductor labels are in conductor_labels.hpp): a label or attachment name
// that differed between the two would silently disconnect junctions.

inline constexpr std::string_view STRAIGHT_WIRE_START_NAME = "Start";
inline constexpr std::string_view STRAIGHT_WIRE_END_NAME = "End";
inline constexpr std::string_view VERTICAL_BASE_NAME = "Base";
inline constexpr std::string_view VERTICAL_TOP_NAME = "Top";
inline constexpr std::string_view DIPOLE_CENTER_NAME = "Center";
inline constexpr std::string_view DIPOLE_LEFT_END_NAME = "LeftEnd";
inline constexpr std::string_view DIPOLE_RIGHT_END_NAME = "RightEnd";

// The name of the node that an Electrical Junction group shares.
inline constexpr std::string_view JUNCTION_REUSE_KEY_NAME = "Junction";

// Two junction member locations closer than this (normalized) are one place.
inline constexpr double JUNCTION_LOCATION_TOLERANCE = 1e-12;
// Stations closer than this along a conductor (metres) become one node.
inline constexpr double STATION_MERGE_DISTANCE_M = 1e-9;

// ---------------------------------------------------------------------------
// Conductor locations: where an attachment lies on the generated conductors.

// A point on a generated conductor: its owner component, its label and the
// normalized position (0 at the start, 1 at the end).
struct ConductorLocation {
    std::string label;
    ObjectId owner_id;
    double position = 0.0;
    friend bool operator==(const ConductorLocation&, const ConductorLocation&) = default;
};

// Checks nothing.
[[nodiscard]] ConductorLocation make_conductor_location(ObjectId owner_id, std::string_view label, double position);

// Every conductor location of the attachment, in generator order; empty when
// the target is missing or has no conductor end of that name. Disabled
// components answer like enabled ones.
[[nodiscard]] std::vector<ConductorLocation> attachment_conductor_locations(const AntennaDocument& document,
                                                                            const SemanticAttachment& attachment);
[[nodiscard]] std::vector<ConductorLocation> attachment_conductor_locations(const ComponentIndex& components,
                                                                            const SemanticAttachment& attachment);

// ---------------------------------------------------------------------------
// Lookup by (component, conductor label or attachment name), so that emitting
// a conductor touches only what is attached to it, never the whole document.

struct ConductorKeyView {
    ObjectId owner_id;
    std::string_view label;
};

struct ConductorKey {
    ObjectId owner_id;
    std::string label;
    operator ConductorKeyView() const noexcept { return ConductorKeyView{owner_id, label}; }
};

struct ConductorKeyHash {
    using is_transparent = void;
    [[nodiscard]] std::size_t operator()(const ConductorKeyView& key) const noexcept;
};

struct ConductorKeyEqual {
    using is_transparent = void;
    [[nodiscard]] bool operator()(const ConductorKeyView& a, const ConductorKeyView& b) const noexcept {
        return a.owner_id == b.owner_id && a.label == b.label;
    }
};

template <class T>
using ConductorKeyMap = std::unordered_map<ConductorKey, T, ConductorKeyHash, ConductorKeyEqual>;
using ConductorKeySet = std::unordered_set<ConductorKey, ConductorKeyHash, ConductorKeyEqual>;

// ---------------------------------------------------------------------------
// Junction groups: junctions that share a member location form one group,
// whose members all end in one node keyed by the group's smallest junction ID.

class JunctionGroups {
public:
    // In document order.
    [[nodiscard]] const std::vector<ObjectId>& junction_ids() const noexcept { return junction_ids_; }
    // Per junction, the locations of all its members in member order.
    [[nodiscard]] const std::vector<std::vector<ConductorLocation>>& member_locations() const noexcept {
        return member_locations_;
    }
    // A union-find forest over the junction indices.
    [[nodiscard]] const std::vector<std::size_t>& parents() const noexcept { return parents_; }
    [[nodiscard]] std::size_t root_of(std::size_t junction) const noexcept;
    // The smallest junction ID of the junction's group.
    [[nodiscard]] const ObjectId& group_owner(std::size_t junction) const noexcept { return group_owners_[junction]; }
    // The first junction, in document order, with a member location on the
    // conductor within `tolerance` of `position`.
    [[nodiscard]] std::optional<std::size_t> junction_at(const ObjectId& owner_id, std::string_view label,
                                                         double position, double tolerance) const;

private:
    struct LocatedJunction {
        double position;
        std::size_t junction;
    };

    std::vector<ObjectId> junction_ids_;
    std::vector<std::vector<ConductorLocation>> member_locations_;
    std::vector<std::size_t> parents_;
    std::vector<ObjectId> group_owners_;
    // Per conductor, ascending by position.
    ConductorKeyMap<std::vector<LocatedJunction>> by_conductor_;

    friend JunctionGroups prepare_junction_groups(const ComponentIndex&);
};

// Once per generation run, before any component is emitted.
[[nodiscard]] JunctionGroups prepare_junction_groups(const AntennaDocument& document);
[[nodiscard]] JunctionGroups prepare_junction_groups(const ComponentIndex& components);

// The targets of every Feed Point (disabled ones too), Lumped Load and
// junction member, by the component they name.
class ConductorAttachments {
public:
    explicit ConductorAttachments(const AntennaDocument& document);

    // Some Named target names this attachment point of the component.
    [[nodiscard]] bool names(const ObjectId& owner_id, std::string_view attachment_name) const;
    // Positions of the NormalizedConductor targets on one conductor.
    [[nodiscard]] std::span<const double> positions_on(const ObjectId& owner_id, std::string_view label) const;

private:
    ConductorKeySet named_;
    ConductorKeyMap<std::vector<double>> normalized_;
};

struct ConductorRequest;

// Everything emit_conductor reads besides the builder, prepared once per run.
// Refers to the document: keep it alive and unchanged while this is used.
class GenerationContext {
public:
    explicit GenerationContext(const AntennaDocument& document);
    explicit GenerationContext(AntennaDocument&&) = delete;

    [[nodiscard]] const AntennaDocument& document() const noexcept { return components_.document(); }
    [[nodiscard]] const ComponentIndex& components() const noexcept { return components_; }
    [[nodiscard]] const JunctionGroups& junction_groups() const noexcept { return junction_groups_; }
    [[nodiscard]] const ConductorAttachments& attachments() const noexcept { return attachments_; }

    // A key that conductors of different components carry (a radial system's
    // parent point) names one node, and whether that node joins a junction
    // group must not depend on which component is emitted first. So, before
    // emitting, each conductor carrying such a key is shown here as its
    // generator describes it: the first junction that one of its stations
    // carrying `key` lies at becomes the key's junction, and emit_conductor
    // puts every station carrying the key that lies at no junction of its
    // own into that junction's group. A request that cannot be planned
    // teaches nothing; emitting it reports the failure in its turn.
    void share_key_junction(const GeneratedReuseKey& key, ConductorRequest request);
    // The junction index taught for the key, if any.
    [[nodiscard]] std::optional<std::size_t> shared_key_junction(const GeneratedReuseKey& key) const;

private:
    ComponentIndex components_;
    JunctionGroups junction_groups_;
    ConductorAttachments attachments_;
    // Looked up only, never iterated.
    std::unordered_map<GeneratedReuseKey, std::size_t> shared_key_junctions_;
};

// ---------------------------------------------------------------------------
// Emitting one straight conductor.

struct ExtraStation {
    double position = 0.0;
    GeneratedReuseKey key;
};

// One straight conductor as a generator describes it. The owner is the
// component (source ID of everything emitted); the label names the
// conductor in every source and is what normalized attachments compare with.
struct ConductorRequest {
    ObjectId owner_id;
    ObjectId material_id;
    std::string label;
    Point3 start;
    Point3 end;
    std::optional<std::string> start_name;
    std::optional<std::string> end_name;
    // Replaces the key the start name would give (a radial's parent point).
    std::optional<GeneratedReuseKey> start_key;
    double diameter = 0.0;  // metres
    std::vector<ExtraStation> extra_stations;
};

// One conductor of a component, the way every generator asks for it: owner
// and material always come from the component itself.
[[nodiscard]] ConductorRequest component_conductor(const SemanticComponent& component, std::string label,
                                                   const Point3& start, const Point3& end,
                                                   std::optional<std::string_view> start_name,
                                                   std::optional<std::string_view> end_name, double diameter,
                                                   std::optional<GeneratedReuseKey> start_key = std::nullopt,
                                                   std::vector<ExtraStation> extra_stations = {});

// A station after merging and the node it got.
struct EmittedStation {
    double position = 0.0;
    std::uint32_t node = 0;
    friend bool operator==(const EmittedStation&, const EmittedStation&) = default;
};

// Cuts the conductor at its ends, its extra stations and everything attached
// to it, gives each station one node (shared through reuse keys and junction
// groups; a station at no junction whose key was taught a junction joins
// that junction's group) and joins consecutive nodes with wires. Returns the
// stations in ascending position, the start first. The builder is not rolled back on
// failure: the run is over then.
Result<std::vector<EmittedStation>> emit_conductor(GeometryBuilder& builder, const GenerationContext& context,
                                                   ConductorRequest request);

}  // namespace orvex::domain
