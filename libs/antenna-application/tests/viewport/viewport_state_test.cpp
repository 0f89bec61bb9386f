/*
 * Tests two ViewportUiState helpers. held_handle reports the handle of a HandleDrag, or the move
 * anchor while the move tool is active. cancel_viewport_interaction returns to Select, clears the
 * pending point and the drag, and leaves the camera as it was.
 */
#include "orvex/app/viewport/viewport_state.hpp"

#include "viewport_fixture.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace orvex::app {
namespace {

using namespace viewport_testing;

TEST(ViewportState, TheDraggedHandleElseTheMoveToolsAnchorIsHeld) {
    ViewportUiState state;
    EXPECT_EQ(held_handle(state), std::nullopt);
    state.tool = ViewportTool::MoveComponent;
    EXPECT_EQ(held_handle(state), ViewportHandle::MoveAnchor);
    // Select is restored so that the drag alone decides which handle is held.
    state.tool = ViewportTool::Select;
    state.drag = HandleDrag{ViewportHandle::WireEnd};
    EXPECT_EQ(held_handle(state), ViewportHandle::WireEnd);
    // A feed-point drag carries no handle, so nothing is reported as held.
    state.drag = FeedPointDrag{nth_id(0x71)};
    EXPECT_EQ(held_handle(state), std::nullopt);
}

TEST(ViewportState, CancelReturnsToSelectWithNothingPendingOrDragged) {
    ViewportUiState state;
    state.tool = ViewportTool::Measure;
    state.pending_point = SnappedPoint{};
    state.drag = HandleDrag{ViewportHandle::DipoleRightEnd};
    // A changed distance lets the test see whether cancelling touches the camera.
    state.camera.distance = 7.0;
    cancel_viewport_interaction(state);
    EXPECT_EQ(state.tool, ViewportTool::Select);
    EXPECT_FALSE(state.pending_point || state.drag);
    EXPECT_EQ(state.camera.distance, 7.0);  // the view stays
}

}  // namespace
}  // namespace orvex::app
