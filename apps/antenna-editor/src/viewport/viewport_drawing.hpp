#pragma once

#include "orvex/app/text/texts.hpp"
#include "orvex/app/viewport/viewport_picking.hpp"
#include "orvex/app/viewport/viewport_preview.hpp"
#include "orvex/app/viewport/workspace_colours.hpp"
#include "orvex/domain/values/object_id.hpp"
#include "ui/viewport_painter.hpp"

#include <array>
#include <optional>
#include <span>

namespace orvex::editor {

// The projected lines and markers, the selection's decorations and the
// Dipole handles; positions in workspace pixels.
void draw_scene(WorkspacePainter& painter, const app::ProjectedScene& projected,
                const std::optional<domain::ObjectId>& hovered, const std::optional<app::ScreenPoint>& move_anchor,
                const std::optional<domain::ObjectId>& selected, std::span<const app::ScreenHandle> dipole_handles,
                const app::WorkspaceInk& ink, app::UiLanguage language);

// Where a dragged Feed Point would land, with its percent label.
void draw_feed_point_preview(WorkspacePainter& painter, const app::FeedPointPreview& preview,
                             const app::WorkspaceInk& ink);

// The live preview of a tool point or a dragged handle.
void draw_interaction_preview(WorkspacePainter& painter, const app::InteractionPreview& preview,
                              const app::WorkspaceInk& ink);

void draw_measurement_overlay(WorkspacePainter& painter, const app::MeasurementOverlay& overlay,
                              const app::WorkspaceInk& ink);

// Screen directions of the X, Y and Z axes.
using TripodDirections = std::array<ImVec2, 3>;

// Origin in screen pixels; arms of `arm` pixels.
void draw_axis_tripod(WorkspacePainter& painter, ImVec2 origin, const TripodDirections& directions, float arm,
                      const app::WorkspaceInk& ink, app::UiLanguage language);

}  // namespace orvex::editor
