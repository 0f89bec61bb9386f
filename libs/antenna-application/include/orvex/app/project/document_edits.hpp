#pragma once

#include "orvex/app/project/dipole_handles.hpp"
#include "orvex/app/project/snapped_point.hpp"
#include "orvex/app/project/template_antennas.hpp"
#include "orvex/domain/components/attachment.hpp"
#include "orvex/domain/components/electrical.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/domain/document/editing.hpp"
#include "orvex/domain/values/error.hpp"
#include "orvex/domain/values/geometry.hpp"
#include "orvex/domain/values/object_id.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace orvex::app {

// ---------------------------------------------------------------------------
// The document edits of the 3-D workspace's gestures and of the Add menu.
// Each call ends in at most one edit of the live document, so a gesture is
// one undo step; on failure the live document is untouched. Owner thread only.
// ---------------------------------------------------------------------------

inline constexpr double ADD_WIRE_DIAMETER_M = 0.002;

// Adds the template's components, then its Feed Points, as the one edit
// "Add antenna template".
[[nodiscard]] domain::Result<domain::EditOutcome> commit_antenna_template(domain::LiveDocument& live,
                                                                          const TemplateAntenna& antenna);

[[nodiscard]] domain::Result<domain::EditOutcome> move_feed_point(domain::LiveDocument& live,
                                                                  const domain::ObjectId& feed_point_id,
                                                                  domain::SemanticAttachment target);

[[nodiscard]] domain::Result<domain::EditOutcome> commit_dipole_handle_drag(domain::LiveDocument& live,
                                                                            const domain::ObjectId& component_id,
                                                                            DipoleHandle handle,
                                                                            const domain::Point3& target);

// Junctions that hold the moved end are removed whole; a snapped target
// joins the end to its attachment with a new "Endpoint Junction".
[[nodiscard]] domain::Result<domain::EditOutcome> move_wire_endpoint(domain::LiveDocument& live,
                                                                     const domain::ObjectId& wire_id,
                                                                     bool moving_start, SnappedPoint target);

[[nodiscard]] domain::Result<domain::EditOutcome> move_component(domain::LiveDocument& live,
                                                                 const domain::ObjectId& component_id,
                                                                 const domain::Vector3& displacement);

struct AddedStraightWire {
    domain::EditOutcome outcome;
    domain::ObjectId wire_id;
};

[[nodiscard]] domain::Result<AddedStraightWire> add_straight_wire(domain::LiveDocument& live,
                                                                  const SnappedPoint& start, const SnappedPoint& end,
                                                                  double diameter_m);

// Each junction with a member equal to the attachment, once, in document order.
[[nodiscard]] std::vector<domain::ObjectId> find_junctions_with_member(
    std::span<const domain::ElectricalJunction> junctions, const domain::SemanticAttachment& attachment);

}  // namespace orvex::app
