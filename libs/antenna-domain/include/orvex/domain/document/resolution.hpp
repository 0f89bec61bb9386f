#pragma once

#include "orvex/domain/components/attachment.hpp"
#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/components/electrical.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/domain/values/error.hpp"
#include "orvex/domain/values/geometry.hpp"

#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace orvex::domain {

// Junction members may lie this far apart (metres) and still be one node.
inline constexpr double JUNCTION_COINCIDENCE_TOLERANCE = 1e-9;

// The one name a Radial System answers through its document.
inline constexpr std::string_view RADIAL_CENTER_ATTACHMENT = "Center";

// "Radial parent attachment target was not found" (AttachmentTargetNotFound).
[[nodiscard]] DomainError make_radial_parent_missing_error();
// "Radial-to-radial parenting is not supported" (InvalidComponentReference).
// Resolution refuses such a parent too, so a chain of radials (or a cycle)
// never recurses.
[[nodiscard]] DomainError make_radial_to_radial_parent_error();

// The components of one document by ID, the first in list order winning, so
// that many resolutions in a row (a whole document validation) do not rescan
// the list each time. Refers to the document: keep the document alive and
// unchanged while the index is used.
class ComponentIndex {
public:
    explicit ComponentIndex(const AntennaDocument& document);
    // An index of a temporary document would dangle at once.
    explicit ComponentIndex(AntennaDocument&&) = delete;

    [[nodiscard]] const AntennaDocument& document() const noexcept { return *document_; }
    [[nodiscard]] const SemanticComponent* find(const ObjectId& id) const noexcept;
    // The document's own list entry, for callers that share the component.
    [[nodiscard]] const ComponentPtr* find_entry(const ObjectId& id) const noexcept;

private:
    const AntennaDocument* document_;
    std::unordered_map<ObjectId, const ComponentPtr*> by_id_;
};

// A named point of a component, within its document; a Radial System answers
// "Center" through its parent or its placement origin.
Result<Point3> resolve_named_attachment(const AntennaDocument& document, const NamedAttachmentReference& reference);
Result<Point3> resolve_named_attachment(const ComponentIndex& index, const NamedAttachmentReference& reference);

// A named point or a position along one labelled conductor, in the world.
Result<Point3> resolve_attachment_position(const AntennaDocument& document, const SemanticAttachment& attachment);
Result<Point3> resolve_attachment_position(const ComponentIndex& index, const SemanticAttachment& attachment);

// The point of the first member, once every member lies within 1 nm of it.
Result<Point3> resolve_junction_position(const AntennaDocument& document, const ElectricalJunction& junction);
Result<Point3> resolve_junction_position(const ComponentIndex& index, const ElectricalJunction& junction);

// The coincidence rule alone, for members already resolved in member order:
// each is compared with the first (never with its neighbour, so the tolerance
// does not accumulate); the first point is the result.
Result<Point3> coincident_junction_point(std::span<const Point3> member_points);

// (world Center, world tip) of radial `index`; the Center comes from the
// document when the Radial System hangs from a parent.
Result<std::pair<Point3, Point3>> radial_wire_endpoints(const RadialSystemComponent& radial,
                                                        std::uint32_t radial_index, const AntennaDocument& document);
Result<std::pair<Point3, Point3>> radial_wire_endpoints(const RadialSystemComponent& radial,
                                                        std::uint32_t radial_index, const ComponentIndex& components);

}  // namespace orvex::domain
