#pragma once

#include "orvex/app/text/texts.hpp"
#include "orvex/app/viewport/orientation_cube.hpp"
#include "orvex/app/viewport/orientation_cube_model.hpp"
#include "orvex/domain/values/error.hpp"
#include "ui/viewport_painter.hpp"

namespace orvex::editor {

// Fills, outlines, face labels and the cube's own axis tripod.
domain::Status paint_orientation_cube(WorkspacePainter& painter, const app::CubeLayout& layout, app::CubeHit hit,
                                      bool tabs_active, bool dark, app::UiLanguage language);

}  // namespace orvex::editor
