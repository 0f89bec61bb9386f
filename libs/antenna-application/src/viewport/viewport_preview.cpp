/*
 * Builds the transient overlays drawn while the user drags or points in the viewport: a dipole
 * drag preview, a stroke from a fixed point to the snapped cursor, a snap ring with its label, a
 * feed point percentage, a measurement line and the on-screen world axes. Each world point goes
 * through on_screen, which treats projection errors and unprojectable points alike as absent.
 * Whenever a point an overlay needs is absent, that overlay is dropped or left empty.
 * interaction_preview chooses between the dipole path and the stroke path from the handle held in
 * the UI state.
 */
#include "orvex/app/viewport/viewport_preview.hpp"

#include "orvex/app/project/dipole_handles.hpp"
#include "orvex/app/text/number_text.hpp"
#include "orvex/domain/values/geometry.hpp"

#include <algorithm>
#include <variant>

namespace orvex::app {

namespace {

using domain::Point3;

// A point in sight; projection errors and points behind the eye are none.
std::optional<ScreenPoint> on_screen(const ViewportCamera& camera, const Point3& point, double width,
                                     double height) {
    auto projected = project_world_point(camera, point, width, height);
    if (!projected || !*projected) return std::nullopt;
    return ScreenPoint{(*projected)->x, (*projected)->y};
}

std::optional<PreviewStroke> stroke(const ViewportCamera& camera, double width, double height, const Point3& from,
                                    const Point3& to) {
    const auto a = on_screen(camera, from, width, height);
    const auto b = on_screen(camera, to, width, height);
    // Both ends must be visible; a half-visible stroke is not drawn.
    if (!a || !b) return std::nullopt;
    return PreviewStroke{*a, *b};
}

std::optional<DipolePreview> dipole_preview(const ViewportCamera& camera, double width, double height,
                                            DipoleHandle handle, const SnappedPoint& move,
                                            const domain::AntennaDocument& document,
                                            const domain::ObjectId& selected, char separator, UiLanguage language) {
    // The drag is computed on the document with the handle moved to the snapped point; a failed
    // drag gives no preview.
    auto drag = drag_dipole_handle(document, selected, handle, move.point);
    if (!drag) return std::nullopt;
    const auto center = on_screen(camera, drag->center, width, height);
    const auto left = on_screen(camera, drag->left_end, width, height);
    const auto right = on_screen(camera, drag->right_end, width, height);
    const auto spot = on_screen(camera, drag->handle_position, width, height);
    // All four points must project, otherwise no partial preview is shown.
    if (!center || !left || !right || !spot) return std::nullopt;
    DipolePreview preview{*center, *left, *right, *spot, std::nullopt};
    // The included-angle handle shows degrees, and the label stays empty if formatting fails.
    // Every other handle shows the total length in metres as given by length_label_or_unavailable.
    if (handle == DipoleHandle::IncludedAngle) {
        auto degrees = format_rounded_value_for_locale(domain::angle_to_degrees(drag->included_angle), separator);
        if (degrees) preview.label = text(TextId::DipoleIncludedAngleLabel, language, {*degrees});
    } else {
        preview.label = text(TextId::DipoleTotalLengthLabel, language,
                             {length_label_or_unavailable(drag->total_length.meters(), separator)});
    }
    return preview;
}

// The fixed point a held handle or a tool point is dragged away from.
std::optional<Point3> fixed_point(const ViewportUiState& state, std::optional<ViewportHandle> handle,
                                  const ViewportScene& scene, const std::optional<domain::ObjectId>& selected) {
    // Without a held handle, only AddWire and Measure draw a stroke, and only once their first
    // point is pending.
    if (!handle) {
        const bool two_point_tool = state.tool == ViewportTool::AddWire || state.tool == ViewportTool::Measure;
        if (two_point_tool && state.pending_point) return state.pending_point->point;
        return std::nullopt;
    }
    if (!selected) return std::nullopt;
    // Moving the whole component pulls from its centroid, and a centroid error means no stroke.
    if (*handle == ViewportHandle::MoveAnchor) {
        auto centroid = component_centroid(scene, *selected);
        if (!centroid) return std::nullopt;
        return *centroid;
    }
    // Wire handles use the first design line owned by the selection: WireStart takes its start,
    // and any other handle takes its end.
    const auto line = std::find_if(scene.design_lines.begin(), scene.design_lines.end(),
                                   [&](const ViewportLine& l) { return l.owner == *selected; });
    if (line == scene.design_lines.end()) return std::nullopt;
    return *handle == ViewportHandle::WireStart ? line->start : line->end;
}

}  // namespace

FeedPointPreview feed_point_preview(const FeedPlacement& placement, char separator, UiLanguage language) {
    // A label is set only for attachments at a normalized conductor location; named attachments
    // keep the point with no label.
    FeedPointPreview preview{placement.screen_point, std::nullopt};
    const auto* location = std::get_if<domain::NormalizedConductorLocation>(&placement.attachment.location);
    if (location == nullptr) return preview;
    // The position is a fraction, so 0.25 becomes 25 before locale formatting with the given
    // separator.
    auto percent = format_rounded_value_for_locale(location->normalized_position * 100.0, separator);
    if (percent) preview.label = text(TextId::FeedPointPercentLabel, language, {*percent});
    return preview;
}

InteractionPreview interaction_preview(const ViewportUiState& state, double width, double height,
                                       const SnappedPoint& move, const ViewportScene& scene,
                                       const domain::AntennaDocument& document,
                                       const std::optional<domain::ObjectId>& selected, char separator,
                                       UiLanguage language) {
    const ViewportCamera& camera = state.camera;
    InteractionPreview preview;
    const std::optional<ViewportHandle> handle = held_handle(state);
    // Dipole handles take over the whole preview and return early, so no stroke, ring or snap
    // label is added. Without a selection, the dipole preview stays empty.
    if (const std::optional<DipoleHandle> dipole = handle ? dipole_handle_of(*handle) : std::nullopt) {
        if (selected)
            preview.dipole =
                dipole_preview(camera, width, height, *dipole, move, document, *selected, separator, language);
        return preview;
    }
    // The stroke runs from the fixed point to the snapped cursor position.
    if (const std::optional<Point3> from = fixed_point(state, handle, scene, selected))
        preview.stroke = stroke(camera, width, height, *from, move.point);
    preview.ring = on_screen(camera, move.point, width, height);
    // A snap label is shown only together with a visible ring.
    if (preview.ring) {
        if (const std::optional<TextId> label = snap_kind_label(move.snap_kind))
            preview.snap_label = text(*label, language);
    }
    return preview;
}

std::optional<TextId> snap_kind_label(std::uint8_t snap_kind) noexcept {
    // The raw byte is cast to SnapKind; None and any value outside the listed kinds get no label.
    switch (static_cast<SnapKind>(snap_kind)) {
        case SnapKind::Attachment: return TextId::SnapAttachmentLabel;
        case SnapKind::Origin: return TextId::SnapOriginLabel;
        case SnapKind::XAxis: return TextId::SnapAxisXLabel;
        case SnapKind::YAxis: return TextId::SnapAxisYLabel;
        case SnapKind::ZAxis: return TextId::SnapAxisZLabel;
        case SnapKind::Grid: return TextId::SnapGridLabel;
        case SnapKind::GroundPlane: return TextId::SnapGroundLabel;
        case SnapKind::None: break;
    }
    return std::nullopt;
}

std::optional<MeasurementOverlay> measurement_overlay(const ViewportCamera& camera, double width, double height,
                                                      const Measurement& measurement, char separator,
                                                      UiLanguage language) {
    const auto start = on_screen(camera, measurement.start, width, height);
    const auto end = on_screen(camera, measurement.end, width, height);
    // Both ends must be on screen, and the label text is the measured distance.
    if (!start || !end) return std::nullopt;
    return MeasurementOverlay{*start, *end,
                              text(TextId::LengthInMetres, language,
                                   {length_label_or_unavailable(measurement.distance, separator)})};
}

// Projection errors propagate as failures. An unprojectable or off-screen origin, or an
// unprojectable axis, gives an empty optional instead.
domain::Result<std::optional<WorldAxes>> world_axes(const ViewportCamera& camera, double width, double height) {
    const Point3 origin{};
    const std::optional<ProjectedPoint> o = ORVEX_TRY(project_world_point(camera, origin, width, height));
    if (!o) return std::optional<WorldAxes>{};
    // The origin must lie inside the viewport, edges included; for example, width 800 accepts x =
    // 800 but not x = 800.5.
    if (!(o->x >= 0.0 && o->x <= width && o->y >= 0.0 && o->y <= height)) return std::optional<WorldAxes>{};
    WorldAxes axes{ScreenPoint{o->x, o->y}, {}};
    // Unit vectors along x, y and z, in that order, fill directions[0], [1] and [2].
    const domain::Vector3 units[3] = {domain::new_vector3(1, 0, 0).value(), domain::new_vector3(0, 1, 0).value(),
                                      domain::new_vector3(0, 0, 1).value()};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::optional<ProjectedDirection> direction =
            ORVEX_TRY(project_direction_at_point(camera, origin, units[i], width, height));
        if (!direction) return std::optional<WorldAxes>{};
        axes.directions[i] = *direction;
    }
    return std::optional<WorldAxes>{axes};
}

}  // namespace orvex::app
