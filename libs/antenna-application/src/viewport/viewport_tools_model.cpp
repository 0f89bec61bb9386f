/*
 * Builds the viewport tool strip and applies tool choices to ViewportUiState. shown_tool decides
 * which tool the strip highlights, and choose_viewport_tool uses it to ignore a repeat choice.
 * keep_to_interface_mode cancels any interaction that needs workspace tools once those are turned
 * off.
 */
#include "orvex/app/viewport/viewport_tools_model.hpp"

#include <variant>

namespace orvex::app {

namespace {

// True only if the selection names an object and that object is a component found in the document.
bool selects_document_component(const EditorSelection& selection, const domain::AntennaDocument& document) {
    const auto id = selection.object_id();
    return id && domain::find_component_by_id(document, *id) != nullptr;
}

bool drags_handle(const ViewportUiState& state) noexcept {
    return state.drag && std::holds_alternative<HandleDrag>(*state.drag);
}

}  // namespace

// During a handle drag the highlight follows the handle: MoveAnchor shows MoveComponent and any
// other handle shows no tool. Otherwise the current tool is shown.
std::optional<ViewportTool> shown_tool(const ViewportUiState& state) noexcept {
    if (!drags_handle(state)) return state.tool;
    if (std::get<HandleDrag>(*state.drag).handle == ViewportHandle::MoveAnchor) return ViewportTool::MoveComponent;
    return std::nullopt;
}

std::vector<ToolStripEntry> viewport_tool_strip(const ViewportUiState& state, bool workspace_tools,
                                                const EditorSelection& selection,
                                                const domain::AntennaDocument& document) {
    const std::optional<ViewportTool> shown = shown_tool(state);
    std::vector<ToolStripEntry> entries;
    // An entry is active when its tool is the shown tool. The order is Select, then AddWire and
    // Measure when workspace tools are on, then MoveComponent, which is enabled only for a
    // selected document component.
    const auto add = [&](ViewportTool tool, TextId label, bool enabled) {
        entries.push_back(ToolStripEntry{tool, label, shown == tool, enabled});
    };
    add(ViewportTool::Select, TextId::SelectTool, true);
    if (workspace_tools) {
        add(ViewportTool::AddWire, TextId::AddWireTool, true);
        add(ViewportTool::Measure, TextId::MenuMeasure, true);
    }
    add(ViewportTool::MoveComponent, TextId::MoveTool, selects_document_component(selection, document));
    return entries;
}

bool choose_viewport_tool(ViewportUiState& state, ViewportTool tool) noexcept {
    // Choosing the tool already shown changes nothing and returns false, so callers can tell
    // whether a real change happened.
    if (shown_tool(state) == tool) return false;
    state.tool = tool;
    state.pending_point.reset();
    // Only a handle drag is dropped; drags of other kinds survive the tool change.
    if (drags_handle(state)) state.drag.reset();
    return true;
}

void keep_to_interface_mode(ViewportUiState& state, bool workspace_tools) noexcept {
    if (workspace_tools) return;
    const bool engineer_tool = state.tool == ViewportTool::AddWire || state.tool == ViewportTool::Measure;
    const std::optional<ViewportHandle> handle = drags_handle(state)
                                                     ? std::optional(std::get<HandleDrag>(*state.drag).handle)
                                                     : std::nullopt;
    // An absent handle compares unequal to both wire handles.
    const bool wire_end = handle == ViewportHandle::WireStart || handle == ViewportHandle::WireEnd;
    // AddWire or Measure as the tool, or a drag on a wire-end handle, cannot stay without
    // workspace tools, so the whole interaction is cancelled.
    if (engineer_tool || wire_end) cancel_viewport_interaction(state);
}

}  // namespace orvex::app
