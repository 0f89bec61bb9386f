#pragma once

#include "orvex/app/project/snapped_point.hpp"
#include "orvex/app/viewport/viewport_camera.hpp"
#include "orvex/app/viewport/viewport_handles.hpp"
#include "orvex/app/viewport/viewport_snapping.hpp"
#include "orvex/domain/values/object_id.hpp"

#include <cstdint>
#include <optional>

namespace orvex::editor {

// The workspace's state and its tool byte live with the headless handle logic
// so that the grab, move and commit rules are tested without a window.
using app::cancel_viewport_interaction;
using app::ViewportInteraction;
using app::ViewportUiState;

}  // namespace orvex::editor
