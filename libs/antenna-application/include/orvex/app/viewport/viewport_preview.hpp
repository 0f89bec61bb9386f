#pragma once

#include "orvex/app/project/snapped_point.hpp"
#include "orvex/app/text/texts.hpp"
#include "orvex/app/viewport/feed_placement.hpp"
#include "orvex/app/viewport/viewport_camera.hpp"
#include "orvex/app/viewport/viewport_picking.hpp"
#include "orvex/app/viewport/viewport_scene.hpp"
#include "orvex/app/viewport/viewport_snapping.hpp"
#include "orvex/app/viewport/viewport_state.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/domain/values/error.hpp"
#include "orvex/domain/values/object_id.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvex::app {

// ---------------------------------------------------------------------------
// What the workspace paints over the scene, worked out in workspace pixels
// with its texts: the live previews of a drag or a tool point, the
// measurement line and the world axes. The panel only paints these.
// ---------------------------------------------------------------------------

// Where a dragged Feed Point would land, labelled with its place along the
// conductor ("12.50 %"); no label when the number cannot be written.
struct FeedPointPreview {
    ScreenPoint point;
    std::optional<std::string> label;
    friend bool operator==(const FeedPointPreview&, const FeedPointPreview&) = default;
};

[[nodiscard]] FeedPointPreview feed_point_preview(const FeedPlacement& placement, char separator,
                                                  UiLanguage language);

struct PreviewStroke {
    ScreenPoint from;
    ScreenPoint to;
    friend bool operator==(const PreviewStroke&, const PreviewStroke&) = default;
};

// A dragged Dipole handle: both arms as they would become, the handle's spot
// and the new included angle or total length.
struct DipolePreview {
    ScreenPoint center;
    ScreenPoint left_end;
    ScreenPoint right_end;
    ScreenPoint handle;
    std::optional<std::string> label;
    friend bool operator==(const DipolePreview&, const DipolePreview&) = default;
};

// The preview of where the pointer puts the held handle or the tool's point.
// A Dipole handle shows only its own shape; everything else shows the stroke
// from its fixed point (when it has one and both ends are in sight) and a
// ring at the move, labelled with what it snapped to.
struct InteractionPreview {
    std::optional<PreviewStroke> stroke;
    std::optional<DipolePreview> dipole;
    std::optional<ScreenPoint> ring;
    std::string_view snap_label;  // empty for a point that did not snap
    friend bool operator==(const InteractionPreview&, const InteractionPreview&) = default;
};

// For the move that validate_handle_move gave under the state's camera.
[[nodiscard]] InteractionPreview interaction_preview(const ViewportUiState& state, double width, double height,
                                                     const SnappedPoint& move, const ViewportScene& scene,
                                                     const domain::AntennaDocument& document,
                                                     const std::optional<domain::ObjectId>& selected,
                                                     char separator, UiLanguage language);

// The label of a snapped point's kind; none for an unsnapped one.
[[nodiscard]] std::optional<TextId> snap_kind_label(std::uint8_t snap_kind) noexcept;

// The measured line and its length in metres at its end.
struct MeasurementOverlay {
    ScreenPoint start;
    ScreenPoint end;
    std::string label;
    friend bool operator==(const MeasurementOverlay&, const MeasurementOverlay&) = default;
};

// None when either end is out of sight.
[[nodiscard]] std::optional<MeasurementOverlay> measurement_overlay(const ViewportCamera& camera, double width,
                                                                    double height, const Measurement& measurement,
                                                                    char separator, UiLanguage language);

// The world origin and the screen directions of the X, Y and Z axes there.
struct WorldAxes {
    ScreenPoint origin;
    std::array<ProjectedDirection, 3> directions;
};

// None when the origin lies behind the eye or outside the workspace (edges
// included), or an axis has no screen direction there.
[[nodiscard]] domain::Result<std::optional<WorldAxes>> world_axes(const ViewportCamera& camera, double width,
                                                                  double height);

}  // namespace orvex::app
