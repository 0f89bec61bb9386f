#pragma once

#include "orvex/app/viewport_camera.hpp"

namespace orvex::app::detail {

// The camera's basis and eye, worked out once for a run of projections that
// all use one camera (a whole scene per frame). Projecting with it gives the
// same numbers as project_world_point.
struct CameraFrame {
    CameraBasis basis;
    domain::Point3 eye;
};

[[nodiscard]] domain::Result<CameraFrame> camera_frame(const ViewportCamera& camera);

[[nodiscard]] domain::Result<std::optional<ProjectedPoint>> project_with_frame(const ViewportCamera& camera,
                                                                              const CameraFrame& frame,
                                                                              const domain::Point3& point,
                                                                              double width, double height);

}  // namespace orvex::app::detail
