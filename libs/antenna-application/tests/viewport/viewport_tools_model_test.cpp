/*
 * Tests the viewport tool-strip model. viewport_tool_strip turns UI state, the engineer-mode flag,
 * the selection and the document into ordered entries, each with a label, an enabled flag and a
 * shown-selected flag. shown_tool decides which tool appears highlighted from the current tool and
 * drag. choose_viewport_tool switches tools and reports whether the state changed.
 * keep_to_interface_mode cancels the interactions that basic mode does not offer.
 */
#include "orvex/app/viewport/viewport_tools_model.hpp"

#include "viewport_fixture.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace orvex::app {
namespace {

using namespace viewport_testing;

const ObjectId WIRE = nth_id(0x71);

// Only the labels are collected, so an order check can compare whole lists.
std::vector<TextId> labels_of(const std::vector<ToolStripEntry>& entries) {
    std::vector<TextId> labels;
    for (const ToolStripEntry& entry : entries) labels.push_back(entry.label);
    return labels;
}

TEST(ViewportToolStrip, EngineerToolsOnlyInEngineerModeAndMoveOnlyForADocumentComponent) {
    // The document holds only WIRE, so a selection of nth_id(0x99) names a component the document
    // lacks.
    const domain::AntennaDocument document = document_of({straight_wire(WIRE, pt(0, 0, 1), pt(1, 0, 1))});
    const ViewportUiState state;
    const EditorSelection project{EditorSelection::Project{}};
    const EditorSelection wire{EditorSelection::Component{WIRE}};
    const EditorSelection gone{EditorSelection::Component{nth_id(0x99)}};

    // Basic mode lists only Select and Move, and Move is last in both modes, so back() is the Move
    // entry.
    const auto basic = viewport_tool_strip(state, false, project, document);
    EXPECT_EQ(labels_of(basic), (std::vector<TextId>{TextId::SelectTool, TextId::MoveTool}));
    // Engineer mode inserts Add wire and Measure between Select and Move.
    const auto engineer = viewport_tool_strip(state, true, wire, document);
    EXPECT_EQ(labels_of(engineer), (std::vector<TextId>{TextId::SelectTool, TextId::AddWireTool, TextId::MenuMeasure,
                                                        TextId::MoveTool}));
    // The Measure entry reuses the menu's text id, checked here in the Ukrainian text.
    EXPECT_EQ(text(engineer[2].label, UiLanguage::Ukrainian), "Виміряти");
    // Move is disabled for a project selection and enabled for a component that exists in the
    // document.
    EXPECT_FALSE(basic.back().enabled);
    EXPECT_TRUE(engineer.back().enabled);
    // Selecting a component that is not in the document disables Move even in engineer mode.
    EXPECT_FALSE(viewport_tool_strip(state, true, gone, document).back().enabled);
    // A default state highlights Select and not Move.
    EXPECT_TRUE(basic.front().shown_selected);
    EXPECT_FALSE(basic.back().shown_selected);
}

TEST(ViewportToolStrip, ShowsTheToolOrTheMoveAnchorBeingDragged) {
    struct Case {
        ViewportTool tool;
        std::optional<ViewportDrag> drag;
        std::optional<ViewportTool> shown;
    };
    // A feed-point drag leaves the current tool shown. Dragging the move anchor shows the move
    // tool even while Select is current. Any other handle drag shows no tool at all.
    const Case cases[] = {
        {ViewportTool::Measure, std::nullopt, ViewportTool::Measure},
        {ViewportTool::Select, FeedPointDrag{WIRE}, ViewportTool::Select},
        {ViewportTool::Select, HandleDrag{ViewportHandle::MoveAnchor}, ViewportTool::MoveComponent},
        {ViewportTool::Select, HandleDrag{ViewportHandle::WireEnd}, std::nullopt},
        {ViewportTool::Select, HandleDrag{ViewportHandle::DipoleIncludedAngle}, std::nullopt},
    };
    for (const Case& c : cases) {
        ViewportUiState state;
        state.tool = c.tool;
        state.drag = c.drag;
        EXPECT_EQ(shown_tool(state), c.shown);
    }
}

TEST(ViewportToolStrip, ChoosingAnotherToolDropsThePendingPointAndTheHandle) {
    ViewportUiState state;
    state.tool = ViewportTool::AddWire;
    state.pending_point = SnappedPoint{};
    // Choosing the current tool changes nothing and returns false.
    EXPECT_FALSE(choose_viewport_tool(state, ViewportTool::AddWire));  // the tool in use keeps its point
    EXPECT_TRUE(state.pending_point.has_value());
    EXPECT_TRUE(choose_viewport_tool(state, ViewportTool::Measure));
    EXPECT_EQ(state.tool, ViewportTool::Measure);
    EXPECT_FALSE(state.pending_point.has_value());

    state = ViewportUiState{};
    state.drag = HandleDrag{ViewportHandle::WireStart};
    // Select is already the tool, but the handle drag is dropped, so the call returns true.
    EXPECT_TRUE(choose_viewport_tool(state, ViewportTool::Select));  // shown as no tool while dragging
    EXPECT_FALSE(state.drag.has_value());
    state.drag = FeedPointDrag{WIRE};
    // A feed-point drag is not a handle drag, so choosing Select keeps it and returns false.
    EXPECT_FALSE(choose_viewport_tool(state, ViewportTool::Select));
    EXPECT_TRUE(state.drag.has_value());
}

TEST(InterfaceMode, BasicModeCancelsAddWireMeasureAndWireEndDrags) {
    struct Case {
        ViewportTool tool;
        std::optional<ViewportDrag> drag;
        bool canceled;
    };
    // Only Add wire, Measure and the wire start and end drags are marked for cancelling. The move
    // anchor, dipole end and feed-point drags survive.
    const Case cases[] = {
        {ViewportTool::AddWire, std::nullopt, true},
        {ViewportTool::Measure, std::nullopt, true},
        {ViewportTool::Select, HandleDrag{ViewportHandle::WireStart}, true},
        {ViewportTool::Select, HandleDrag{ViewportHandle::WireEnd}, true},
        {ViewportTool::MoveComponent, std::nullopt, false},
        {ViewportTool::Select, HandleDrag{ViewportHandle::MoveAnchor}, false},
        {ViewportTool::Select, HandleDrag{ViewportHandle::DipoleLeftEnd}, false},
        {ViewportTool::Select, FeedPointDrag{WIRE}, false},
    };
    for (const Case& c : cases) {
        for (const bool engineer : {false, true}) {
            ViewportUiState state;
            state.tool = c.tool;
            state.drag = c.drag;
            // A pending point is set in every case so that clearing it reveals a cancel.
            state.pending_point = SnappedPoint{};
            keep_to_interface_mode(state, engineer);
            // In engineer mode nothing is cancelled.
            const bool canceled = c.canceled && !engineer;
            EXPECT_EQ(state.tool, canceled ? ViewportTool::Select : c.tool);
            EXPECT_EQ(state.drag, canceled ? std::nullopt : c.drag);
            // The pending point survives exactly when nothing was cancelled, even under tools that
            // place no points.
            EXPECT_EQ(state.pending_point.has_value(), !canceled);
        }
    }
}

}  // namespace
}  // namespace orvex::app
