#pragma once

#include "orvex/app/viewport/viewport_camera.hpp"
#include "orvex/domain/components/attachment.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/domain/generation/generation.hpp"
#include "orvex/domain/values/error.hpp"
#include "orvex/domain/values/geometry.hpp"
#include "orvex/domain/values/object_id.hpp"
#include "orvex/solver/contract/model.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvex::app {

// ---------------------------------------------------------------------------
// The viewport scene: the design and solver line sets, the point objects and
// the attachments at the design wires' ends of one document revision. Built
// each time it is needed and dropped; projection, picking, snapping, handles
// and the scene table all read it.
// ---------------------------------------------------------------------------

// Design and solver lines together; bounds every per-frame cost.
inline constexpr std::uint64_t VIEWPORT_LINE_BUDGET = 120'000;

// Stored as one byte.
enum class ViewportLineKind : std::uint8_t { DesignWire = 0, SolverSegment = 1 };

// "DesignWire" or "SolverSegment".
[[nodiscard]] std::string_view viewport_line_kind_text(ViewportLineKind kind) noexcept;

struct ViewportLine {
    std::string source_label;
    std::optional<std::uint32_t> solver_ordinal;  // solver lines only
    domain::Point3 start;
    domain::Point3 end;
    domain::ObjectId owner;  // the generating component
    // Where the ends lie along the owner's conductor, 0..1; solver lines 0 and 1.
    double start_position = 0.0;
    double end_position = 1.0;
    ViewportLineKind kind = ViewportLineKind::DesignWire;
    friend bool operator==(const ViewportLine&, const ViewportLine&) = default;
};

// Stored as one byte.
enum class ViewportMarkerKind : std::uint8_t { FeedPoint = 0, LumpedLoad = 1, ElectricalJunction = 2 };

struct ViewportMarker {
    std::string name;
    domain::Point3 position;
    domain::ObjectId id;
    ViewportMarkerKind kind = ViewportMarkerKind::FeedPoint;
    friend bool operator==(const ViewportMarker&, const ViewportMarker&) = default;
};

// A semantic attachment found at a design wire's end, where the user can snap.
struct EndpointAttachment {
    domain::SemanticAttachment attachment;
    domain::Point3 position;
    domain::ObjectId owner;
    friend bool operator==(const EndpointAttachment&, const EndpointAttachment&) = default;
};

struct ViewportScene {
    std::vector<ViewportLine> design_lines;  // generated-wire order, visible components only
    std::vector<ViewportLine> solver_lines;  // Solver Model segment order
    std::vector<ViewportMarker> markers;     // Feed Points, Lumped Loads, Electrical Junctions
    std::vector<EndpointAttachment> endpoints;  // distinct, first appearance first
    std::uint64_t revision = 0;
};

// Which line set the workspace shows.
enum class ViewportView : std::uint8_t { Design = 0, Solver = 1 };

[[nodiscard]] const std::vector<ViewportLine>& view_lines(const ViewportScene& scene, ViewportView view) noexcept;

// The scene of one document revision and its generated geometry, with the
// lines of the published Solver Model when there is one (may be null).
[[nodiscard]] domain::Result<ViewportScene> build_viewport_lines(const domain::AntennaDocument& document,
                                                                const domain::GeneratedGeometry& geometry,
                                                                const solver::SolverModel* solver_model);

// The box around one view's line ends and every marker; with a selection,
// around the selected object's lines and marker only.
[[nodiscard]] domain::Result<SceneBounds> bounds_of_points(const ViewportScene& scene, ViewportView view,
                                                           const std::optional<domain::ObjectId>& selected);

// The mean of a component's corners and free ends in the design view: points
// where its wires meet at an angle or end, not the joints of a straight run.
[[nodiscard]] domain::Result<domain::Point3> component_centroid(const ViewportScene& scene,
                                                                const domain::ObjectId& component);

// The exact scene table: a tab-separated header line and one row per line,
// coordinates with 17 decimals and always a point as separator.
[[nodiscard]] std::string format_scene_table(const ViewportScene& scene, ViewportView view,
                                             const std::optional<domain::ObjectId>& selected);

}  // namespace orvex::app
