#pragma once

#include "orvex/app/project/snapped_point.hpp"
#include "orvex/app/viewport/viewport_camera.hpp"
#include "orvex/app/viewport/viewport_handles.hpp"
#include "orvex/app/viewport/viewport_picking.hpp"
#include "orvex/app/viewport/viewport_scene.hpp"
#include "orvex/app/viewport/viewport_snapping.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/domain/values/object_id.hpp"
#include "orvex/editor/shell/editor_app.hpp"
#include "viewport/viewport_painter.hpp"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orvex::editor {

// The projected lines and markers, the selection's decorations and the
// Dipole handles; positions in workspace pixels.
void draw_scene(WorkspacePainter& painter, const app::ProjectedScene& projected,
                const std::optional<domain::ObjectId>& hovered, const std::optional<app::ScreenPoint>& move_anchor,
                const std::optional<domain::ObjectId>& selected, std::span<const app::ScreenHandle> dipole_handles);

// Where a dragged Feed Point would land, with its percent label.
void draw_feed_point_preview(WorkspacePainter& painter, app::ScreenPoint point,
                             const std::optional<std::string>& label);

// The live preview of a tool point or a dragged handle at the move.
void draw_interaction_preview(WorkspacePainter& painter, const app::ViewportCamera& camera, double width,
                              double height, app::ViewportInteraction interaction,
                              const std::optional<app::SnappedPoint>& pending_point, const app::SnappedPoint& move,
                              const app::ViewportScene& scene, const domain::AntennaDocument& document,
                              const std::optional<domain::ObjectId>& selected, char separator, UiLanguage language);

void draw_measurement_overlay(WorkspacePainter& painter, const app::ViewportCamera& camera, double width,
                              double height, const app::Measurement& measurement, char separator);

// Screen directions of the X, Y and Z axes.
using TripodDirections = std::array<ImVec2, 3>;

// Origin in screen pixels; arms of `arm` pixels.
void draw_axis_tripod(WorkspacePainter& painter, ImVec2 origin, const TripodDirections& directions, float arm);

// The label of a snapped point, English only; empty for an unsnapped one.
[[nodiscard]] std::string_view snap_kind_label(std::uint8_t snap_kind) noexcept;

}  // namespace orvex::editor
