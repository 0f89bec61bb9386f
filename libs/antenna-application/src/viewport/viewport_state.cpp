/*
 * Small helpers over ViewportUiState that reset an interaction, report which handle is held, and
 * convert between the viewport handle enum and the dipole handle enum.
 */
#include "orvex/app/viewport/viewport_state.hpp"

namespace orvex::app {

// Returns to Select and drops both the pending point and any drag; all other state is left as it
// is.
void cancel_viewport_interaction(ViewportUiState& state) noexcept {
    state.tool = ViewportTool::Select;
    state.pending_point.reset();
    state.drag.reset();
}

// A handle drag names its own handle. Without one, the MoveComponent tool alone counts as holding
// MoveAnchor, even before any drag starts. Drags of other kinds fall through to the tool check.
std::optional<ViewportHandle> held_handle(const ViewportUiState& state) noexcept {
    if (state.drag) {
        if (const auto* handle = std::get_if<HandleDrag>(&*state.drag)) return handle->handle;
    }
    if (state.tool == ViewportTool::MoveComponent) return ViewportHandle::MoveAnchor;
    return std::nullopt;
}

// Only the three dipole handles map; the move and wire handles give nullopt.
std::optional<DipoleHandle> dipole_handle_of(ViewportHandle handle) noexcept {
    switch (handle) {
        case ViewportHandle::DipoleLeftEnd: return DipoleHandle::LeftEnd;
        case ViewportHandle::DipoleRightEnd: return DipoleHandle::RightEnd;
        case ViewportHandle::DipoleIncludedAngle: return DipoleHandle::IncludedAngle;
        case ViewportHandle::MoveAnchor:
        case ViewportHandle::WireStart:
        case ViewportHandle::WireEnd: break;
    }
    return std::nullopt;
}

// Inverse of dipole_handle_of on its three values; the trailing return is reached only for a value
// outside the named enumerators.
ViewportHandle viewport_handle_of(DipoleHandle handle) noexcept {
    switch (handle) {
        case DipoleHandle::LeftEnd: return ViewportHandle::DipoleLeftEnd;
        case DipoleHandle::RightEnd: return ViewportHandle::DipoleRightEnd;
        case DipoleHandle::IncludedAngle: return ViewportHandle::DipoleIncludedAngle;
    }
    return ViewportHandle::DipoleLeftEnd;
}

}  // namespace orvex::app
