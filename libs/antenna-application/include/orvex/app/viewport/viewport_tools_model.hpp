#pragma once

#include "orvex/app/shell/selection.hpp"
#include "orvex/app/text/texts.hpp"
#include "orvex/app/viewport/viewport_state.hpp"
#include "orvex/domain/document/document.hpp"

#include <optional>
#include <vector>

namespace orvex::app {

// ---------------------------------------------------------------------------
// The tool strip under the workspace heading, and how the interface mode
// limits the tools.
// ---------------------------------------------------------------------------

// One selectable label of the strip, left to right.
struct ToolStripEntry {
    ViewportTool tool = ViewportTool::Select;
    TextId label = TextId::SelectTool;
    bool shown_selected = false;
    bool enabled = true;
    friend bool operator==(const ToolStripEntry&, const ToolStripEntry&) = default;
};

// The tool the strip shows as chosen: the tool itself, or Move while the move
// anchor is dragged; none while another handle is dragged.
[[nodiscard]] std::optional<ViewportTool> shown_tool(const ViewportUiState& state) noexcept;

// Select, Add Wire and Measure (where the mode offers them), Move (only
// while the selection is a component of the document). The strip ends with
// its Cancel button, which cancel_viewport_interaction serves.
[[nodiscard]] std::vector<ToolStripEntry> viewport_tool_strip(const ViewportUiState& state, bool workspace_tools,
                                                              const EditorSelection& selection,
                                                              const domain::AntennaDocument& document);

// A label of the strip was clicked. Choosing another tool than the one shown
// drops the half-finished Add Wire or Measure and the handle being dragged;
// true when it changed the tool.
bool choose_viewport_tool(ViewportUiState& state, ViewportTool tool) noexcept;

// Without the workspace tools of the mode there is neither Add Wire nor
// Measure nor a wire-end drag: such an interaction is canceled. Moves and
// Dipole handles stay.
void keep_to_interface_mode(ViewportUiState& state, bool workspace_tools) noexcept;

}  // namespace orvex::app
