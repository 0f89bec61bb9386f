#pragma once

#include "orvex/app/project/dipole_handles.hpp"
#include "orvex/app/viewport/viewport_camera.hpp"
#include "orvex/app/viewport/viewport_scene.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/domain/values/error.hpp"
#include "orvex/domain/values/object_id.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace orvex::app {

// ---------------------------------------------------------------------------
// One view of the scene projected onto the workspace, and picking in it.
// ---------------------------------------------------------------------------

// The pointer's reach for a click, in pixels (inclusive).
inline constexpr double PICK_TOLERANCE_PX = 8.0;

struct ScreenPoint {
    double x = 0.0;
    double y = 0.0;
    friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

struct ProjectedLine {
    ScreenPoint start;
    ScreenPoint end;
    domain::ObjectId owner;
    double depth = 0.0;  // the nearer end's depth
    ViewportLineKind kind = ViewportLineKind::DesignWire;
    bool highlighted = false;
    friend bool operator==(const ProjectedLine&, const ProjectedLine&) = default;
};

struct ProjectedMarker {
    ScreenPoint point;
    domain::ObjectId id;
    double depth = 0.0;
    ViewportMarkerKind kind = ViewportMarkerKind::FeedPoint;
    bool highlighted = false;
    friend bool operator==(const ProjectedMarker&, const ProjectedMarker&) = default;
};

struct ProjectedScene {
    std::vector<ProjectedLine> lines;  // far to near: paint in list order
    std::vector<ProjectedMarker> markers;  // scene order
};

// Stored as one byte: the line kinds, then the marker kinds plus 2.
enum class PickKind : std::uint8_t {
    DesignWire = 0,
    SolverSegment = 1,
    FeedPoint = 2,
    LumpedLoad = 3,
    ElectricalJunction = 4,
    Nothing = 5,
};

struct PickHit {
    std::optional<domain::ObjectId> id;  // empty exactly when kind is Nothing
    double distance = 0.0;  // pixels from the pick point
    double depth = 0.0;
    PickKind kind = PickKind::Nothing;
    friend bool operator==(const PickHit&, const PickHit&) = default;
};

// Lines with an end behind the eye (perspective) are left out whole, never
// clipped; markers behind the eye are left out too.
[[nodiscard]] domain::Result<ProjectedScene> project_viewport_scene(const ViewportScene& scene,
                                                                   const ViewportCamera& camera, double width,
                                                                   double height, ViewportView view,
                                                                   const std::optional<domain::ObjectId>& selected);

// The element under a screen point within the tolerance: point objects before
// design wires before solver segments, then the nearest on screen, then the
// nearest in depth, then the smaller identity.
[[nodiscard]] domain::Result<PickHit> pick_viewport_element(const ProjectedScene& projected, double x, double y,
                                                           double tolerance);

// A click's pick with the fixed tolerance; never fails.
[[nodiscard]] PickHit pick_at_pointer(const ProjectedScene& projected, double x, double y);

struct ScreenHandle {
    double x = 0.0;
    double y = 0.0;
    DipoleHandle handle = DipoleHandle::LeftEnd;
    friend bool operator==(const ScreenHandle&, const ScreenHandle&) = default;
};

// The selected Dipole's handles on screen, in handle order; a handle behind
// the eye is left out.
[[nodiscard]] domain::Result<std::vector<ScreenHandle>> project_dipole_handles(const domain::AntennaDocument& document,
                                                                              const domain::ObjectId& component,
                                                                              const ViewportCamera& camera,
                                                                              double width, double height);

}  // namespace orvex::app
